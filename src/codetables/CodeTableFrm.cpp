/*
 * Runs a code/name table window from a CodeTableDef: a grid list on the left, one labelled line
 * edit per defined box bound through a FieldBinding to the list's main recordset, and a bar of
 * buttons chosen by role. Every button goes through Click, which wraps the action in ButtonSteps
 * so that data errors follow the policy from ButtonErrors. EditMode, IsEditing, DataChanged and
 * codeLocked_ are the shared state. addNew and change set them, and save and cancel clear them.
 * setBoxesEditable and CommandSty turn that state into read-only boxes, a disabled list side and
 * the visible buttons. 連線資料庫 must open the list before add, change, type-ahead or binding can act
 * on TableRs.
 */
#include "codetables/CodeTableFrm.h"
#include "core/BoxColours.h"
#include "core/ErrorText.h"

#include "core/Globals.h"
#include "core/WindowHelpers.h"
#include "core/numbering/Numbering.h"
#include "platform/db/Probes.h"
#include "platform/dbmodel/FieldBinding.h"
#include "platform/text/VbText.h"
#include "platform/ui/Ui.h"
#include "platform/widgets/Keys.h"
#include "records/Reveal.h"
#include "records/RecordExtras.h"
#include "records/RecordMode.h"
#include "records/RecordSave.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableView>

namespace {

using vb::Px;

// Design sizes (twips).
constexpr int kWidth = 7100, kHeight = 4800, kTitleHeight = 1155, kTitleWidth = 11070;
// Layout sizes in twips, turned into pixels by Px where each widget is placed.
constexpr int kTop = 1275, kRow = 405, kBoxHeight = 315;
constexpr int kListLeft = 120, kListWidth = 3000, kListBottom = 3660;
constexpr int kLabelLeft = 3300, kLabelWidth = 1000, kBoxLeft = 4380;
constexpr int kButtonTop = 3780, kButtonWidth = 975, kButtonHeight = 375, kButtonStep = 1035;
// Box widths by box index: the first box is 900, the second 1800, and the third and any later box
// 2500, through std::min(i, 2) in build.
const int kBoxWidths[] = {900, 1800, 2500};

// The two sort choices; 連線資料庫 hands the chosen text itself, not its index, to CodeTableListSql.
const QString kByCode = QStringLiteral("代號");
const QString kByName = QStringLiteral("名稱");

}  // namespace

// The order matters: build creates every widget before the EditMode hook can reach them, the list
// is opened, then CommandSty(false) and setBoxesEditable start the window browsing with all boxes
// read-only.
CodeTableFrm::CodeTableFrm(const CodeTableDef& def, const QPixmap& titlePicture, QWidget* parent)
    : RecordWindow(parent, kWidth, kHeight), def_(def)
{
    setObjectName(def.windowName);
    build(titlePicture);
    // Every assignment or clear of EditMode re-runs CommandSty, so the button bar switches between
    // browse and edit sets without each action doing it.
    EditMode.changed = [this] { CommandSty(!EditMode.isEmpty()); };
    // The list is opened inside ButtonSteps, so a failing query is handled by ButtonErrors rather
    // than escaping the constructor.
    ButtonSteps({[this] { 連線資料庫(); }});
    CommandSty(false);
    setBoxesEditable();
}

CodeTableFrm::~CodeTableFrm() = default;

