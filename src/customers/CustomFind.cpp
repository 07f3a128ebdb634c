/*
 * Sets up the customer find dialog on FindDialog from a static table of twelve search boxes and
 * hands the condition the user builds to a customer window. The constructor names the window, sets
 * its captions and has text typed in the short-name box copied onto the full-name box. Found and
 * Cancelled are the dialog's two outcomes.
 */
#include "customers/CustomFind.h"

#include "core/Globals.h"
#include "core/WindowHelpers.h"
#include "customers/CustomFrom.h"

#include <QLineEdit>

namespace {

// In box order (CustomFind::Box).
const std::vector<FindBox>& CustomerFindBoxes()
{
    // Built once on first call and shared by every dialog; entry n must match Box value n, e.g.
    // entry 9 searches RV1211 for kReceivables.
    static const std::vector<FindBox> boxes = {
        {QStringLiteral("RV120"), QStringLiteral("客戶代號"), 14, true, false},
        {QStringLiteral("RV121"), QStringLiteral("客戶簡稱"), 10, false, false},
        {QStringLiteral("客戶全銜"), QStringLiteral("客戶全銜"), 25, false, false},
        {QStringLiteral("RV123"), QStringLiteral("客戶電話"), 30, true, false},
        {QStringLiteral("RV124"), QStringLiteral("客戶傳真"), 30, true, false},
        {QStringLiteral("RV125"), QStringLiteral("郵遞區號"), 10, true, false},
        {QStringLiteral("RV128"), QStringLiteral("公司地址"), 50, false, false},
        {QStringLiteral("RV129"), QStringLiteral("發票地址"), 50, false, false},
        {QStringLiteral("RV1210"), QStringLiteral("負責業務"), 10, false, false},
        {QStringLiteral("RV1211"), QStringLiteral("應收帳款"), 8, true, true},
        {QStringLiteral("RV1212"), QStringLiteral("結帳日期"), 3, true, true},
        {QStringLiteral("RV1213"), QStringLiteral("備註"), 50, false, false},
    };
    return boxes;
}

}  // namespace

CustomFind::CustomFind(CustomFrom* owner, QWidget* parent, const QPixmap& titlePicture)
    : FindDialog(CustomerFindBoxes(), str::OkButton, str::CancelButton, parent, titlePicture), owner_(owner)
{
    setObjectName(QStringLiteral("CustomFind"));
    CopyTyped = {.from = kShortName, .to = kFullName, .trimTarget = true};  // the short name onto the full name
    setWindowTitle(LoadResString(str::CustomerFind));
    SetStatusText(LoadResString(str::FindHint));
}

void CustomFind::Found(const FindCondition& condition)
{
    // owner_ is a QPointer, so a closed owner reads as null and the global customer window is used
    // instead; with neither, the condition is dropped.
    CustomFrom* window = owner_ ? owner_.data() : CustomFrom::Global().data();
    if (window)
        window->SetFindCondition(condition);
}

// Cancelling leaves the list as it is and only writes the all-content message into status panel 0.
void CustomFind::Cancelled() { SetStatusPanel(QStringLiteral("客戶") + LoadResString(str::CustomerAllContentShown), 0); }
