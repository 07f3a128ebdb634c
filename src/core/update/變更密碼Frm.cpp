/*
 * Builds and runs the change-password dialog. The constructor creates four line edits (three
 * masked password boxes and the user box), a match-status label and two buttons, and stores them
 * in vectors indexed by the Box and Button enums. Focus and Enter in the boxes arrive through
 * eventFilter. On focus it colours the box. When the old-password box is left, it checks that
 * password for gUserName. On Enter it moves the focus on. Each text change works out whether the
 * two new passwords match and enables the change button; a click then rewrites the matching row
 * and closes the window.
 */
#include "core/update/變更密碼Frm.h"

#include "core/BoxColours.h"
#include "core/ErrorText.h"
#include "core/Globals.h"
#include "core/WindowHelpers.h"
#include "core/update/Password.h"
#include "platform/db/Db.h"
#include "platform/text/VbText.h"
#include "platform/ui/Ui.h"
#include "platform/widgets/Keys.h"

#include <QEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Builds a one-rule style sheet for a QLineEdit with the colour's name upper-cased, so pure red
// gives background-color #FF0000.
QString BoxBackground(const QColor& colour)
{
    return QStringLiteral("QLineEdit { background-color: %1; }").arg(colour.name().toUpper());
}

// Reports an error of the users table where no caller can take it (a window's event).
void ShowError(const std::exception& e)
{
    // A db::DbError shows its description and, on a new line, its error number; any other
    // exception is shown through ErrorText.
    if (auto* dbError = dynamic_cast<const db::DbError*>(&e))
        ui::MsgBox(ErrorDescription(*dbError) + gCrLf + QStringLiteral("錯誤代號: ") + QString::number(dbError->Number()));
    else
        ui::MsgBox(ErrorText(e));
}

}  // namespace

變更密碼Frm::變更密碼Frm(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("變更密碼"));
    auto* grid = new QGridLayout(this);
    const QString captions[] = {QStringLiteral("原密碼"), QStringLiteral("新密碼"), QStringLiteral("確認新密碼"),
                                QStringLiteral("使用者")};
    // Each box is filtered by this dialog and recomputes the match on every edit; indexes 0 to 3
    // line up with Box, so Text1[kUser] is the fourth.
    for (int i = 0; i < 4; ++i) {
        auto* label = new QLabel(captions[i], this);
        auto* box = new QLineEdit(this);
        // Only the three password boxes are masked; the user box shows the name plainly.
        if (i < 3)
            box->setEchoMode(QLineEdit::Password);
        box->installEventFilter(this);
        connect(box, &QLineEdit::textChanged, this, [this] { Text1_Change(); });
        grid->addWidget(label, i, 0);
        grid->addWidget(box, i, 1);
        Label1.push_back(label);
        Text1.push_back(box);
    }
    // Pushed after the four captions, so the match status is Label1[4].
    auto* status = new QLabel(this);
    grid->addWidget(status, 4, 0, 1, 2);
    Label1.push_back(status);

    auto* buttons = new QHBoxLayout;
    const QString buttonCaptions[] = {QStringLiteral("變更"), QStringLiteral("離開")};
    for (int i = 0; i < 2; ++i) {
        auto* button = new QPushButton(buttonCaptions[i], this);
        // Without auto-default, Enter in a box presses no button; eventFilter turns Enter into a
        // focus move instead.
        button->setAutoDefault(false);
        // i is captured by value, so button 0 reports kChange and button 1 kLeave.
        connect(button, &QPushButton::clicked, this, [this, i] { Command1_Click(i); });
        buttons->addWidget(button);
        Command1.push_back(button);
    }
    grid->addLayout(buttons, 5, 0, 1, 2);

    // An empty gUserName leaves the box's text unchanged and emits no textChanged, so the explicit
    // Text1_Change call sets the starting state: change button disabled, "密碼不符" shown.
    Text1[kUser]->setText(gUserName);
    Text1_Change();
    adjustSize();
    CenterOnScreen(this);
}

