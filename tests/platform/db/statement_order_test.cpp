// The statement's order held by the layer: a plain-column ORDER BY sorted from the rows read
// gives exactly SQLite's order (Nulls, ties, letter case, numbers against texts), in clones and
// after Requery; an added row takes its sorted place in every cursor without a re-read.  Every
// case runs three times: with the rows read at once, with the list read on demand (order keys
// first, the rest of each row when it is used), as large lists are, and on demand by its two
// ends (the keys between read when something needs them), as very large lists are.
#include "DbTestUtil.h"
#include "platform/db/RecordsetImpl.h"
#include "support/FileLocker.h"

#include <gtest/gtest.h>
#include <functional>
#include <numeric>
#include <random>
#include <sqlite3.h>

using namespace db;

namespace {

enum class Read { AtOnce, OnDemand, ByEnds };

struct Order : dbtest::DatabaseFile, ::testing::WithParamInterface<Read> {
    void SetUp() override
    {
        if (GetParam() == Read::OnDemand)
            conn.SetReadPolicy(ReadPolicy{1});
        if (GetParam() == Read::ByEnds)
            conn.SetReadPolicy(ReadPolicy{1, 2});
        CreateAndOpen(QStringLiteral("CREATE TABLE U (k Long, t Text(10));"
                                     "CREATE INDEX UIDX ON U (t);"));
        // A table made outside the program: a column of no type holds numbers, texts and
        // blobs side by side, and m compares texts by their bytes.
        sqlite3* raw = nullptr;
        ASSERT_EQ(sqlite3_open_v2(path.toUtf8().constData(), &raw, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(raw, "CREATE TABLE T (k INTEGER, t TEXT COLLATE NOCASE, n, m TEXT)", nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(raw);
        // Rows in an order of their own: many ties, case variants, Nulls, numbers stored as
        // texts and texts in a number column, a text with a NUL byte.
        const QStringList texts = {"a", "A", "b", "B", "ab", "aB", "", "中", "中a", "Z", "z", "a b", "é", "E", "e"};
        const QVariantList numbers = {QVariant(), qint64(1), 1.0, 2.5, qint64(-3), "x", "X", "10", "", 1e300,
                                      qint64(9007199254740993), 9007199254740992.0, QByteArray("b\x01"), QByteArray("a")};
        std::mt19937 rng(7);
        conn.BeginTrans();
        for (int i = 0; i < 600; ++i) {
            const int a = int(rng() % (texts.size() + 1)), b = int(rng() % numbers.size());
            const QVariant t = a == texts.size() ? QVariant() : QVariant(texts[a]);
            conn.Execute("INSERT INTO T (k, t, n, m) VALUES (?, ?, ?, ?)", {qint64(rng() % 1000), t, numbers[b], t});
            conn.Execute("INSERT INTO U (k, t) VALUES (?, ?)", {qint64(i), t});
        }
        conn.Execute("INSERT INTO T (k, t, n, m) VALUES (1, ?, 1, ?)",
                     {QString::fromUtf8("a\0b", 3), QString::fromUtf8("a\0c", 3)});
        conn.Execute("DELETE FROM T WHERE k % 7 = 0");  // gaps in the rowids
        conn.CommitTrans();
        // By its ends only where SQLite reads the list down an index (else the layer sorts it).
        if (GetParam() == Read::ByEnds)
            for (const char* index : {"CREATE INDEX U_t_Stroke ON U (t COLLATE STROKE)", "CREATE INDEX T_t_Stroke ON T (t COLLATE STROKE)",
                                      "CREATE INDEX T_n ON T (n)", "CREATE INDEX T_m ON T (m)", "CREATE INDEX T_k ON T (k)"})
                conn.Execute(QString::fromLatin1(index));
    }

    // Every row as text, in the cursor's order.
    static QStringList rowsOf(Recordset rs)
    {
        QStringList out;
        if (rs.RecordCount() == 0)
            return out;
        rs.MoveFirst();
        while (!rs.Eof()) {
            QStringList cells;
            for (int k = 0; k < rs.FieldCount(); ++k) {
                const QVariant v = rs.value(k);
                cells << (v.isNull() ? QStringLiteral("<null>") : v.toString());
            }
            out << cells.join(QChar('|'));
            rs.MoveNext();
        }
        return out;
    }
    // A table of `count` rows, k = 0, 1, ... and t = "k" and k * step in `width` digits, distinct
    // and ascending with k; indexed on t where a list is read by its ends.
    void KeyedTable(const QString& table, int count, int step, int width)
    {
        conn.Execute(QStringLiteral("CREATE TABLE %1 (k Long, t Text(10))").arg(table));
        if (GetParam() == Read::ByEnds)
            conn.Execute(QStringLiteral("CREATE INDEX %1_t_Stroke ON %1 (t COLLATE STROKE)").arg(table));
        conn.BeginTrans();
        for (int i = 0; i < count; ++i)
            conn.Execute(QStringLiteral("INSERT INTO %1 (k, t) VALUES (?, ?)").arg(table),
                         {qint64(i), QStringLiteral("k%1").arg(i * step, width, 10, QChar('0'))});
        conn.CommitTrans();
    }
    Recordset open(const QString& sql)
    {
        Recordset rs;
        rs.Open(sql, conn, adOpenDynamic, adLockOptimistic);
        return rs;
    }
};

TEST_P(Order, PlainColumnOrderIsSqlitesOwnOrder)
{
    const char* statements[] = {
        "Select T.* From T Order by t",
        "Select * From T Order by t DESC",
        "Select * From T Order by n",
        "Select * From T Order by n Desc, t",
        "Select * From T Order by [T].[m], k DESC",
        "Select T.* From T Where n > 0 Order by t ASC, k",
        "Select k, t From T Where (t = 'a') Order by k;",
        "Select * From U Order by t",         // an index gives the order: SQLite's own way
        "Select * From T Order by Len(t), k",  // an expression: SQLite's own way
    };
    for (const char* sql : statements) {
        SCOPED_TRACE(sql);
        // A forward-only read is always sorted by SQLite itself.
        const QStringList sqlite = rowsOf(conn.ExecuteQuery(QString::fromUtf8(sql)));
        Recordset rs = open(QString::fromUtf8(sql));
        ASSERT_GT(sqlite.size(), 1);
        EXPECT_EQ(rowsOf(rs), sqlite);
        EXPECT_EQ(rowsOf(rs.Clone()), sqlite);
        rs.Requery();
        EXPECT_EQ(rowsOf(rs), sqlite);
    }
}

// Rows too many for SQLite to sort in memory (it merges runs written to disk): the ties still
// come out in the same order.
TEST_P(Order, LargeSortsKeepSqlitesOrderOfTies)
{
    conn.BeginTrans();
    const QString wide(1500, QChar('w'));
    for (int i = 0; i < 20000; ++i)
        conn.Execute("INSERT INTO T (k, t, m) VALUES (?, ?, ?)",
                     {qint64(i % 3), QStringLiteral("abcde").mid((i * 7) % 5, 1), wide + QString::number(i % 11)});
    conn.CommitTrans();
    auto marks = [](Recordset rs) {
        std::vector<Bookmark> out;
        for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext())
            out.push_back(rs.bookmark());
        return out;
    };
    for (const char* sql : {"Select * From T Order by t", "Select * From T Order by k DESC, t"}) {
        SCOPED_TRACE(sql);
        const std::vector<Bookmark> sqlite = marks(conn.ExecuteQuery(QString::fromUtf8(sql)));
        ASSERT_GT(sqlite.size(), 20000u);
        EXPECT_EQ(marks(open(QString::fromUtf8(sql))), sqlite);
    }
}

TEST_P(Order, ParametersStillBindWhenTheLayerSorts)
{
    const QString sql = QStringLiteral("Select * From T Where t = ? Or n = ? Order by t, n");
    const QStringList sqlite = rowsOf(conn.ExecuteQuery(sql, {QStringLiteral("b"), 2.5}));
    Recordset rs;
    rs.Open(sql, conn, adOpenDynamic, adLockOptimistic, {QStringLiteral("b"), 2.5});
    ASSERT_GT(sqlite.size(), 1);
    EXPECT_EQ(rowsOf(rs), sqlite);
}

// An added row, once placed, stands where a fresh read of the statement shows it: in the
// cursor that added it, in its clones (each with its own Sort and current row) and in clones
// made afterwards.
TEST_P(Order, AddedRowTakesItsSortedPlaceInEveryCursor)
{
    Recordset rs = open(QStringLiteral("Select * From T Order by t, n DESC"));
    Recordset list = rs.Clone();
    Recordset byKey = rs.Clone();
    byKey.setSort(QStringLiteral("k DESC"));
    list.SetAbsolutePosition(300);
    const Bookmark listMark = list.bookmark();
    byKey.SetAbsolutePosition(10);
    const Bookmark keyMark = byKey.bookmark();

    struct Added {
        qint64 k;
        QVariant t, n;
    };
    const Added added[] = {{5000, QStringLiteral("aB"), 2.5}, {5001, QStringLiteral("A"), QVariant()},
                           {5002, QVariant(), qint64(7)}, {-1, QStringLiteral("zz"), 1e300}};
    for (const Added& a : added) {
        rs.AddNew();
        rs["k"] = a.k;
        rs["t"] = a.t;
        rs["n"] = a.n;
        rs.Update();
        const Bookmark mark = rs.bookmark();
        ASSERT_TRUE(rs.PlaceRow());
        EXPECT_EQ(rs.bookmark(), mark);  // still on the added row
        EXPECT_EQ(rs["k"].value().toLongLong(), a.k);
    }
    // The clones stay on their rows.
    EXPECT_EQ(list.bookmark(), listMark);
    EXPECT_EQ(byKey.bookmark(), keyMark);
    const QStringList fresh = rowsOf(open(QStringLiteral("Select * From T Order by t, n DESC")));
    EXPECT_EQ(rowsOf(rs), fresh);
    EXPECT_EQ(rowsOf(list), fresh);
    EXPECT_EQ(rowsOf(rs.Clone()), fresh);
    Recordset resorted = open(QStringLiteral("Select * From T Order by t, n DESC"));
    resorted.setSort(QStringLiteral("k DESC"));
    EXPECT_EQ(rowsOf(byKey), rowsOf(resorted));
    rs.Requery();
    EXPECT_EQ(rowsOf(rs), fresh);
}

TEST_P(Order, RowsThePlaceCannotBeToldForStayWhereTheyAre)
{
    // The statement's condition leaves the added row out: a Requery would drop it.
    Recordset rs;
    rs.Open(QStringLiteral("Select * From T Where t <> ? Order by t"), conn, adOpenDynamic, adLockOptimistic,
            {QStringLiteral("zz")});
    const long count = rs.RecordCount();
    rs.AddNew();
    rs["t"] = QStringLiteral("zz");
    rs.Update();
    EXPECT_FALSE(rs.PlaceRow());
    EXPECT_EQ(rs.AbsolutePosition(), count + 1);
    rs.AddNew();
    rs["t"] = QStringLiteral("a");
    rs.Update();
    EXPECT_TRUE(rs.PlaceRow());
    EXPECT_LT(rs.AbsolutePosition(), count);

    // An order by an expression: the layer cannot tell the place.
    Recordset byLength = open(QStringLiteral("Select * From T Order by Len(t)"));
    byLength.AddNew();
    byLength["t"] = QStringLiteral("b");
    byLength.Update();
    EXPECT_FALSE(byLength.PlaceRow());
    EXPECT_EQ(byLength.AbsolutePosition(), byLength.RecordCount());

    // A row still being edited is not placed; without a current row there is nothing to place.
    byLength.AddNew();
    EXPECT_FALSE(byLength.PlaceRow());
    byLength.CancelUpdate();
    byLength.MoveLast();
    byLength.MoveNext();
    EXPECT_EQ(dbtest::errorOf([&] { byLength.PlaceRow(); }), 3021);

    // No ORDER BY: the table's own order, the new row last.
    Recordset plain = open(QStringLiteral("Select * From T"));
    plain.AddNew();
    plain["t"] = QStringLiteral("a");
    plain.Update();
    EXPECT_TRUE(plain.PlaceRow());
    EXPECT_EQ(plain.AbsolutePosition(), plain.RecordCount());
}

TEST_P(Order, DistinctValuesOfTheRowsHeldAreSqlitesDistinct)
{
    for (const char* column : {"t", "n", "k"}) {
        SCOPED_TRACE(column);
        const QString c = QString::fromUtf8(column);
        const QStringList sqlite =
            rowsOf(conn.ExecuteQuery(QStringLiteral("Select Distinct %1 From T Order By %1").arg(c)));
        Recordset rs = open(QStringLiteral("Select * From T Order by k"));
        QStringList held;
        for (const QVariant& v : rs.DistinctValues(rs.FieldIndex(c)))
            held << (v.isNull() ? QStringLiteral("<null>") : v.toString());
        EXPECT_EQ(held, sqlite);
    }
}

// The keys between a list's ends read while idle in blocks, each block going on from the key
// where the last one stopped: the blocks meet exactly wherever ties, Nulls, numbers among texts
// and case variants fall at their edges, going up and down, and a save between two blocks (a
// row tied with others) leaves the list as a new read gives it.
TEST_P(Order, KeysReadInBlocksMeetExactly)
{
    const char* statements[] = {
        "Select * From T Order by t",      "Select * From T Order by t DESC",         "Select * From T Order by n",
        "Select * From T Order by n DESC", "Select * From T Order by [T].[m], k DESC", "Select * From U Order by t DESC",
    };
    for (const char* sql : statements)
        for (const int block : {1, 7, 64}) {
            SCOPED_TRACE(QStringLiteral("%1, blocks of %2").arg(QString::fromUtf8(sql)).arg(block).toStdString());
            Recordset rs = open(QString::fromUtf8(sql));
            for (int turn = 0; rs.ReadKeysAhead(block); ++turn) {
                ASSERT_LT(turn, 2000);
                if (turn == 3)
                    conn.Execute("INSERT INTO T (k, t, n, m) VALUES (?, 'a', 1, NULL)", {qint64(block)});
            }
            EXPECT_EQ(rs.KeysToRead(), 0);
            EXPECT_EQ(rowsOf(rs), rowsOf(conn.ExecuteQuery(QString::fromUtf8(sql))));
        }
}

// Walking a list read by its ends backwards from its last row reads the places between on from
// the rows held next to them, up and down the index: the rows come as a read of the whole list
// gives them, wherever ties, Nulls and case variants fall.
TEST_P(Order, PlacesReadOnFromTheirNeighboursMeetTheListReadWhole)
{
    const char* statements[] = {
        "Select * From T Order by t",      "Select * From T Order by t DESC",         "Select * From T Order by n",
        "Select * From T Order by n DESC", "Select * From T Order by [T].[m], k DESC", "Select * From U Order by t DESC",
        "Select * From T Order by k",      "Select * From T Order by k DESC",
    };
    for (const char* sql : statements) {
        SCOPED_TRACE(sql);
        Recordset rs = open(QString::fromUtf8(sql));
        QStringList backwards;
        for (rs.MoveLast(); !rs.Bof(); rs.MovePrevious()) {
            QStringList cells;
            for (int k = 0; k < rs.FieldCount(); ++k) {
                const QVariant v = rs.value(k);
                cells << (v.isNull() ? QStringLiteral("<null>") : v.toString());
            }
            backwards.prepend(cells.join(QChar('|')));
        }
        EXPECT_EQ(backwards, rowsOf(conn.ExecuteQuery(QString::fromUtf8(sql))));
    }
}

// Rows saved one after another take the places a new read gives them, among ties going up and
// going down, each counted from the row held before or after it (a list read by its ends: the
// last one saved, a row read next to it, an end).
TEST_P(Order, SavedRowsTakeTheirPlacesAmongTies)
{
    const char* statements[] = {"Select * From T Order by t", "Select * From T Order by t DESC", "Select * From U Order by t",
                                "Select * From U Order by t DESC"};
    qint64 k = 9000;
    for (const char* sql : statements) {
        SCOPED_TRACE(sql);
        Recordset rs = open(QString::fromUtf8(sql));
        for (const char* t : {"b", "b", "中", "a b", "b", "中a"}) {
            rs.AddNew();
            rs["k"] = ++k;
            rs["t"] = QString::fromUtf8(t);
            rs.Update();
            ASSERT_TRUE(rs.PlaceRow());
            Recordset fresh = conn.ExecuteQuery(QString::fromUtf8(sql));
            long at = 1;
            for (; !fresh.Eof() && fresh["k"].value().toLongLong() != k; fresh.MoveNext())
                ++at;
            EXPECT_EQ(rs.AbsolutePosition(), at) << t;
            rs.MovePrevious();  // the rows next to it read
            rs.MoveNext();
            rs.MoveNext();
        }
        EXPECT_EQ(rowsOf(rs), rowsOf(conn.ExecuteQuery(QString::fromUtf8(sql))));
    }
}

// A row saved a few places from a row held (the list's ends) is counted over the places between;
// one saved further off, up the key's index from it and from the held row on that side.  Either
// way it lands where a new read puts it, going up and going down.
TEST_P(Order, ASavedRowLandsWhereverItFallsAmongThePlacesNotRead)
{
    KeyedTable(QStringLiteral("D"), 600, 10, 4);
    for (const char* sql : {"Select * From D Order by t", "Select * From D Order by t DESC"}) {
        // Near the first end, near the last, in the middle, and ahead of every row.
        for (const char* t : {"k0030a", "k5960a", "k3000a", "k0"}) {
            SCOPED_TRACE(std::string(sql) + " " + t);
            {
                Recordset rs = open(QString::fromUtf8(sql));
                rs.AddNew();
                rs["k"] = qint64(9999);
                rs["t"] = QString::fromUtf8(t);
                rs.Update();
                ASSERT_TRUE(rs.PlaceRow());
                const QStringList fresh = rowsOf(conn.ExecuteQuery(QString::fromUtf8(sql)));
                EXPECT_EQ(rs.AbsolutePosition(), fresh.indexOf(QStringLiteral("9999|") + QString::fromUtf8(t)) + 1);
                EXPECT_EQ(rowsOf(rs), fresh);
            }
            conn.Execute("DELETE FROM D WHERE k = 9999");
        }
    }
}

// Rows saved one after another at the top of a long list move every row after them along; a
// clone's bookmarks still find each row, and the list stays what a new read gives, however many
// saves come between two lookups.
TEST_P(Order, RowsMovedAlongByManySavesAreFoundByTheirBookmarks)
{
    KeyedTable(QStringLiteral("L"), 3000, 1, 5);
    const QString sql = QStringLiteral("Select * From L Order by t");
    Recordset rs = open(sql);
    Recordset clone = rs.Clone();
    std::vector<std::pair<Bookmark, QString>> marks;
    for (clone.MoveFirst(); !clone.Eof(); clone.MoveNext())
        marks.emplace_back(clone.bookmark(), clone["t"].value().toString());
    // Past the most the index lets rows drift before it is made again, twice over.
    for (int s = 0; s < 70; ++s) {
        rs.AddNew();
        rs["k"] = qint64(10000 + s);
        rs["t"] = QStringLiteral("a%1").arg(s, 3, 10, QChar('0'));
        rs.Update();
        ASSERT_TRUE(rs.PlaceRow());
        marks.emplace_back(rs.bookmark(), rs["t"].value().toString());
        if (s % 9 == 0)  // a few lookups between the saves, the rest after them
            for (size_t m = 0; m < marks.size(); m += 97) {
                clone.setBookmark(marks[m].first);
                ASSERT_EQ(clone["t"].value().toString(), marks[m].second) << "after save " << s;
            }
    }
    for (const auto& [mark, t] : marks) {
        clone.setBookmark(mark);
        ASSERT_EQ(clone["t"].value().toString(), t);
        ASSERT_EQ(clone.AbsolutePosition(), (t.startsWith(QChar('a')) ? t.mid(1).toInt() + 1 : t.mid(1).toInt() + 71));
    }
    EXPECT_EQ(rowsOf(rs), rowsOf(conn.ExecuteQuery(sql)));
}

INSTANTIATE_TEST_SUITE_P(Rows, Order, ::testing::Values(Read::AtOnce, Read::OnDemand, Read::ByEnds),
                         [](const ::testing::TestParamInfo<Read>& i) {
                             return i.param == Read::AtOnce ? "AtOnce" : i.param == Read::OnDemand ? "OnDemand" : "ByEnds";
                         });

// Bookmarks (rowids) far apart, negative and next to each other all find their rows, in a
// list read at once and one read on demand.
TEST_P(Order, BookmarksFindTheirRowsWhereverTheRowidsLie)
{
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open_v2(path.toUtf8().constData(), &raw, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(raw,
                           "CREATE TABLE B (k INTEGER, t TEXT);"
                           "INSERT INTO B (rowid, k, t) VALUES (-9223372036854775807, 5, 'lowest'), (-3, 4, 'negative'),"
                           " (7, 3, 'seven'), (8, 2, 'eight'), (1099511627776, 1, 'far'), (9223372036854775807, 0, 'highest');",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(raw);
    conn.Close();
    conn.Open(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + path);
    Recordset rs = open(QStringLiteral("Select * From B Order by k"));
    std::vector<std::pair<Bookmark, QString>> marks;
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext())
        marks.emplace_back(rs.bookmark(), rs["t"].value().toString());
    ASSERT_EQ(marks.size(), 6u);
    EXPECT_EQ(marks.front().second, QStringLiteral("highest"));
    Recordset clone = rs.Clone();
    for (auto it = marks.rbegin(); it != marks.rend(); ++it) {
        clone.setBookmark(it->first);
        EXPECT_EQ(clone["t"].value().toString(), it->second);
    }
    rs.MoveLast();
    rs.AddNew();
    rs["k"] = qint64(-1);
    rs["t"] = QStringLiteral("added");
    rs.Update();
    const Bookmark added = rs.bookmark();
    ASSERT_TRUE(rs.PlaceRow());
    clone.setBookmark(added);
    EXPECT_EQ(clone["t"].value().toString(), QStringLiteral("added"));
    clone.setBookmark(marks[2].first);
    EXPECT_EQ(clone["t"].value().toString(), marks[2].second);
}

// A row added next to the largest rowid there can be takes that rowid, and its place like any
// other row's.
TEST_P(Order, ARowAddedWithTheLargestRowidIsFoundByItsBookmark)
{
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open_v2(path.toUtf8().constData(), &raw, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(raw, "CREATE TABLE K (t TEXT); INSERT INTO K (rowid, t) VALUES (9223372036854775806, 'below');",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(raw);
    conn.Close();
    conn.Open(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + path);
    Recordset rs = open(QStringLiteral("Select * From K Order by t"));
    rs.AddNew();
    rs["t"] = QStringLiteral("largest");
    rs.Update();
    const Bookmark added = rs.bookmark();
    rs.MoveFirst();
    EXPECT_EQ(rs["t"].value().toString(), QStringLiteral("below"));
    rs.setBookmark(added);
    EXPECT_EQ(rs["t"].value().toString(), QStringLiteral("largest"));
    rs.Requery();
    EXPECT_EQ(rowsOf(rs), (QStringList{QStringLiteral("below"), QStringLiteral("largest")}));
    Recordset top = conn.ExecuteQuery(QStringLiteral("Select t From K Where rowid = 9223372036854775807"));
    EXPECT_EQ(top.value(0).toString(), QStringLiteral("largest"));
}

// A list read on demand holds at first only each row's order keys: what another user saves
// before a row is read shows when it is read, a row they deleted shows Nulls and cannot be
// saved over, and writing a row read late is as safe as writing any other.
struct OnDemand : dbtest::DatabaseFile {
    db::Connection other;  // another computer on the same file
    void SetUp() override
    {
        conn.SetReadPolicy(ReadPolicy{1});
        CreateAndOpen(QStringLiteral("CREATE TABLE L (k Long, t Text(20), v Text(20));"));
        conn.BeginTrans();
        for (int i = 0; i < 1000; ++i)
            conn.Execute("INSERT INTO L (k, t, v) VALUES (?, ?, ?)",
                         {qint64(i), QStringLiteral("name %1").arg(999 - i, 3, 10, QChar('0')), QStringLiteral("v%1").arg(i)});
        conn.CommitTrans();
        other.Open(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + path);
    }
    Recordset list()
    {
        Recordset rs;
        rs.Open(QStringLiteral("Select * From L Order by t"), conn, adOpenDynamic, adLockOptimistic);
        return rs;
    }
    // k of the row at a 1-based position
    static qint64 keyAt(Recordset& rs, long position)
    {
        rs.SetAbsolutePosition(position);
        return rs["k"].value().toLongLong();
    }
    static constexpr int kLong = 30000, kEnds = 256;
    // A table W of kLong rows whose order by t is k's, backwards (the row at place p has k =
    // kLong - 1 - p), `byEnds` opened on the file to read a list by its ends (kEnds rows at
    // each), and `rs` the list of W in t's order on it, read by its ends.
    void openLongList(db::Connection& byEnds, Recordset& rs)
    {
        conn.Execute("CREATE TABLE W (k Long, t Text(20))");
        conn.Execute("CREATE INDEX W_t_Stroke ON W (t COLLATE STROKE)");
        conn.BeginTrans();
        for (int i = 0; i < kLong; ++i)
            conn.Execute("INSERT INTO W (k, t) VALUES (?, ?)", {qint64(i), QStringLiteral("w%1").arg(kLong - 1 - i, 6, 10, QChar('0'))});
        conn.CommitTrans();
        byEnds.SetReadPolicy(ReadPolicy{1, kEnds});
        byEnds.Open(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + path);
        rs.Open(QStringLiteral("Select * From W Order by t"), byEnds, adOpenDynamic, adLockOptimistic);
        ASSERT_EQ(rs.RecordCount(), kLong);
        ASSERT_GT(rs.KeysToRead(), 0) << "read by its ends";
    }
};

// A long list opened again counts its rows again only when the file may have changed since: not
// after nothing, after every write by either computer, a transaction rolled back, or a table made
// anew by its own connection (which changes no row).  Each open shows the file's count.
TEST_F(OnDemand, AListOpenedAgainIsCountedAgainOnlyWhenTheFileMayHaveChanged)
{
    db::Connection byEnds;
    Recordset rs;
    ASSERT_NO_FATAL_FAILURE(openLongList(byEnds, rs));
    rs.Close();
    int counts = 0;  // counts of W's rows the list's connection ran
    sqlite3_trace_v2(byEnds.impl()->st->db, SQLITE_TRACE_STMT, [](unsigned, void* counted, void* statement, void*) {
        if (QByteArray(sqlite3_sql(static_cast<sqlite3_stmt*>(statement))).startsWith("SELECT count(*)"))
            ++*static_cast<int*>(counted);
        return 0;
    }, &counts);
    const auto inFile = [&] { return qint64(other.ExecuteQuery(QStringLiteral("SELECT count(*) AS n FROM W"))["n"].value().toLongLong()); };
    const struct {
        const char* what;
        std::function<void()> act;
        bool countedAgain;
    } cases[] = {
        {"nothing", [] {}, false},
        {"the other computer's new table",
         [&] {
             // To put in W's place later: its rows but the first.
             other.Execute("CREATE TABLE W1 (k Long, t Text(20))");
             other.Execute("INSERT INTO W1 SELECT k, t FROM W WHERE k > 0");
             other.Execute("CREATE INDEX W1_t_Stroke ON W1 (t COLLATE STROKE)");
         },
         true},
        {"the other computer's insert", [&] { other.Execute("INSERT INTO W (k, t) VALUES (-1, 'w-1')"); }, true},
        {"nothing again", [] {}, false},
        {"its own insert", [&] { byEnds.Execute("INSERT INTO W (k, t) VALUES (-2, 'w-2')"); }, true},
        {"the other computer's delete", [&] { other.Execute("DELETE FROM W WHERE k < 0"); }, true},
        {"its own insert rolled back, the list opened in between",
         [&] {
             byEnds.BeginTrans();
             byEnds.Execute("INSERT INTO W (k, t) VALUES (-3, 'w-3')");
             Recordset inside;
             inside.Open(QStringLiteral("Select * From W Order by t"), byEnds, adOpenDynamic, adLockOptimistic);
             EXPECT_EQ(inside.RecordCount(), kLong + 1);
             inside.Close();
             byEnds.RollbackTrans();
         },
         true},
        {"nothing once more", [] {}, false},
        {"another table put in its place by its own connection, no row written",
         [&] {
             ASSERT_EQ(sqlite3_exec(byEnds.impl()->st->db, "ALTER TABLE W RENAME TO W0; ALTER TABLE W1 RENAME TO W", nullptr, nullptr, nullptr),
                       SQLITE_OK);
         },
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.act();
        const int before = counts;
        rs.Open(QStringLiteral("Select * From W Order by t"), byEnds, adOpenDynamic, adLockOptimistic);
        EXPECT_EQ(rs.RecordCount(), inFile());
        EXPECT_EQ(counts > before, c.countedAgain);
        rs.Close();
    }
    sqlite3_trace_v2(byEnds.impl()->st->db, 0, nullptr, nullptr);
}

// A list read by its ends holds a row for each place of its ends and a run for the places
// between, however many: opening it makes no entry per row.  The bookmark of every row at either
// end finds its row without a key between being read, from the list's own cursor and a clone.
TEST_F(OnDemand, AListReadByItsEndsHoldsItsEndsAndARunBetween)
{
    db::Connection byEnds;
    Recordset rs;
    ASSERT_NO_FATAL_FAILURE(openLongList(byEnds, rs));
    const long between = rs.KeysToRead();
    const auto& places = rs.impl()->rs->rows;
    const size_t held = places.heldPlaces();
    EXPECT_LE(held, size_t(2 * (kEnds + detail::RowList::kBlock)));

    Recordset clone = rs.Clone();
    for (long p = 0; p < kLong; p = (p == kEnds - 1 ? kLong - kEnds : p + 1)) {
        rs.SetAbsolutePosition(p + 1);
        const Bookmark b = rs.bookmark();
        const qint64 k = kLong - 1 - p;
        ASSERT_EQ(rs["k"].value().toLongLong(), k) << p;
        rs.MoveFirst();
        rs.setBookmark(b);
        EXPECT_EQ(rs.AbsolutePosition(), p + 1);
        clone.setBookmark(b);
        EXPECT_EQ(clone["k"].value().toLongLong(), k) << p;
    }
    EXPECT_EQ(rs.KeysToRead(), between) << "no key between the ends read";
    EXPECT_LE(places.heldPlaces(), held + 2 * detail::RowList::kBlock);

    // A row saved among the places between takes its place; the run on either side stays one.
    rs.AddNew();
    rs["k"] = qint64(-1);
    rs["t"] = QStringLiteral("w015000a");
    rs.Update();
    EXPECT_EQ(rs["t"].value().toString(), QStringLiteral("w015000a"));
    EXPECT_LE(places.heldPlaces(), held + 6 * detail::RowList::kBlock);
    const Bookmark saved = rs.bookmark();
    rs.MoveFirst();
    rs.setBookmark(saved);
    EXPECT_EQ(rs["k"].value().toLongLong(), -1);
    // Read whole, the list is the file's.
    rs.MoveLast();
    while (rs.ReadKeysAhead(10000)) {
    }
    ASSERT_EQ(rs.RecordCount(), kLong + 1);
    EXPECT_EQ(rs.valueAt(kLong / 2, 1).toString(), QStringLiteral("w015000"));
    EXPECT_EQ(rs.valueAt(kLong / 2 + 1, 1).toString(), QStringLiteral("w015000a"));
    EXPECT_EQ(rs.valueAt(kLong / 2 + 2, 1).toString(), QStringLiteral("w015001"));
}

// The cursors on a long list read by its ends hold its rows as a run, not an entry per row, the
// list's own and a clone alike; rows deleted one after another (at one place, as a picker
// takes them, and at either end) leave each cursor its other rows in their places and no more
// than a block or two held.
TEST_F(OnDemand, CursorsOnALongListHoldARunAndLoseOneRowAtATime)
{
    db::Connection byEnds;
    Recordset rs;
    ASSERT_NO_FATAL_FAILURE(openLongList(byEnds, rs));
    Recordset clone = rs.Clone();
    const auto held = [](const Recordset& r) { return r.impl()->view.heldEntries(); };
    EXPECT_EQ(held(rs), 0u);
    EXPECT_EQ(held(clone), 0u);

    std::vector<qint64> want(kLong);  // k at each place
    std::iota(want.rbegin(), want.rend(), 0);
    struct Case {
        const char* where;
        long position;  // 1-based, deleted from over and over
        int rows;
    };
    for (const Case c : {Case{"in the middle", kLong / 2, 40}, Case{"at the start", 1, 5}, Case{"at the end", -1, 5}}) {
        for (int i = 0; i < c.rows; ++i) {
            const long position = c.position > 0 ? c.position : rs.RecordCount();
            rs.SetAbsolutePosition(position);
            ASSERT_EQ(rs["k"].value().toLongLong(), want[size_t(position - 1)]) << c.where << ", row " << i;
            rs.Delete();
            want.erase(want.begin() + position - 1);
        }
        ASSERT_EQ(rs.RecordCount(), long(want.size())) << c.where;
        ASSERT_EQ(clone.RecordCount(), long(want.size())) << c.where;
        EXPECT_LE(held(rs), 2 * detail::RowView::kBlock) << c.where;
        EXPECT_LE(held(clone), 2 * detail::RowView::kBlock) << c.where;
        for (const long p : {1L, long(kEnds), kLong / 2 - 1L, kLong / 2L, long(want.size())}) {
            clone.SetAbsolutePosition(p);
            EXPECT_EQ(clone["k"].value().toLongLong(), want[size_t(p - 1)]) << c.where << ", position " << p;
        }
    }
    // A row saved takes its place among the rest in both.
    rs.AddNew();
    rs["k"] = qint64(-1);
    rs["t"] = QStringLiteral("w015000a");
    rs.Update();
    const Bookmark saved = rs.bookmark();
    clone.setBookmark(saved);
    EXPECT_EQ(clone["k"].value().toLongLong(), -1);
    EXPECT_EQ(rs.RecordCount(), long(want.size()) + 1);
}

TEST_F(OnDemand, OthersSavesBeforeARowIsReadShowWhenItIs)
{
    Recordset rs = list();
    ASSERT_EQ(rs.RecordCount(), 1000);
    EXPECT_EQ(keyAt(rs, 1), 999);  // read now: another user's later change shows only after Resync
    other.Execute("UPDATE L SET v = 'changed' WHERE k IN (999, 100)");
    other.Execute("DELETE FROM L WHERE k = 50");
    EXPECT_EQ(rs["v"].value().toString(), QStringLiteral("v999"));

    rs.SetAbsolutePosition(900);  // k = 100, not read until now
    EXPECT_EQ(rs["k"].value().toLongLong(), 100);
    EXPECT_EQ(rs["v"].value().toString(), QStringLiteral("changed"));

    rs.SetAbsolutePosition(950);  // k = 50, deleted before it was read
    EXPECT_EQ(rs["t"].value().toString(), QStringLiteral("name 949"));  // its place in the list
    EXPECT_TRUE(rs["v"].value().isNull());
    rs["v"] = QStringLiteral("mine");
    EXPECT_EQ(dbtest::errorOf([&] { rs.Update(); }), 3197);
    rs.CancelUpdate();
    Recordset stored = conn.ExecuteQuery(QStringLiteral("Select Count(*) From L Where v = 'mine'"));
    EXPECT_EQ(stored.value(0).toLongLong(), 0);
}

TEST_F(OnDemand, RowsReadLateAreWrittenLikeAnyOther)
{
    Recordset rs = list();
    Recordset clone = rs.Clone();
    rs.SetAbsolutePosition(700);
    const qint64 k = rs["k"].value().toLongLong();
    rs["v"] = QStringLiteral("saved");
    rs.Update();
    clone.SetAbsolutePosition(700);
    EXPECT_EQ(clone["v"].value().toString(), QStringLiteral("saved"));
    Recordset stored = conn.ExecuteQuery(QStringLiteral("Select v From L Where k = ?"), {k});
    EXPECT_EQ(stored.value(0).toString(), QStringLiteral("saved"));

    // Another user's change to a row read late is not overwritten.
    clone.SetAbsolutePosition(300);
    other.Execute("UPDATE L SET v = 'theirs' WHERE k = ?", {clone["k"].value()});
    clone["v"] = QStringLiteral("mine");
    EXPECT_EQ(dbtest::errorOf([&] { clone.Update(); }), 3197);
    clone.CancelUpdate();

    rs.SetAbsolutePosition(400);
    const qint64 gone = rs["k"].value().toLongLong();
    rs.Delete();
    EXPECT_EQ(rs.RecordCount(), 999);
    Recordset left = conn.ExecuteQuery(QStringLiteral("Select Count(*) From L Where k = ?"), {gone});
    EXPECT_EQ(left.value(0).toLongLong(), 0);
}

TEST_F(OnDemand, FindFilterSortAndReadAheadSeeEveryRow)
{
    const auto texts = [](Recordset rs) {
        QStringList out;
        for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext())
            out << rs["k"].value().toString() + QLatin1Char('|') + rs["v"].value().toString();
        return out;
    };
    const QStringList all = texts(conn.ExecuteQuery(QStringLiteral("Select * From L Order by t")));

    Recordset found = list();
    found.Find(QStringLiteral("v = 'v3'"));
    ASSERT_FALSE(found.Eof());
    EXPECT_EQ(found["k"].value().toLongLong(), 3);

    Recordset filtered = list();
    filtered.setFilter(QStringLiteral("v like 'v99*'"));
    EXPECT_EQ(filtered.RecordCount(), 11);
    Recordset sorted = list();
    sorted.setSort(QStringLiteral("v DESC"));
    sorted.MoveFirst();
    EXPECT_EQ(sorted["v"].value().toString(), QStringLiteral("v999"));

    Recordset ahead = list();
    // Inside a transaction nothing is read ahead: a rollback may take back what the table holds.
    conn.BeginTrans();
    conn.Execute("UPDATE L SET v = 'taken back' WHERE k = 20");
    EXPECT_TRUE(ahead.ReadAhead(128));
    EXPECT_EQ(ahead.RowsToRead(), 1000);
    conn.RollbackTrans();
    other.Execute("DELETE FROM L WHERE k = 10");
    int blocks = 0;
    while (ahead.ReadAhead(128))
        ASSERT_LT(++blocks, 20);
    EXPECT_FALSE(ahead.ReadAhead(128));
    conn.Close();  // every row is held now
    const QStringList held = texts(ahead);
    QStringList expected = all;
    const int at = int(expected.indexOf(QStringLiteral("10|v10")));
    ASSERT_GE(at, 0);
    expected[at] = QStringLiteral("|");  // deleted before it was read: only its order key (t) is held
    EXPECT_EQ(held, expected);
}

// Fields read with the order keys serve DistinctValues without reading the file again; a row
// not read yet while another program holds the file is an error, never a row of Nulls.
TEST_F(OnDemand, FieldsReadWithTheKeysNeedNoFurtherRead)
{
    Recordset rs;
    rs.ReadWithKeys({QStringLiteral("V")});
    rs.Open(QStringLiteral("Select * From L Order by t"), conn, adOpenDynamic, adLockOptimistic);
    EXPECT_EQ(keyAt(rs, 1), 999);
    testsupport::FileLocker lock(path, testsupport::FileLocker::kWholeFile);
    const QVariantList values = rs.DistinctValues(rs.FieldIndex(QStringLiteral("v")));
    ASSERT_EQ(values.size(), 1000);
    EXPECT_EQ(values.front().toString(), QStringLiteral("v0"));
    EXPECT_EQ(dbtest::errorOf([&] { rs.DistinctValues(rs.FieldIndex(QStringLiteral("k"))); }), 3260);
    EXPECT_EQ(dbtest::errorOf([&] { keyAt(rs, 600); }), 3260);
    lock.Release();
    EXPECT_EQ(keyAt(rs, 600), 400);
}

// A list read by its two ends holds the same rows in the same places, found by the same
// positions, bookmarks, finds and placements as one read whole, however the keys between come
// to be read (while idle, or at once when something needs them); what is written to the file
// between the pieces, by another user or by this one, leaves the list as a new read gives it
// (a row whose keys were read and which another user deleted since keeps its place, as in any
// list read on demand).
TEST_F(OnDemand, AListReadByItsEndsIsTheListReadWhole)
{
    const auto rows = [](Recordset& rs) {
        QStringList out;
        for (long p = 0; p < rs.RecordCount(); ++p)
            out << rs.valueAt(p, rs.FieldIndex(QStringLiteral("k"))).toString();
        return out;
    };
    const auto readWhole = [&] {
        Recordset rs = conn.ExecuteQuery(QStringLiteral("Select k From L Order by t"));
        QStringList out;
        for (; !rs.Eof(); rs.MoveNext())
            out << rs.value(0).toString();
        return out;
    };
    const auto idle = [](Recordset& rs) {
        while (rs.ReadKeysAhead(100)) {
        }
    };
    const auto insert = [this](qint64 k, const char* t) {
        other.Execute("INSERT INTO L (k, t, v) VALUES (?, ?, 'new')", {k, QString::fromUtf8(t)});
    };
    struct Case {
        const char* what;
        std::function<void(Recordset&)> between;  // after the open, before the keys between are read
        std::function<void(Recordset&)> use;      // what makes them read
        bool keeps998 = false;                     // k = 998 (second in the list) deleted by another user
    } cases[] = {
        {"read while idle", {}, idle},
        {"a place between", {}, [](Recordset& rs) { keyAt(rs, 500); }},
        {"a bookmark of a row between", {}, [](Recordset& rs) { rs.setBookmark(Bookmark(501)); }},
        {"a find", {}, [](Recordset& rs) { rs.Find(QStringLiteral("v = 'v500'"), 0, adSearchForward, Bookmark(1000)); }},
        {"a sort", {}, [](Recordset& rs) { rs.setSort(QStringLiteral("t")); }},
        {"another user adds and deletes between the ends",
         [&](Recordset&) {
             insert(5000, "name 500a");
             other.Execute("DELETE FROM L WHERE k IN (10, 700)");
         },
         [](Recordset& rs) { keyAt(rs, 500); }},
        {"another user deletes a row read at open and adds one, read while idle",
         [&](Recordset&) {
             other.Execute("DELETE FROM L WHERE k = 998");
             insert(5000, "name 500a");
         },
         idle, true},
        {"a block read, another user's add, then the rest",
         [&](Recordset& rs) {
             rs.ReadKeysAhead(300);
             insert(5000, "name 100a");
         },
         [](Recordset& rs) { keyAt(rs, 500); }},
        {"our own save placed between the ends, the rows around it read on from it, then the rest",
         [&](Recordset& rs) {
             rs.SetAbsolutePosition(2);
             rs["t"] = QStringLiteral("name 500b");
             rs.Update();
             ASSERT_TRUE(rs.PlaceRow());
             EXPECT_GT(rs.KeysToRead(), 0) << "placed by counting, the keys between not read";
             const long at = rs.AbsolutePosition();
             const QStringList whole = readWhole();
             EXPECT_EQ(at, whole.indexOf(rs["k"].value().toString()) + 1);
             EXPECT_EQ(rs["t"].value().toString(), QStringLiteral("name 500b"));
             for (long p = at - 100; p <= at + 100; ++p)
                 ASSERT_EQ(rs.valueAt(p - 1, rs.FieldIndex(QStringLiteral("k"))).toString(), whole[int(p - 1)]) << p;
             EXPECT_GT(rs.KeysToRead(), 0) << "not every key read";
         },
         idle},
        {"places next to each end",
         [&](Recordset& rs) {
             const QStringList whole = readWhole();
             EXPECT_EQ(QString::number(keyAt(rs, 10)), whole[9]);
             EXPECT_EQ(QString::number(keyAt(rs, 990)), whole[989]);
             EXPECT_EQ(rs.KeysToRead(), 1000 - 6 - 2 * 256) << "read on from the ends";
         },
         idle},
        {"another user adds next to the first end, then a place there",
         [&](Recordset&) { insert(5000, "name 002a"); },
         [](Recordset& rs) { EXPECT_EQ(keyAt(rs, 4), 5000); }},
        {"our own save not placed yet, then a place next to it",
         [](Recordset& rs) {
             rs.SetAbsolutePosition(3);
             rs["t"] = QStringLiteral("name 100x");
             rs.Update();
         },
         [](Recordset& rs) { EXPECT_EQ(keyAt(rs, 5), 994); }},  // the list read again, not on from its new key
        {"our own add placed, then the rest",
         [](Recordset& rs) {
             rs.AddNew();
             rs["k"] = 6000;
             rs["t"] = QStringLiteral("name 998a");
             rs.Update();
             ASSERT_TRUE(rs.PlaceRow());
         },
         idle},
    };
    conn.Execute("CREATE INDEX L_t_Stroke ON L (t COLLATE STROKE)");  // read down its index, not sorted
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        conn.Execute("DELETE FROM L");
        conn.BeginTrans();
        for (int i = 0; i < 1000; ++i)
            conn.Execute("INSERT INTO L (k, t, v) VALUES (?, ?, ?)",
                         {qint64(i), QStringLiteral("name %1").arg(999 - i, 3, 10, QChar('0')), QStringLiteral("v%1").arg(i)});
        conn.CommitTrans();
        conn.SetReadPolicy(ReadPolicy{1, 3});
        Recordset rs = list();
        Recordset clone = rs.Clone();
        ASSERT_EQ(rs.KeysToRead(), 1000 - 6) << "read by its ends";
        rs.MoveLast();
        const Bookmark last = rs.bookmark();
        clone.MoveFirst();
        const auto expected = [&] {
            QStringList out = readWhole();
            if (c.keeps998)
                out.insert(1, QString());  // its place, with only its keys: never read, k is Null
            return out;
        };
        if (c.between)
            c.between(rs);
        c.use(rs);
        EXPECT_EQ(rs.KeysToRead(), 0);
        if (rs.sort().isEmpty())
            EXPECT_EQ(rows(rs), expected());
        EXPECT_EQ(rows(clone), expected());
        EXPECT_EQ(clone.AbsolutePosition(), 1);  // the clone stays on its row
        EXPECT_EQ(clone["k"].value().toLongLong(), 999);
        rs.setBookmark(last);
        EXPECT_EQ(rs["k"].value().toLongLong(), 0);
        // A row saved with a new key takes its place as after a read whole.
        clone.SetAbsolutePosition(4);
        clone["t"] = QStringLiteral("name 500b");
        clone.Update();
        ASSERT_TRUE(clone.PlaceRow());
        EXPECT_EQ(rows(clone), expected());
        EXPECT_EQ(clone["t"].value().toString(), QStringLiteral("name 500b"));
        EXPECT_EQ(clone.AbsolutePosition(), expected().indexOf(clone["k"].value().toString()) + 1);
    }
}

// Reading the keys between the ends holds no read of the file across the program's idle turns:
// another computer writes between two blocks.
TEST_F(OnDemand, TheKeysBetweenTheEndsLeaveTheFileFreeBetweenBlocks)
{
    conn.Execute("CREATE INDEX L_t_Stroke ON L (t COLLATE STROKE)");
    conn.SetReadPolicy(ReadPolicy{1, 3});
    Recordset rs = list();
    ASSERT_TRUE(rs.ReadKeysAhead(200));
    EXPECT_NO_THROW(other.Execute("UPDATE L SET v = 'theirs' WHERE k = 1"));
    while (rs.ReadKeysAhead(200)) {
    }
    EXPECT_EQ(rs.KeysToRead(), 0);
    rs.MoveFirst();
    rs.Find(QStringLiteral("k = 1"));
    EXPECT_EQ(rs["v"].value().toString(), QStringLiteral("theirs"));
}

}  // namespace