void CodeTableFrm::build(const QPixmap& titlePicture)
{
    setWindowTitle(def_.caption.text());
    resize(Px(kWidth), Px(kHeight));

    Image1 = TitlePicture(this, titlePicture);
    Image1->setGeometry(0, 0, Px(kTitleWidth), Px(kTitleHeight));

    // The list, with the sort choice and the type-ahead box above it where the table has them.
    int listTop = kTop;
    // Without sortAndFind, Combo1, Text2 and Command2 stay nullptr and the list starts at kTop;
    // 連線資料庫, TypeAhead and setBoxesEditable each test them before use.
    if (def_.sortAndFind) {
        Combo1 = new QComboBox(this);
        Combo1->setObjectName(QStringLiteral("Combo1"));
        Combo1->addItems({kByCode, kByName});
        Combo1->setCurrentIndex(0);
        Combo1->setGeometry(Px(kListLeft), Px(kTop), Px(1200), Px(kBoxHeight));
        // activated fires only on a user's pick; a choice whose trimmed text is empty does not
        // reopen the list.
        connect(Combo1, &QComboBox::activated, this, [this] {
            if (!vb::Trim(Combo1->currentText()).isEmpty())
                ButtonSteps({[this] { 連線資料庫(); }});
        });
        Text2 = new QLineEdit(this);
        Text2->setObjectName(QStringLiteral("Text2"));
        Text2->setToolTip(QStringLiteral("輸入類別代號或類別名稱, 按enter鍵速查"));
        Text2->setGeometry(Px(kListLeft + 1260), Px(kTop), Px(1380), Px(kBoxHeight));
        // The search runs on every keystroke; the "..." button below runs the same search again
        // for the text already typed.
        connect(Text2, &QLineEdit::textChanged, this, [this] { TypeAhead(); });
        Command2 = new QPushButton(QStringLiteral("..."), this);
        Command2->setObjectName(QStringLiteral("Command2_0"));
        Command2->setGeometry(Px(kListLeft + 2680), Px(kTop), Px(320), Px(kBoxHeight));
        connect(Command2, &QPushButton::clicked, this, [this] { TypeAhead(); });
        // The list moves down one row under the search controls: top 1275 + 405 = 1680, height
        // 3660 − 1680 = 1980 twips.
        listTop += kRow;
    }
    DataGrid1 = new QTableView(this);
    DataGrid1->setObjectName(QStringLiteral("DataGrid1"));
    DataGrid1->setGeometry(Px(kListLeft), Px(listTop), Px(kListWidth), Px(kListBottom - listTop));
    // The filter sits on the viewport, where mouse presses land, so eventFilter can keep
    // mouseOnGrid_ up to date.
    DataGrid1->viewport()->installEventFilter(this);
    // Two list columns, code at 1000 twips and name at 1700; the last one stretches to fill the
    // grid.
    List.Attach(DataGrid1, {{def_.box(kCode).column, 1000, def_.gridCaptions[0].text()},
                            {def_.box(kName).column, 1700, def_.gridCaptions[1].text()}});
    DataGrid1->horizontalHeader()->setStretchLastSection(true);
    // The boxes follow the list's row when the user clicks one; the list alone follows the keys.
    List.Follows = [this] { return mouseOnGrid_; };
    // Changing rows needs no extra work here; the binding shows the row in the boxes.
    List.RowChanged = [] {};

    // The record boxes.
    binding_ = new dbmodel::FieldBinding(this);
    // Boxes stack one row apart: box i sits at kTop + i × 405, so box 2 is at 2085 twips.
    for (int i = 0; i < def_.boxCount(); ++i) {
        const CodeTableBox& b = def_.box(i);
        auto* label = new QLabel(b.caption.text(), this);
        label->setObjectName(QStringLiteral("Label1_%1").arg(i));
        label->setGeometry(Px(kLabelLeft), Px(kTop + i * kRow), Px(kLabelWidth), Px(kBoxHeight));
        Label1.push_back(label);
        auto* box = new QLineEdit(this);
        box->setObjectName(QStringLiteral("Text1_%1").arg(i));
        // The width in bytes is held at the save, which names it: typing never stops short.
        box->setGeometry(Px(kBoxLeft), Px(kTop + i * kRow), Px(kBoxWidths[std::min(i, 2)]), Px(kBoxHeight));
        // The filter gives each box its focus colour, Enter and arrow moves, the locked-code hint,
        // and the check when the code box is left.
        box->installEventFilter(this);
        colour(box, false);
        // textChanged also fires when the binding loads a row. The IsEditing guard keeps those
        // loads from counting as edits, and each real edit re-judges the Save button.
        connect(box, &QLineEdit::textChanged, this, [this] {
            if (!IsEditing)
                return;
            DataChanged = true;
            updateSaveButton();
        });
        Text1.push_back(box);
    }

    // The button bar.
    for (const CodeTableButtonDef& b : def_.buttons) {
        auto* button = new QPushButton(b.caption.text(), this);
        button->setObjectName(QStringLiteral("Command1_%1").arg(b.index));
        button->setGeometry(Px(kListLeft + b.place * kButtonStep), Px(kButtonTop), Px(kButtonWidth), Px(kButtonHeight));
        // The role is captured by value, so each button keeps its own role after the loop moves
        // on.
        connect(button, &QPushButton::clicked, this, [this, role = b.role] { Click(role); });
        Command1[size_t(b.index)] = button;
    }
    // Save starts disabled and is enabled only by updateSaveButton after an edit.
    if (QPushButton* save = Button(CodeTableButton::Save))
        save->setEnabled(false);
}

