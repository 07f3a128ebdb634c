// The rows a report reads: a snapshot held in memory, or a recordset's list (the bridge from the
// data layer, kept apart so that a report fed with snapshots needs nothing of it).
#include "platform/db/Db.h"
#include "platform/db/ListReader.h"
#include "platform/report/Report.h"

namespace report {

namespace {

// Reads rows of a shared snapshot. The wanted names are mapped once to snapshot column indexes; a
// negative index yields an invalid QVariant for that column in every row.
class SnapshotCursor : public RowCursor {
public:
    SnapshotCursor(std::shared_ptr<const Snapshot> rows, const QStringList& wanted) : rows_(std::move(rows))
    {
        for (const QString& name : wanted)
            columns_.push_back(rows_->columnIndex(name));
    }
    // A negative row is clamped to 0; a row past the end just makes next return false.
    void seek(long row) override { row_ = std::max(0L, row); }
    bool next(QVariantList& values) override
    {
        // Cleared first, so a false return leaves an empty list.
        values.clear();
        if (row_ >= rows_->rowCount())
            return false;
        const QVariantList& row = rows_->row(int(row_++));
        // Values come in the order of the wanted names, not the snapshot's column order.
        for (int c : columns_)
            values << (c < 0 ? QVariant() : row.value(c));
        return true;
    }

private:
    std::shared_ptr<const Snapshot> rows_;
    std::vector<int> columns_;
    long row_ = 0;
};

// The snapshot is moved into shared const storage; each cursor from read shares it, so the rows
// stay alive as long as any cursor does.
class SnapshotSource : public RowSource {
public:
    explicit SnapshotSource(Snapshot rows) : rows_(std::make_shared<const Snapshot>(std::move(rows))) {}
    QStringList columns() const override { return rows_->columns(); }
    std::unique_ptr<RowCursor> read(const QStringList& wanted) const override
    {
        return std::make_unique<SnapshotCursor>(rows_, wanted);
    }

private:
    std::shared_ptr<const Snapshot> rows_;
};

// Every call is passed unchanged to the db::ListReader it owns.
class ListCursor : public RowCursor {
public:
    explicit ListCursor(std::unique_ptr<db::ListReader> reader) : reader_(std::move(reader)) {}
    void seek(long row) override { reader_->seek(row); }
    bool next(QVariantList& values) override { return reader_->next(values); }
    void pause() override { reader_->pause(); }
    bool changed() const override { return reader_->changed(); }

private:
    std::unique_ptr<db::ListReader> reader_;
};

// Holds a db::ListSource over the recordset; each read opens a new reader over the wanted fields.
class ListRows : public RowSource {
public:
    explicit ListRows(const db::Recordset& rs) : list_(rs) {}
    QStringList columns() const override { return list_.fields(); }
    std::unique_ptr<RowCursor> read(const QStringList& wanted) const override
    {
        return std::make_unique<ListCursor>(list_.read(wanted));
    }

private:
    db::ListSource list_;
};

}  // namespace

std::shared_ptr<const RowSource> SnapshotRows(Snapshot rows)
{
    return std::make_shared<SnapshotSource>(std::move(rows));
}

std::shared_ptr<const RowSource> RecordsetRows(const db::Recordset& rs)
{
    return std::make_shared<ListRows>(rs);
}

void Report::setDataSource(const db::Recordset& rs)
{
    source_ = RecordsetRows(rs);
}

Snapshot Snapshot::fromRecordset(const db::Recordset& source)
{
    // A closed recordset gives an empty Snapshot with no columns.
    if (!source.IsOpen())
        return Snapshot();
    const db::ListSource list(source);
    Snapshot snap(list.fields());
    // Copies every field and every row into memory, reading until the reader returns false.
    const std::unique_ptr<db::ListReader> reader = list.read(list.fields());
    QVariantList row;
    while (reader->next(row))
        snap.addRow(row);
    return snap;
}

}  // namespace report
