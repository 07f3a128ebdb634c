// Texts listed in stroke order, as a Traditional-Chinese Windows lists them: digits, Latin
// letters (case ignored), then Han characters by their strokes.  Every way the layer orders a
// list gives that order - a statement's ORDER BY (read whole, sorted by the layer, or read on
// demand down the index), a cursor's Sort, a row placed after a save, DistinctValues - while "="
// and LIKE keep comparing as NOCASE does.
#include "DbTestUtil.h"
#include "platform/db/TextOrder.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QRandomGenerator>
#include <gtest/gtest.h>

using namespace db;

namespace {

// The names in the order wanted, then shuffled into the table.
const char* const kInStrokeOrder[] = {"001", "01", "1", "10", "123", "9", "abc", "ABD", "Lee", "一", "乙", "中興", "王",
                                      "台積電", "吳", "李", "林", "張", "陳", "華碩", "黃", "鼎泰", "謝"};

QStringList Wanted()
{
    QStringList out;
    for (const char* n : kInStrokeOrder)
        out << QString::fromUtf8(n);
    return out;
}

struct StrokeOrder : dbtest::DatabaseFile {
    void SetUp() override
    {
        // N has an index on the name in stroke order (as the start-up upgrade makes them); P has none.
        CreateAndOpen(QStringLiteral("CREATE TABLE N (k Long, name Text(20), code Text(10));"
                                     "CREATE INDEX N_name_Stroke ON N (name COLLATE STROKE);"
                                     "CREATE TABLE P (k Long, name Text(20));"));
        QStringList names = Wanted();
        // A fixed shuffle: the rows go in out of every order tested.
        for (int i = int(names.size()) - 1; i > 0; --i)
            names.swapItemsAt(i, (i * 7 + 3) % (i + 1));
        conn.BeginTrans();
        for (int i = 0; i < names.size(); ++i) {
            conn.Execute("INSERT INTO N (k, name, code) VALUES (?, ?, ?)", {qint64(i), names[i], QStringLiteral("C%1").arg(i)});
            conn.Execute("INSERT INTO P (k, name) VALUES (?, ?)", {qint64(i), names[i]});
        }
        conn.CommitTrans();
    }

    static QStringList Column(Recordset& rs, const QString& field)
    {
        QStringList out;
        for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext())
            out << rs.value(field).toString();
        return out;
    }
    static QStringList Reversed(QStringList l)
    {
        std::reverse(l.begin(), l.end());
        return l;
    }
};

TEST_F(StrokeOrder, EveryWayALayerListIsOrderedGivesStrokeOrder)
{
    struct Case {
        const char* sql;
        CursorType cursor;
        bool descending;
    } cases[] = {
        {"Select name From N Order By name", adOpenForwardOnly, false},        // forward-only, down the index
        {"Select N.* From N Order By N.name", adOpenStatic, false},             // read whole
        {"Select * From P Order By name", adOpenStatic, false},                 // no index: the layer sorts
        {"Select P.k, P.name From P Order By [name] DESC", adOpenStatic, true}, // descending, bracketed
        {"Select * From N Order By name", adOpenDynamic, false},                // on demand (below)
        {"Select a.name From N a, P b Where a.k = b.k Order By a.name", adOpenStatic, false},  // a join, by alias
    };
    ReadPolicy policy;
    policy.onDemandFrom = 5;
    conn.SetReadPolicy(policy);
    for (const Case& c : cases) {
        Recordset rs;
        rs.Open(QString::fromUtf8(c.sql), conn, c.cursor, adLockReadOnly);
        if (c.cursor == adOpenDynamic)
            EXPECT_GT(rs.RowsToRead(), 0) << "read on demand: " << c.sql;
        EXPECT_EQ(Column(rs, QStringLiteral("name")), c.descending ? Reversed(Wanted()) : Wanted()) << c.sql;
    }
    // Statements run through Execute take the order too (an INSERT ... SELECT numbers in it).
    conn.Execute("CREATE TABLE Q (k Long Identity, name Text(20))");
    conn.Execute("INSERT INTO Q (name) SELECT name FROM P ORDER BY name");
    Recordset q = conn.ExecuteQuery("Select name From Q Order By k");
    EXPECT_EQ(Column(q, QStringLiteral("name")), Wanted());
}

TEST_F(StrokeOrder, ACursorsSortDistinctValuesAndAPlacedRowFollowIt)
{
    Recordset rs;
    rs.Open("Select * From P", conn, adOpenStatic, adLockOptimistic);
    rs.setSort(QStringLiteral("name"));
    EXPECT_EQ(Column(rs, QStringLiteral("name")), Wanted());
    rs.setSort(QStringLiteral("name DESC"));
    EXPECT_EQ(Column(rs, QStringLiteral("name")), Reversed(Wanted()));

    // Equal but for case: one value, as "=" and DISTINCT see it.
    conn.Execute("INSERT INTO N (k, name) VALUES (100, 'ABC')");
    Recordset all;
    all.Open("Select * From N Order By name", conn, adOpenStatic, adLockOptimistic);
    QStringList distinct;
    for (const QVariant& v : all.DistinctValues(all.FieldIndex(QStringLiteral("name"))))
        distinct << v.toString();
    EXPECT_EQ(distinct, Wanted());

    // A saved row takes its place in stroke order: 林 (8 strokes) goes before 張 (11).
    all.AddNew();
    all.setValue(QStringLiteral("name"), QStringLiteral("林口"));
    all.Update();
    ASSERT_TRUE(all.PlaceRow());
    const QStringList names = Column(all, QStringLiteral("name"));
    EXPECT_EQ(names.indexOf(QStringLiteral("林口")), names.indexOf(QStringLiteral("林")) + 1);
    EXPECT_EQ(names.indexOf(QStringLiteral("張")), names.indexOf(QStringLiteral("林口")) + 1);
}