QPushButton* CodeTableFrm::Button(CodeTableButton role) const
{
    const int index = ButtonIndex(def_, role);
    return index < 0 ? nullptr : Command1[size_t(index)];
}

// ---- The list ----------------------------------------------------------------------------------

void CodeTableFrm::連線資料庫()
{
    // Without a sort combo an empty sort text is passed.
    List.Open(CodeTableListSql(def_, Combo1 ? Combo1->currentText() : QString()));
    if (TableRs.Eof()) {
        // Nothing to change or delete; the buttons stay off while the window is open.
        Button(CodeTableButton::Change)->setEnabled(false);
        Button(CodeTableButton::Delete)->setEnabled(false);
    }
    rebindGrid();
    binding_->setRecordset(TableRs);
    // The boxes are bound once. The first time, the code box has no field, so every box is bound
    // to its column; later reopenings only swap the recordset.
    if (binding_->fieldOf(Text1[kCode]).isEmpty())
        for (int i = 0; i < def_.boxCount(); ++i)
            binding_->bind(Text1[size_t(i)], def_.box(i).column);
}

void CodeTableFrm::rebindGrid() { List.Relink(); }

void CodeTableFrm::syncGridTo(db::Bookmark mark)
{
    db::TryGoTo(GridRs, mark);  // a row the list leaves out: the list keeps its place
}

void CodeTableFrm::TypeAhead()
{
    const QString t = vb::Trim(Text2 ? Text2->text() : QString());
    // Nothing is searched for empty text, while a row is being added or changed, or before the
    // list is open.
    if (t.isEmpty() || !EditMode.isEmpty() || !TableRs.IsOpen())
        return;
    // From the current row onwards, the first code that begins with the text; nothing found
    // leaves the window on its row.
    const int field = TableRs.FieldIndex(def_.box(kCode).column);
    const long n = TableRs.RecordCount();
    // AbsolutePosition counts from 1 and valueAt from 0. On row 5 the scan starts at index 4, so
    // the current row itself can match; std::max keeps a position of 0 or below at index 0.
    const long from = std::max(0L, TableRs.AbsolutePosition() - 1);
    // A field index below 0, meaning the code column is not in the recordset, skips the scan
    // entirely.
    for (long i = from; field >= 0 && i < n; ++i) {
        // The match is a case-insensitive prefix match on the code, with a null value read as text
        // by Nz.
        if (vb::Nz(TableRs.valueAt(i, field)).startsWith(t, Qt::CaseInsensitive)) {
            // The 0-based index goes back to 1-based: a match at index 7 moves to absolute
            // position 8. The move runs under ButtonSteps so its errors follow ButtonErrors.
            ButtonSteps({[&] { TableRs.SetAbsolutePosition(i + 1); }});
            return;
        }
    }
}

// ---- Modes -------------------------------------------------------------------------------------

void CodeTableFrm::CommandSty(bool editing)
{
    const bool browsing = !editing;
    for (const CodeTableButtonDef& b : def_.buttons) {
        QPushButton* button = Command1[size_t(b.index)];
        // Save and Cancel show only while editing, Refresh is left alone, and every other role
        // shows only while browsing.
        switch (b.role) {
        case CodeTableButton::Refresh:
            break;  // in view and usable in every mode
        case CodeTableButton::Save:
        case CodeTableButton::Cancel:
            button->setVisible(!browsing);
            break;
        default:
            button->setVisible(browsing);
            break;
        }
    }
}

