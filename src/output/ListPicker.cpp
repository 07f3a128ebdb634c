/*
 * PickerList is a table with no headers or grid over a TextRowsModel, made to act as a one-column
 * list box; it can be fed from a BlockReader a block at a time. ListPicker joins two of these
 * lists with six move buttons, double-clicks and a search box. A move that needs the whole
 * candidate list reads the rest of the source first: End, moving an item back, or a search that
 * runs past the entries held. That is why items returned from lstSelected land after every
 * candidate. The moves also switch the action button: moving one item right enables it, and
 * leaving lstSelected empty disables it.
 */
#include "output/ListPicker.h"

#include "platform/dbmodel/ListHeader.h"
#include "platform/text/Like.h"
#include "platform/text/VbText.h"
#include "platform/widgets/CellDelegate.h"
#include "platform/widgets/Keys.h"

#include <QApplication>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QHeaderView>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionViewItem>

// ---- PickerList ----------------------------------------------------------------------------------

PickerList::PickerList(QWidget* parent) : QTableView(parent), model_(new TextRowsModel(this))
{
    setModel(model_);
    setItemDelegate(new CellDelegate(this));
    horizontalHeader()->hide();
    horizontalHeader()->setStretchLastSection(true);
    // fitRowHeight casts verticalHeader() to a ListHeader, so this header has to be installed
    // before it runs. A minimum section size of 1 lets a row be as short as the fitted height.
    dbmodel::ListHeader::Install(this)->setMinimumSectionSize(1);
    setShowGrid(false);
    setWordWrap(false);
    setTextElideMode(Qt::ElideNone);  // a long entry is cut at the edge, as in a list box
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setTabKeyNavigation(false);  // Tab leaves the list
    // The height is fitted here and again in changeEvent whenever the font or style changes.
    fitRowHeight();
    connect(this, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) { emit rowDoubleClicked(index.row()); });
}

void PickerList::fitRowHeight()
{
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    option.features |= QStyleOptionViewItem::HasDisplay;
    // The sample holds a CJK character and a tall Latin letter, so the measured height fits either
    // script.
    option.text = QStringLiteral("國W");
    static_cast<dbmodel::ListHeader*>(verticalHeader())
        ->setRowHeight(style()->sizeFromContents(QStyle::CT_ItemViewItem, &option, QSize(), this).height());
}

void PickerList::changeEvent(QEvent* event)
{
    QTableView::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        fitRowHeight();
}

QModelIndex PickerList::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    if (action == MoveHome)
        return model_->index(0);
    if (action == MoveEnd) {
        // End means the source's last entry, not the last entry held, so the rest is read first.
        readAll();
        return model_->index(count() - 1);
    }
    return QTableView::moveCursor(action, modifiers);
}

int PickerList::count() const { return model_->rowCount(); }

QString PickerList::text(int row) const { return model_->data(model_->index(row), Qt::DisplayRole).toString(); }

QStringList PickerList::texts() const { return model_->rows.toList(); }

void PickerList::setSource(BlockReader reader, TextOf textOf)
{
    // The source is installed with no texts and its first block is read at once, so the list shows
    // entries straight away.
    model_->replace({}, std::move(reader), std::move(textOf));
    readMore();
}

bool PickerList::allRead() const { return model_->reader.atEnd(); }

bool PickerList::readMore() { return model_->readBlock(); }

void PickerList::readAll() { model_->readRest(this); }

QStringList PickerList::takeAll()
{
    // This gathers the held entries and the unread rest in order without adding the rest to the
    // model. The model is then emptied in a single reset.
    QStringList all = model_->takeRest(this);
    model_->replace({});
    return all;
}

int PickerList::currentRow() const { return currentIndex().isValid() ? currentIndex().row() : -1; }

void PickerList::setCurrentRow(int row)
{
    // Rows out of range, including -1, are ignored, so a caller may pass count() - 1 on an empty
    // list.
    if (row >= 0 && row < count())
        setCurrentIndex(model_->index(row));
}

// An entry can be current without being selected, for example after a Ctrl+click. Every move
// requires both.
bool PickerList::hasSelection() const { return currentIndex().isValid() && selectionModel()->isSelected(currentIndex()); }

void PickerList::addItem(const QString& text) { insertItem(count(), text); }

void PickerList::addItems(const QStringList& texts)
{
    // An empty list of texts makes no model change at all.
    if (texts.isEmpty())
        return;
    // One change for the lot (the list is laid out once), the current entry kept.
    model_->append(texts);
}

void PickerList::insertItem(int row, const QString& text) { model_->insert(row, text); }

void PickerList::removeItem(int row) { model_->remove(row); }

void PickerList::setItems(const QStringList& texts) { model_->replace(texts); }

void PickerList::clear() { model_->replace({}); }

// ---- ListPicker ----------------------------------------------------------------------------------

