// The vendor find window: up to eleven partial texts, each looked for anywhere in its own
// column; the vendor window's list then holds only the vendors matching all of them.  One
// instance: a text put into it (the command line's short name) waits there until it is shown.
// (The Windows program called this form FactorFond.)
#pragma once

#include "records/FindDialog.h"
#include "records/OneInstance.h"

#include <QPixmap>
#include <QPointer>

class FactorFrm;

class FactorFind : public FindDialog, public OneInstance<FactorFind> {
public:
    // `owner` is the vendor window the condition is handed to (the global one when none).
    explicit FactorFind(FactorFrm* owner = nullptr, const QPixmap& titlePicture = QPixmap());
    ~FactorFind() override;

    // The boxes Text1(0..10), by the RV11 column each searches.
    enum Box : int {
        kNumber = 0,           // RV111
        kShortName = 1,        // RV112
        kFullName = 2,         // RV113
        kContact = 3,          // RV114
        kPersonInCharge = 4,   // RV115
        kCompanyAddress = 5,   // RV1111
        kFactoryAddress = 6,   // RV1112
        kTelephone = 7,        // RV1113
        kFax = 8,              // RV1114
        kPayables = 9,         // RV1115
        kRemarks = 10,         // RV1118
    };

protected:
    void Found(const FindCondition& condition) override;
    void Cancelled() override;

private:
    QPointer<FactorFrm> owner_;
};
