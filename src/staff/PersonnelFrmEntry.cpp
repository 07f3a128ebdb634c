// The employee window's field entry: focus, pick lists, the department picker, the masked date
// box, Enter and arrow moves, function-key aids and the checks made when a box is left.
#include "staff/PersonnelFrm.h"
#include "core/ErrorText.h"

#include "core/Globals.h"
#include "core/SettingKeys.h"
#include "core/Settings.h"
#include "core/WindowHelpers.h"
#include "core/numbering/Numbering.h"
#include "core/numbering/Validators.h"
#include "platform/db/Probes.h"
#include "platform/text/VbText.h"
#include "platform/ui/Ui.h"
#include "platform/widgets/Keys.h"
#include "records/FieldTable.h"
#include "records/Reveal.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QAbstractItemView>
#include <QTabBar>
#include <QTableView>

namespace {

// Text1 boxes a floating editor covers keep their colour.
bool Covered(BoxRef b)
{
    if (b.array != BoxArray::Text1)
        return false;
    // Only boxGotFocus calls this. Grade, gender and the department code return before reaching
    // it, so in practice it keeps the focus look off the four Text1 date boxes when the mask does
    // not cover them. The two Text2 insurance dates still get the look.
    switch (b.index) {
    case PersonnelFrm::kDeptCode: case PersonnelFrm::kGrade: case PersonnelFrm::kGender: case PersonnelFrm::kBirthDate:
    case PersonnelFrm::kHireDate: case PersonnelFrm::kLeaveDate: case PersonnelFrm::kInsuranceDate:
        return true;
    default:
        return false;
    }
}

}  // namespace

// ---- Boxes -------------------------------------------------------------------------------------

QWidget* PersonnelFrm::BoxWidget(BoxRef b) const
{
    // Each array is looked up with a bounds check, so an index out of range gives nullptr. BoxText
    // and SetBoxText then treat that box as empty or do nothing.
    switch (b.array) {
    case BoxArray::Text1:
        return b.index >= 0 && b.index < int(Text1.size()) ? Text1[size_t(b.index)] : nullptr;
    case BoxArray::Text2:
        return b.index >= 0 && b.index < int(Text2.size()) ? Text2[size_t(b.index)] : nullptr;
    case BoxArray::Text3:
        return b.index >= 0 && b.index < int(Text3.size()) ? Text3[size_t(b.index)] : nullptr;
    }
    return nullptr;
}

// Single-line boxes give their text and the notes boxes give their plain text. A null widget or
// any other widget type reads as an empty string.
QString PersonnelFrm::BoxText(BoxRef b) const
{
    QWidget* w = BoxWidget(b);
    if (auto* line = qobject_cast<QLineEdit*>(w))
        return line->text();
    if (auto* memo = qobject_cast<QPlainTextEdit*>(w))
        return memo->toPlainText();
    return {};
}

// A null widget or any other widget type is left alone without notice.
void PersonnelFrm::SetBoxText(BoxRef b, const QString& text)
{
    QWidget* w = BoxWidget(b);
    if (auto* line = qobject_cast<QLineEdit*>(w))
        line->setText(text);
    else if (auto* memo = qobject_cast<QPlainTextEdit*>(w))
        memo->setPlainText(text);
}

// This is a linear scan of the field table, run for every event eventFilter sees. Buttons, the
// grid and any other object not bound to a box give nullopt.
std::optional<BoxRef> PersonnelFrm::boxOf(QObject* widget) const
{
    for (const PersonnelField& f : PersonnelFields())
        if (BoxWidget(f.box) == widget)
            return f.box;
    return std::nullopt;
}

void PersonnelFrm::showFocus(BoxRef box, bool focused)
{
    // boxes_ is indexed by the array's enum value: Text1 0, Text2 1, Text3 2.
    boxes_[size_t(box.array)]->SetFocused(box.index, focused);
}

void PersonnelFrm::focusBox(BoxRef b) { FocusBox(BoxWidget(b)); }

// ---- Change ------------------------------------------------------------------------------------