namespace {

// After removing the entry at row: the entry now at row, or the last one.
void SelectAfterRemoval(PickerList* list, int row)
{
    // Blocks are read until an entry exists at row or the source runs out, so removing the last
    // held candidate selects the next unread one. Example: 3 held, row 2 removed, count now 2; one
    // more block is read and its first entry, now row 2, becomes current. With nothing left to
    // read, row 1 becomes current instead.
    while (row >= list->count() && list->readMore()) {
    }
    // A list that was emptied is left with nothing current.
    if (list->count() > 0)
        list->setCurrentRow(std::min(row, list->count() - 1));
}

}  // namespace

// The lists, buttons and search box are children of the owning window, which places them through
// SearchRow and PlaceLists. The picker is only their QObject controller.
ListPicker::ListPicker(QWidget* parent, QPushButton* action, bool rightAllEnablesAction)
    : QObject(parent),
      lstAll(new PickerList(parent)),
      lstSelected(new PickerList(parent)),
      cmdRightOne(new QPushButton(QStringLiteral(">"), parent)),
      cmdRightAll(new QPushButton(QStringLiteral(">>"), parent)),
      cmdLeftOne(new QPushButton(QStringLiteral("<"), parent)),
      cmdLeftAll(new QPushButton(QStringLiteral("<<"), parent)),
      cmdUp(new QPushButton(parent)),
      cmdDown(new QPushButton(parent)),
      Text1(new QLineEdit(parent)),
      action_(action),
      rightAllEnablesAction_(rightAllEnablesAction)
{
    cmdUp->setIcon(QApplication::style()->standardIcon(QStyle::SP_ArrowUp));
    cmdDown->setIcon(QApplication::style()->standardIcon(QStyle::SP_ArrowDown));
    connect(cmdRightOne, &QPushButton::clicked, this, &ListPicker::cmdRightOne_Click);
    connect(cmdRightAll, &QPushButton::clicked, this, &ListPicker::cmdRightAll_Click);
    connect(cmdLeftOne, &QPushButton::clicked, this, &ListPicker::cmdLeftOne_Click);
    connect(cmdLeftAll, &QPushButton::clicked, this, &ListPicker::cmdLeftAll_Click);
    connect(cmdUp, &QPushButton::clicked, this, &ListPicker::cmdUp_Click);
    connect(cmdDown, &QPushButton::clicked, this, &ListPicker::cmdDown_Click);
    connect(lstAll, &PickerList::rowDoubleClicked, this, &ListPicker::cmdRightOne_Click);
    // A double-click moves the entry just as the matching single-move button would.
    connect(lstSelected, &PickerList::rowDoubleClicked, this, &ListPicker::cmdLeftOne_Click);
    // Keys reach eventFilter before the line edit handles them.
    Text1->installEventFilter(this);
}

void ListPicker::cmdRightOne_Click()
{
    // A list read on demand may hold nothing yet while its source still has rows, so blocks are
    // read until one entry is held or none are left.
    while (lstAll->count() == 0 && lstAll->readMore()) {
    }
    // With no candidates at all, the action button is disabled and nothing moves.
    if (lstAll->count() == 0) {
        action_->setEnabled(false);
        return;
    }
    if (!lstAll->hasSelection())
        return;
    const int row = lstAll->currentRow();
    action_->setEnabled(true);
    lstSelected->addItem(lstAll->text(row));
    // The text was copied across before the entry is removed.
    lstAll->removeItem(row);
    // The candidate that followed becomes current, so repeated clicks move consecutive entries.
    SelectAfterRemoval(lstAll, row);
    lstSelected->setCurrentRow(lstSelected->count() - 1);
}

void ListPicker::cmdRightAll_Click()
{
    // The candidates held and the rest read go across without passing through lstAll, in a few
    // large insertions (the list lays itself out once for each, not once per item) with the
    // event loop served between them.
    const QStringList moving = lstAll->takeAll();
    // Example: 40,000 items go across as 16384, 16384 and 7232, with progress reported at 16384,
    // 32768 and 40000. A batch of 16,384 or fewer goes in one call, with no progress shown.
    constexpr qsizetype kInsertion = 16384;
    if (moving.size() <= kInsertion) {
        lstSelected->addItems(moving);
    } else {
        ReadingProgress progress(lstSelected);
        for (qsizetype from = 0; from < moving.size(); from += kInsertion) {
            lstSelected->addItems(moving.mid(from, kInsertion));
            progress(long(std::min(from + kInsertion, moving.size())));
        }
    }
    // This is ignored when nothing moved.
    lstSelected->setCurrentRow(0);
    if (rightAllEnablesAction_)
        action_->setEnabled(true);
}

void ListPicker::cmdLeftOne_Click()
{
    // When nothing is chosen, the action button is disabled and nothing moves.
    if (lstSelected->count() == 0) {
        action_->setEnabled(false);
        return;
    }
    if (!lstSelected->hasSelection())
        return;
    const int row = lstSelected->currentRow();
    lstAll->readAll();  // the item goes after the last candidate
    lstAll->addItem(lstSelected->text(row));
    // The returned item becomes the current candidate.
    lstAll->setCurrentRow(lstAll->count() - 1);
    lstSelected->removeItem(row);
    // The action button follows whether anything is still chosen.
    action_->setEnabled(lstSelected->count() > 0);
    SelectAfterRemoval(lstSelected, row);
}

