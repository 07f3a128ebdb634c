// Recordset: cursor moves, edits written back by the row's key, identity numbers, bookmarks,
// clones, Find, Filter, Sort and in-memory recordsets.
#include "DbTestUtil.h"
#include "platform/db/ListReader.h"
#include "platform/db/RecordsetImpl.h"

#include <QFile>
#include <gtest/gtest.h>
#include <numeric>
#include <vector>
#if defined(__SANITIZE_ADDRESS__)
extern "C" void __sanitizer_purge_allocator();
#endif

using namespace db;

namespace {

using dbtest::errorOf;

struct Rs : dbtest::DatabaseFile {
    void SetUp() override
    {
        CreateAndOpen(QStringLiteral(
            "CREATE TABLE RV12 (RV120 Text(14), RV121 Text(10), RV1213 Memo, 付款條件日 Integer, 建檔日 long, 最後交易日 DateTime);"
            "CREATE UNIQUE INDEX RV12IDX ON RV12 (RV120);"));
        const char* rows[][2] = {{"000003", "大同"}, {"000001", "Acer"}, {"000002", "華碩"}, {"A010", "O'Neil"}};
        for (auto& r : rows)
            conn.Execute("INSERT INTO RV12 (RV120, RV121) VALUES (?, ?)", {QString::fromUtf8(r[0]), QString::fromUtf8(r[1])});
    }
    QStringList codes(Recordset rs)
    {
        QStringList out;
        if (rs.RecordCount() == 0)
            return out;
        rs.MoveFirst();
        while (!rs.Eof()) {
            out << rs["RV120"].toString();
            rs.MoveNext();
        }
        return out;
    }
    Recordset open(const char* sql = "Select RV12.* From RV12 Order by RV120")
    {
        Recordset rs;
        rs.Open(QString::fromUtf8(sql), conn, adOpenDynamic, adLockOptimistic);
        return rs;
    }
};

TEST_F(Rs, MovesAndEnds)
{
    Recordset rs = open();
    EXPECT_EQ(rs.RecordCount(), 4);
    EXPECT_FALSE(rs.Bof());
    EXPECT_EQ(rs.AbsolutePosition(), 1);
    rs.MovePrevious();
    EXPECT_TRUE(rs.Bof());
    EXPECT_EQ(errorOf([&] { rs.value(0); }), 3021);
    EXPECT_EQ(errorOf([&] { rs.MovePrevious(); }), 3021);
    rs.MoveLast();
    EXPECT_EQ(rs["rv120"].toString(), "A010");
    rs.Move(-2);
    EXPECT_EQ(rs.AbsolutePosition(), 2);
    rs.Move(5);
    EXPECT_TRUE(rs.Eof());
    EXPECT_EQ(errorOf([&] { rs.MoveNext(); }), 3021);
    EXPECT_EQ(rs.FieldIndex("RV121"), 1);
    EXPECT_EQ(rs.field("rv121").Type(), adVarWChar);
    EXPECT_EQ(rs.field("RV121").DefinedSize(), 10);
    EXPECT_EQ(rs.field("RV1213").Type(), adLongVarWChar);
    EXPECT_EQ(rs.field("付款條件日").Type(), adSmallInt);
    EXPECT_EQ(errorOf([&] { rs.field("nope"); }), 3265);

    Recordset empty = open("Select * From RV12 Where RV120 = 'none'");
    EXPECT_TRUE(empty.Bof() && empty.Eof());
    EXPECT_EQ(errorOf([&] { empty.MoveFirst(); }), 3021);
}

TEST_F(Rs, EditsAreWrittenBackAndReadAgain)
{
    Recordset rs = open();
    rs.Find("RV120 = '000002'");
    rs["RV121"] = "It's";
    rs["付款條件日"] = "";        // empty box into a number column: Null
    rs["建檔日"] = "20261209";
    rs["最後交易日"] = "2026/12/09";
    EXPECT_EQ(rs.EditMode(), adEditInProgress);
    rs.Update();
    Recordset again = conn.ExecuteQuery("Select * From RV12 Where RV121 = ?", {"IT'S"});
    ASSERT_FALSE(again.Eof());
    EXPECT_TRUE(again["付款條件日"].IsNull());
    EXPECT_EQ(again["建檔日"].value(), QVariant(qint64(20261209)));
    EXPECT_EQ(again["最後交易日"].value().toDateTime(), QDateTime(QDate(2026, 12, 9), QTime(0, 0)));
    EXPECT_EQ(errorOf([&] { rs["建檔日"] = "abc"; }), 3421);
    EXPECT_EQ(errorOf([&] { again["RV121"] = "x"; }), 3251);

    rs.AddNew();
    rs["RV120"] = "000009";
    rs.CancelUpdate();
    EXPECT_EQ(rs.RecordCount(), 4);
    EXPECT_EQ(rs["RV120"].toString(), "000002");

    rs.Delete();
    EXPECT_EQ(errorOf([&] { rs.value(0); }), 3021);
    rs.MoveNext();
    EXPECT_EQ(rs["RV120"].toString(), "000003");
    EXPECT_EQ(codes(open()), (QStringList{"000001", "000003", "A010"}));
}

TEST_F(Rs, FailedUpdateKeepsTheBufferAsTyped)
{
    Recordset rs = open();
    rs.AddNew();
    rs["RV120"] = "000001";
    rs["RV121"] = "新的";
    EXPECT_EQ(errorOf([&] { rs.Update(); }), 3022);
    EXPECT_EQ(rs.EditMode(), adEditAdd);
    EXPECT_EQ(rs["RV120"].toString(), "000001");
    EXPECT_EQ(rs["RV121"].toString(), "新的");
    rs["RV121"] = QString(11, QChar(0x9577));  // one character more than Text(10) holds
    EXPECT_EQ(errorOf([&] { rs.Update(); }), 3163);
    EXPECT_EQ(rs["RV121"].toString().size(), 11);
    rs["RV121"] = "新的";
    rs["RV120"] = "000005";
    rs.Update();
    EXPECT_EQ(rs.EditMode(), adEditNone);
    EXPECT_EQ(rs.RecordCount(), 5);
    EXPECT_EQ(rs["RV121"].toString(), "新的");

    rs.MoveFirst();
    rs["RV120"] = "A010";
    EXPECT_EQ(errorOf([&] { rs.MoveNext(); }), 3022);  // a move saves the edit first
    EXPECT_EQ(rs["RV120"].toString(), "A010");
    rs.CancelUpdate();
    EXPECT_EQ(rs["RV120"].toString(), "000001");
}

TEST_F(Rs, IdentityNumbersExistingRowsAndEveryInsertNeverReused)
{
    conn.Execute("ALTER TABLE RV12 ADD COLUMN 總序 Long Identity ;");
    Recordset rs = open("Select RV12.* From RV12");
    QList<qint64> serials;
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext())
        serials << rs["總序"].value().toLongLong();
    EXPECT_EQ(serials, (QList<qint64>{1, 2, 3, 4}));  // in row order
    rs.AddNew();
    rs["RV120"] = "B001";
    rs.Update();
    EXPECT_EQ(rs["總序"].value(), QVariant(qint64(5)));
    rs.Delete();
    conn.Execute("INSERT INTO RV12 (RV120) VALUES ('B002')");
    EXPECT_EQ(conn.ExecuteQuery("Select 總序 From RV12 Where RV120 = 'B002'").value(0), QVariant(qint64(6)));
    EXPECT_EQ(conn.Column("RV12", "總序").identity, true);
    EXPECT_EQ(errorOf([&] { rs.MoveFirst(); rs["總序"] = 99; }), 3164);
    // The next number an Access file kept: none below it is given; a lower seed changes nothing.
    conn.SetIdentitySeed("RV12", "總序", 10);
    conn.SetIdentitySeed("rv12", "總序", 3);
    conn.Execute("INSERT INTO RV12 (RV120) VALUES ('B003')");
    EXPECT_EQ(conn.ExecuteQuery("Select 總序 From RV12 Where RV120 = 'B003'").value(0), QVariant(qint64(10)));
    EXPECT_EQ(errorOf([&] { conn.SetIdentitySeed("RV12", "RV120", 20); }), 3421);
    // Nothing the recordset wrote with blocks a later change of the table.
    rs.MoveFirst();
    rs["RV121"] = "z";
    rs.Update();
    EXPECT_NO_THROW(conn.Execute("ALTER TABLE RV12 DROP COLUMN 建檔日"));
    EXPECT_NO_THROW(conn.Execute("DROP TABLE RV12"));
}

}  // namespace