void PersonnelFrm::boxChanged(BoxRef b)
{
    // The department name label and the photo follow their boxes even while loading or not
    // editing, so a shown record refreshes them too.
    if (b == BoxRef{BoxArray::Text1, kDeptCode})
        PartnameLab->setText(departmentName_.Read(Text(kDeptCode)));
    if (b == BoxRef{BoxArray::Text1, kPhotoPath})
        showPhoto();
    // Only user edits made while editing mark the record changed and restyle the save button.
    if (!editing() || loading_)
        return;
    DataChanged = true;
    if (b == BoxRef{BoxArray::Text1, kHireDate})
        Check1->setChecked(EmployedFlag(Text(kHireDate)) == 1);
    SaveButtonStyle();
    if (b.array == BoxArray::Text1)
        報告();
}

// ---- Focus -------------------------------------------------------------------------------------

void PersonnelFrm::boxGotFocus(BoxRef b)
{
    // While guard_ is returning focus to a refused box, none of the pickers or the mask reopen.
    if (!editing() || guard_.Returning() || closing_)
        return;
    QWidget* w = BoxWidget(b);
    SetStatusText(w->toolTip());
    // The salary boxes only get the focus look and a caret. They leave the tab page, TargetBox and
    // NextBox untouched.
    if (b.array == BoxArray::Text3) {
        showFocus(b, true);
        static_cast<QLineEdit*>(w)->setCursorPosition(vb::Trim(BoxText(b)).size());
        return;
    }
    if (b.array == BoxArray::Text1)
        selectTab(b.index >= kRegisteredAddress ? 2 : 1);
    // TargetBox is where maskLeft writes the date back. NextBox is where the picker, the pick list
    // and Enter in the mask send the focus.
    TargetBox = b;
    const int next = NextOnEnter(b.array, b.index);
    // A -1 from the map keeps the NextBox of the previous box.
    if (next >= 0)
        NextBox = {b.array, next};
    // The Enter map gives -1 for the photo path, so the registered address is set here explicitly.
    if (b == BoxRef{BoxArray::Text1, kPhotoPath})
        NextBox = {BoxArray::Text1, kRegisteredAddress};

    if (b == BoxRef{BoxArray::Text1, kDeptCode}) {
        // The department picker takes the typing; leaving it fills code, name and number.
        picker_->Open(w, BoxWidget(NextBox), {}, QRect(w->mapTo(this, QPoint(0, 0)), w->size()), true);
        // The picker's edit text is selected, so the first key typed replaces it.
        DataCombo1[2]->lineEdit()->selectAll();
        return;
    }
    if (b == BoxRef{BoxArray::Text1, kGrade}) {
        // The setting text is split on runs of CR and LF with empty pieces dropped. For example,
        // "A\r\n\r\nB" gives the two grades A and B.
        QStringList grades;
        for (const QString& line : JobGradeListText(ReadSetting(settings::CommanyManType, settings::kMain, 0))
                                       .split(QRegularExpression(QStringLiteral("[\r\n]+")), Qt::SkipEmptyParts))
            grades << line;
        LocatCombo1(b, grades, true);
        return;
    }
    if (b == BoxRef{BoxArray::Text1, kGender}) {
        LocatCombo1(b, GenderItems());
        return;
    }
    if (b == BoxRef{BoxArray::Text2, kEmployment}) {
        LocatCombo1(b, EmploymentItems());
        return;
    }
    if (b == BoxRef{BoxArray::Text2, kMarital}) {
        LocatCombo1(b, MaritalItems());
        return;
    }
    // A blank or readable date brings the mask over the box, and the box itself then gets no focus
    // look. Unreadable text falls through so the box can be corrected directly.
    if (IsDateBox(b)) {
        DataKeyin(b);
        if (maskCovers_)
            return;
    }
    if (!Covered(b))
        showFocus(b, true);
    // The caret goes after the trimmed text. For example, "abc  " puts it at 3.
    if (auto* line = qobject_cast<QLineEdit*>(w))
        line->setCursorPosition(vb::Trim(line->text()).size());
}

void PersonnelFrm::LocatCombo1(BoxRef b, const QStringList& items, bool firstWhenEmpty)
{
    QWidget* w = BoxWidget(b);
    // The list sits over the box in window coordinates, as wide as the box and as tall as Combo1's
    // size hint.
    pickList_->Open(w, BoxWidget(NextBox), items,
                    QRect(w->mapTo(this, QPoint(0, 0)), QSize(w->width(), Combo1->sizeHint().height())));
    // The grade list shows its first grade, which an empty box takes.
    if (firstWhenEmpty)
        pickList_->ShowFirstItemWhenBlank();
}

