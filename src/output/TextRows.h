// A list of texts for a list or combo box, optionally read from a statement a block at a time:
// it holds the texts read so far, reads the next block when its view is scrolled to the end of
// them (fetchMore), and the rest when asked (readRest).
#pragma once

#include "output/BlockReader.h"

#include <QAbstractListModel>
#include <QPointer>
#include <QStringList>
#include <vector>

class QComboBox;

// A long list of texts held in blocks of at most a few thousand: taking one out or putting one
// in moves the texts of its block only, not every text after it, so it costs the same among a
// million texts as among a thousand.  Rows are 0-based.
class TextBlocks {
public:
    TextBlocks() = default;

    qsizetype size() const { return size_; }
    bool isEmpty() const { return size_ == 0; }
    const QString& at(qsizetype row) const;
    const QString& operator[](qsizetype row) const { return at(row); }
    void insert(qsizetype row, const QString& text);
    void removeAt(qsizetype row);
    void append(const QStringList& texts);
    void clear();
    QStringList toList() const;  // every text in order

    static constexpr qsizetype kBlock = 1024;  // a block splits in two beyond twice this

private:
    // The block holding a row, and the row's place in it.
    std::pair<size_t, qsizetype> locate(qsizetype row) const;
    void moveStartsFrom(size_t block, qsizetype by);

    std::vector<QStringList> blocks_;
    std::vector<qsizetype> starts_;  // the row each block begins with
    qsizetype size_ = 0;
};

class TextRowsModel : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    TextBlocks rows;
    BlockReader reader;
    BlockReader::TextOf textOf;
    // The list whose scrolling reads on (none: any view of the rows).  A combo box's list reads on
    // only while it is shown: hidden, it would read the next block as soon as it was laid out.
    QPointer<QWidget> shownIn;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

    void replace(const QStringList& texts, BlockReader source = {}, BlockReader::TextOf text = {});
    void insert(int row, const QString& text);
    void append(const QStringList& texts);
    void remove(int row);

    // The next block; false when nothing was left.  A failed read is reported once and ends the
    // reading: the list keeps what it holds.
    bool readBlock();
    // Every row left, under the busy pointer and a progress over `over`.
    void readRest(QWidget* over);
    // The texts held followed by every row left (read as readRest reads them), without adding
    // those to the list.
    QStringList takeRest(QWidget* over);

private:
    BlockReader::Take taker(QStringList& into) const;
    bool guarded(const std::function<bool()>& read);
};

// Gives a combo box the texts of a statement, the first block at once, more as its list is
// scrolled; the box's edit text and current item are left as they were (none).  The box's former
// model, its own, goes with it.  A box given a statement has no completer of its own (one would
// read every row at once): see CompleteFromIndex.  The box is sized from the texts it then holds,
// counted in characters (SizeToLongestText), not measured one by one in its font.
// `texts` come first, then the statement's rows.
void ShowTextRows(QComboBox* box, BlockReader reader, BlockReader::TextOf textOf, const QStringList& texts = {});

// Inline completion of what is typed into an editable box from an indexed column: the least value
// of the column from the typed text on (one seek down its index) completes the text when it
// starts with it, letter case ignored, the added part selected as the box's own completion does.
// Deleting does not complete.  The connection ends it.
QMetaObject::Connection CompleteFromIndex(QComboBox* box, const QString& table, const QString& column);