TEST_F(StrokeOrder, EqualityLikeAndTheFindsKeepTheirMeaning)
{
    Recordset rs = conn.ExecuteQuery("Select count(*) From N Where name = 'ABC'");
    EXPECT_EQ(rs.value(0).toInt(), 1);  // "abc", case ignored as before
    rs = conn.ExecuteQuery("Select count(*) From N Where name Like 'a%'");
    EXPECT_EQ(rs.value(0).toInt(), 2);
    rs = conn.ExecuteQuery("Select count(*) From N Where name = '王'");
    EXPECT_EQ(rs.value(0).toInt(), 1);
    Recordset list;
    list.Open("Select * From N Order By name", conn, adOpenStatic, adLockReadOnly);
    list.Find(QStringLiteral("name = 'abd'"));
    ASSERT_FALSE(list.Eof());
    EXPECT_EQ(list.value(QStringLiteral("name")).toString(), QStringLiteral("ABD"));
}

TEST(StrokeCompare, AgreesWithNocaseOnEqualityAndIsATotalOrder)
{
    // Random texts from a small alphabet of cased letters, digits, blanks, full-width letters
    // and Han: equal exactly when NOCASE says so, and transitive.
    const QString alphabet = QStringLiteral("aAbB1 9-Ａａ王林張謝一");
    QRandomGenerator gen(7);
    std::vector<QByteArray> texts;
    for (int i = 0; i < 400; ++i) {
        QString s;
        for (int n = int(gen.bounded(4)); n >= 0; --n)
            s += alphabet[int(gen.bounded(alphabet.size()))];
        texts.push_back(s.toUtf8());
    }
    auto cmp = [](const QByteArray& a, const QByteArray& b) {
        return CompareStroke(a.constData(), int(a.size()), b.constData(), int(b.size()));
    };
    for (const QByteArray& a : texts)
        for (const QByteArray& b : texts) {
            const bool nocaseEqual = CompareNocase(a.constData(), int(a.size()), b.constData(), int(b.size())) == 0;
            EXPECT_EQ(cmp(a, b) == 0, nocaseEqual) << a.constData() << " | " << b.constData();
            EXPECT_EQ(cmp(a, b) < 0, cmp(b, a) > 0) << a.constData() << " | " << b.constData();
        }
    std::sort(texts.begin(), texts.end(), [&](const QByteArray& a, const QByteArray& b) { return cmp(a, b) < 0; });
    for (size_t i = 0; i + 2 < texts.size(); ++i)
        EXPECT_LE(cmp(texts[i], texts[i + 2]), 0);
}

}  // namespace

// Another program loads the collation as an SQLite extension - Python's sqlite3 module, which
// exports none of SQLite's symbols, as well as the sqlite3 shell - and can then write to a
// table with a stroke-order index, check the file and list in stroke order.
TEST_F(StrokeOrder, AnotherProgramLoadsTheExtension)
{
    conn.Close();
    const QString extension = QStringLiteral(TESS_STROKE_EXTENSION);
    const QString sql = QStringLiteral("INSERT INTO N (k, name) VALUES (99, '丁');"
                                       "SELECT group_concat(name, ' ') FROM (SELECT name FROM N ORDER BY name COLLATE STROKE);"
                                       "PRAGMA integrity_check;"
                                       "DELETE FROM N WHERE k = 99;");
    QStringList wanted = Wanted();
    wanted.insert(wanted.indexOf(QStringLiteral("中興")), QStringLiteral("丁"));  // two strokes, after 乙
    const QString expected = wanted.join(u' ') + QStringLiteral("\nok\n");
    const struct {
        const char* what;
        QString program;
        QStringList arguments;
    } hosts[] = {
        {"Python's sqlite3 module", QStringLiteral("/usr/bin/python3"),
         {QStringLiteral("-c"),
          QStringLiteral("import sys, sqlite3\n"
                         "c = sqlite3.connect(sys.argv[1], isolation_level=None)\n"
                         "c.enable_load_extension(True)\n"
                         "c.load_extension(sys.argv[2])\n"
                         "for s in sys.argv[3].split(';'):\n"
                         "    for row in c.execute(s):\n"
                         "        print(row[0])\n"),
          path, extension, sql}},
        {"the sqlite3 shell", QStringLiteral("sqlite3"), {QStringLiteral("-cmd"), QStringLiteral(".load ") + extension, path, sql}},
    };
    for (const auto& host : hosts) {
        SCOPED_TRACE(host.what);
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("PYTHONIOENCODING"), QStringLiteral("utf-8"));
        p.setProcessEnvironment(env);
        p.start(host.program, host.arguments);
        ASSERT_TRUE(p.waitForFinished(30000));
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        EXPECT_EQ(QString::fromUtf8(p.readAllStandardOutput()), expected);
    }
}