void PersonnelFrm::DataKeyin(BoxRef b)
{
    QWidget* w = BoxWidget(b);
    const QString text = BoxText(b);
    const std::optional<QDate> date = ReadDate(text, kEmployeeDateForm);
    if (!vb::Trim(text).isEmpty() && !date) {
        // A stored text that is no date: said once; the box itself takes the correction.
        maskCovers_ = false;
        // reportedBox_ holds the last box reported. Refocusing the same bad box neither repeats
        // the message nor returns the focus again.
        if (!(reportedBox_ == b)) {
            reportedBox_ = b;
            {
                const LeaveGuard::Hold hold(guard_);
                ui::MsgBox(text + LoadResString(str::EmployeeNotADate));
            }
            // Return comes after the hold's scope ends, that is, after the message box closes.
            guard_.Return(w);
        }
        return;
    }
    SetStatusText(LoadResString(str::EmployeeDateFormatHint));
    maskCovers_ = true;
    // A blank box gives the mask an empty text. A readable date is shown reformatted through
    // DateText.
    DateMaskTXT->Cover(w, date ? DateText(*date) : QString());
    // This overwrites the format hint, so the mask's tooltip is what stays in the status bar.
    SetStatusText(DateMaskTXT->toolTip());
}

void PersonnelFrm::boxLostFocus(BoxRef b)
{
    if (!editing() || guard_.Returning() || closing_)
        return;
    QWidget* w = BoxWidget(b);
    // Every array loses its focus look here, but only Text1 boxes are checked on leaving.
    showFocus(b, false);
    if (b.array != BoxArray::Text1)
        return;
    // A date box hands over to the masked date box, which checks what is typed in it.
    if (QApplication::focusWidget() == DateMaskTXT || QApplication::focusWidget() == Combo1 ||
        QApplication::focusWidget() == DataCombo1[2])
        return;
    // Leaving for 放棄 checks nothing.
    if (QApplication::focusWidget() == Command2[kCancel])
        return;
    // The focus target check above means that each check below runs only when the focus really
    // leaves for some other widget.
    const int i = b.index;
    // A refused box takes the focus back; the box the focus was going to checks nothing.
    auto back = [&](const QString& message) {
        // An empty message only returns the focus. The duplicate-number case uses this because its
        // message has already been shown.
        if (!message.isEmpty()) {
            const LeaveGuard::Hold hold(guard_);
            ui::MsgBox(message);
        }
        guard_.Return(w);
    };
    try {
        // These three are uppercased before their checks and before being saved.
        if (i == kDeptCode || i == kNumber || i == kPhone)
            SetBoxText(b, vb::UCase(Text(i)));
        switch (i) {
        case kNumber: {
            // A Null 總序 of the current row is turned into a number through Val. It goes with the
            // trimmed number to DuplicateNumberMessage, and any message back means the number is
            // taken.
            const QVariant serial = db::NzValue(WorkmanRs.field(QStringLiteral("總序")));
            bool duplicate = false;
            {
                const LeaveGuard::Hold hold(guard_);
                if (const auto taken = DuplicateNumberMessage(QStringLiteral("RV17A"), QStringLiteral("RV17A1"),
                                                              vb::Trim(Text(kNumber)), qint32(vb::Val(serial.toString())))) {
                    ui::MsgBox(*taken);
                    duplicate = true;
                }
            }
            if (duplicate) {
                back(QString());
                return;
            }
            break;
        }
        case kChineseName:
            SetBoxText(b, vb::Trim(Text(kChineseName)));
            break;
        case kIdNumber:
            // A blank identity number passes unchecked. Otherwise it is uppercased, then checked
            // under the mode the settings choose.
            if (!vb::Trim(Text(kIdNumber)).isEmpty()) {
                SetBoxText(b, vb::UCase(Text(kIdNumber)));
                QString message;
                if (!CheckIdNumber(IdCheckMode(), Text(kIdNumber), message)) {
                    back(message);
                    return;
                }
            }
            break;
        case kBirthDate:
        case kHireDate:
        case kLeaveDate:
            // A blank date is accepted. It returns here, before the status clear and the Check1
            // update at the end.
            if (vb::Trim(Text(i)).isEmpty())
                return;
            if (const auto date = ReadDate(Text(i), kEmployeeDateForm)) {
                // A readable date is rewritten in the DateText form.
                SetBoxText(b, DateText(*date));
            } else {
                back(Text(i) + LoadResString(str::EmployeeNotADate));
                return;
            }
            break;
        case kEmail: {
            SetBoxText(b, vb::Trim(Text(kEmail)));
            QString message;
            // An invalid e-mail is only warned about. The focus is not returned and the text
            // stays.
            IsValidEmail(Text(kEmail), message);
            if (!vb::Trim(message).isEmpty()) {
                const LeaveGuard::Hold hold(guard_);
                ui::MsgBox(message);
            }
            break;
        }
        default:
            break;
        }
    } catch (const db::DbError& e) {
        // Database errors from the duplicate lookup are shown, and the leave then completes as if
        // the check had passed.
        ui::MsgBox(ErrorText(e), ui::Buttons::OK);
    }
    SetStatusText(QString());
    // Leaving the leave date recomputes Check1 from the hire date, not from the leave date.
    if (i == kLeaveDate)
        Check1->setChecked(EmployedFlag(Text(kHireDate)) == 1);
}

