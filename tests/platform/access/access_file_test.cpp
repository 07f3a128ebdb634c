// Access files from the Windows program read into our own database file: every value compared
// with what mdbtools' own mdb-export reads from the same file, and the layout with what the
// data layer's CREATE TABLE makes.
#include "platform/access/AccessFile.h"
#include "platform/db/Db.h"
#include "support/TempDir.h"

#include <QCryptographicHash>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using testsupport::TempDir;

namespace {

QString fixture(const char* name)
{
    return QStringLiteral(TESS_FIXTURES "/jet/") + QString::fromUtf8(name);
}

// CSV as mdb-export writes it: fields in double quotes may hold commas, line breaks and
// doubled quotes; "\x01" stands for Null.
QList<QStringList> parseCsv(const QString& text)
{
    QList<QStringList> rows;
    QStringList row;
    QString field;
    bool quoted = false, any = false;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c == QLatin1Char('"') && i + 1 < text.size() && text[i + 1] == QLatin1Char('"')) {
                field += c;
                ++i;
            } else if (c == QLatin1Char('"')) {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == QLatin1Char('"')) {
            quoted = any = true;
        } else if (c == QLatin1Char(',')) {
            row << field;
            field.clear();
        } else if (c == QLatin1Char('\n')) {
            row << field;
            rows << row;
            row.clear();
            field.clear();
        } else {
            field += c;
            any = true;
        }
    }
    if (!row.isEmpty() || !field.isEmpty())
        rows << (row << field);
    return rows;
}

QList<QStringList> mdbExport(const QString& file, const QString& table)
{
    QProcess p;
    p.start(QStringLiteral("mdb-export"), {QStringLiteral("-H"), QStringLiteral("-0"), QStringLiteral("\x01"), QStringLiteral("-T"),
                                            QStringLiteral("%Y-%m-%d %H:%M:%S"), QStringLiteral("-D"), QStringLiteral("%Y-%m-%d %H:%M:%S"),
                                            QStringLiteral("-b"), QStringLiteral("hex"), file, table});
    EXPECT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    return parseCsv(QString::fromUtf8(p.readAllStandardOutput()));
}

// One value as mdb-export writes it, for the column's type.
QString asExported(const db::Value& v, const db::ColumnInfo& c)
{
    if (c.adoType == db::adBoolean)
        return v.toLongLong() != 0 ? QStringLiteral("1") : QStringLiteral("0");
    if (v.isNull())
        return QStringLiteral("\x01");
    switch (c.adoType) {
    case db::adCurrency:
        return QString::number(v.toDouble(), 'f', 4);
    case db::adDouble:
    case db::adSingle:
        return QString::number(v.toDouble(), 'g', 17);
    case db::adDate:
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case db::adLongVarBinary:
    case db::adBinary:
        return QString::fromLatin1(v.toByteArray().toHex().toUpper());
    default:
        return v.toString();
    }
}

// mdb-export's text of a number, read back to the same precision as ours.
QString exportedNumber(const QString& text, const db::ColumnInfo& c)
{
    if (text == QStringLiteral("\x01"))
        return text;
    if (c.adoType == db::adCurrency)
        return QString::number(text.toDouble(), 'f', 4);
    if (c.adoType == db::adSingle)
        return QString::number(double(text.toFloat()), 'g', 17);
    if (c.adoType == db::adDouble)
        return QString::number(text.toDouble(), 'g', 17);
    return text;
}

struct Converted {
    TempDir dir;
    QString path;
    db::Connection conn;
    explicit Converted(const QString& source)
    {
        path = dir.file(QStringLiteral("Tessarine.mdb"));
        accessdb::ConvertToDatabase(source, path);
        conn.Open(db::ConnectionText(path));
    }
};

