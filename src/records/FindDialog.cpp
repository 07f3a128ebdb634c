/*
 * Builds a find window from a table of boxes and turns what is typed into them into a condition
 * whose values are bound parameters. The constructor lays the boxes out in two columns and
 * connects each box's text changes to CheckCommandStyl, which keeps OK enabled only while some box
 * holds more than blanks. The dialog filters every box's events itself: it colours the focused
 * box, moves on with Enter and passes typed text through KeyText. OK collects Terms, builds the
 * condition with Wording and hands it to Found; Cancel calls Cancelled. HoldFindCondition is the
 * record window's side of that hand-over.
 */
#include "records/FindDialog.h"

#include "core/Globals.h"
#include "core/WindowHelpers.h"
#include "platform/text/VbText.h"
#include "records/RecordExtras.h"
#include "platform/widgets/ByteLimit.h"
#include "platform/widgets/Keys.h"

#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

using vb::Px;

// The box with the focus is white and every other box is grey; the event filter switches between
// these two on focus in and focus out.
const QString kWhite = QStringLiteral("background-color: #FFFFFF;");
const QString kGrey = QStringLiteral("background-color: #E0E0E0;");

// Design sizes (twips).
constexpr int kMargin = 240;
constexpr int kLabelWidth = 1020;
constexpr int kBoxLeft = 1080;  // from the label's left
constexpr int kBoxWidth = 2640;
constexpr int kColumnStep = 3960;
constexpr int kRowStep = 420;
constexpr int kButtonWidth = 1200;
constexpr int kButtonHeight = 375;

}  // namespace

// Terms whose text is exactly "" are skipped, so a box holding only blanks still adds a term. For
// example, terms {RV120,"A1"}, {RV123,""} and {RV125,"02"} give the text "RV120 Like '%A1%' AND
// RV125 Like '%02%'", the SQL "RV120 Like ? AND RV125 Like ?" and the parameters "%A1%" and
// "%02%".
FindCondition BuildFindCondition(const std::vector<FindTerm>& terms, const FindWording& wording)
{
    FindCondition c;
    for (const FindTerm& t : terms) {
        if (t.text.isEmpty())
            continue;
        // The join goes in only between terms: an empty sql string means no term has been added
        // yet.
        if (!c.sql.isEmpty()) {
            c.text += wording.join;
            c.sql += wording.join;
        }
        c.text += t.column + wording.like + QStringLiteral("'%") + t.text + QStringLiteral("%'");
        // Only the column and a placeholder go into the statement; the typed text reaches the
        // database solely through params, in the same order as the placeholders.
        c.sql += t.column + wording.like + QStringLiteral("?");
        c.params << QStringLiteral("%") + t.text + QStringLiteral("%");
    }
    return c;
}

FindDialog::FindDialog(const std::vector<FindBox>& boxes, int okTextId, int cancelTextId, QWidget* parent,
                       const QPixmap& titlePicture)
    : QDialog(parent), boxes_(boxes)
{
    setModal(true);
    Image1 = TitlePicture(this, titlePicture);

    // Two columns of boxes.
    const int n = int(boxes_.size());
    // Rows are rounded up so that the first column holds the extra box. With 5 boxes, rows is 3
    // and box 3 lands at column 1, row 0.
    const int rows = (n + 1) / 2;
    for (int i = 0; i < n; ++i) {
        const FindBox& b = boxes_[size_t(i)];
        const int column = i / rows, row = i % rows;
        const int left = kMargin + column * kColumnStep, top = kTitleStripHeight + kMargin + row * kRowStep;
        auto* label = new QLabel(b.caption, this);
        label->setObjectName(QStringLiteral("Label1_%1").arg(i));
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        label->setGeometry(Px(left), Px(top), Px(kLabelWidth), Px(300));
        auto* box = new QLineEdit(this);
        box->setObjectName(QStringLiteral("Text1_%1").arg(i));
        box->setGeometry(Px(left + kBoxLeft), Px(top), Px(kBoxWidth), Px(300));
        box->setStyleSheet(kGrey);
        SetByteLimit(box, b.maxLength);
        box->installEventFilter(this);
        connect(box, &QLineEdit::textChanged, this, [this] { CheckCommandStyl(); });
        Label1.push_back(label);
        Text1.push_back(box);
        DataField.push_back(b.column);
    }
    // OK and Cancel below the boxes, their right edge on the boxes' right edge.
    const int columns = n > rows ? 2 : 1;
    // The right edge is that of the last column's boxes. With two columns it is 240 + 3960 + 1080
    // + 2640 = 7920 twips; with one column it is 3960.
    const int right = kMargin + (columns - 1) * kColumnStep + kBoxLeft + kBoxWidth;
    const int buttonTop = kTitleStripHeight + kMargin + rows * kRowStep + 120;
    for (int i = 0; i < 2; ++i) {
        Command1[i] = new QPushButton(LoadResString(i == 0 ? okTextId : cancelTextId), this);
        Command1[i]->setObjectName(QStringLiteral("Command1_%1").arg(i));
        // Cancel (i = 1) is right-aligned at the boxes' right edge, and OK sits one button width
        // plus a 120-twip gap to its left. With right = 7920, OK starts at 5400 and Cancel at
        // 6720.
        Command1[i]->setGeometry(Px(right - kButtonWidth - (1 - i) * (kButtonWidth + 120)), Px(buttonTop),
                                 Px(kButtonWidth), Px(kButtonHeight));
        Command1[i]->setAutoDefault(false);
        connect(Command1[i], &QPushButton::clicked, this, [this, i] { Command1_Click(i); });
    }
    // Neither button is default or auto-default, so Enter in a box is left to the event filter,
    // which moves the focus instead of pressing OK.
    Command1[kOK]->setDefault(false);
    setFixedSize(Px(right + kMargin), Px(buttonTop + kButtonHeight + kMargin));
    Image1->setGeometry(0, 0, width(), Px(kTitleStripHeight));
    CheckCommandStyl();
}

void FindDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Centring and the first box's focus happen only on the first show; later shows keep the place
    // and the focus the user left.
    if (shown_)
        return;
    shown_ = true;
    CenterOnScreen(this);
    if (!Text1.empty())
        Text1.front()->setFocus();
}

std::vector<FindTerm> FindDialog::Terms() const
{
    std::vector<FindTerm> terms;
    for (size_t i = 0; i < Text1.size(); ++i)
        terms.push_back({DataField[i], Text1[i]->text()});
    return terms;
}

void FindDialog::CheckCommandStyl()
{
    bool any = false;
    for (QLineEdit* box : Text1)
        any = any || !vb::Trim(box->text()).isEmpty();
    Command1[kOK]->setEnabled(any);
}

void FindDialog::Command1_Click(int index)
{
    if (index == kOK) {
        // OK can still be clicked with no usable term, for example when a box holds only a digit
        // filter's leftovers. An empty condition then leaves the window open.
        const FindCondition condition = BuildFindCondition(Terms(), Wording);
        if (condition.isEmpty())
            return;
        // The window closes before Found runs, so whatever Found opens or shows is not covered by
        // this modal dialog.
        done(QDialog::Accepted);
        Found(condition);
    } else if (index == kCancel) {
        Cancelled();
        done(QDialog::Rejected);
    }
}

void HoldFindCondition(FindCondition& held, QLineEdit* box, const FindCondition& condition,
                       const QString& panelText)
{
    held = condition;
    box->setText(condition.text);
    SetStatusPanel(panelText, 0);
    // The status line takes the text back from the box after setText, so it shows what the box
    // holds.
    SetStatusText(QStringLiteral("查詢條件: ") + box->text());
}

bool FindDialog::KeyText(int index, const QString& text)
{
    // Each character of the text must pass NumericKeyFilter; a single failing character refuses
    // the whole key or commit.
    if (boxes_[size_t(index)].digitsOnly) {
        for (QChar c : text)
            if (!NumericKeyFilter(c.unicode()))
                return false;
    }
    // The copy happens in the filter, before the source box receives the key, so a refused
    // digit-only key never reaches this point.
    if (index == CopyTyped.from) {
        QString typed;
        for (QChar c : text)
            if (c.isPrint())
                typed += c;
        // Only printable characters are copied, so control characters arriving in a commit do not
        // reach the target box.
        QLineEdit* to = Text1[size_t(CopyTyped.to)];
        if (!typed.isEmpty())
            to->setText((CopyTyped.trimTarget ? vb::Trim(to->text()) : to->text()) + typed);
    }
    return true;
}

bool FindDialog::eventFilter(QObject* watched, QEvent* event)
{
    int index = -1;
    for (size_t i = 0; i < Text1.size(); ++i)
        if (watched == Text1[i])
            index = int(i);
    // Events of objects other than the boxes pass straight through to the normal filtering.
    if (index < 0)
        return QDialog::eventFilter(watched, event);
    QLineEdit* box = Text1[size_t(index)];
    switch (event->type()) {
    case QEvent::FocusIn:
        // The input method is toggled only when Chinese typing is not already the default and this
        // box asks for it to be off.
        if (!gKeyinChinese && boxes_[size_t(index)].inputMethodOff)
            ToggleIME(box);
        box->setStyleSheet(kWhite);
        // The cursor goes to the end of the trimmed text, that is, before any trailing blanks.
        box->setCursorPosition(int(vb::Trim(box->text()).size()));
        break;
    case QEvent::FocusOut:
        box->setStyleSheet(kGrey);
        break;
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        if (IsEnter(key)) {
            // Enter moves to the next box and wraps from the last box to the first (index + 1
            // modulo the box count). Returning true keeps Enter from reaching the box or the
            // dialog.
            Text1[size_t(index + 1) % Text1.size()]->setFocus();
            return true;
        }
        const QString text = key->text();
        // Only keys whose text starts with a printable character are checked. A refusal returns
        // true, which swallows the key so the box never sees it.
        if (!text.isEmpty() && text.at(0).isPrint() && !KeyText(index, text))
            return true;
        break;
    }
    case QEvent::InputMethod: {
        auto* im = static_cast<QInputMethodEvent*>(event);
        // Input-method commits go through the same check as keys, so a digits-only box also
        // refuses characters committed by an input method.
        if (!im->commitString().isEmpty() && !KeyText(index, im->commitString()))
            return true;
        break;
    }
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}
