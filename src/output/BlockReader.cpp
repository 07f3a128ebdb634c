/*
 * Reads a statement's rows in LIMIT and OFFSET pages. read_ counts every row handed to take so far
 * and serves as the next offset. ReadingProgress is meant as the pause callback of a long
 * readRest.
 */
#include "output/BlockReader.h"

#include "platform/ui/Ui.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QProgressDialog>

#include <algorithm>

BlockReader::BlockReader(db::Connection& conn, db::Statement statement)
    : conn_(&conn), statement_(std::move(statement)), atEnd_(false)
{
}

long BlockReader::readFrom(long most, const Take& take, const std::function<void(long)>& pause)
{
    db::Params params = statement_.params;
    // The limit and offset follow the statement's own parameters, in the order of the placeholders
    // added to the end of its text.
    params << qlonglong(most) << qlonglong(read_);
    db::Recordset rs = conn_->ExecuteQuery(statement_.sql + QStringLiteral(" LIMIT ? OFFSET ?"), params);
    long n = 0;
    for (; !rs.Eof(); rs.MoveNext()) {
        take(rs);
        ++n;
        ++read_;
        if (pause && n % kPauseEvery == 0)
            pause(read_);
    }
    // A short page, or readRest's unlimited read, marks the end. A page that fills exactly leaves
    // atEnd false; the next readBlock then finds no row and sets it.
    if (most < 0 || n < most)
        atEnd_ = true;
    return n;
}

bool BlockReader::readBlock(const Take& take)
{
    if (atEnd_)
        return false;
    // Each later block is half of what has been read, kept within 32 to 16384. After 32 rows the
    // next block takes 32; after 96 it takes 48.
    const long most = read_ == 0 ? std::max(firstBlock_, 1L) : std::clamp(read_ / 2, kFirstBlock, kLargestBlock);
    return readFrom(most, take, nullptr) > 0;
}

void BlockReader::readRest(const Take& take, const std::function<void(long)>& pause)
{
    if (!atEnd_)
        readFrom(-1, take, pause);
}

// ---- ReadingProgress -----------------------------------------------------------------------------

namespace {
constexpr qint64 kProgressAfterMs = 300;
}

ReadingProgress::ReadingProgress(QWidget* over) : over_(over), started_(QDateTime::currentMSecsSinceEpoch()) {}

ReadingProgress::~ReadingProgress()
{
    delete dialog_.data();
}

void ReadingProgress::operator()(long rowsRead)
{
    // The window appears only at a pause call made 300 ms or more after construction, so a short
    // read shows only the busy pointer.
    if (!dialog_ && QDateTime::currentMSecsSinceEpoch() - started_ >= kProgressAfterMs) {
        dialog_ = new QProgressDialog(over_);
        dialog_->setObjectName(QStringLiteral("ReadingProgress"));
        dialog_->setWindowModality(Qt::WindowModal);
        dialog_->setCancelButton(nullptr);
        dialog_->setRange(0, 0);  // how many rows are left is not known
        dialog_->setMinimumDuration(0);
        dialog_->show();
    }
    if (dialog_)
        dialog_->setLabelText(QStringLiteral("處理中，已處理 %1 筆").arg(rowsRead));
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}
