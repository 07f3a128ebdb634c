/*
 * Tests the fillers that load combo boxes and list widgets from database columns, tables and
 * settings, each on DbFixture's fresh database. A test inserts rows, calls a filler and compares
 * the items, read back through Items, with the expected order. Several also check what the box
 * keeps: its model, current index and typed text. Others check that the wait cursor depth returns
 * to zero, how query errors are reported, and what happens when the box is deleted in mid-fill.
 * StatementSteps counts database steps to show that an indexed column is read by seeks.
 */
#include "Fixture.h"

#include "core/Settings.h"
#include "core/numbering/ListFillers.h"
#include "support/StatementSteps.h"

#include <QComboBox>
#include <QListWidget>
#include <QStringListModel>
#include <QTimer>

namespace {

// Reads item texts in index order, so the check does not depend on which model the box holds.
QStringList Items(const QComboBox& box)
{
    QStringList items;
    for (int i = 0; i < box.count(); ++i)
        items << box.itemText(i);
    return items;
}

QStringList Items(const QListWidget& box)
{
    QStringList items;
    for (int i = 0; i < box.count(); ++i)
        items << box.item(i)->text();
    return items;
}

// Builds a QStringList from UTF-8 literals, keeping expected lists with Chinese text short.
QStringList L(std::initializer_list<const char*> texts)
{
    QStringList list;
    for (const char* t : texts)
        list << QString::fromUtf8(t);
    return list;
}

}  // namespace

using ListFillers = DbFixture;

TEST_F(ListFillers, DistinctValuesAscendingWithoutNullOrEmpty)
{
    // Duplicates, a Null and an empty string go in; only the three distinct non-empty values come
    // out, sorted.
    insertValues(QStringLiteral("RV12"), QStringLiteral("類別"), {"B", "A", "A", QVariant(), "", "C"});
    QComboBox box;
    box.addItem(QStringLiteral("old"));
    // The box starts with an item and no selection; the filler replaces the old item and still
    // chooses nothing.
    box.setCurrentIndex(-1);
    FillDistinctCombo(&box, QStringLiteral("類別"), QStringLiteral("RV12"), gConn);
    EXPECT_EQ(Items(box), L({"A", "B", "C"}));
    EXPECT_EQ(box.currentIndex(), -1);  // nothing chosen for the user
    EXPECT_EQ(box.currentText(), QString());

    QListWidget list;
    // The same filler takes a list widget, which also ends with no current row.
    FillDistinctCombo(&list, QStringLiteral("類別"), QStringLiteral("RV12"), gConn);
    EXPECT_EQ(Items(list), L({"A", "B", "C"}));
    EXPECT_EQ(list.currentRow(), -1);
}

// A column with its lookup index gives its few values by one seek each, not by reading an
// entry per row, and lists them in stroke order (case ignored, as the column compares).
TEST_F(ListFillers, DistinctValuesOfAnIndexedColumnBySeeksInStrokeOrder)
{
    gConn.Execute(QStringLiteral("CREATE INDEX RV12_類別 ON RV12 (類別)"));
    QList<QVariant> values;
    // The five values cycle, so 3000 rows hold 600 of each; "b" and "B" differ only in case and
    // count as one value.
    for (int i = 0; i < 3000; ++i)
        values << QString::fromUtf8(i % 5 == 0 ? "謝" : i % 5 == 1 ? "林" : i % 5 == 2 ? "王" : i % 5 == 3 ? "b" : "B");
    // Null and empty are dropped, and a single "a" adds a value that sorts before "b".
    values << QVariant() << QString() << QStringLiteral("a");
    gConn.BeginTrans();
    insertValues(QStringLiteral("RV12"), QStringLiteral("類別"), values);
    gConn.CommitTrans();
    QComboBox box;
    // Counting starts here, so the inserts above are not counted.
    testsupport::StatementSteps steps(gConn);
    FillDistinctCombo(&box, QStringLiteral("類別"), QStringLiteral("RV12"), gConn);
    // Of "b" and "B" one entry shows, as "b", and the Latin values come before the Chinese ones.
    EXPECT_EQ(Items(box), L({"a", "b", "王", "林", "謝"}));
    EXPECT_LT(steps.steps(), 1000);  // a read of every entry takes 3,000 steps at least
}

