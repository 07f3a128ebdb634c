// What a refused save leaves for the user: the message box it showed, and the box that has the
// focus with its text selected or not.  Each record window's test runs a table of refusals
// through its own 存檔 and checks each row with RefusedAsExpected.
#pragma once

#include "platform/ui/Ui.h"
#include "support/Responder.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QWidget>
#include <gtest/gtest.h>

namespace testsupport {

// The whole text of a line or multi-line box is selected (an empty box has nothing selected).
inline bool WholeTextSelected(const QWidget* box)
{
    if (const auto* line = qobject_cast<const QLineEdit*>(box))
        return line->hasSelectedText() && line->selectedText() == line->text();
    if (const auto* edit = qobject_cast<const QPlainTextEdit*>(box)) {
        const QString text = edit->toPlainText();
        return !text.isEmpty() && edit->textCursor().selectedText().replace(QChar::ParagraphSeparator, u'\n') == text;
    }
    return false;
}

// One refused save as the user meets it: its messages (the title and icon are the last one's).
// `focus` is the box expected to hold the focus (a refusal that names no box leaves it in the
// box the user was typing in); `selected`: its whole text selected.
struct ExpectedRefusal {
    QStringList texts;
    QString title;
    ui::Icon icon;
    QWidget* focus = nullptr;
    bool selected = false;
};

// The messages shown as expected, and the focus where expected.
inline void RefusedAsExpected(const ScriptedResponder& r, const ExpectedRefusal& e)
{
    ASSERT_EQ(r.texts().join(u'/').toStdString(), e.texts.join(u'/').toStdString());
    EXPECT_EQ(r.last().title, e.title) << e.texts.join(u'/').toStdString();
    EXPECT_EQ(r.last().icon, e.icon) << e.texts.join(u'/').toStdString();
    const QWidget* focus = QApplication::focusWidget();
    EXPECT_EQ(focus, e.focus) << e.texts.join(u'/').toStdString() << " / " << (focus ? focus->metaObject()->className() : "none");
    EXPECT_EQ(WholeTextSelected(e.focus), e.selected) << e.texts.join(u'/').toStdString();
}

}  // namespace testsupport