// ---- The masked date box -----------------------------------------------------------------------

void PersonnelFrm::maskLeft()
{
    // This runs only while the mask covers a box. Focus returned by the guard or a window being
    // closed does not trigger it.
    if (!maskCovers_ || guard_.Returning() || closing_)
        return;
    // Written back as shown, "_" places and all, until it reads as a date.
    const QString text = DateMaskTXT->displayText();
    // A blank mask clears the box beneath.
    if (DateMaskTXT->Blank()) {
        SetBoxText(TargetBox, QString());
    } else {
        SetBoxText(TargetBox, text);
        const std::optional<QDate> date = ReadDate(text, kEmployeeDateForm);
        if (!date) {
            // The mask stays over its box until it holds a date or nothing.
            {
                const LeaveGuard::Hold hold(guard_);
                ui::MsgBox(text + LoadResString(str::EmployeeNotADateQuoted));
            }
            // maskCovers_ stays true here, so the next focus-out from the mask checks again.
            guard_.Return(DateMaskTXT);
            return;
        }
        SetBoxText(TargetBox, DateText(*date));
    }
    maskCovers_ = false;
    DateMaskTXT->hide();
    SetStatusText(QString());
}

// Moving the focus makes the mask lose it, and eventFilter then runs maskLeft on the typed date.
void PersonnelFrm::maskEnter() { focusBox(NextBox); }

// ---- Keys --------------------------------------------------------------------------------------

bool PersonnelFrm::boxKey(BoxRef b, QKeyEvent* key)
{
    // Returning true consumes the key. False lets the box handle it.
    const int i = b.index;
    const bool multiLine = PersonnelFieldOf(b).multiLine;
    // Arrows move between the boxes of an array (the notes boxes keep theirs).
    if (!multiLine && (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down)) {
        const int to = key->key() == Qt::Key_Up ? NextOnUp(b.array, i) : NextOnDown(b.array, i);
        if (to >= 0)
            focusBox({b.array, to});
        return true;
    }
    if (!editing())
        return false;  // the boxes are read-only; the aids too leave the stored row alone
    if (b.array == BoxArray::Text1 && key->key() >= Qt::Key_F3 && key->key() <= Qt::Key_F5) {
        // The aid found for this box and key is appended to the box text. F3 to F5 are consumed
        // even when the box has no aid. The text callback lets an aid copy another box, as F5 does
        // with the registered address.
        if (const auto text = StockTextFor(PersonnelStockTexts(), i, key->key(), [this](int box) { return Text(box); }))
            SetBoxText(b, Text(i) + *text);
        return true;
    }
    if (b.array == BoxArray::Text3 && IsEnter(key)) {
        focusBox({b.array, NextOnEnter(b.array, i)});
        return true;
    }
    // Only the remarks box is both multi-line and limited, to 255 bytes. At the limit, any key
    // producing text is dropped, but Backspace still works.
    if (!IsEnter(key)) {
        // The notes box of the addresses page holds its byte limit on typing too.
        const int limit = PersonnelFieldOf(b).maxLength;
        if (multiLine && limit > 0 && !key->text().isEmpty() && key->key() != Qt::Key_Backspace &&
            vb::ByteLen(BoxText(b)) >= limit)
            return true;
        return false;
    }
    if (multiLine) {
        auto* memo = static_cast<QPlainTextEdit*>(BoxWidget(b));
        int position = memo->textCursor().position();
        // Enter anywhere but after the last line goes to the notes box as a new line.
        if (!CaretAfterLastLine(memo, position))
            return false;  // a new line
        // Enter on an empty last line leaves the box without adding a line.
        QTextCursor c = memo->textCursor();
        c.movePosition(QTextCursor::End);
        memo->setTextCursor(c);
    }
    if (b == BoxRef{BoxArray::Text1, kPhotoPath}) {
        // "P" in either case opens the photo dialog. Any other text keeps the focus in the box.
        if (vb::UCase(Text(kPhotoPath)) == QStringLiteral("P"))
            Command3_Click(kPhoto);
        return true;
    }
    const int to = NextOnEnter(b.array, i);
    if (to >= 0)
        focusBox({b.array, to});
    return true;
}

