/*
 * Builds the contact find dialog and passes its result back to the contact window. OtherFindBoxes
 * turns a fixed column table into FindBox entries. FindDialog joins the filled boxes with the LIKE
 * and "and" wording into a condition. When the user accepts, Found stores the condition's text in
 * gOtherFindWhere before OtherFrm::FindSub reads the matching rows, because FindSub shows that
 * global in the status text.
 */
#include "contacts/OtherFindFrm.h"

#include "contacts/OtherFrm.h"
#include "core/Globals.h"
#include "core/WindowHelpers.h"

#include <QLineEdit>

// The rows of kBoxes must stay in OtherFindFrm::Box order, because the dialog's Text1 index for
// each box is its position here. For example, entry 9 is RV18A10, matching kMessenger.
std::vector<FindBox> OtherFindBoxes()
{
    // Column, caption id (0: "類別"), Chinese typing switched off on entry.
    static const struct {
        const char* column;
        int captionId;
        bool inputMethodOff;
    } kBoxes[] = {
        {"類別", 0, true},      {"RV18A1", str::ContactFindCode, true},  {"RV18A2", str::ContactFindChineseName, false}, {"RV18A3", str::ContactFindEnglishName, true},
        {"RV18A4", str::ContactFindBirthDate, true},  {"性別", str::ContactFindSex, false},   {"RV18A8", str::ContactFindRelation, false}, {"RV18A7", str::ContactFindIdNumber, true},
        {"RV18A9", str::ContactFindPhone, false}, {"RV18A10", str::ContactFindSkype, true}, {"RV18A11", str::ContactFindMobile, true}, {"RV18A12", str::ContactFindWorkPhone, true},
        {"RV18A13", str::ContactFindFax, true}, {"RV18A17", str::ContactFindNotes, true},
    };
    std::vector<FindBox> boxes;
    // A caption id of 0 selects the fixed caption "類別". All other captions are loaded in the
    // current language each time the list is built.
    for (const auto& b : kBoxes)
        boxes.push_back({QString::fromUtf8(b.column),
                         b.captionId ? LoadResString(b.captionId) : QStringLiteral("類別"), 14, b.inputMethodOff,
                         false});
    return boxes;
}

FindWording OtherFindWording() { return {QStringLiteral(" LIKE "), QStringLiteral(" and  ")}; }

OtherFindFrm::OtherFindFrm(OtherFrm* owner, const QPixmap& titlePicture)
    : FindDialog(OtherFindBoxes(), str::OkButton, str::CancelButton, owner, titlePicture), owner_(owner)
{
    setObjectName(QStringLiteral("OtherFindFrm"));
    setWindowTitle(LoadResString(str::ContactFind));
    Wording = OtherFindWording();
}

void OtherFindFrm::Found(const FindCondition& condition)
{
    gOtherFindWhere = condition.text;
    // owner_ becomes null once its window is destroyed, and the global contact window then
    // receives the condition. If neither window exists, the condition is kept only in
    // gOtherFindWhere.
    if (OtherFrm* window = owner_ ? owner_.data() : OtherFrm::Global().data())
        window->FindSub(condition);
}

void OtherFindFrm::Cancelled()
{
    // The all-shown text is set and then immediately replaced with an empty status.
    SetStatusText(LoadResString(str::ContactAllShown));
    SetStatusText(QString());
}