void CodeTableFrm::setBoxesEditable()
{
    for (int i = 0; i < def_.boxCount(); ++i) {
        QLineEdit* box = Text1[size_t(i)];
        // A box is writable only while editing, and the code box also stays read-only while
        // codeLocked_ is set.
        box->setReadOnly(!IsEditing || (i == kCode && codeLocked_));
        // On leaving edit mode every box goes back to grey, whatever focus colour it had.
        if (!IsEditing)
            colour(box, false);
    }
    // The list side waits while a row is being edited.
    DataGrid1->setEnabled(EditMode.isEmpty());
    if (Combo1)
        Combo1->setEnabled(EditMode.isEmpty());
    if (Text2) {
        Text2->setEnabled(EditMode.isEmpty());
        Command2->setEnabled(EditMode.isEmpty());
    }
}

void CodeTableFrm::updateSaveButton()
{
    if (QPushButton* save = Button(CodeTableButton::Save))
        save->setEnabled(CodeTableSaveEnabled(def_, Text1[kCode]->text(), Text1[kName]->text()));
}

void CodeTableFrm::colour(QLineEdit* box, bool editing)
{
    QPalette p = box->palette();
    p.setColor(QPalette::Base, editing ? BoxColours::Focused() : BoxColours::Grey());
    box->setPalette(p);
}