TEST_F(ListFillers, ComboBoxesShowAStringListModelAndKeepWhatTheyShowed)
{
    // 100,000 categories would be 100,000 item objects added one by one: the box gets the
    // values as one list, and the user's text and choice stay as they were.
    insertValues(QStringLiteral("RV12"), QStringLiteral("類別"), {"B", "A", "C"});
    QComboBox editable;
    editable.setEditable(true);
    editable.setEditText(QStringLiteral("typed"));
    FillDistinctCombo(&editable, QStringLiteral("類別"), QStringLiteral("RV12"), gConn);
    ASSERT_NE(qobject_cast<QStringListModel*>(editable.model()), nullptr);
    EXPECT_EQ(Items(editable), L({"A", "B", "C"}));
    EXPECT_EQ(editable.currentIndex(), -1);
    // The typed text survives the fill, with no index chosen.
    EXPECT_EQ(editable.currentText(), QStringLiteral("typed"));

    // One unit set: added after what the box holds, the chosen item kept.
    WriteSetting(QStringLiteral("Unit"), QStringLiteral("噸"), QStringLiteral("Unitdata"), 2, gDataPath);
    QComboBox fixed;
    FillDistinctCombo(&fixed, QStringLiteral("類別"), QStringLiteral("RV12"), gConn);
    // Choosing index 1 before loading shows that the added unit leaves the choice where it was.
    fixed.setCurrentIndex(1);
    LoadUnitList(&fixed);
    EXPECT_EQ(Items(fixed), L({"A", "B", "C", "噸"}));
    EXPECT_EQ(fixed.currentIndex(), 1);
    fixed.addItem(QStringLiteral("D"));  // the box still takes items of its own
    EXPECT_EQ(Items(fixed), L({"A", "B", "C", "噸", "D"}));
}

TEST_F(ListFillers, CustomerShortNamesAndDepartments)
{
    QComboBox box;
    // With both tables empty the box stays empty, and any wait cursor taken during the fill is
    // released.
    FillCustomerShortNames(&box);
    FillDeptCombo(&box);
    EXPECT_EQ(box.count(), 0);
    EXPECT_EQ(ui::WaitCursorDepth(), 0);

    // Null and empty names are left out; the rest sort Latin before Chinese, and the quote in
    // O'Brien is kept as data.
    insertValues(QStringLiteral("RV12"), QStringLiteral("RV121"), {"大同", "O'Brien", QVariant(), "", "大華", "Acer"});
    insertValues(QStringLiteral("RV17"), QStringLiteral("RV171"), {"業務部", "", QVariant(), "工務部"});
    FillCustomerShortNames(&box);
    EXPECT_EQ(Items(box), QStringList({QStringLiteral("Acer"), QStringLiteral("O'Brien"), QStringLiteral("大同"),
                                       QStringLiteral("大華")}));
    FillDeptCombo(&box);
    EXPECT_EQ(Items(box), L({"工務部", "業務部"}));
    EXPECT_EQ(box.currentIndex(), -1);
    EXPECT_EQ(ui::WaitCursorDepth(), 0);
}

// A box sized from its contents would measure each of 100,000 values as it is first shown; a
// long list is sized without that, yet the box is as tall as a box of a few values and wide
// enough for its widest value.
TEST_F(ListFillers, ALongListSizesItsBoxAsAShortOneDoes)
{
    const QString widest = QStringLiteral("很長的客戶名稱公司");
    gConn.BeginTrans();
    for (int i = 0; i < 3000; ++i)
        gConn.Execute(QStringLiteral("INSERT INTO RV12 (RV120, RV121) VALUES (?, ?)"),
                      {QStringLiteral("C%1").arg(i), QStringLiteral("客戶%1").arg(i)});
    // One longer name is added with a literal code and a bound name, so the widest value is known.
    gConn.Execute(QStringLiteral("INSERT INTO RV12 (RV120, RV121) VALUES ('W', ?)"), {widest});
    gConn.CommitTrans();
    insertValues(QStringLiteral("RV17"), QStringLiteral("RV171"), {"業務部", "工務部"});
    QComboBox few, many;
    FillDeptCombo(&few);
    FillCustomerShortNames(&many);
    // 3000 generated names plus the widest one.
    ASSERT_EQ(many.count(), 3001);
    // The long list must report the same height as the two-item box and at least the width of the
    // widest text.
    EXPECT_EQ(many.sizeHint().height(), few.sizeHint().height());
    EXPECT_GE(many.sizeHint().width(), many.fontMetrics().horizontalAdvance(widest));
    EXPECT_EQ(Items(many).first(), QStringLiteral("客戶0"));
}

