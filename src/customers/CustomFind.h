// The customer find window: up to twelve partial texts, each looked for anywhere in its own
// column; the customer window's list then holds only the customers matching all of them.
// (The Windows program called this form CustomFond.)
#pragma once

#include "records/FindDialog.h"

#include <QPointer>

class CustomFrom;

class CustomFind : public FindDialog {
public:
    // `owner` is the customer window the condition is handed to.
    explicit CustomFind(CustomFrom* owner, QWidget* parent = nullptr, const QPixmap& titlePicture = QPixmap());

    static constexpr int kBoxes = 12;
    // The boxes Text1(0..11), by the RV12 column each searches.
    enum Box : int {
        kCode = 0,            // RV120
        kShortName = 1,       // RV121
        kFullName = 2,        // 客戶全銜
        kTelephone = 3,       // RV123
        kFax = 4,             // RV124
        kPostcode = 5,        // RV125
        kCompanyAddress = 6,  // RV128
        kInvoiceAddress = 7,  // RV129
        kSalesperson = 8,     // RV1210
        kReceivables = 9,     // RV1211
        kClosingDay = 10,     // RV1212
        kRemarks = 11,        // RV1213
    };

protected:
    void Found(const FindCondition& condition) override;
    void Cancelled() override;

private:
    QPointer<CustomFrom> owner_;
};