// A box that cannot take the focus (the code while changing a category) passes it on.
void CodeTableFrm::focusBox(int i)
{
    const int n = def_.boxCount();
    for (int k = 0; k < n; ++k) {
        // The index wraps both ways: with 3 boxes, i = −1 gives box 2 and i = 3 gives box 0. This
        // is why Up on the first box reaches the last one.
        QLineEdit* box = Text1[size_t(((i + k) % n + n) % n)];
        // Only disabled boxes are passed over; a read-only box is still enabled and takes the
        // focus.
        if (box->isEnabled()) {
            box->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
}

// ---- Buttons -----------------------------------------------------------------------------------

ButtonErrorPolicy CodeTableFrm::ButtonErrors()
{
    // Error 3021 is the number change and deleteRow throw when there is no current row, and answer
    // treats it as handled. Other errors are described with the table's own error-number text, and
    // an Abort ends the program.
    return {.answer = [](const db::DbError& e, const QString&) { return e.Number() == 3021; },
            .describe = [this](const db::DbError& e) { return ErrorWithNumber(e, def_.errorNumber.text()); },
            .abortEndsProgram = true};
}

void CodeTableFrm::Click(CodeTableButton role)
{
    switch (role) {
    case CodeTableButton::Exit:
        // Closing is not wrapped in ButtonSteps; every other role is.
        close();
        break;
    case CodeTableButton::Add:
        ButtonSteps({[this] { addNew(); }});
        break;
    case CodeTableButton::Change:
        ButtonSteps({[this] { change(); }});
        break;
    case CodeTableButton::Delete:
        ButtonSteps({[this] { deleteRow(); }});
        break;
    case CodeTableButton::Refresh:
        ButtonSteps({[this] { refresh(); }});
        break;
    case CodeTableButton::Save:
        // Save alone passes SaveFailedText to ButtonSteps with its step.
        ButtonSteps({[this] { save(); }}, SaveFailedText());
        break;
    case CodeTableButton::Cancel:
        ButtonSteps({[this] { cancel(); }});
        break;
    }
}

void CodeTableFrm::StartAdd()
{
    // A request made while a row is being added or changed is ignored, so the pending edit is not
    // thrown away.
    if (EditMode.isEmpty())
        Click(CodeTableButton::Add);
}

void CodeTableFrm::addNew()
{
    if (!TableRs.IsOpen())
        return;
    // A bookmark is kept only when a row is current. −1 tells cancel there is no row to return to.
    SavedBookmark = (!TableRs.Bof() && !TableRs.Eof()) ? TableRs.bookmark() : -1;
    EditMode = ModeText::AddNew;
    codeLocked_ = false;
    // The new row is opened before IsEditing is set, so textChanged from the binding's reload does
    // not count as an edit.
    TableRs.AddNew();
    // Undoes the disabling that change applies to the code box when codes cannot be changed.
    Text1[kCode]->setEnabled(true);
    IsEditing = true;
    setBoxesEditable();
    DataChanged = false;
    // This setText runs with IsEditing true, so it marks DataChanged and re-judges Save through
    // the textChanged handler.
    Text1[kCode]->setText(GetNextCode(gConn, def_.table, def_.box(kCode).column));
    // The proposed code counts as a change only when the table says so; otherwise cancel will not
    // ask before giving up an untouched add.
    if (!def_.proposedCodeIsChange)
        DataChanged = false;
    focusBox(kCode);
    // Save goes off again after the proposed code enabled it, until the user types.
    Button(CodeTableButton::Save)->setEnabled(false);
}

void CodeTableFrm::change()
{
    // Error 3021 is the one ButtonErrors answers, so the click ends quietly with no current row.
    if (TableRs.Bof() || TableRs.Eof())
        throw db::DbError(3021, QStringLiteral("No current record."));
    SavedBookmark = TableRs.bookmark();
    EditMode = ModeText::Change;
    // With changeable codes, a code that CodeInUse reports as carried elsewhere is locked.
    // Otherwise the code is always locked and its box disabled.
    if (def_.codeChangeable) {
        // A code that employees carry stays as it is.
        codeLocked_ = CodeInUse(gConn, def_, Text1[kCode]->text());
    } else {
        codeLocked_ = true;
        Text1[kCode]->setEnabled(false);  // until the next add
    }
    IsEditing = true;
    setBoxesEditable();
    DataChanged = false;
    Button(CodeTableButton::Save)->setEnabled(false);
    // The focus starts on the name, because the code box may be locked.
    focusBox(kName);
}

void CodeTableFrm::deleteRow()
{
    if (TableRs.Bof() || TableRs.Eof())
        throw db::DbError(3021, QStringLiteral("No current record."));
    // A code still in use is not deleted; the message names the row by its name text.
    if (CodeInUse(gConn, def_, Text1[kCode]->text())) {
        ui::MsgBox(InUseMessage(def_, Text1[kName]->text()));
        return;
    }
    if (ui::MsgBox(def_.deleteQuestion.text(), ui::Buttons::YesNo) != ui::Answer::Yes)
        return;
    // After the delete the table is re-read and the list relinked. TableRs then moves to the
    // list's current row only when both recordsets are on a row.
    TableRs.Delete();
    TableRs.Requery();
    rebindGrid();
    if (!TableRs.Eof() && !TableRs.Bof() && !GridRs.Eof() && !GridRs.Bof())
        TableRs.setBookmark(GridRs.bookmark());
}

void CodeTableFrm::refresh()
{
    // A row being added or changed is not re-read from under the user.
    if (!EditMode.isEmpty())
        return;
    TableRs.Requery();
    rebindGrid();
    if (!GridRs.Eof() && !GridRs.Bof())
        TableRs.setBookmark(GridRs.bookmark());
}

bool CodeTableFrm::codeIsDuplicate()
{
    // The current row's 總序 value is passed as a number through Val. An empty optional from
    // DuplicateNumberMessage means no other row holds the code.
    const QVariant serial = db::NzValue(TableRs.field(QStringLiteral("總序")));
    const auto taken = DuplicateNumberMessage(def_.table, def_.box(kCode).column, vb::Trim(Text1[kCode]->text()),
                                              qint32(vb::Val(serial.toString())));
    if (taken)
        ui::MsgBox(*taken);
    return taken.has_value();
}

bool CodeTableFrm::SaveCheck()
{
    std::vector<QString> texts;
    for (QLineEdit* box : Text1)
        texts.push_back(box->text());
    // An empty message means every check passed. refusal.box is the index of the box to reveal, or
    // below 0 for none.
    const CodeTableRefusal refusal = CodeTableSaveCheck(def_, texts);
    if (!refusal.message.isEmpty()) {
        ui::MsgBox(refusal.message, ui::Buttons::OK, refusal.question ? ui::Icon::Question : ui::Icon::None,
                   refusal.title);
        if (refusal.box >= 0)
            RevealBox(Text1[size_t(refusal.box)]);
        return true;
    }
    // A code another row holds is refused here too, not only when its box is left.
    if (!codeLocked_ && codeIsDuplicate()) {
        RevealBox(Text1[kCode]);
        return true;
    }
    return false;
}

void CodeTableFrm::save()
{
    if (EditMode.isEmpty())
        return;
    if (SaveCheck())
        return;
    // The box texts are written into the record fields before Update.
    binding_->push();
    TableRs.Update();
    // Written: the list and the mode follow.
    const db::Bookmark mark = TableRs.bookmark();
    rebindGrid();
    syncGridTo(mark);
    IsEditing = false;
    DataChanged = false;
    // EditMode is cleared before addNew sets it again, so the hook runs for both changes.
    // codeLocked_ is reset inside addNew.
    if (EditMode == ModeText::AddNew) {
        EditMode.clear();
        addNew();  // straight on with the next code
        return;
    }
    EditMode.clear();
    codeLocked_ = false;
    setBoxesEditable();
}

void CodeTableFrm::cancel()
{
    if (EditMode.isEmpty())
        return;
    if (def_.beepOnCancel)
        ui::Beep();
    // The question is asked only for edited data; answering No leaves the row in edit.
    if (DataChanged && ui::MsgBox(def_.cancelQuestion.text(), ui::Buttons::YesNo) != ui::Answer::Yes)
        return;
    IsEditing = false;
    DataChanged = false;
    EditMode.clear();
    codeLocked_ = false;
    // Discards the pending add or change, then re-reads the rows so the list matches the table.
    TableRs.CancelUpdate();
    TableRs.Requery();
    rebindGrid();
    // Only when the edit started on a row does the window try to go back to it.
    if (SavedBookmark >= 0) {
        db::TryGoTo(TableRs, SavedBookmark);  // the row gone meanwhile: the window stays on the first row
        syncGridTo(TableRs.Eof() || TableRs.Bof() ? -1 : TableRs.bookmark());
    }
    setBoxesEditable();
    Button(CodeTableButton::Save)->setEnabled(false);
    // The hidden 放棄 handed the focus on, out of the window: it goes to the list.
    DataGrid1->setFocus(Qt::OtherFocusReason);
}

// ---- Boxes -------------------------------------------------------------------------------------

// The code box was left while adding, or changed while changing: a code another row holds
// takes the focus back (the message is DuplicateNumberMessage's).  Leaving for 放棄 checks nothing.
void CodeTableFrm::codeLeft()
{
    // checking_ blocks a second check while the duplicate message is shown, since the message
    // itself can take the focus from the code box.
    if (checking_ || !IsEditing || codeLocked_)
        return;
    // Leaving the box toward Cancel is not checked, so the user can give up a duplicate code.
    if (QApplication::focusWidget() == Button(CodeTableButton::Cancel))
        return;
    checking_ = true;
    bool duplicate = false;
    try {
        duplicate = codeIsDuplicate();
    } catch (const db::DbError& e) {
        ui::MsgBox(ErrorDescription(e) + def_.errorNumber.text() + QString::number(e.Number()));
    }
    checking_ = false;
    if (duplicate) {
        RevealBox(Text1[kCode]);
        // The code box gets the focus colour back after RevealBox.
        colour(Text1[kCode], true);
    }
}

bool CodeTableFrm::eventFilter(QObject* watched, QEvent* event)
{
    // Only presses and releases on the list are tracked; List.Follows reads the flag to follow the
    // row the user clicked.
    if (watched == DataGrid1->viewport()) {
        if (event->type() == QEvent::MouseButtonPress)
            mouseOnGrid_ = true;
        else if (event->type() == QEvent::MouseButtonRelease)
            mouseOnGrid_ = false;
        return QWidget::eventFilter(watched, event);
    }
    // Events for widgets other than the boxes pass through unchanged; i is the box's index.
    const auto it = std::find(Text1.begin(), Text1.end(), watched);
    if (it == Text1.end())
        return QWidget::eventFilter(watched, event);
    const int i = int(it - Text1.begin());
    QLineEdit* box = *it;
    switch (event->type()) {
    case QEvent::FocusIn:
        if (IsEditing) {
            colour(box, true);
            // The cursor goes to the end of the trimmed text: a value "AB  " puts it at 2, after
            // the B.
            box->setCursorPosition(vb::Trim(box->text()).size());
        }
        break;
    case QEvent::FocusOut:
        colour(box, false);
        // The code box is checked only when it is writable and the window is adding, or changing
        // with edited data.
        if (i == kCode && !box->isReadOnly() &&
            (EditMode == ModeText::AddNew || (EditMode == ModeText::Change && DataChanged)))
            codeLeft();
        break;
    case QEvent::KeyPress: {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Enter moves to the next box and is consumed; from the last box it wraps to the first.
        if (IsEditing && IsEnter(key)) {
            focusBox(i + 1);
            return true;
        }
        if (def_.arrowsMove && (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down)) {
            focusBox(key->key() == Qt::Key_Up ? i - 1 : i + 1);
            return true;
        }
        // Typing into a code that employees carry is refused with a hint; Tab still leaves it.
        const bool tab = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
        // Only keys that produce text are refused, so arrows, Shift and Tab still act on a locked
        // code. The refusal needs a hint text from the definition.
        if (IsEditing && i == kCode && codeLocked_ && !def_.lockedCodeHint.isEmpty() && !key->text().isEmpty() && !tab) {
            ui::Beep();
            SetStatusText(def_.lockedCodeHint);
            return true;
        }
        break;
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

// ---- Window ------------------------------------------------------------------------------------

void CodeTableFrm::Form_Activate()
{
    // The help panel is set only for tables that define a help caption.
    if (def_.helpCaption.isEmpty())
        return;
    SetHelpPanelText(QString());
    SetHelpPanelCaption(def_.helpCaption);
}

void CodeTableFrm::Form_Unload()
{
    // A row being added or changed is given up with the window.
    if (TableRs.IsOpen() && TableRs.EditMode() != db::adEditNone)
        TableRs.CancelUpdate();
}

// ---- Openers -----------------------------------------------------------------------------------

QPointer<CodeTableFrm>& DevrItemFrm()
{
    // The QPointer is null while no window exists and becomes null again when the window, deleted
    // on close, goes away.
    static QPointer<CodeTableFrm> instance;
    return instance;
}

QPointer<CodeTableFrm>& Dipartmant1FRM()
{
    static QPointer<CodeTableFrm> instance;
    return instance;
}

namespace {

CodeTableFrm* Open(QPointer<CodeTableFrm>& slot, const CodeTableDef& def, bool addMode, const QPixmap& titlePicture)
{
    // A window is built only when none is open; otherwise the open one is shown again.
    if (!slot) {
        slot = new CodeTableFrm(def, titlePicture);
        slot->setAttribute(Qt::WA_DeleteOnClose);
    }
    ShowInMainWindow(slot);
    // StartAdd does nothing while the window is already editing.
    if (addMode)
        slot->StartAdd();
    return slot;
}

}  // namespace

CodeTableFrm* OpenDevrItemFrm(bool addMode, const QPixmap& titlePicture)
{
    return Open(DevrItemFrm(), VendorCategoryDef(), addMode, titlePicture);
}

CodeTableFrm* OpenDipartmant1FRM(bool addMode, const QPixmap& titlePicture)
{
    return Open(Dipartmant1FRM(), DepartmentDef(), addMode, titlePicture);
}

std::optional<TypedRecord> CodeTableFrm::Typing() const
{
    std::vector<std::pair<QString, QString>> boxes;
    for (size_t i = 0; i < Text1.size(); ++i)
        boxes.emplace_back(i < Label1.size() && Label1[i] ? Label1[i]->text() : Text1[i]->objectName(), Text1[i]->text());
    return TypedRecordOf(this, EditMode, boxes);
}