void ListPicker::cmdLeftAll_Click()
{
    // Reading the rest first puts the returning items after every candidate. When there is nothing
    // to return, the source is left unread.
    if (lstSelected->count() > 0)
        lstAll->readAll();
    lstAll->addItems(lstSelected->texts());
    lstSelected->clear();
    // The last returned item becomes current, or the last held candidate when nothing returned.
    lstAll->setCurrentRow(lstAll->count() - 1);
    action_->setEnabled(false);
}

void ListPicker::cmdUp_Click()
{
    const int i = lstSelected->currentRow();
    if (i <= 0 || !lstSelected->hasSelection())
        return;
    // A copy is inserted above, and the original, pushed down to i + 1 by that insertion, is
    // removed. Example: at i = 3 the copy goes to row 2, the original moves to 4 and is removed,
    // and row 2 becomes current.
    lstSelected->insertItem(i - 1, lstSelected->text(i));
    lstSelected->removeItem(i + 1);
    lstSelected->setCurrentRow(i - 1);
}

void ListPicker::cmdDown_Click()
{
    const int i = lstSelected->currentRow();
    // The last entry cannot go down; the test against count() - 1 also rejects a list with one
    // entry.
    if (i < 0 || i >= lstSelected->count() - 1 || !lstSelected->hasSelection())
        return;
    // The copy goes after the next entry, then the original is removed. Example: b at row 1 of a,
    // b, c, d; inserting at 3 gives a, b, c, b, d, removing row 1 gives a, c, b, d, and row 2 is
    // current.
    lstSelected->insertItem(i + 2, lstSelected->text(i));
    lstSelected->removeItem(i);
    lstSelected->setCurrentRow(i + 1);
}

void ListPicker::Text1_KeyPress(QChar key)
{
    if (key == QLatin1Char('\r')) {
        cmdRightOne_Click();
        return;
    }
    // The filter sees the key before the box inserts it, so the pattern is the box's text with the
    // key appended, and * matches any ending. Each search starts again from the first candidate.
    const int found = FindCandidate(Text1->text() + key + QLatin1Char('*'), 0);
    // When nothing matches, the current candidate stays as it was.
    if (found >= 0)
        lstAll->setCurrentRow(found);
}

int ListPicker::FindCandidate(const QString& pattern, int from)
{
    // Counts the reads made past the held entries. Each of the first four reads one block, so a
    // match near the top does not read the whole source; after that the rest is read in one pass.
    // Example: a pattern that matches nothing reads four blocks, then everything left, and returns
    // -1.
    int blocks = 0;
    for (int i = from;; ++i) {
        if (i >= lstAll->count() && !lstAll->allRead()) {
            // A few blocks more; then the rest in one pass under the progress.
            if (++blocks <= 4)
                lstAll->readMore();
            else
                lstAll->readAll();
        }
        // If there is still no entry at i after reading, nothing from i on matches.
        if (i >= lstAll->count())
            return -1;
        if (vb::Like(lstAll->text(i), pattern))
            return i;
    }
}

QStringList ListPicker::Selected() const
{
    return lstSelected->texts();
}

void ListPicker::SetCandidates(const QStringList& texts)
{
    lstAll->setItems(texts);
    // Making the first row current is ignored when there are no candidates.
    lstAll->setCurrentRow(0);
}

void ListPicker::SetCandidates(BlockReader reader, PickerList::TextOf textOf)
{
    lstAll->setSource(std::move(reader), std::move(textOf));
    lstAll->setCurrentRow(0);
}

QHBoxLayout* ListPicker::SearchRow(QWidget* caption) const
{
    // The layout is returned without a parent and belongs to whatever layout the caller adds it
    // to.
    auto* row = new QHBoxLayout;
    row->addWidget(caption);
    row->addWidget(Text1);
    return row;
}

void ListPicker::PlaceLists(QGridLayout* grid, int row) const
{
    auto* moves = new QVBoxLayout;
    moves->addStretch();
    for (QPushButton* b : {cmdRightOne, cmdRightAll, cmdLeftOne, cmdLeftAll, cmdUp, cmdDown}) {
        // Each button is 600 twips wide. The stretches above and below centre the column between
        // the two lists.
        b->setFixedWidth(vb::TwipsToPixels(600));
        moves->addWidget(b);
    }
    moves->addStretch();
    grid->addWidget(lstAll, row, 0);
    grid->addLayout(moves, row, 1);
    grid->addWidget(lstSelected, row, 2);
}

bool ListPicker::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Text1 && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Enter is consumed, so the line edit does not also act on it.
        if (IsEnter(key)) {
            Text1_KeyPress(QLatin1Char('\r'));
            return true;
        }
        if (key->key() == Qt::Key_Backspace)
            Text1_KeyPress(QChar(8));
        else if (!key->text().isEmpty() && key->text()[0].isPrint())
            Text1_KeyPress(key->text()[0]);
    }
    // Every other key is passed on (the base eventFilter returns false), so the box still shows
    // it.
    return QObject::eventFilter(watched, event);
}