namespace {

TEST_F(Rs, BookmarksSurviveRequeryAndCrossClones)
{
    Recordset rs = open();
    Recordset list = rs.Clone();
    EXPECT_EQ(list.AbsolutePosition(), 1);
    rs.Find("RV120 = '000003'");
    const Bookmark mark = rs.bookmark();
    conn.Execute("INSERT INTO RV12 (RV120) VALUES ('000000')");
    rs.Requery();
    EXPECT_EQ(rs.RecordCount(), 5);
    EXPECT_EQ(rs["RV120"].toString(), "000000");  // a requery goes to the first row
    rs.setBookmark(mark);
    EXPECT_EQ(rs["RV120"].toString(), "000003");
    list.setBookmark(mark);
    EXPECT_EQ(list["RV121"].toString(), "大同");
    EXPECT_EQ(list.RecordCount(), 5);  // clones share the rows

    // A row the original adds shows in the clone; one the clone deletes leaves the original.
    rs.AddNew();
    rs["RV120"] = "000004";
    rs.Update();
    EXPECT_EQ(list.RecordCount(), 6);
    list.setBookmark(rs.bookmark());
    EXPECT_EQ(list["RV120"].toString(), "000004");
    list.setBookmark(mark);
    list.Delete();
    EXPECT_EQ(rs.RecordCount(), 5);
    EXPECT_EQ(errorOf([&] { rs.setBookmark(mark); }), 3159);

    Recordset handle = rs;  // another handle on the same cursor
    handle.MoveFirst();
    EXPECT_EQ(rs.AbsolutePosition(), 1);
}

TEST_F(Rs, FindInAdoGrammar)
{
    conn.Execute("UPDATE RV12 SET 建檔日 = 20261209, 最後交易日 = #2026/12/09# WHERE RV120 = '000002'");
    Recordset rs = open();
    struct Case {
        const char* criteria;
        const char* expected;  // RV120 found, "" for none
    } cases[] = {
        {"rv120 like '00000*'", "000001"},
        {"RV121 like 'ac%'", "000001"},
        {"RV121 Like  '華*'", "000002"},
        {"RV121 = 'acer'", "000001"},
        {"RV121 = 'O''Neil'", "A010"},
        {"RV121 = #O'Neil#", "A010"},
        {"[RV121] = '大同'", "000003"},
        {"建檔日 = 20261209", "000002"},
        {"建檔日 > 1", "000002"},
        {"最後交易日 = #2026/12/09#", "000002"},
        {"RV120 like 'A?1*'", "A010"},
        {"RV120 = 'none'", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.criteria);
        rs.MoveFirst();
        rs.Find(QString::fromUtf8(c.criteria));
        if (*c.expected)
            EXPECT_EQ(rs["RV120"].toString(), c.expected);
        else
            EXPECT_TRUE(rs.Eof());
    }
    // Skip, direction and start.
    rs.MoveFirst();
    rs.Find("RV120 like '0*'", 1);
    EXPECT_EQ(rs["RV120"].toString(), "000002");
    rs.MoveLast();
    rs.Find("RV120 like '0*'", 0, adSearchBackward);
    EXPECT_EQ(rs["RV120"].toString(), "000003");
    rs.Find("RV120 like 'Z*'", 0, adSearchBackward);
    EXPECT_TRUE(rs.Bof());
    rs.MoveFirst();
    const Bookmark second = (rs.MoveNext(), rs.bookmark());
    rs.MoveLast();
    rs.Find("RV120 like '0*'", 0, adSearchForward, second);
    EXPECT_EQ(rs["RV120"].toString(), "000002");
    EXPECT_EQ(errorOf([&] { rs.Find("RV120 ~ 'x'"); }), 3001);
    EXPECT_EQ(errorOf([&] { rs.Find("nope = 'x'"); }), 3265);
}

TEST_F(Rs, FilterAndSortShapeTheCursorOnly)
{
    Recordset rs = open("Select RV12.* From RV12");
    rs.setFilter("RV120 like '0*' AND (RV121 = 'Acer' OR RV121 = '大同')");
    EXPECT_EQ(codes(rs), (QStringList{"000003", "000001"}));
    rs.setSort("RV120 DESC");
    EXPECT_EQ(codes(rs), (QStringList{"000003", "000001"}));
    rs.setSort("[RV120] ASC");
    EXPECT_EQ(codes(rs), (QStringList{"000001", "000003"}));
    EXPECT_EQ(rs.Clone().RecordCount(), 4);  // a clone has no filter
    rs.setFilter("");
    EXPECT_EQ(codes(rs), (QStringList{"000001", "000002", "000003", "A010"}));
    rs.setSort("RV121");
    EXPECT_EQ(codes(rs).first(), "000001");  // Acer before O'Neil, letter case ignored
}

TEST_F(Rs, InMemoryRecordsets)
{
    Recordset list;
    list.Append("客戶", adVarWChar, 50);
    list.Append("e-mail", adVarWChar, 100);
    list.Append("點數", adInteger);
    list.Open();
    EXPECT_TRUE(list.Bof() && list.Eof());
    const char* names[] = {"大同", "Acer", "華碩"};
    for (const char* n : names) {
        list.AddNew();
        list["客戶"] = QString::fromUtf8(n);
        list["點數"] = "7";
        list.Update();
    }
    EXPECT_EQ(list.RecordCount(), 3);
    EXPECT_EQ(list["點數"].value(), QVariant(qint64(7)));
    Recordset copy = list.Clone();
    copy.MoveFirst();
    copy.Find("客戶 like 'ac%'");
    EXPECT_EQ(copy["客戶"].toString(), "Acer");
    list.setBookmark(copy.bookmark());
    list.Delete();
    list.MoveNext();
    EXPECT_EQ(list["客戶"].toString(), "華碩");
    EXPECT_EQ(copy.RecordCount(), 2);
    list.Delete();
    list.MoveNext();
    EXPECT_TRUE(list.Eof());
}

// A long in-memory list, its rows taken out one at a time from one place as a picker moves them
// across, and put back at its end: every cursor on it keeps the other rows in their order, and
// neither holds an entry per row (the rows are one run, cut where rows left).
TEST_F(Rs, ALongInMemoryListLosesOneRowAtATime)
{
    constexpr int kRows = 20000;
    Recordset list;
    list.Append("n", adInteger);
    list.Open();
    for (int i = 0; i < kRows; ++i) {
        list.AddNew();
        list["n"] = i;
        list.Update();
    }
    Recordset clone = list.Clone();
    const auto held = [](const Recordset& r) { return r.impl()->view.heldEntries(); };
    EXPECT_EQ(held(list), 0u);
    EXPECT_EQ(held(clone), 0u);
    std::vector<int> want(kRows);
    std::iota(want.begin(), want.end(), 0);
    for (int i = 0; i < 3000; ++i) {
        const long position = i < 2000 ? 5000 : 1 + (long(i) * 7919) % long(want.size());
        list.SetAbsolutePosition(position);
        ASSERT_EQ(list["n"].value().toInt(), want[size_t(position - 1)]) << i;
        list.Delete();
        want.erase(want.begin() + position - 1);
        if (i == 1999) {
            EXPECT_EQ(held(list), 0u) << "rows taken from one place leave two runs";
            EXPECT_EQ(held(clone), 0u);
        }
        if (i % 500 == 0) {
            list.AddNew();
            list["n"] = kRows + i;
            list.Update();
            want.push_back(kRows + i);
        }
    }
    ASSERT_EQ(list.RecordCount(), long(want.size()));
    ASSERT_EQ(clone.RecordCount(), long(want.size()));
    std::vector<int> seen;
    for (clone.MoveFirst(); !clone.Eof(); clone.MoveNext())
        seen.push_back(clone["n"].value().toInt());
    EXPECT_EQ(seen, want);
}

TEST_F(Rs, ChangeNotifications)
{
    Recordset rs = open();
    std::vector<RecordsetEvent> seen;
    const int id = rs.Subscribe([&](RecordsetEvent e, int) { seen.push_back(e); });
    rs.MoveNext();
    rs["RV121"] = "x";
    rs.CancelUpdate();
    rs.Requery();
    rs.Unsubscribe(id);
    rs.MoveNext();
    EXPECT_EQ(seen, (std::vector<RecordsetEvent>{RecordsetEvent::Moved, RecordsetEvent::FieldChanged,
                                                  RecordsetEvent::FieldChanged, RecordsetEvent::Reset}));
}

TEST_F(Rs, ForwardOnlyQueriesReadAsTheyGoAndLetGoOfTheFile)
{
    conn.BeginTrans();
    for (int i = 0; i < 3000; ++i)
        conn.Execute("INSERT INTO RV12 (RV120) VALUES (?)", {QStringLiteral("B%1").arg(i, 5, 10, QChar('0'))});
    conn.CommitTrans();

    // A write on the connection while a query is half read: the query still gives the rows it
    // was opened on, and the write (a DROP included) meets no statement left open.
    Recordset q = conn.ExecuteQuery("Select RV120 From RV12 Order By RV120");
    EXPECT_EQ(q.value(0).toString(), "000001");
    q.MoveNext();
    conn.Execute("DELETE FROM RV12 WHERE RV120 LIKE 'B%'");
    conn.Execute("CREATE TABLE Scratch (a Long)");
    conn.Execute("DROP TABLE Scratch");
    long n = 1;
    for (; !q.Eof(); q.MoveNext())
        ++n;
    EXPECT_EQ(n, 3004);
    EXPECT_EQ(conn.ExecuteQuery("Select Count(*) From RV12").value(0).toLongLong(), 4);

    // A query whose rows are all read holds no lock: another connection writes at once.
    Recordset count = conn.ExecuteQuery("Select Count(*) From RV12");
    Recordset first = conn.ExecuteQuery("Select RV120 From RV12 Where RV120 = '000001'");
    Connection other;
    other.Open(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + path);
    EXPECT_EQ(errorOf([&] { other.Execute("INSERT INTO RV12 (RV120) VALUES ('X')"); }), 0);
    EXPECT_EQ(count.value(0).toLongLong(), 4);
    EXPECT_EQ(first.RecordCount(), 1);

    // Sort, filter and clone read the rest first.
    Recordset all = conn.ExecuteQuery("Select RV120 From RV12");
    all.setSort("RV120 DESC");
    EXPECT_EQ(all.RecordCount(), 5);
    all.MoveFirst();
    EXPECT_EQ(all.value(0).toString(), "X");
}

// A list read for a report or labels (a query opened forward-only): the fields asked for, in the
// order asked, from the first row or from a row on, however the statement names its columns.
TEST_F(Rs, AListIsReadByTheFieldsAskedFor)
{
    conn.Execute("CREATE TABLE K (RV120 Text(14), RV121 Text(10))");
    conn.Execute("INSERT INTO K VALUES ('000002', '甲')");
    const QStringList codes = {"000001", "000002", "000003", "A010"};
    const QStringList names = {"Acer", "華碩", "大同", "O'Neil"};
    struct Case {
        const char* sql;
        QStringList fields;
        std::function<QStringList(int)> row;  // what row i reads
    };
    const Case cases[] = {
        {"Select RV12.* From RV12 Order By RV120", {"rv121", "RV120", "沒有", "RV121"},
         [&](int i) { return QStringList{names[i], codes[i], "", names[i]}; }},
        // Two columns of one name (a join): the first is read, as the whole row reads it.
        {"Select RV12.*, K.RV121 From RV12 Left Join K On K.RV120 = RV12.RV120 Order By RV12.RV120", {"RV121", "RV120"},
         [&](int i) { return QStringList{names[i], codes[i]}; }},
        // An expression without a name is read by the name it is given ("Expr1000"), not as that text.
        {"Select RV120, Len(RV121) From RV12 Order By RV120", {"Expr1000", "RV120"},
         [&](int i) { return QStringList{QString::number(names[i].size()), codes[i]}; }},
        {"Select RV120 As [代 `號], RV121 From RV12 Order By RV120", {"RV121", "代 `號"},
         [&](int i) { return QStringList{names[i], codes[i]}; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        for (const long from : {0L, 2L}) {
            const ListSource list(conn.ExecuteQuery(QString::fromUtf8(c.sql)));
            ASSERT_TRUE(list.readsFile());
            const std::unique_ptr<ListReader> reader = list.read(c.fields);
            reader->seek(from);
            QVariantList values;
            std::vector<std::string> read, expected;
            while (reader->next(values)) {
                QStringList texts;
                for (const QVariant& v : values)
                    texts << v.toString();
                read.push_back(texts.join(QLatin1Char('|')).toStdString());
            }
            for (int i = int(from); i < codes.size(); ++i)
                expected.push_back(c.row(int(i)).join(QLatin1Char('|')).toStdString());
            EXPECT_EQ(read, expected) << "from row " << from;
        }
    }
}

TEST_F(Rs, ValuesOfTheRowInOnePass)
{
    Recordset rs = open();
    rs.MoveNext();
    rs["RV121"] = "改";
    const QVariantList values = rs.values();
    ASSERT_EQ(values.size(), rs.FieldCount());
    for (int i = 0; i < rs.FieldCount(); ++i)
        EXPECT_EQ(values[i], rs.value(i)) << i;
    EXPECT_EQ(values[1].toString(), "改");
    rs.CancelUpdate();
}

// A row saved again and again, its values growing and shrinking, keeps every other value of
// it and of its neighbours, in this cursor, a clone and the file.
TEST_F(Rs, ARowSavedOverAndOverKeepsEveryValue)
{
    Recordset rs = open();
    Recordset clone = rs.Clone();
    rs.MoveFirst();
    rs.MoveNext();  // 000002
    const QStringList texts = {"", "短", QString(300, QChar('x')), "中", QString(2000, QChar(0x6587)), "b"};
    for (int i = 0; i < 60; ++i) {
        const QString memo = texts[i % texts.size()];
        const QString name = QString(i % 10 + 1, QChar('n'));
        rs["RV1213"] = memo.isEmpty() ? QVariant() : QVariant(memo);
        rs["RV121"] = name;
        rs["付款條件日"] = qint64(i);
        rs.Update();
        clone.setBookmark(rs.bookmark());
        for (Recordset* c : {&rs, &clone}) {
            EXPECT_EQ((*c)["RV120"].toString(), "000002") << i;
            EXPECT_EQ((*c)["RV121"].toString(), name) << i;
            EXPECT_EQ((*c)["RV1213"].value().toString(), memo) << i;
            EXPECT_EQ((*c)["付款條件日"].value().toLongLong(), i) << i;
        }
    }
    EXPECT_EQ(codes(rs), (QStringList{"000001", "000002", "000003", "A010"}));
    rs.MoveFirst();
    EXPECT_EQ(rs["RV121"].toString(), "Acer");
    rs.MoveLast();
    EXPECT_EQ(rs["RV121"].toString(), "O'Neil");
    Recordset stored = conn.ExecuteQuery(QStringLiteral("Select RV121, 付款條件日 From RV12 Where RV120 = '000002'"));
    EXPECT_EQ(stored.value(0).toString(), QString(10, QChar('n')));
    EXPECT_EQ(stored.value(1).toLongLong(), 59);
}

// Resident memory of the process in bytes.  The address sanitizer holds freed blocks back
// (to catch their later use): they are given back first, as the usual allocator would.
long long residentBytes()
{
#if defined(__SANITIZE_ADDRESS__)
    __sanitizer_purge_allocator();
#endif
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    return QString::fromLatin1(f.readAll()).section(QChar(' '), 1, 1).toLongLong() * 4096;
}

TEST_F(Rs, AClosedLargeRecordsetGivesItsMemoryBack)
{
    const QString memo(1500, QChar('x'));
    conn.BeginTrans();
    for (int i = 0; i < 30000; ++i)
        conn.Execute("INSERT INTO RV12 (RV120, RV1213) VALUES (?, ?)", {QStringLiteral("M%1").arg(i), memo});
    conn.CommitTrans();
    const long long before = residentBytes();
    long long kept = 12LL << 20;
    {
        Recordset rs = open();
        EXPECT_EQ(rs.RecordCount(), 30004);
        while (rs.ReadAhead(5000)) {  // a list this long reads its rows on demand: every one now
        }
        EXPECT_GT(residentBytes() - before, 40LL << 20);
#if defined(__SANITIZE_ADDRESS__)
        kept += (residentBytes() - before) / 8;  // the sanitizer's shadow of memory once used stays
#endif
        rs.Requery();  // fills its own blocks again
        EXPECT_LT(residentBytes() - before, 60LL << 20);
    }
    EXPECT_LT(residentBytes() - before, kept);
}

}  // namespace

// A NUL inside a text never ends it early: bound as a parameter, written by Update (new and
// changed rows), read back, compared by Find and Filter, counted by the Jet functions.
TEST_F(Rs, ANulInsideATextIsKeptWholeEverywhere)
{
    const QString nul = QStringLiteral("a") + QChar(0) + QStringLiteral("b");
    const QString memo = QStringLiteral("第一行") + QChar(0) + QStringLiteral("\r\n第二行");
    conn.Execute("INSERT INTO RV12 (RV120, RV121, RV1213) VALUES (?, ?, ?)", {QStringLiteral("N1"), nul, memo});
    Recordset rs = open();
    rs.AddNew();
    rs["RV120"] = QStringLiteral("N2");
    rs["RV121"] = nul;
    rs.Update();
    rs.MoveFirst();
    rs.Find("RV120 = '000001'");
    rs["RV121"] = nul + QStringLiteral("c");
    rs["RV1213"] = memo;
    rs.Update();
    conn.Execute("UPDATE RV12 SET RV1213 = ? WHERE RV120 = ?", {memo + memo, QStringLiteral("N2")});

    const struct {
        const char* sql;
        QVariant value;
    } reads[] = {
        {"Select RV121 From RV12 Where RV120 = 'N1'", nul},
        {"Select RV1213 From RV12 Where RV120 = 'N1'", memo},
        {"Select RV121 From RV12 Where RV120 = 'N2'", nul},
        {"Select RV1213 From RV12 Where RV120 = 'N2'", memo + memo},
        {"Select RV121 From RV12 Where RV120 = '000001'", nul + QStringLiteral("c")},
        {"Select RV1213 From RV12 Where RV120 = '000001'", memo},
        {"Select Len(RV121) From RV12 Where RV120 = 'N1'", qint64(3)},
        {"Select Length(CAST(RV121 AS BLOB)) From RV12 Where RV120 = 'N2'", qint64(3)},  // the bytes stored
        {"Select Count(*) From RV12 Where RV121 = 'a'", qint64(0)},
    };
    for (const auto& r : reads) {
        SCOPED_TRACE(r.sql);
        Recordset read = conn.ExecuteQuery(QString::fromUtf8(r.sql));
        ASSERT_FALSE(read.Eof());
        EXPECT_EQ(read.value(0), r.value);
    }
    EXPECT_EQ(conn.ExecuteQuery("Select Count(*) From RV12 Where RV121 = ?", {nul}).value(0), QVariant(qint64(2)));
    EXPECT_EQ(conn.ExecuteQuery("Select Count(*) From RV12 Where RV121 = ?", {QStringLiteral("a")}).value(0),
              QVariant(qint64(0)));

    // Find and Filter compare the whole text, the part after the NUL included.
    Recordset again = open();
    again.Find(QStringLiteral("RV121 = '") + nul + QStringLiteral("c'"));
    ASSERT_FALSE(again.Eof());
    EXPECT_EQ(again["RV120"].toString(), QStringLiteral("000001"));
    again.MoveFirst();
    again.Find(QStringLiteral("RV121 = 'a'"));
    EXPECT_TRUE(again.Eof());
    again.setFilter(QStringLiteral("RV121 = '") + nul + QStringLiteral("'"));
    EXPECT_EQ(codes(again), (QStringList{"N1", "N2"}));
    again.setFilter(QStringLiteral("RV121 like '*") + QChar(0) + QStringLiteral("b*'"));
    EXPECT_EQ(codes(again), (QStringList{"000001", "N1", "N2"}));
}
