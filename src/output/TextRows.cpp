/*
 * TextBlocks keeps texts in blocks, with a table holding each block's first row. An insertion or
 * removal therefore shifts one block and the start table, not the whole list. TextRowsModel shows
 * the texts held as a flat model and reads more from a BlockReader, either on request (fetchMore,
 * readBlock) or all at once (readRest, takeRest). On a database error it shows the error and drops
 * the reader. ShowTextRows puts such a model into a combo box that reads on as its list drops down
 * or its last row is reached. CompleteFromIndex gives an editable box inline completion looked up
 * in a table column.
 */
#include "output/TextRows.h"

#include "output/OutputWindows.h"
#include "core/Globals.h"
#include "platform/text/VbText.h"
#include "platform/widgets/BoxWidth.h"

#include <QComboBox>
#include <QCompleter>
#include <QLineEdit>
#include <QListView>
#include <QSignalBlocker>
#include <algorithm>

// ---- TextBlocks ----------------------------------------------------------------------------------

std::pair<size_t, qsizetype> TextBlocks::locate(qsizetype row) const
{
    // starts_ is ascending and starts at 0; the last start not above row names the block. Example:
    // starts 0, 100, 250 and row 120; upper_bound finds 250, so the row is in block 1 at position
    // 20.
    const auto after = std::upper_bound(starts_.begin(), starts_.end(), row);
    const size_t block = size_t(after - starts_.begin()) - 1;
    return {block, row - starts_[block]};
}

void TextBlocks::moveStartsFrom(size_t block, qsizetype by)
{
    for (size_t b = block; b < starts_.size(); ++b)
        starts_[b] += by;
}

const QString& TextBlocks::at(qsizetype row) const
{
    Q_ASSERT(row >= 0 && row < size_);
    const auto [block, in] = locate(row);
    return blocks_[block].at(in);
}

void TextBlocks::insert(qsizetype row, const QString& text)
{
    Q_ASSERT(row >= 0 && row <= size_);
    // This is also the only way into an empty list, where locate would have no block to find.
    if (row == size_) {
        append(QStringList{text});
        return;
    }
    const auto [block, in] = locate(row);
    QStringList& into = blocks_[block];
    into.insert(in, text);
    ++size_;
    // Only the blocks after this one start one row later.
    moveStartsFrom(block + 1, 1);
    // No block grows past 2 * kBlock: a block that does keeps its first kBlock entries, and the
    // other kBlock + 1 entries become a new block starting kBlock rows later.
    if (into.size() > 2 * kBlock) {
        // Split in two: the second half becomes a block of its own.
        QStringList second = into.mid(kBlock);
        into.resize(kBlock);
        blocks_.insert(blocks_.begin() + qsizetype(block) + 1, std::move(second));
        starts_.insert(starts_.begin() + qsizetype(block) + 1, starts_[block] + kBlock);
    }
}

void TextBlocks::removeAt(qsizetype row)
{
    Q_ASSERT(row >= 0 && row < size_);
    const auto [block, in] = locate(row);
    blocks_[block].removeAt(in);
    --size_;
    moveStartsFrom(block + 1, -1);
    // An emptied block is erased along with its start. Example: blocks [x] and [y, z] with starts
    // 0 and 1; removing row 0 shifts the second start to 0, then the empty first block and its
    // start go, leaving one start, 0.
    if (blocks_[block].isEmpty()) {
        blocks_.erase(blocks_.begin() + qsizetype(block));
        starts_.erase(starts_.begin() + qsizetype(block));
    }
}

void TextBlocks::append(const QStringList& texts)
{
    for (qsizetype from = 0; from < texts.size();) {
        // Only the last block is topped up, to kBlock entries; each new block is opened with the
        // current size as its start.
        if (blocks_.empty() || blocks_.back().size() >= kBlock) {
            blocks_.emplace_back();
            blocks_.back().reserve(kBlock);
            starts_.push_back(size_);
        }
        QStringList& last = blocks_.back();
        const qsizetype take = std::min(kBlock - last.size(), texts.size() - from);
        last.append(texts.mid(from, take));
        from += take;
        size_ += take;
    }
}

void TextBlocks::clear()
{
    blocks_.clear();
    starts_.clear();
    size_ = 0;
}

QStringList TextBlocks::toList() const
{
    QStringList all;
    all.reserve(size_);
    for (const QStringList& block : blocks_)
        all.append(block);
    return all;
}

// ---- TextRowsModel -------------------------------------------------------------------------------

int TextRowsModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(rows.size()); }