TEST_F(ListFillers, ErrorsRestoreThePointer)
{
    // Dropping both tables makes every filler's query fail.
    gConn.Execute(QStringLiteral("DROP TABLE RV12"));
    gConn.Execute(QStringLiteral("DROP TABLE RV17"));
    QComboBox box;
    testsupport::ScriptedResponder user;
    // One answer is queued per expected message, taken in order.
    user.answer(ui::Answer::Abort).answer(ui::Answer::Ignore).answer(ui::Answer::Abort);

    FillCustomerShortNames(&box);  // Abort
    EXPECT_EQ(ui::WaitCursorDepth(), 0);
    FillCustomerShortNames(&box);  // Ignore: the later steps run without a recordset
    EXPECT_EQ(ui::WaitCursorDepth(), 0);
    // FillDeptCombo shows no message; its DbError reaches the caller, and the cursor is still
    // restored.
    EXPECT_THROW(FillDeptCombo(&box), db::DbError);
    EXPECT_EQ(ui::WaitCursorDepth(), 0);
    FillEmployeesByDept(&box, QString());  // Abort
    EXPECT_EQ(ui::WaitCursorDepth(), 0);

    ASSERT_EQ(user.messages.size(), 3u);
    EXPECT_EQ(user.messages[0].buttons, ui::Buttons::AbortRetryIgnore);
    // The third message, from FillEmployeesByDept, begins with the name of the failing step and a
    // line break.
    EXPECT_TRUE(user.messages[2].text.startsWith(QStringLiteral("狀況在 載入員工清單") + gCrLf));
    EXPECT_EQ(user.messages[2].title, ui::DefaultTitle());
    EXPECT_EQ(user.beeps, 1);
    EXPECT_EQ(box.count(), 0);
}

TEST_F(ListFillers, InvoiceAccounts)
{
    QComboBox box;
    box.addItem(QStringLiteral("old"));
    // With gOutsideTables closed the filler only clears the box.
    FillInvoiceAccountCombo(&box);  // gOutsideTables is closed
    EXPECT_EQ(box.count(), 0);

    insertValues(QStringLiteral("發票帳戶"), QStringLiteral("公司簡稱"), {"乙公司", QVariant(), "", "甲公司"});
    openOutsideTables();
    FillInvoiceAccountCombo(&box);
    EXPECT_EQ(Items(box), L({"乙公司", "甲公司"}));  // text order of the database
}

TEST_F(ListFillers, Units)
{
    QComboBox box;
    FillDistinctCombo(&box, QStringLiteral("類別"), QStringLiteral("RV12"), gConn);
    box.addItem(QStringLiteral("old"));
    // A folder with no unit setting gives the built-in list of nine units, which replaces what the
    // box held.
    LoadUnitList(&box, QStringLiteral("/nowhere/"));
    EXPECT_EQ(Items(box), L({"個", "本", "張", "份", "套", "組", "pcs", "令", "車"}));

    // The blank line between units is dropped.
    WriteSetting(QStringLiteral("Unit"), QStringLiteral(" 打 ") + gCrLf + gCrLf + QStringLiteral("箱 子") + gCrLf +
                                             QStringLiteral("捆"),
                 QStringLiteral("Unitdata"), 2, gDataPath);
    LoadUnitList(&box);
    EXPECT_EQ(Items(box), L({"打 ", "箱 子", "捆"}));  // the whole text is trimmed, not each line

    // One unit is added to what the box holds; the typed text and the current item stay.
    WriteSetting(QStringLiteral("Unit"), QStringLiteral("箱"), QStringLiteral("Unitdata"), 2, gDataPath);
    QComboBox editable;
    editable.setEditable(true);
    editable.setEditText(QStringLiteral("打"));
    LoadUnitList(&editable);
    // The editable box had no items, so it holds only the one unit; the typed text stays and no
    // index is chosen.
    EXPECT_EQ(Items(editable), L({"箱"}));
    EXPECT_EQ(editable.currentIndex(), -1);
    EXPECT_EQ(editable.currentText(), QStringLiteral("打"));
}

TEST_F(ListFillers, EmployeesByDepartment)
{
    // Employees refer to departments by code; one employee has a leave date and another has an
    // empty name.
    insert(QStringLiteral("RV17"), {QStringLiteral("RV170"), QStringLiteral("RV171")},
           {{"1", "印務部"}, {"2", "工務一課"}, {"3", "業務部"}, {"4", "研發部"}, {"5", "O'Dept"}});
    insert(QStringLiteral("RV17A"), {QStringLiteral("RV17A0"), QStringLiteral("RV17A2"), QStringLiteral("rv17a13")},
           {{"1", "印一", QVariant()}, {"2", "工一", ""}, {"2", "工離", "2020/01/01"}, {"3", "業一", QVariant()},
            {"4", "研一", QVariant()}, {"4", "", QVariant()}, {"5", "歐一", QVariant()}});
    struct Case {
        const char* word;
        QStringList names;
    } cases[] = {
        {"", L({"印一", "工一", "業一", "研一", "歐一"})},
        {"工務部", L({"印一", "工一"})},
        {"印務", L({"印一", "工一"})},
        {"業務部", L({"業一"})},
        {" 研發 ", L({"研一"})},
        {"O'", L({"歐一"})},
        {"無此部門", {}},
    };
    for (const auto& c : cases) {
        QComboBox box;
        FillEmployeesByDept(&box, QString::fromUtf8(c.word));
        QStringList names = Items(box);
        // Both lists are sorted, so only membership is compared, not order.
        names.sort();
        QStringList expected = c.names;
        expected.sort();
        EXPECT_EQ(names, expected) << c.word;
        EXPECT_EQ(ui::WaitCursorDepth(), 0);
    }
}

