// What the boxes of the personal-contact window do while the user works in them: focus and
// colours, the pick lists over the category and sex boxes, the date box over the birthday,
// Enter and the arrow and function keys, the checks when a box is left and the change handling.
#include "contacts/OtherFields.h"
#include "contacts/OtherFrm.h"
#include "contacts/OtherRules.h"
#include "records/EntryRules.h"
#include "records/FieldTable.h"
#include "core/Globals.h"
#include "core/Settings.h"
#include "core/WindowHelpers.h"
#include "core/numbering/Numbering.h"
#include "core/numbering/Validators.h"
#include "platform/db/Probes.h"
#include "platform/text/VbText.h"
#include "platform/ui/Ui.h"
#include "platform/widgets/Keys.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabBar>

// The date box over the birthday is handled here directly, and every other box goes through
// DispatchBoxEvent. Returning true swallows the event. Focus in and out count only when
// RealFocusChange accepts them, so a focus event that RealFocusChange rejects runs neither the
// hint nor the leave check.
bool OtherFrm::inputEvent(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (watched == DateMaskTXT) {
        if (type == QEvent::FocusIn && RealFocusChange(event))
            DateMask_GotFocus();
        else if (type == QEvent::FocusOut && RealFocusChange(event))
            DateMask_LostFocus();
        else if (type == QEvent::KeyPress && IsEnter(static_cast<QKeyEvent*>(event))) {
            // Enter in the date box moves on to the sex box only while the birthday is the current
            // box. In every case the key is eaten, so it never reaches the mask.
            if (CurrentBoxIndex == kBirthday)
                Text1[kSex]->setFocus(Qt::OtherFocusReason);
            return true;
        } else if (type == QEvent::KeyPress && CurrentBoxIndex >= 0 &&
                   TabOnFromBox(Text1[size_t(CurrentBoxIndex)], static_cast<QKeyEvent*>(event), DateMaskTXT)) {
            return true;  // Tab goes on from the date box the mask covers
        } else if (type == QEvent::MouseButtonDblClick) {
            Text1_DblClick(kBirthday);
            return true;
        } else if (type == QEvent::MouseMove || type == QEvent::HoverMove) {
            // Hovering sets the age hint only when the typed text reads as a date in
            // kBirthdayForm. An unreadable date keeps the tooltip it had.
            if (ReadDate(DateMaskTXT->Typed(), kBirthdayForm))
                DateMaskTXT->setToolTip(AgeTip(DateMaskTXT->Typed(), kBirthdayForm, ui::Today()));
        }
        return false;
    }
    // An object that is not one of the boxes, or any object before boxes_ exists, gives -1 and
    // passes on unhandled. No input-method handler is given to the dispatcher.
    const int index = boxes_ ? boxes_->IndexOf(watched) : -1;
    if (index < 0)
        return false;
    return DispatchBoxEvent(index, event,
                            {.GotFocus = [this](int i) { Text1_GotFocus(i); },
                             .LostFocus = [this](int i) { Text1_LostFocus(i); },
                             .Key = [this](int i, QKeyEvent* k) { return Text1_Key(i, k); },
                             .InputMethod = {},
                             .DoubleClick = [this](int i) { Text1_DblClick(i); },
                             .Hover = [this](int i) { Text1_MouseMove(i); }});
}

// ---- Focus -------------------------------------------------------------------------------------------

void OtherFrm::Text1_GotFocus(int index)
{
    QWidget* box = Text1[size_t(index)];
    // The box's tooltip goes to the status line even while browsing. Everything after this runs
    // only while editing.
    SetStatusText(box->toolTip());
    if (!CanEdit)
        return;
    CurrentBoxIndex = index;
    boxes_->SetFocused(box, true);
    if (QLineEdit* line = Line(index))
        line->setCursorPosition(int(vb::Trim(line->text()).size()));
    selectTab(OtherPageOf(index));
    CurrentBox = box;
    // When the focus is coming back from a refused check (guard_) or from the pick list handing it
    // back, nothing is reopened. Reopening the pick list or date box here would start the round
    // again.
    if (guard_.Returning() || pick_->HandingBack())
        return;
    if (index == kCategory) {
        {
            // The blocker keeps clearing the pick list from firing its change signals into the
            // boxes.
            const QSignalBlocker block(Combo1[0]);
            Combo1[0]->clear();
        }
        // The categories are read afresh each time the category box is entered, so a category
        // added meanwhile shows up.
        ButtonSteps({[&] { 載入個人通訊分類(Combo1[0]); }});
        // The pick list leads on to the Chinese name, the same box Enter goes to from the
        // category.
        pick_->Open(box, Text1[kChineseName], {}, {}, true);
    } else if (index == kSex) {
        pick_->Open(box, Text1[kRelationship], SexPickItems());
        // The first entry, chosen: Down goes on to the next.
        pick_->ShowFirstItemWhenBlank();
    } else if (index == kBirthday) {
        const auto date = ReadDate(BoxText(kBirthday), kBirthdayForm);
        // The date box covers the birthday showing the date in DateText form. It is blank when the
        // box's text does not read as a date.
        DateMaskTXT->Cover(box, date ? DateText(*date) : QString());
    }
    // These are recorded after any Open above. For boxes without a pick list they take whatever
    // pick_ still reports.
    PickTarget = pick_->TargetBox();
    PickNext = pick_->NextBox();
}