bool 變更密碼Frm::eventFilter(QObject* watched, QEvent* event)
{
    // Only events for one of the four boxes are handled; anything else goes straight to QDialog.
    for (int i = 0; i < int(Text1.size()); ++i) {
        if (watched != Text1[i])
            continue;
        if (event->type() == QEvent::FocusIn) {
            Text1_GotFocus(i);
        } else if (event->type() == QEvent::FocusOut) {
            // Another window taking the focus (a message box) is not the user leaving the box.
            const auto reason = static_cast<QFocusEvent*>(event)->reason();
            // isVisible also skips the check while the dialog is closing or hidden.
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason && isVisible())
                Text1_LostFocus(i);
        } else if (event->type() == QEvent::KeyPress) {
            if (IsEnter(static_cast<QKeyEvent*>(event))) {
                Text1_KeyPress(i);
                // Returning true consumes Enter so no other handler sees it.
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

void 變更密碼Frm::Text1_GotFocus(int index)
{
    Text1[index]->setStyleSheet(BoxBackground(BoxColours::Focused()));
}

void 變更密碼Frm::Text1_LostFocus(int index)
{
    Text1[index]->setStyleSheet(BoxBackground(BoxColours::Grey()));
    // Only leaving the old-password box runs the password check.
    if (index != kOld)
        return;
    // The check uses gUserName, not the user box, so editing that box does not change whose
    // password is tested.
    QString user = vb::Trim(gUserName);
    QString old = vb::Trim(Text1[kOld]->text());
    bool passed = false;
    try {
        passed = CheckPassword(user, old, false);
    } catch (const std::exception& e) {
        ShowError(e);
        return;
    }
    if (passed)
        return;
    ui::MsgBox(QStringLiteral("密碼錯誤"));
    // The count lasts for the dialog's lifetime: tries 1 and 2 only warn, the third wrong password
    // closes the window.
    if (++wrongTries_ >= 3)
        close();
}

void 變更密碼Frm::Text1_KeyPress(int index)
{
    // Enter walks old → new → new again → old, and Enter in the user box also returns to old; the
    // focus move sends FocusOut with TabFocusReason, so leaving old this way runs the password
    // check.
    Text1[index < kNewAgain ? index + 1 : kOld]->setFocus(Qt::TabFocusReason);
}

void 變更密碼Frm::Text1_Change()
{
    // Trimming only guards against empty input; the comparison itself is exact, so "ab" and "ab "
    // do not match and two all-space entries never enable the button.
    const bool same = !vb::Trim(Text1[kNew]->text()).isEmpty() && Text1[kNew]->text() == Text1[kNewAgain]->text();
    Command1[kChange]->setEnabled(same);
    Label1[4]->setText(same ? QStringLiteral("密碼相符") : QStringLiteral("密碼不符"));
}

void 變更密碼Frm::Command1_Click(int index)
{
    // Any click, the leave button included, with differing new passwords shows a message and
    // closes without writing.
    if (Text1[kNew]->text() != Text1[kNewAgain]->text()) {
        ui::MsgBox(QStringLiteral("密碼不符合"));
        close();
        return;
    }
    if (index == kChange) {
        try {
            db::Recordset rs;
            // The row is looked up by user name and trimmed old password, so a wrong old password
            // yields an empty recordset rather than an error.
            rs.Open(kPasswordRowQuery, gOutsideTables, db::adOpenDynamic, db::adLockOptimistic,
                    {gUserName, vb::Trim(Text1[kOld]->text())});
            // Bof and Eof together mean no row matched.
            if (rs.Bof() && rs.Eof()) {
                ui::MsgBox(QStringLiteral("原密碼錯誤"));
            } else {
                // The new password is stored as typed, untrimmed, with today's date formatted
                // yyyy/mm/dd.
                rs.setValue(QStringLiteral("密碼"), Text1[kNew]->text());
                rs.setValue(QStringLiteral("變更日期"), vb::Format(ui::Today(), QStringLiteral("yyyy/mm/dd")));
                rs.Update();
                ui::MsgBox(QStringLiteral("您的密碼已經變更"));
            }
        } catch (const std::exception& e) {
            ShowError(e);
        }
    }
    // The dialog closes after every click, whether the change was written, refused or failed.
    close();
}
