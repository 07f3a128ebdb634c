// The rows of a long list's statement read a block at a time.  A window that lists every
// customer or contact reads the rows it shows when it opens, more as the user scrolls down, and
// the whole rest only when an action needs every row (">>", a row put back at the end, a find
// that has not met its row yet).  Each block runs the statement again from where the last one
// ended (LIMIT and OFFSET), so no read stays open on the file while the window waits for the
// user, and the rows come in the order the statement's ORDER BY gives them.
#pragma once

#include "platform/db/Db.h"
#include "platform/ui/Ui.h"

#include <QPointer>
#include <functional>
#include <optional>

class QProgressDialog;
class QWidget;

class BlockReader {
public:
    using Take = std::function<void(db::Recordset& row)>;
    // The text a row gives in a list of texts, none for a row the list leaves out.
    using TextOf = std::function<std::optional<QString>(db::Recordset& row)>;

    BlockReader() = default;  // nothing to read
    BlockReader(db::Connection& conn, db::Statement statement);

    bool atEnd() const { return atEnd_; }
    // A list showing fewer rows at once than kFirstBlock reads that many first.
    void setFirstBlock(long rows) { firstBlock_ = rows; }
    long rowsRead() const { return read_; }

    // The next block (the first as set, kFirstBlock rows by default; each after it a half larger
    // than what was read before, from kFirstBlock up to kLargestBlock rows), `take` called on
    // each row; false when no row was left.
    bool readBlock(const Take& take);
    // Every row left, in one pass; `pause` runs after every kPauseEvery rows with the count read
    // so far (for the event loop and a progress).
    void readRest(const Take& take, const std::function<void(long rowsRead)>& pause);

    static constexpr long kFirstBlock = 32;  // more than a list shows at once
    static constexpr long kLargestBlock = 16384;
    static constexpr long kPauseEvery = 4096;

private:
    long readFrom(long most, const Take& take, const std::function<void(long)>& pause);

    db::Connection* conn_ = nullptr;
    db::Statement statement_;
    long read_ = 0;
    long firstBlock_ = kFirstBlock;
    bool atEnd_ = true;
};

// While the rest of a long list is read: the busy pointer, and after a moment a window saying
// how many rows have been read; between blocks the window system is served (repaints, the
// progress) while the user's clicks and keys wait for the end, so nothing changes the lists
// under the read.
class ReadingProgress {
public:
    explicit ReadingProgress(QWidget* over);
    ~ReadingProgress();
    ReadingProgress(const ReadingProgress&) = delete;
    ReadingProgress& operator=(const ReadingProgress&) = delete;
    void operator()(long rowsRead);

private:
    ui::WaitCursor wait_;
    QWidget* over_;
    QPointer<QProgressDialog> dialog_;
    qint64 started_;
};