void OtherFrm::Text1_LostFocus(int index)
{
    // Browsing checks nothing, and neither does a focus being handed back by returnFocus, so a
    // refused box is not checked twice.
    if (!CanEdit || guard_.Returning())
        return;
    QWidget* box = Text1[size_t(index)];
    boxes_->SetFocused(box, false);
    SetStatusText(QString());
    // During the focus-out the application's focus widget is already the box being entered, and
    // that is what the exceptions below test.
    QWidget* next = QApplication::focusWidget();
    // Leaving for 放棄, for the box's own pick list or date box, or a hidden page asks nothing.
    if (next == Command2[kCancel] || next == Combo1[0] || next == DateMaskTXT || !box->isVisible())
        return;
    // The checks only set back. The focus is moved after ButtonSteps has finished, not from inside
    // a step.
    bool back = false;
    ButtonSteps({[&] {
        switch (index) {
        case kNumber: {
            // Leaving for 存檔 leaves the number to the save check, which tests it the same way
            // and says so with both of its messages.
            const QString code = vb::Trim(BoxText(kNumber));
            // An empty number is not checked here. It is left to OtherSaveAllowed, which keeps 存檔
            // unusable.
            if (code.isEmpty() || next == Command2[kSave])
                break;
            // The current row's 總序 is passed so that the contact's own number is not reported as a
            // duplicate of itself.
            if (const auto taken = DuplicateNumberMessage(QStringLiteral("RV18A"), QStringLiteral("RV18A1"), code,
                                                          qint32(vb::Val(db::Nz(MainRs().field(QStringLiteral("總序"))))))) {
                ui::MsgBox(*taken);
                back = true;
            }
            break;
        }
        case kBirthday: {
            const QString text = BoxText(kBirthday);
            if (vb::Trim(text).isEmpty())
                break;
            if (const auto date = ReadDate(text, kBirthdayForm)) {
                // A readable date is rewritten only when its DateText form differs from what was
                // typed, so an already-formatted date raises no extra change.
                if (DateText(*date) != text)
                    SetBoxText(kBirthday, DateText(*date));
            } else {
                ui::MsgBox(text + LoadResString(str::ContactNotADate));
                back = true;
            }
            break;
        }
        case kIdNumber: {
            if (vb::Trim(BoxText(kIdNumber)).isEmpty())
                break;
            // The ID number is upper-cased in the box before the check, so the check and the
            // record both see capitals.
            const QString upper = vb::UCase(BoxText(kIdNumber));
            if (upper != BoxText(kIdNumber))
                SetBoxText(kIdNumber, upper);
            QString message;
            if (!CheckIdNumber(IdCheckMode(), upper, message)) {
                ui::MsgBox(message);
                back = true;
            }
            break;
        }
        case kEmail: {
            QString message;
            // The result of IsValidEmail is not used. The box is refused only when the message it
            // fills holds more than blanks, and an empty address is handed to IsValidEmail too.
            IsValidEmail(BoxText(kEmail), message);
            if (!vb::Trim(message).isEmpty()) {
                ui::MsgBox(message);
                back = true;
            }
            break;
        }
        default:
            break;
        }
    }});
    if (back)
        returnFocus(box);
}

// Puts the focus back into a box a check refused, without running the leave checks of the box
// the focus was on its way to, nor opening the box's pick list again.
void OtherFrm::returnFocus(QWidget* box)
{
    // The tab is switched first so the box is on a visible page before the focus is handed back to
    // it.
    selectTab(OtherPageOf(boxes_->IndexOf(box)));
    guard_.Return(box);
    boxes_->SetFocused(box, true);
}

// ---- Keys --------------------------------------------------------------------------------------------

