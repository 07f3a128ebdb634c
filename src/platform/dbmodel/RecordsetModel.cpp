/*
 * Shows a db::Recordset as a flat table: rows come from RecordCount, one column per field, and
 * cells come from valueAt, with display text built by DisplayText. attach subscribes onEvent to
 * the recordset's events, and onEvent turns them into Qt model signals. shownRows_ is the row
 * count the views were last told of; comparing it with the recordset's count decides between a
 * narrow signal (one removed row, changed data) and a full reset. A single-shot timer reads the
 * rest of the recordset in blocks while nothing happens, and each event pushes it back. appendRows
 * brackets additions as an insertion, with appending_ muting the events they raise.
 */
#include "platform/dbmodel/RecordsetModel.h"

namespace dbmodel {

QString DisplayText(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return {};
    switch (v.typeId()) {
    case QMetaType::QDateTime: {
        const QDateTime d = v.toDateTime();
        // A time of exactly midnight shows the date alone: 2020-03-05 00:00:00 gives "2020/03/05",
        // and 00:00:01 gives "2020/03/05 00:00:01".
        return d.time() == QTime(0, 0) ? d.toString(QStringLiteral("yyyy/MM/dd")) : d.toString(QStringLiteral("yyyy/MM/dd HH:mm:ss"));
    }
    case QMetaType::QDate:
        return v.toDate().toString(QStringLiteral("yyyy/MM/dd"));
    case QMetaType::Double:
        // Fifteen significant digits, so 0.1 prints as "0.1" and 1e20 prints as "1e+20".
        return QString::number(v.toDouble(), 'g', 15);
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default:
        return v.toString();
    }
}

RecordsetModel::RecordsetModel(QObject* parent) : QAbstractTableModel(parent) {}

RecordsetModel::RecordsetModel(const db::Recordset& rs, QObject* parent) : QAbstractTableModel(parent), rs_(rs)
{
    attach();
    // Later events compare the recordset's count against this value to tell whether rows came or
    // went.
    shownRows_ = rowCount();
}

RecordsetModel::~RecordsetModel() { detach(); }

void RecordsetModel::attach()
{
    // The id is kept so detach can unsubscribe; the lambda holds this, so the model must detach
    // before it dies.
    listener_ = rs_.Subscribe([this](db::RecordsetEvent e, int field) { onEvent(e, field); });
    readAhead();
}

void RecordsetModel::readAhead()
{
    // With 300000 rows and no keys left to read, nothing is scheduled; with keys still pending,
    // the timer starts at any size.
    if (!rs_.IsOpen() || (rs_.RecordCount() > kReadAheadUpTo && rs_.KeysToRead() == 0))
        return;
    if (!readAheadTimer_) {
        readAheadTimer_ = new QTimer(this);
        readAheadTimer_->setSingleShot(true);
        connect(readAheadTimer_, &QTimer::timeout, this, [this] {
            try {
                // About ten milliseconds a block, once the list has been left alone a moment
                // (kQuietMs): the program stays quick to answer meanwhile.
                // When a block reads nothing (a transaction is open), it waits a moment.
                if (!rs_.IsOpen())
                    return;
                // Keys come first: no row block is read while KeysToRead is above zero. The next
                // block follows at once when the key count fell, after 250 ms when it did not, and
                // stops when ReadKeysAhead returns false on a list above kReadAheadUpTo.
                if (const long keys = rs_.KeysToRead(); keys > 0) {
                    if (rs_.ReadKeysAhead(kKeysABlock) || rs_.RecordCount() <= kReadAheadUpTo)
                        readAheadTimer_->start(rs_.KeysToRead() < keys ? 0 : 250);
                    return;
                }
                const long before = rs_.RowsToRead();
                // Rows are read 2000 at a time while ReadAhead returns true: again at once after
                // progress, after 250 ms otherwise.
                if (rs_.ReadAhead(2000))
                    readAheadTimer_->start(rs_.RowsToRead() < before ? 0 : 250);
            } catch (const db::DbError&) {
                // The file is busy or gone: rows are read when they are used instead.
            }
        });
    }
    // Each call restarts the quiet wait, so a pending block waits another kQuietMs.
    readAheadTimer_->start(kQuietMs);
}

void RecordsetModel::holdReadAhead()
{
    // Only a running timer is pushed back; a stopped one stays stopped, so events never restart
    // reading.
    if (readAheadTimer_ && readAheadTimer_->isActive())
        readAheadTimer_->start(kQuietMs);
}

void RecordsetModel::detach()
{
    if (listener_)
        rs_.Unsubscribe(listener_);
    // Zero means not subscribed, so calling detach again does nothing.
    listener_ = 0;
}

void RecordsetModel::setRecordset(const db::Recordset& rs)
{
    beginResetModel();
    // Events from the old recordset stop before rs_ is replaced; the reset bracket keeps views
    // from asking for rows in between.
    detach();
    rs_ = rs;
    attach();
    shownRows_ = rowCount();
    endResetModel();
    emit currentRowChanged(currentRow());
}

int RecordsetModel::currentRow() const
{
    if (!rs_.IsOpen())
        return -1;
    const long p = rs_.AbsolutePosition();
    // AbsolutePosition counts from 1: position 1 is row 0, and anything not positive gives -1.
    return p > 0 ? int(p - 1) : -1;
}

void RecordsetModel::moveTo(int row)
{
    // A move to the row already current makes no SetAbsolutePosition call.
    if (rs_.IsOpen() && row >= 0 && row < rowCount() && row != currentRow())
        rs_.SetAbsolutePosition(row + 1);
}

int RecordsetModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() || !rs_.IsOpen() ? 0 : int(rs_.RecordCount());
}

int RecordsetModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : rs_.FieldCount();
}

QVariant RecordsetModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || !rs_.IsOpen() || index.row() >= rowCount())
        return {};
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    try {
        // A DbError from reading gives an empty cell, so no exception leaves the model into Qt's
        // painting.
        const QVariant v = rs_.valueAt(index.row(), index.column());
        return role == Qt::DisplayRole ? QVariant(DisplayText(v)) : v;
    } catch (const db::DbError&) {
        return {};
    }
}

QVariant RecordsetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return section + 1;
    const auto it = captions_.constFind(section);
    if (it != captions_.constEnd())
        return it.value();
    return section < rs_.FieldCount() ? QVariant(rs_.FieldName(section)) : QVariant();
}

bool RecordsetModel::setHeaderData(int section, Qt::Orientation orientation, const QVariant& value, int role)
{
    if (orientation != Qt::Horizontal || (role != Qt::EditRole && role != Qt::DisplayRole))
        return false;
    // Captions are kept per section and are not cleared by setRecordset.
    captions_.insert(section, value.toString());
    emit headerDataChanged(orientation, section, section);
    return true;
}

void RecordsetModel::appendRows(int count, const std::function<void()>& add)
{
    if (count <= 0)
        return;
    // Rows are announced after the last count the views know: with shownRows_ 10 and count 3, rows
    // 10 to 12.
    beginInsertRows({}, shownRows_, shownRows_ + count - 1);
    appending_ = true;
    try {
        add();
    } catch (...) {
        appending_ = false;
        shownRows_ = rowCount();
        endInsertRows();
        throw;
    }
    appending_ = false;
    shownRows_ = rowCount();
    endInsertRows();
}

void RecordsetModel::onEvent(db::RecordsetEvent e, int field)
{
    if (appending_)
        return;
    // The list is in use: a move, a save or a delete is answered without a block read beside it.
    holdReadAhead();
    switch (e) {
    case db::RecordsetEvent::Moved:
        emit currentRowChanged(currentRow());
        break;
    case db::RecordsetEvent::FieldChanged: {
        const int row = currentRow();
        if (row >= 0) {
            // A negative field means the whole row: columns 0 to the last.
            const int first = field < 0 ? 0 : field;
            const int last = field < 0 ? columnCount() - 1 : field;
            emit dataChanged(index(row, first), index(row, last));
        }
        break;
    }
    case db::RecordsetEvent::RowRemoving:
        // One row leaves (a delete): the view drops just it and keeps its place and scroll,
        // which costs the same at a thousand rows as at a million.
        removing_ = field >= 0 && field < shownRows_ && rowCount() == shownRows_;
        if (removing_)
            beginRemoveRows({}, field, field);
        break;
    case db::RecordsetEvent::RowRemoved:
        if (removing_) {
            removing_ = false;
            shownRows_ = rowCount();
            endRemoveRows();
            emit currentRowChanged(currentRow());
            break;
        }
        // An unbracketed removal is handled as RowsChanged.
        [[fallthrough]];
    case db::RecordsetEvent::RowsChanged:
        // When the count is unchanged, one dataChanged over the whole table keeps the selection;
        // otherwise the model falls through to a reset.
        if (rowCount() == shownRows_) {
            // The same rows, some changed: keep the view's selection and scroll.
            if (shownRows_ > 0)
                emit dataChanged(index(0, 0), index(shownRows_ - 1, columnCount() - 1));
            break;
        }
        [[fallthrough]];
    case db::RecordsetEvent::Reset:
    case db::RecordsetEvent::Closed:
        // A reset follows Reset, Closed and any count change not announced otherwise; only Reset
        // restarts the read-ahead.
        beginResetModel();
        shownRows_ = rowCount();
        endResetModel();
        emit currentRowChanged(currentRow());
        if (e == db::RecordsetEvent::Reset)
            readAhead();  // a Requery reads on demand again
        break;
    }
}

}  // namespace dbmodel