// ---- Hover -------------------------------------------------------------------------------------

void PersonnelFrm::boxHover(BoxRef b)
{
    QWidget* w = BoxWidget(b);
    // The birth-date tooltip is rebuilt on every hover, so the age shown is taken against today.
    if (b == BoxRef{BoxArray::Text1, kBirthDate})
        w->setToolTip(AgeTip(Text(kBirthDate), kEmployeeDateForm, ui::Today()));
    if (!HintsOff)
        SetStatusText(w->toolTip());
}

// ---- Events ------------------------------------------------------------------------------------

bool PersonnelFrm::eventFilter(QObject* watched, QEvent* event)
{
    // Events that arrive before the window is built get only the default handling.
    if (!built_)
        return QWidget::eventFilter(watched, event);
    const QEvent::Type type = event->type();
    try {
        if (watched == DateMaskTXT) {
            // RealFocusChange filters which focus events count. Only those leave or enter the
            // mask.
            if (type == QEvent::FocusOut && RealFocusChange(event))
                maskLeft();
            else if (type == QEvent::FocusIn && RealFocusChange(event))
                SetStatusText(DateMaskTXT->toolTip());
            else if (type == QEvent::KeyPress && IsEnter(static_cast<QKeyEvent*>(event))) {
                maskEnter();
                return true;
            } else if (type == QEvent::KeyPress) {
                // Tab goes on from the date box the mask covers, as it would from the box itself.
                if (TabOnFromBox(BoxWidget(TargetBox), static_cast<QKeyEvent*>(event), DateMaskTXT))
                    return true;
            }
            return QWidget::eventFilter(watched, event);
        }
        if (watched == DataGrid1->viewport()) {
            if (type == QEvent::MouseButtonPress) {
                // mouseOnGrid_ is true between a press and a release on the grid.
                mouseOnGrid_ = true;
            } else if (type == QEvent::MouseButtonRelease) {
                mouseOnGrid_ = false;
            } else if ((type == QEvent::HoverEnter || type == QEvent::HoverMove) && !HintsOff) {
                SetStatusText(DataGrid1->toolTip());
            }
            return QWidget::eventFilter(watched, event);
        }
        if (type == QEvent::HoverEnter || type == QEvent::HoverMove) {
            auto* w = qobject_cast<QWidget*>(watched);
            // Hovering over a button or a department combo shows its tooltip. Boxes are handled
            // below.
            const bool bar = std::find(Command2.begin(), Command2.end(), watched) != Command2.end() ||
                             std::find(Command3.begin(), Command3.end(), watched) != Command3.end() ||
                             std::find(DataCombo1.begin(), DataCombo1.end(), watched) != DataCombo1.end();
            if (bar && w && !HintsOff)
                SetStatusText(w->toolTip());
        }
        if (const std::optional<BoxRef> b = boxOf(watched)) {
            switch (type) {
            case QEvent::FocusIn:
                if (RealFocusChange(event))
                    boxGotFocus(*b);
                break;
            case QEvent::FocusOut:
                if (RealFocusChange(event))
                    boxLostFocus(*b);
                break;
            case QEvent::KeyPress:
                if (boxKey(*b, static_cast<QKeyEvent*>(event)))
                    return true;
                break;
            case QEvent::HoverEnter:
            case QEvent::HoverMove:
                // Text2 boxes show no hover hint.
                if (b->array != BoxArray::Text2)
                    boxHover(*b);
                break;
            default:
                break;
            }
        }
    } catch (const std::exception& e) {
        // The button chosen is not used, and the event still goes on to the default filter.
        ui::MsgBox(ErrorText(e), ui::Buttons::AbortRetryIgnore);
    }
    return QWidget::eventFilter(watched, event);
}