bool OtherFrm::Text1_Key(int index, QKeyEvent* key)
{
    const int code = key->key();
    auto go = [this](int target) {
        selectTab(OtherPageOf(target));
        Text1[size_t(target)]->setFocus(Qt::OtherFocusReason);
    };
    // The remarks keep the arrow and function keys for their own text, so Up and Down move between
    // its lines.
    if (index != kRemarks) {
        if (code == Qt::Key_Up) {
            const int target = OtherBoxOnUp(index, CanEdit);
            // A -1 from OtherBoxOnUp leaves the focus where it is, but the key is still eaten.
            if (target >= 0)
                go(target);
            return true;
        }
        if (code == Qt::Key_Down) {
            go(OtherDownMap()(index));
            return true;
        }
        if (CanEdit && (code == Qt::Key_F3 || code == Qt::Key_F5)) {
            // The stock text is appended at the end of the box's text. While browsing, F3 and F5
            // skip this and fall to the typed test below, which lets them through.
            if (const auto text = StockTextFor(OtherStockTexts(), index, code, [this](int box) { return BoxText(box); }))
                SetBoxText(index, BoxText(index) + *text);
            return true;
        }
    }
    const bool enter = IsEnter(key);
    // Only a printable character or Enter counts as typing. Anything else goes back to the box
    // untouched.
    const bool typed = !key->text().isEmpty() && (key->text().at(0).isPrint() || enter);
    if (!typed)
        return false;  // caret movement, selection, shortcuts
    // Typing while browsing is eaten with a beep and the status hint, so the box's text is never
    // changed outside editing.
    if (!CanEdit) {
        ui::Beep();
        SetStatusText(QStringLiteral("必須先在新增或是修改模式才能編輯資料"));
        ui::DoEvents();
        return true;
    }
    if (!enter)
        return false;
    // Enter in an ID number box that holds just "P" or "p" presses the photo button instead of
    // moving on. The "P" stays in the box.
    if (index == kIdNumber && vb::UCase(BoxText(kIdNumber)) == QStringLiteral("P")) {
        Command3[kPicture]->click();
        return true;
    }
    if (index == kRemarks) {
        int pos = Remarks()->textCursor().position();
        // Enter inside the remarks only leaves the box when the caret is after the last line.
        // Elsewhere it inserts a line break.
        if (!CaretAfterLastLine(Remarks(), pos))
            return false;  // a line break inside the remarks
    }
    // For example, Enter in the sex box (5) goes to the relationship (6), and Enter in the remarks
    // goes back to the number.
    go(OtherEnterMap()(index));
    return true;
}

void OtherFrm::Text1_DblClick(int index)
{
    if (!CanEdit || index != kBirthday)
        return;
    // The birthday box gets the yyyy/m/d text, while a visible date box gets the DateText form.
    const QString today = vb::Format(ui::Today(), QStringLiteral("yyyy/m/d"));
    SetBoxText(kBirthday, today);
    if (DateMaskTXT->isVisible()) {
        DateMaskTXT->setText(DateText(ui::Today()));
        // Clearing the modified flag keeps DateMask_LostFocus from writing the mask back over the
        // date just set.
        DateMaskTXT->setModified(false);
    }
}

void OtherFrm::Text1_MouseMove(int index)
{
    // Hovering over the birthday shows the age as its tooltip, whatever the mode.
    if (index == kBirthday)
        Text1[kBirthday]->setToolTip(AgeTip(BoxText(kBirthday), kBirthdayForm, ui::Today()));
    if (!CanEdit)
        SetStatusText(Text1[size_t(index)]->toolTip());
}

// ---- Change --------------------------------------------------------------------------------------------

void OtherFrm::Text1_Change(int index)
{
    // With no mode set, changes are ignored: no status text, no DataChanged and no checklist.
    if (EditMode.isEmpty())
        return;
    SetStatusText(Text1[size_t(index)]->toolTip());
    SaveCommandCheck();
    DataChanged = true;
    // The photo follows the file box as it is typed.
    if (index == kPhotoFile)
        showPhoto(BoxText(kPhotoFile));
    // The checklist is rebuilt after every change.
    報告();
}

// ---- The date box ----------------------------------------------------------------------------------

void OtherFrm::DateMask_GotFocus()
{
    SetStatusText(LoadResString(str::ContactDateFormatHint));
}

bool OtherFrm::DateMask_LostFocus()
{
    // With no current box the birthday is assumed. A box that is not a line edit leaves the date
    // box as it is and accepts the leave.
    QWidget* box = CurrentBox ? CurrentBox : Text1[kBirthday];
    auto* line = qobject_cast<QLineEdit*>(box);
    if (!line)
        return true;
    // An untouched date box leaves the birthday as it was, whatever it holds.
    if (DateMaskTXT->isModified()) {
        const QString typed = DateMaskTXT->Typed();
        // Emptying the mask empties the birthday.
        if (typed.isEmpty()) {
            line->setText(QString());
        } else {
            // The typed text goes into the box first, so a refused date stays visible there.
            line->setText(typed);
            const auto date = ReadDate(typed, kBirthdayForm);
            if (!date) {
                ui::MsgBox(typed + LoadResString(str::ContactNotADate));
                // A refused date keeps the mask shown and sends the focus back to it, and false
                // tells the caller the leave was refused.
                guard_.Return(DateMaskTXT);
                return false;
            }
            line->setText(DateText(*date));
        }
    }
    DateMaskTXT->hide();
    boxes_->SetFocused(line, false);
    SetStatusText(QString());
    return true;
}