TEST_F(ListFillers, VendorsByCategory)
{
    insert(QStringLiteral("RV1"), {QStringLiteral("RV10"), QStringLiteral("RV11")},
           {{"01", "設計"}, {"02", "印刷"}, {"03", "其他"}});
    // Each vendor row holds a category code, a status and the 印刷 trade flag, where −1 marks the
    // trade.
    insert(QStringLiteral("RV11"),
           {QStringLiteral("RV110"), QStringLiteral("RV111"), QStringLiteral("RV112"), QStringLiteral("廠商狀況"),
            QStringLiteral("印刷")},
           {{"01", "V1", "丙設計", "現用廠商", 0},
            {"02", "V2", "乙印刷", "次常用廠商", 0},
            {"03", "V3", "甲舊廠", "無往來廠商", -1},
            {"03", "V4", "丁其他", "現用廠商", 0}});
    struct Case {
        const char* word;
        const char* onlyActive;
        QStringList names;
    } cases[] = {
        // In stroke order: 乙 (1 stroke), 丁 (2), 丙 (5), 甲 (5).
        {"all", "0", L({"乙印刷", "丁其他", "丙設計", "甲舊廠"})},
        {"all", "1", L({"乙印刷", "丁其他", "丙設計"})},
        {"", "1", L({"乙印刷", "丁其他", "丙設計"})},
        {"印前", "0", L({"丙設計"})},
        {"印刷", "0", L({"乙印刷", "甲舊廠"})},   // by category name or by the trade flag
        {"印刷", "1", L({"乙印刷"})},
        {"糊盒", "1", L({"乙印刷", "丁其他", "丙設計"})},  // no such vendor: every vendor
        {"裝訂", "0", L({"乙印刷", "丁其他", "丙設計", "甲舊廠"})},
        {"不存在", "0", {}},                     // names no trade flag: nothing
        {"x' or 1=1 --", "0", {}},
    };
    for (const auto& c : cases) {
        // The setting decides whether vendors whose status is 無往來廠商 are hidden; "1" hides them.
        WriteSetting(QStringLiteral("不顯示無往來廠商"), QString::fromUtf8(c.onlyActive), QStringLiteral("Pressmont"), 0);
        QComboBox box;
        FillVendorsByCategory(&box, QString::fromUtf8(c.word));
        EXPECT_EQ(Items(box), c.names) << c.word << " " << c.onlyActive;
        EXPECT_EQ(ui::WaitCursorDepth(), 0);
    }
}

TEST_F(ListFillers, BoxClosedWhileYielding)
{
    // Every filler has rows to read, so each gets far enough to yield.
    insertValues(QStringLiteral("RV12"), QStringLiteral("RV121"), {"甲", "乙", "丙"});
    insertValues(QStringLiteral("RV17"), QStringLiteral("RV171"), {"甲", "乙", "丙"});
    insertValues(QStringLiteral("發票帳戶"), QStringLiteral("公司簡稱"), {"甲", "乙", "丙"});
    insert(QStringLiteral("RV11"), {QStringLiteral("RV111"), QStringLiteral("RV112")}, {{"1", "甲"}, {"2", "乙"}});
    insert(QStringLiteral("RV17"), {QStringLiteral("RV170"), QStringLiteral("RV171")}, {{"9", "業務部"}});
    insert(QStringLiteral("RV17A"), {QStringLiteral("RV17A0"), QStringLiteral("RV17A2")}, {{"9", "甲"}, {"9", "乙"}});
    openOutsideTables();

    const std::vector<std::function<void(QComboBox*)>> fillers = {
        [](QComboBox* b) { FillCustomerShortNames(b); },
        [](QComboBox* b) { FillDeptCombo(b); },
        [](QComboBox* b) { FillInvoiceAccountCombo(b); },
        [](QComboBox* b) { FillVendorsByCategory(b, QStringLiteral("all")); },
        [](QComboBox* b) { FillEmployeesByDept(b, QStringLiteral("業務部")); },
    };
    for (std::size_t i = 0; i < fillers.size(); ++i) {
        auto* box = new QComboBox;
        QPointer<QComboBox> watch(box);
        QTimer::singleShot(0, [box] { delete box; });  // the window closes at the first yield
        // The filler must notice that the box is gone and stop without touching it again.
        fillers[i](box);
        // watch is null only if the box was deleted, which shows the timer ran during the fill.
        EXPECT_TRUE(watch.isNull()) << i;
        // The wait cursor is released even when the fill ends early.
        EXPECT_EQ(ui::WaitCursorDepth(), 0) << i;
    }
}