// Every table of the file, value for value, against mdb-export.
void expectSameAsMdbExport(const char* name)
{
    SCOPED_TRACE(name);
    const QString source = fixture(name);
    Converted out(source);
    QProcess tables;
    tables.start(QStringLiteral("mdb-tables"), {QStringLiteral("-1"), source});
    ASSERT_TRUE(tables.waitForFinished(30000));
    const QStringList names = QString::fromUtf8(tables.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    EXPECT_EQ(out.conn.TableNames().size(), names.size());
    for (const QString& table : names) {
        SCOPED_TRACE(table.toStdString());
        const QVector<db::ColumnInfo> cols = out.conn.Columns(table);
        QList<QStringList> theirs = mdbExport(source, table);
        for (QStringList& row : theirs) {
            ASSERT_EQ(row.size(), cols.size());
            for (int i = 0; i < cols.size(); ++i)
                row[i] = exportedNumber(row[i], cols[i]);
        }
        QList<QStringList> ours;
        db::Recordset rs = out.conn.ExecuteQuery(QStringLiteral("SELECT * FROM [%1]").arg(table));
        while (!rs.Eof()) {
            QStringList row;
            for (int i = 0; i < cols.size(); ++i) {
                QString v = asExported(rs.value(i), cols[i]);
                if (v.isEmpty() && cols[i].adoType != db::adBoolean)
                    v = QStringLiteral("\x01");  // mdb-export writes "" as it writes Null
                row << v;
            }
            ours << row;
            rs.MoveNext();
        }
        for (QStringList& row : theirs)
            for (QString& v : row)
                if (v.isEmpty())
                    v = QStringLiteral("\x01");
        std::sort(ours.begin(), ours.end());
        std::sort(theirs.begin(), theirs.end());
        EXPECT_EQ(ours, theirs);
    }
}

TEST(AccessFile, EveryTableReadsAsMdbExportReadsIt)
{
    for (const char* f : {"testV2000.mdb", "testV1997.mdb", "test2V2000.mdb", "delColTestV2000.mdb", "overflowTestV2000.mdb", "indexTestV2000.mdb",
                          "testUnicodeCompV2003.mdb", "fixedNumericTestV2000.mdb", "emptyJet4.mdb"})
        expectSameAsMdbExport(f);
}

TEST(AccessFile, KnowsTheFormatByItsHeader)
{
    EXPECT_EQ(accessdb::KindOf(fixture("testV1997.mdb")), accessdb::FileKind::Jet3);
    EXPECT_EQ(accessdb::KindOf(fixture("testV2000.mdb")), accessdb::FileKind::Jet4);
    EXPECT_EQ(accessdb::KindOf(fixture("emptyJet4.mdb")), accessdb::FileKind::Jet4);
    TempDir dir;
    const QString ours = dir.file(QStringLiteral("ours.mdb"));
    db::Connection::CreateDatabase(ours, QString());
    EXPECT_EQ(accessdb::KindOf(ours), accessdb::FileKind::Other);
    QByteArray head = QByteArray("\x00\x01\x00\x00Standard ACE DB\x00\x02", 21);
    head.append(QByteArray(4096 - head.size(), '\0'));
    const QString ace = dir.file(QStringLiteral("ace.mdb"));
    QFile f(ace);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(head);
    f.close();
    EXPECT_EQ(accessdb::KindOf(ace), accessdb::FileKind::Ace);
    EXPECT_EQ(accessdb::KindOf(dir.file(QStringLiteral("missing.mdb"))), accessdb::FileKind::Other);
}

// The values the fixtures' own notes give, typed as the data layer hands them to a window.
TEST(AccessFile, ValuesKeepTheirTypes)
{
    Converted v2000(fixture("testV2000.mdb"));
    db::Recordset rs = v2000.conn.ExecuteQuery(QStringLiteral("SELECT * FROM Table1 WHERE A = 'abcdefg'"));
    ASSERT_FALSE(rs.Eof());
    EXPECT_EQ(rs.value(QStringLiteral("A")).toString(), QStringLiteral("abcdefg"));
    EXPECT_EQ(rs.value(QStringLiteral("C")).toLongLong(), 2);
    EXPECT_EQ(rs.value(QStringLiteral("D")).toLongLong(), 222);
    EXPECT_EQ(rs.value(QStringLiteral("E")).toLongLong(), 333333333);
    EXPECT_EQ(rs.value(QStringLiteral("F")).toDouble(), 444.555);
    EXPECT_EQ(rs.value(QStringLiteral("G")).toDateTime(), QDateTime(QDate(1974, 9, 21), QTime(0, 0)));
    EXPECT_EQ(rs.value(QStringLiteral("H")).toDouble(), 3.5);
    EXPECT_TRUE(rs.value(QStringLiteral("I")).toBool());

    Converted unicode(fixture("testUnicodeCompV2003.mdb"));
    const auto text = [&](int id) {
        db::Recordset r = unicode.conn.ExecuteQuery(QStringLiteral("SELECT [Unicode] FROM [Table] WHERE ID = ?"), {id});
        return r.Eof() ? QString() : r.value(0).toString();
    };
    EXPECT_EQ(text(5), QStringLiteral("漢字仮名交じり文"));
    EXPECT_EQ(text(3), QStringLiteral("Мир"));
    EXPECT_EQ(text(2), QStringLiteral("ääkkösiä"));

    Converted numeric(fixture("fixedNumericTestV2000.mdb"));
    db::Recordset n = numeric.conn.ExecuteQuery(QStringLiteral("SELECT * FROM test"));
    ASSERT_FALSE(n.Eof());
    EXPECT_EQ(n.value(QStringLiteral("col1")).toString(), QStringLiteral("some data"));
    EXPECT_EQ(n.value(QStringLiteral("col6")).toDouble(), -1.0);
    EXPECT_EQ(n.value(QStringLiteral("col5")).toDouble(), 4.0);
}

// The layout as the program's own CREATE TABLE makes it: Jet types and widths, Required,
// Allow Zero Length, AutoNumber going on after the highest number, the indexes.
TEST(AccessFile, TablesLookToTheDataLayerAsItsOwn)
{
    Converted v2000(fixture("testV2000.mdb"));
    const db::ColumnInfo a = v2000.conn.Column(QStringLiteral("Table1"), QStringLiteral("A"));
    EXPECT_EQ(a.jetType, QStringLiteral("Text"));
    EXPECT_EQ(a.definedSize, 50);
    EXPECT_FALSE(a.allowZeroLength);
    EXPECT_TRUE(a.required) << "a primary key's column";
    EXPECT_EQ(v2000.conn.Column(QStringLiteral("Table1"), QStringLiteral("B")).definedSize, 100);
    EXPECT_TRUE(v2000.conn.Column(QStringLiteral("Table2"), QStringLiteral("column1")).allowZeroLength);
    const QStringList types = [&] {
        QStringList t;
        for (const db::ColumnInfo& c : v2000.conn.Columns(QStringLiteral("Table1")))
            t << c.jetType;
        return t;
    }();
    EXPECT_EQ(types, (QStringList{"Text", "Text", "Byte", "Integer", "Long", "Double", "Date", "Currency", "YesNo"}));
    EXPECT_EQ(v2000.conn.Column(QStringLiteral("Table1"), QStringLiteral("C")).defaultValue, QStringLiteral("0"));
    EXPECT_TRUE(v2000.conn.Column(QStringLiteral("Table3"), QStringLiteral("a")).identity);
    EXPECT_TRUE(v2000.conn.IndexExists(QStringLiteral("PrimaryKey")));
    EXPECT_TRUE(v2000.conn.IndexExists(QStringLiteral("Table2_PrimaryKey"))) << "index names are one set per file here";
    // A primary key refuses a second row with its value, a text key regardless of letter case.
    try {
        v2000.conn.Execute(QStringLiteral("INSERT INTO Table1 (A, B, I) VALUES ('ABCDEFG', 'x', 0)"));
        ADD_FAILURE() << "a duplicate primary key was taken";
    } catch (const db::DbError& e) {
        EXPECT_EQ(e.Number(), 3022);
    }

    Converted unicode(fixture("testUnicodeCompV2003.mdb"));
    const db::ColumnInfo id = unicode.conn.Column(QStringLiteral("Table"), QStringLiteral("ID"));
    EXPECT_TRUE(id.identity);
    EXPECT_EQ(unicode.conn.Column(QStringLiteral("Table"), QStringLiteral("Unicode")).definedSize, 255);
    unicode.conn.Execute(QStringLiteral("INSERT INTO [Table] ([Unicode]) VALUES ('新的')"));
    db::Recordset next = unicode.conn.ExecuteQuery(QStringLiteral("SELECT ID FROM [Table] WHERE [Unicode] = '新的'"));
    ASSERT_FALSE(next.Eof());
    EXPECT_EQ(next.value(0).toLongLong(), 9) << "the AutoNumber goes on after the highest";

    Converted indexes(fixture("indexTestV2000.mdb"));
    EXPECT_TRUE(indexes.conn.IndexExists(QStringLiteral("PrimaryKey")));
    EXPECT_TRUE(indexes.conn.IndexExists(QStringLiteral("Table2_id")));
    EXPECT_TRUE(indexes.conn.IndexExists(QStringLiteral("Table3_PrimaryKey")));
    try {
        indexes.conn.Execute(QStringLiteral("INSERT INTO Table3 (id, data) VALUES (?, 'again')"),
                             {indexes.conn.ExecuteQuery(QStringLiteral("SELECT Max(id) FROM Table3")).value(0)});
        ADD_FAILURE() << "a duplicate primary key was taken";
    } catch (const db::DbError& e) {
        EXPECT_EQ(e.Number(), 3022);
    }
}

constexpr int kPage = 4096;

QByteArray fixtureBytes(const char* name)
{
    QFile f(fixture(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

quint16 u16(const QByteArray& b, qsizetype at)
{
    return quint16(uchar(b[at]) | (uchar(b[at + 1]) << 8));
}

// Marks the column `number` of the row holding `marker` as not Null in the row's null mask.  A
// text column that is Null holds no bytes, so it now reads as a text of length zero: the file
// Access writes for a "" typed into that column.
QByteArray withZeroLengthText(QByteArray file, const QByteArray& marker, int number)
{
    const qsizetype at = file.indexOf(marker);
    if (at < 0)
        return {};
    const qsizetype page = at / kPage * kPage;
    const int rows = u16(file, page + 12);  // Jet 4 data page: row count, then the row starts
    for (int i = 0; i < rows; ++i) {
        const int start = u16(file, page + 14 + 2 * i) & 0x1fff;
        const int end = i == 0 ? kPage : u16(file, page + 14 + 2 * (i - 1)) & 0x1fff;
        if (at < page + start || at >= page + end)
            continue;
        const int columns = u16(file, page + start);
        const qsizetype mask = page + end - (columns + 7) / 8;
        file[mask + number / 8] = char(uchar(file[mask + number / 8]) | (1 << (number % 8)));
        return file;
    }
    return {};
}

// An Access 97 file keeps its text in the code page of the Windows that wrote it: Big5 on a
// Traditional-Chinese Windows.
TEST(AccessFile, Access97TextIsBig5)
{
    QByteArray bytes = fixtureBytes("testV1997.mdb");
    const qsizetype at = bytes.indexOf("abcdefg");
    ASSERT_GT(at, 0);
    bytes.replace(at, 6, QByteArray::fromHex("abc8a4e1a657"));  // 客戶名 in code page 950
    TempDir dir;
    Converted out(dir.write(QStringLiteral("in.mdb"), bytes));
    db::Recordset rs = out.conn.ExecuteQuery(QStringLiteral("SELECT A FROM Table1 WHERE B = 'hijklmnop'"));
    ASSERT_FALSE(rs.Eof());
    EXPECT_EQ(rs.value(0).toString(), QStringLiteral("客戶名g"));
}

// User-defined characters (造字) read as a Traditional-Chinese Windows reads them, in the
// Private Use Area, and the characters after them whole: every lead byte of every user-defined
// row, in texts and in column names.
TEST(AccessFile, Access97UserDefinedCharactersAreThePrivateUseArea)
{
    {
        Converted out(fixture("eudcV1997.mdb"));
        db::Recordset rs = out.conn.ExecuteQuery(QStringLiteral("SELECT A, B FROM Table1 WHERE C = 2"));
        ASSERT_FALSE(rs.Eof());
        EXPECT_EQ(rs.value(0).toString(), QStringLiteral("王\uE03F明g"));
        EXPECT_EQ(rs.value(1).toString(), QStringLiteral("陳\uE312華nop"));
    }
    Converted out(fixture("eudcRowsV1997.mdb"));
    db::Recordset rs = out.conn.ExecuteQuery(QStringLiteral("SELECT A, B FROM Table1 WHERE C = 2"));
    ASSERT_FALSE(rs.Eof());
    EXPECT_EQ(rs.value(0).toString(), QStringLiteral("\uE000\uE310\uE311g"));
    EXPECT_EQ(rs.value(1).toString(), QStringLiteral("\uEEB7\uEEB8\uF6B0\uF6B1p"));
    // Table2's columns 10 to 29: the first and last code of each lead byte, in order.
    db::Recordset columns = out.conn.ExecuteQuery(QStringLiteral("SELECT * FROM Table2"));
    QString names;
    for (int i = 9; i < 29; ++i)
        names += columns.FieldName(i);
    QString expected;
    const auto pua = [](int lead, int trail) {
        const int index = (trail < 0x80 ? trail - 0x40 : trail - 0x62);
        if (lead >= 0xFA)
            return 0xE000 + 157 * (lead - 0xFA) + index;
        if (lead >= 0x8E && lead <= 0xA0)
            return 0xE311 + 157 * (lead - 0x8E) + index;
        if (lead >= 0x81 && lead <= 0x8D)
            return 0xEEB8 + 157 * (lead - 0x81) + index;
        return 0xF6B1 + 157 * (lead - 0xC6) + index - 63;  // C6A1 is the first
    };
    QList<int> leads;
    for (int lead = 0x81; lead <= 0xA0; ++lead)
        leads << lead;
    leads << 0xC6 << 0xC7 << 0xC8 << 0xFA << 0xFB << 0xFC << 0xFD << 0xFE;
    for (int lead : leads) {
        expected += QChar(char16_t(pua(lead, lead == 0xC6 ? 0xA1 : 0x40)));
        expected += QChar(char16_t(pua(lead, 0xFE)));
    }
    EXPECT_EQ(names, expected);
}

// Bytes that are no character of code page 950 are never dropped: the file is refused, naming
// the table, the row, the column and the bytes.
TEST(AccessFile, Access97BytesOfNoCharacterAreRefused)
{
    TempDir dir;
    const QString target = dir.file(QStringLiteral("out.mdb"));
    try {
        accessdb::ConvertToDatabase(fixture("noCharacterV1997.mdb"), target);
        FAIL() << "converted";
    } catch (const accessdb::UnreadableText& e) {
        EXPECT_EQ(e.table, QStringLiteral("Table1"));
        EXPECT_EQ(e.row, 2);
        EXPECT_EQ(e.column, QStringLiteral("B"));
        EXPECT_EQ(e.bytes, QByteArray("\xA3\xC0"));
    }
}

// A text of length zero stays "" and a Null stays Null (mdb-export writes both alike).
TEST(AccessFile, ZeroLengthTextIsNotNull)
{
    TempDir dir;
    const QByteArray patched = withZeroLengthText(fixtureBytes("overflowTestV2000.mdb"), QByteArray("\xff\xferow1col1", 10), 2);
    ASSERT_FALSE(patched.isEmpty());
    Converted out(dir.write(QStringLiteral("in.mdb"), patched));
    db::Recordset rs = out.conn.ExecuteQuery(QStringLiteral("SELECT data3, data4 FROM Table1 WHERE data1 = 'row1col1'"));
    ASSERT_FALSE(rs.Eof());
    EXPECT_FALSE(rs.value(0).isNull());
    EXPECT_EQ(rs.value(0).toString(), QString());
    EXPECT_TRUE(rs.value(1).isNull());
    db::Recordset other = out.conn.ExecuteQuery(QStringLiteral("SELECT data3 FROM Table1 WHERE data1 = 'row7col1'"));
    ASSERT_FALSE(other.Eof());
    EXPECT_TRUE(other.value(0).isNull()) << "another row's Null is kept";
}

// A file libmdb cannot read whole is refused, never read in part; the file itself is not touched.
TEST(AccessFile, DamagedFileIsRefusedUntouched)
{
    QFile original(fixture("testV2000.mdb"));
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    const QByteArray whole = original.readAll();
    const int page = 4096;
    struct Damage {
        const char* what;
        QByteArray bytes;
    };
    QByteArray overwritten = whole;
    for (int p = 2; p < whole.size() / page; ++p)  // every page after the header and the first map
        std::fill(overwritten.begin() + p * page, overwritten.begin() + (p + 1) * page, char(0xA5));
    // The page holding Table1's rows: libmdb passes over a page that is no data page without a word.
    QByteArray rowsLost = whole;
    const qsizetype rowPage = whole.indexOf(QByteArray("\xff\xfe" "abcdefg", 9)) / page * page;
    ASSERT_GT(rowPage, 0);
    std::fill(rowsLost.begin() + rowPage, rowsLost.begin() + rowPage + page, char(0xA5));
    const Damage cases[] = {
        {"a page of rows overwritten", rowsLost},
        {"cut inside a page", whole.left(whole.size() / 2 + 100)},
        {"cut after a page", whole.left(page * 3)},
        {"pages overwritten", overwritten},
        {"only the header", whole.left(page)},
    };
    for (const Damage& d : cases) {
        SCOPED_TRACE(d.what);
        TempDir dir;
        const QString path = dir.file(QStringLiteral("Tessarine.mdb"));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(d.bytes);
        f.close();
        const QString target = dir.file(QStringLiteral("new.mdb"));
        EXPECT_THROW(accessdb::ConvertToDatabase(path, target), accessdb::ReadError);
        QFile back(path);
        ASSERT_TRUE(back.open(QIODevice::ReadOnly));
        EXPECT_EQ(back.readAll(), d.bytes);
    }
}

// Indexes as the table's definition pages declare them, in files written by Access whose
// logical indexes and column lists libmdb pairs wrongly: each key refuses a second row with its
// value (text compared as Jet compares it, letter case ignored), a plain index takes one.
TEST(AccessFile, EveryIndexKeepsItsColumnsAndUniqueness)
{
    const struct {
        const char* file;
        const char* statement;
        bool refused;
    } cases[] = {
        {"testIndexPropertiesV2000.mdb", "INSERT INTO TableUnique1_temp ([row], data) VALUES ('new', 'STUFF')", true},
        {"testIndexPropertiesV2000.mdb", "INSERT INTO TableUnique1_temp ([row], data) VALUES ('ROW3', 'new')", true},
        {"testIndexPropertiesV2000.mdb", "INSERT INTO TableUnique2_temp ([row], data1, data2) VALUES ('new', 'more stuff', 13)", false},
        {"testIndexPropertiesV2000.mdb", "INSERT INTO TableUnique2_temp ([row], data1, data2) VALUES ('new', 'Stuff', 13)", true},
        {"testIndexPropertiesV2000.mdb", "INSERT INTO TableIgnoreNulls2 ([row], data1, data2) VALUES ('row0', 'x', 1)", true},
        {"testIndexPropertiesV2000.mdb", "INSERT INTO TableIgnoreNulls2 ([row], data1, data2) VALUES ('new', 'stuff', 13)", false},
        {"testIndexPropertiesV2000.mdb", "INSERT INTO TableIgnoreNulls1 ([row], data) VALUES ('new', 'stuff')", false},
        {"testIndexPropertiesV2000.mdb", "INSERT INTO TableIgnoreNulls1 ([row], data) VALUES ('Row1', 'x')", true},
        {"test2V2000.mdb", "INSERT INTO MSP_PROJECTS (PROJ_ID, PROJ_NAME) VALUES (2, 'project1')", true},
        {"test2V2000.mdb", "INSERT INTO MSP_PROJECTS (PROJ_ID, PROJ_NAME) VALUES (1, 'Project2')", true},
        {"test2V2000.mdb", "INSERT INTO MSP_PROJECTS (PROJ_ID, PROJ_NAME) VALUES (2, 'Project2')", false},
        {"delColTestV2000.mdb", "INSERT INTO Table1 (id, id2, data) VALUES (0, 2, 'again')", false},
        {"indexTestV2000.mdb", "INSERT INTO Table3 (id, data) VALUES (13, 'again')", true},
        {"indexTestV2000.mdb", "INSERT INTO Table1 (id, otherfk1, otherfk2, data, otherfk3) VALUES (3, 1, 1, 'x', 0)", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.file) + ": " + c.statement);
        Converted out(fixture(c.file));
        int error = 0;
        try {
            out.conn.Execute(QString::fromUtf8(c.statement));
        } catch (const db::DbError& e) {
            error = int(e.Number());
        }
        EXPECT_EQ(error, c.refused ? 3022 : 0);
    }
    Converted deleted(fixture("delColTestV2000.mdb"));
    EXPECT_TRUE(deleted.conn.IndexExists(QStringLiteral("id2"))) << "an index on a column after a deleted one";
}

// The program's own tables get the keys it declares, whatever the file holds: the file's keys on
// them only find rows, and rows that break a declared key refuse the whole conversion, naming
// the table and the value.
TEST(AccessFile, DeclaredKeysStandForTheFilesKeys)
{
    accessdb::ConvertOptions options;
    options.declaredKeys[QStringLiteral("table3")] = {{QStringLiteral("Table3Data"), {QStringLiteral("data")}, true}};
    TempDir dir;
    const QString path = dir.file(QStringLiteral("keys.mdb"));
    accessdb::ConvertToDatabase(fixture("indexTestV2000.mdb"), path, {}, options);
    db::Connection conn;
    conn.Open(db::ConnectionText(path));
    EXPECT_NO_THROW(conn.Execute(QStringLiteral("INSERT INTO Table3 (id, data) VALUES (13, 'new')")))
        << "the file's primary key on id is a plain index now";
    try {
        conn.Execute(QStringLiteral("INSERT INTO Table3 (id, data) VALUES (14, 'BAR10')"));
        ADD_FAILURE() << "the declared key took a second row";
    } catch (const db::DbError& e) {
        EXPECT_EQ(e.Number(), 3022);
    }
    EXPECT_TRUE(conn.IndexExists(QStringLiteral("Table3Data")));
    conn.Close();

    // A key on a column the table lacks is left to the caller's check, which names the column.
    accessdb::ConvertOptions missing;
    missing.declaredKeys[QStringLiteral("table3")] = {{QStringLiteral("Table3Code"), {QStringLiteral("code")}, true}};
    const QString other = dir.file(QStringLiteral("missing.mdb"));
    EXPECT_NO_THROW(accessdb::ConvertToDatabase(fixture("indexTestV2000.mdb"), other, {}, missing));

    const struct {
        const char* file;
        const char* table;
        accessdb::DeclaredKey key;
        QStringList value;
        bool null;
    } conflicts[] = {
        {"indexTestV2000.mdb", "Table1", {QStringLiteral("K"), {QStringLiteral("otherfk1")}, false}, {QStringLiteral("1")}, false},
        {"indexTestV2000.mdb", "Table1", {QStringLiteral("K"), {QStringLiteral("otherfk1"), QStringLiteral("otherfk2")}, false},
         {QStringLiteral("1"), QStringLiteral("11")}, false},
        {"overflowTestV2000.mdb", "Table1", {QStringLiteral("K"), {QStringLiteral("data1")}, true}, {QString()}, true},
    };
    for (const auto& c : conflicts) {
        SCOPED_TRACE(c.file);
        accessdb::ConvertOptions o;
        o.declaredKeys[QString::fromUtf8(c.table).toLower()] = {c.key};
        const QString target = dir.file(QStringLiteral("conflict.mdb"));
        QFile::remove(target);
        try {
            accessdb::ConvertToDatabase(fixture(c.file), target, {}, o);
            ADD_FAILURE() << "rows breaking a declared key were converted";
        } catch (const accessdb::KeyConflict& e) {
            EXPECT_EQ(e.table, QString::fromUtf8(c.table));
            EXPECT_EQ(e.columns, c.key.columns);
            EXPECT_EQ(e.value, c.value);
            EXPECT_EQ(e.null, c.null);
        }
    }
}

// Jet keeps the AutoNumber it gave last in the table's definition: rows deleted at the end of a
// table leave their numbers given, and a new row goes on after them as in Access.
TEST(AccessFile, AutoNumberGoesOnFromTheNumberTheFileKeeps)
{
    QByteArray bytes = fixtureBytes("testUnicodeCompV2003.mdb");
    // Row 8 of Table deleted in its page's row table (flag 0x4000), the table's row count one
    // less and its last AutoNumber 9: rows 8 and 9 were deleted in Access.
    const qsizetype at = bytes.indexOf("0123456789:;<=>?@ABC");
    ASSERT_GT(at, 0);
    const qsizetype page = at / kPage * kPage;
    const int rows = u16(bytes, page + 12);
    bool marked = false;
    for (int i = 0; i < rows && !marked; ++i) {
        const int start = u16(bytes, page + 14 + 2 * i) & 0x1fff;
        const int end = i == 0 ? kPage : u16(bytes, page + 14 + 2 * (i - 1)) & 0x1fff;
        if (at >= page + start && at < page + end) {
            bytes[page + 14 + 2 * i + 1] = char(uchar(bytes[page + 14 + 2 * i + 1]) | 0x40);
            marked = true;
        }
    }
    ASSERT_TRUE(marked);
    const qsizetype tdef = 53 * kPage;  // Table's definition page
    ASSERT_EQ(bytes[tdef], char(0x02));
    ASSERT_EQ(u16(bytes, tdef + 16), 8);  // rows
    ASSERT_EQ(u16(bytes, tdef + 20), 8);  // the AutoNumber given last
    bytes[tdef + 16] = char(7);
    bytes[tdef + 20] = char(9);
    TempDir dir;
    Converted out(dir.write(QStringLiteral("deleted.mdb"), bytes));
    EXPECT_EQ(out.conn.ExecuteQuery(QStringLiteral("SELECT Max(ID) FROM [Table]")).value(0).toLongLong(), 7);
    out.conn.Execute(QStringLiteral("INSERT INTO [Table] ([Unicode]) VALUES ('新的')"));
    EXPECT_EQ(out.conn.ExecuteQuery(QStringLiteral("SELECT ID FROM [Table] WHERE [Unicode] = '新的'")).value(0).toLongLong(), 10);
}

// A GUID (Replication ID) is written from its 16 bytes as Access shows it, with all four hyphens.
TEST(AccessFile, GuidIsWrittenWithItsFourHyphens)
{
    const struct {
        QByteArray bytes;
        QString text;
    } cases[] = {
        {QByteArray::fromHex("78563412341234121234123456789abc"), QStringLiteral("{12345678-1234-1234-1234-123456789ABC}")},
        {QByteArray(16, '\0'), QStringLiteral("{00000000-0000-0000-0000-000000000000}")},
        {QByteArray::fromHex("ffeeddccbbaa99887766554433221100"), QStringLiteral("{CCDDEEFF-AABB-8899-7766-554433221100}")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(accessdb::GuidText(c.bytes), c.text);
}

}  // namespace