QVariant TextRowsModel::data(const QModelIndex& index, int role) const
{
    // The edit role is answered too, since QCompleter reads that role by default.
    if (!index.isValid() || index.row() >= rows.size() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    return rows[index.row()];
}

bool TextRowsModel::canFetchMore(const QModelIndex& parent) const
{
    // The model reads on only while the view it is shown in is visible, so the hidden list of a
    // closed combo box does not fetch.
    return !parent.isValid() && !reader.atEnd() && (!shownIn || shownIn->isVisible());
}

void TextRowsModel::fetchMore(const QModelIndex& parent)
{
    if (!parent.isValid())
        readBlock();
}

void TextRowsModel::replace(const QStringList& texts, BlockReader source, BlockReader::TextOf text)
{
    beginResetModel();
    rows.clear();
    rows.append(texts);
    reader = std::move(source);
    textOf = std::move(text);
    endResetModel();
}

void TextRowsModel::insert(int row, const QString& text)
{
    beginInsertRows({}, row, row);
    rows.insert(row, text);
    endInsertRows();
}

void TextRowsModel::append(const QStringList& texts)
{
    if (texts.isEmpty())
        return;
    beginInsertRows({}, int(rows.size()), int(rows.size() + texts.size() - 1));
    rows.append(texts);
    endInsertRows();
}

void TextRowsModel::remove(int row)
{
    if (row < 0 || row >= rows.size())
        return;
    beginRemoveRows({}, row, row);
    rows.removeAt(row);
    endRemoveRows();
}

BlockReader::Take TextRowsModel::taker(QStringList& into) const
{
    // Rows for which textOf gives nothing are skipped. into is held by reference, so the taker
    // must not outlive the call it is made for.
    return [this, &into](db::Recordset& row) {
        if (std::optional<QString> text = textOf(row))
            into << *text;
    };
}

bool TextRowsModel::guarded(const std::function<bool()>& read)
{
    try {
        return read();
    } catch (const db::DbError& e) {
        // The reader is replaced by a default BlockReader, the error is shown, and false is
        // returned to the caller.
        reader = BlockReader();
        ShowDbError(e);
        return false;
    }
}

bool TextRowsModel::readBlock()
{
    QStringList texts;
    const bool read = guarded([&] { return reader.readBlock(taker(texts)); });
    // Rows read before an error are still added, in one insertion.
    append(texts);
    return read;
}

QStringList TextRowsModel::takeRest(QWidget* over)
{
    // The held rows come first in the result; the model itself is not changed.
    QStringList texts = rows.toList();
    if (!reader.atEnd()) {
        ReadingProgress progress(over);
        guarded([&] {
            reader.readRest(taker(texts), [&progress](long n) { progress(n); });
            return true;
        });
    }
    return texts;
}

void TextRowsModel::readRest(QWidget* over)
{
    if (reader.atEnd())
        return;
    const qsizetype held = rows.size();
    QStringList texts = takeRest(over);
    // takeRest returns the held rows plus the new ones, and only the new rows are appended.
    // Example: with 500 held and 1,200 more to read, 1,700 come back, the first 500 are dropped,
    // and 1,200 are appended in one insertion.
    texts.remove(0, held);
    append(texts);
}

void ShowTextRows(QComboBox* box, BlockReader reader, BlockReader::TextOf textOf, const QStringList& texts)
{
    // Signals stay blocked while the model is swapped and the current index reset, so the box
    // emits no change signals during the swap.
    const QSignalBlocker block(box);
    auto* model = new TextRowsModel(box);
    const bool onDemand = !reader.atEnd();
    // An inline completer would see only the rows held, so a box read on demand gets none.
    if (onDemand && box->isEditable())
        box->setCompleter(nullptr);
    // The first block fills the rows the dropdown shows.
    reader.setFirstBlock(box->maxVisibleItems());  // what its list shows when it drops down
    // The given texts come first, and the first block read is appended after them.
    model->replace(texts, std::move(reader), std::move(textOf));
    model->readBlock();
    box->setModel(model);  // the box's former model, its own, goes with it
    // Walked down to its last row held (arrow keys or the wheel on the closed box), it reads on.
    QObject::connect(box, &QComboBox::currentIndexChanged, model, [model](int index) {
        if (index >= 0 && index == model->rowCount() - 1)
            model->readBlock();
    });
    // A completer is added only when the box has none of its own.
    if (!onDemand && box->isEditable() && !box->completer()) {
        // Every text is held: the box's own inline completion, as an editable box has it.
        auto* completer = new QCompleter(model, box);
        completer->setCompletionMode(QCompleter::InlineCompletion);
        completer->setCaseSensitivity(Qt::CaseInsensitive);
        box->setCompleter(completer);
    }
    // This ties fetching to the dropdown being open.
    model->shownIn = box->view();
    if (auto* view = qobject_cast<QListView*>(box->view()))
        view->setUniformItemSizes(true);
    if (!model->rows.isEmpty())
        SizeToLongestText(box, model->rows.toList());
    // The box starts with nothing chosen, and an editable box with empty text.
    box->setCurrentIndex(-1);
    if (box->isEditable())
        box->setEditText(QString());
}

QMetaObject::Connection CompleteFromIndex(QComboBox* box, const QString& table, const QString& column)
{
    QLineEdit* line = box->lineEdit();
    if (!line)
        return {};
    const QString sql = QStringLiteral("Select Min(%1) From %2 Where %1 >= ?").arg(column, table);
    auto previous = std::make_shared<QString>();
    return QObject::connect(line, &QLineEdit::textEdited, box, [line, sql, previous](const QString& text) {
        // A text no longer than the last one counts as deleting, so Backspace can remove a
        // completed tail without it coming back.
        const bool deleting = text.size() <= previous->size();
        *previous = text;
        if (text.isEmpty() || deleting)
            return;
        try {
            // Min over the values at or above the typed text gives the first value that sorts at
            // or after it.
            db::Recordset rs = gConn.ExecuteQuery(sql, {text});
            const QString found = rs.Eof() ? QString() : vb::Nz(rs.value(0));
            // Example: "br" typed and "Bridge" found; the box shows "br" + "idge" with "idge"
            // selected, so the next key replaces it. setText does not emit textEdited, so this
            // handler does not run again.
            if (found.size() > text.size() && found.startsWith(text, Qt::CaseInsensitive)) {
                line->setText(text + found.mid(text.size()));
                line->setSelection(int(text.size()), int(found.size() - text.size()));
            }
        } catch (const db::DbError&) {
            // No completion; the typed text stands.
        }
    });
}
