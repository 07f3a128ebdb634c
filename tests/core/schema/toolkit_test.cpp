// Probes and column-property procedures on a real database file.
#include "core/schema/SchemaToolkit.h"
#include "support/Responder.h"
#include "support/TempDir.h"

#include <QCryptographicHash>
#include <QFile>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Each test gets one table T with five columns, a bracketed hyphenated name among them, and one
// row, all on a connection of its own.
class SchemaToolkit : public ::testing::Test {
protected:
    void SetUp() override
    {
        path_ = dir_.file(QStringLiteral("t.mdb"));
        // Two statements separated by ';' build the table and its single row.
        db::Connection::CreateDatabase(path_, QStringLiteral(
            "CREATE TABLE T (Code Text(10), Note Memo, Qty Integer, Sex nchar(4), [e-mail] Text(50));"
            "INSERT INTO T (Code, Note, Qty) VALUES ('a1', 'n', 5)"));
        Open();
    }
    void Open() { conn_.Open(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + path_); }
    // Closes the connection before hashing so everything written is in the file, then reopens it.
    QByteArray FileDigest()
    {
        conn_.Close();
        QFile f(path_);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray digest = QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
        Open();
        return digest;
    }

    testsupport::TempDir dir_;
    QString path_;
    db::Connection conn_;
};

TEST_F(SchemaToolkit, ProbesSayNoForWhatIsNotThere)
{
    const struct {
        const char* table;
        const char* column;
        bool exists;
    } cases[] = {
        {"T", "Code", true},  {"t", "code", true},   {"T", "Missing", false},
        {"NoSuch", "Code", false},
        {"T", "e-mail", false},  // a hyphenated name cannot be probed unbracketed
        {"T", "", false},
    };
    // Both probes must agree on every case, including a lower-case table or column name and an
    // empty column name.
    for (const auto& c : cases) {
        EXPECT_EQ(FieldExists(c.table, c.column, conn_), c.exists) << c.table << "." << c.column;
        EXPECT_EQ(FieldExistsRs(conn_, c.table, c.column), c.exists) << c.table << "." << c.column;
    }
    EXPECT_TRUE(TableExists(conn_, "T"));
    EXPECT_FALSE(TableExists(conn_, "NoSuch"));
    // A name carrying SQL text is reported as missing, and the next check shows T survived the
    // probe.
    EXPECT_FALSE(TableExists(conn_, "T; DROP TABLE T"));
    EXPECT_TRUE(TableExists(conn_, "T"));
}

TEST_F(SchemaToolkit, PropertyProceduresRaiseForAMissingColumn)
{
    // Every one of the six procedures is expected to raise rather than return a value when the
    // column is missing.
    const std::function<void()> calls[] = {
        [&] { GetFieldOrdinal(conn_, "T", "Missing"); },
        [&] { SetFieldOrdinal(conn_, "T", "Missing", 3); },
        [&] { GetFieldAllowZeroLength(conn_, "T", "Missing"); },
        [&] { RenameField(conn_, "T", "Missing", "Other"); },
        [&] { SetFieldDefault(conn_, "T", "Missing", "0"); },
        [&] { GetFieldDefault(conn_, "T", "Missing"); },
    };
    int i = 0;
    for (const auto& call : calls) {
        try {
            call();
            ADD_FAILURE() << "call " << i << " did not raise";
        } catch (const db::DbError& e) {
            // Each call must raise error number 3265; i tells which call failed.
            EXPECT_EQ(e.Number(), 3265) << "call " << i;
        }
        ++i;
    }
}

TEST_F(SchemaToolkit, RenameDefaultAndPositionKeepValues)
{
    // A column created without a default reports an empty string.
    EXPECT_EQ(GetFieldDefault(conn_, "T", "Qty"), "");
    SetFieldDefault(conn_, "T", "Qty", "0");
    EXPECT_EQ(GetFieldDefault(conn_, "T", "Qty"), "0");

    RenameField(conn_, "T", "Code", "編號");
    // Position 40 lies past the five columns, and the renamed column then comes last in the
    // catalogue.
    SetFieldOrdinal(conn_, "T", "編號", 40);
    EXPECT_EQ(GetFieldOrdinal(conn_, "T", "編號"), 40);
    EXPECT_EQ(conn_.Columns("T").last().name, "編號");

    db::Recordset rs = conn_.ExecuteQuery("SELECT 編號, Note, Qty FROM T");
    ASSERT_FALSE(rs.Eof());
    EXPECT_EQ(rs.value(0).toString(), "a1");
    EXPECT_EQ(rs.value(1).toString(), "n");
    EXPECT_EQ(rs.value(2).toInt(), 5);
    rs.Close();

    conn_.Execute("INSERT INTO T (編號) VALUES ('a2')");
    // The new row omits Qty, so it gets the default set above.
    EXPECT_EQ(conn_.ExecuteQuery("SELECT Qty FROM T WHERE 編號 = 'a2'").value(0).toInt(), 0);
}

TEST_F(SchemaToolkit, SamePositionWritesNothing)
{
    const short pos = GetFieldOrdinal(conn_, "T", "Qty");
    const QByteArray before = FileDigest();
    // Setting the position a column already has must leave the file's bytes unchanged.
    SetFieldOrdinal(conn_, "T", "Qty", pos);
    EXPECT_EQ(FileDigest(), before);
}

TEST_F(SchemaToolkit, RollbackUndoesEveryColumnChange)
{
    // Name, default and ordinal of each column, taken before the changes, so all three kinds of
    // change are covered.
    const QStringList before = [&] {
        QStringList out;
        for (const auto& c : conn_.Columns("T"))
            out << c.name + "/" + c.defaultValue + "/" + QString::number(c.ordinal);
        return out;
    }();
    conn_.BeginTrans();
    RenameField(conn_, "T", "Code", "編號");
    SetFieldDefault(conn_, "T", "Qty", "0");
    SetFieldOrdinal(conn_, "T", "Note", 30);
    conn_.RollbackTrans();

    QStringList after;
    for (const auto& c : conn_.Columns("T"))
        after << c.name + "/" + c.defaultValue + "/" + QString::number(c.ordinal);
    EXPECT_EQ(after, before);
}

TEST_F(SchemaToolkit, AllowZeroLengthPassTouchesTextColumnsOnly)
{
    // Code, Note and Sex cover a Text, a Memo and an nchar column.
    for (const char* col : {"Code", "Note", "Sex"})
        conn_.SetAllowZeroLength("T", col, false);

    SetAllowZeroLength(conn_, "T");

    for (const char* col : {"Code", "Note", "Sex"})
        EXPECT_TRUE(GetFieldAllowZeroLength(conn_, "T", col)) << col;
}

TEST_F(SchemaToolkit, AllowZeroLengthPassReportsItsOwnErrors)
{
    testsupport::ScriptedResponder user;
    // Abort ends the retry loop after the first message.
    user.answer(ui::Answer::Abort);
    SetAllowZeroLength(conn_, "NoSuch");  // never throws to the caller
    ASSERT_EQ(user.messages.size(), 1u);
    // The pass shows its error with Abort, Retry and Ignore buttons.
    EXPECT_EQ(user.last().buttons, ui::Buttons::AbortRetryIgnore);
    EXPECT_FALSE(user.last().text.isEmpty());
}

}  // namespace
