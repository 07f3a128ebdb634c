// The characters a text box takes from the user.  A control character (C0, DEL, C1) other than
// a tab, and other than a line break in a box of several lines, never gets into a box by a
// paste, a drop or an input method: the edit is refused whole, the box keeps what it held and
// the user is told why.  Text the program puts into a box (a stored value shown) is not judged.
// ui::Application puts the rule on every line edit (combo boxes' and the grids' editors
// included) and every multi-line box as it is first shown.
#pragma once

#include <QString>
#include <optional>

class QWidget;

namespace ui {

// The first character of `text` a box refuses; none when it takes them all.
std::optional<char16_t> RefusedCharacter(const QString& text, bool multiLine);
// How many characters of `text` a box refuses.
int RefusedCharacterCount(const QString& text, bool multiLine);
// What the user is told about a refused edit.
QString RefusedCharacterText(char16_t c, bool multiLine);
// Puts the rule on a QLineEdit or QPlainTextEdit (once; a spin box's own line edit is left to it).
void GuardTextBox(QWidget* box);

}  // namespace ui
