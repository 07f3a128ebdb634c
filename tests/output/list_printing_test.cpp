/*
 * Tests the list printing window, whose five tabs each preview one report singleton. Each test
 * fills the database through the fixture, chooses a tab and its options, presses confirm, then
 * reads the preview's laid-out items by control name. A ScriptedResponder stands in for the user
 * at message boxes and save dialogs, and its recorded texts show which checks fired. The report
 * singletons outlive a single test, so the fixture closes every preview afterwards. Today's date
 * is pinned for the whole fixture.
 */
#include "contacts/ContactListRpt.h"
#include "contacts/frm會員生日查詢.h"
#include "contacts/MemberListRpt.h"
#include "core/schema/SchemaCheck.h"
#include "customers/CustomerListRpt.h"
#include "output/CustomPrintMsgFrm.h"
#include "platform/report/Pager.h"
#include "platform/report/ReportWindow.h"
#include "shell/MDIForm1.h"
#include "staff/StaffListRpt.h"
#include "support/CustomerDb.h"
#include "support/Responder.h"
#include "vendors/FactoryListRpt.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QRegularExpression>
#include <QTimer>
#include <QUrl>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QFontMetrics>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTest>
#include <gtest/gtest.h>
#include <cstring>
#include <map>
#include <memory>

using testsupport::ScriptedResponder;

namespace {

// Adds to the customer database fixture the tables the other tabs need, the rows the tests print,
// and helpers to drive the window and read what it printed.
class ListPrinting : public testsupport::CustomerDb {
protected:
    void SetUp() override
    {
        CustomerDb::SetUp();
        CheckFactoryTables();
        CheckMemberTable();
        // The pinned today keeps anything derived from the current date identical from run to run.
        ui::SetToday(QDate(2026, 12, 10));
    }
    void TearDown() override
    {
        // Each report is a process-wide instance, so a preview left open here would still answer
        // window() in the next test.
        客戶資料管理Rpt::Instance().closeWindow();
        廠商報表列印Rpt::Instance().closeWindow();
        員工資料Rpt::Instance().closeWindow();
        個人通訊Rpt::Instance().closeWindow();
        會員資料管理Rpt::Instance().closeWindow();
        // A null date is passed back, clearing the date pinned in SetUp.
        ui::SetToday(QDate());
        CustomerDb::TearDown();
    }

    // Values go in as bound parameters, so the quoted Chinese text needs no escaping.
    void exec(const QString& sql, const QVariantList& params = {}) { gConn.Execute(sql, params); }

    void fill()
    {
        // Codes are inserted out of order (000123 first), so a sorted printout shows the report
        // sorts rather than echoing insertion order.
        for (const auto& [code, name, address] : {std::tuple{"000123", "丙公司", "台北市"},
                                                  std::tuple{"000121", "甲公司", "高雄市"},
                                                  std::tuple{"000122", "乙公司", "台中市"}})
            exec("Insert Into RV12 (RV120, RV121, RV128) Values (?, ?, ?)", {code, name, address});
        exec("Insert Into RV1 (RV10, RV11) Values ('A01', '電子')");
        exec("Insert Into RV1 (RV10, RV11) Values ('A02', '五金')");
        exec("Insert Into RV11 (RV110, RV111, RV112) Values ('A01', 'A01-002', '華新')");
        exec("Insert Into RV11 (RV110, RV111, RV112) Values ('A01', 'A01-001', '台達')");
        // Category A03 has no row in RV1, which gives the vendor tab a vendor whose category is
        // unknown.
        exec("Insert Into RV11 (RV110, RV111, RV112) Values ('A03', 'A03-001', '其他')");
        exec("Insert Into RV17 (RV170, RV171) Values ('01', '業務部')");
        exec("Insert Into RV17 (RV170, RV171) Values ('02', '研發部')");
        // Department 03 has no employees; the employee test uses it to get the empty-result
        // message rather than the unknown-department one.
        exec("Insert Into RV17 (RV170, RV171) Values ('03', '空部門')");
        for (const auto& [dept, no, name] : {std::tuple{"01", "01-001", "王五"}, std::tuple{"01", "01-002", "李四"},
                                             std::tuple{"02", "02-001", "張三"}})
            exec("Insert Into RV17A (RV17A0, RV17A1, RV17A2) Values (?, ?, ?)", {dept, no, name});
        exec("Insert Into RV18 (RV180, RV181) Values ('01', '朋友')");
        exec("Insert Into RV18 (RV180, RV181) Values ('02', '同學')");
        exec("Insert Into RV18A (RV18A1, RV18A2, 類別) Values ('002', '陳一', '朋友')");
        exec("Insert Into RV18A (RV18A1, RV18A2, 類別) Values ('001', '陳二', '朋友')");
        // The contact category 家人 is used here but missing from RV18, so it counts as no such
        // category.
        exec("Insert Into RV18A (RV18A1, RV18A2, 類別) Values ('003', '陳三', '家人')");
        // Points 99, 100, 500 and 501 sit on both sides of the 100 to 500 range, and the
        // month-days 0131 and 1201 fall exactly on the birthday range's ends.
        for (const auto& [no, name, points, monthDay] :
             {std::tuple{"2026120002", "林二", 100, "1201"}, std::tuple{"2026120001", "林一", 500, "0131"},
              std::tuple{"2026120003", "林三", 501, "0615"}, std::tuple{"2026120004", "林四", 99, "1231"}})
            exec("Insert Into 會員管理 (會員編號, 中文姓名, 累積點數, 月日) Values (?, ?, ?, ?)",
                 {no, name, points, monthDay});
    }

    // The values one column of a report's preview shows, in print order.
    static QStringList printed(report::Report& rpt, const QString& control)
    {
        // Items with a negative row are page furniture such as headers, so only detail rows are
        // kept, page after page, in print order.
        QStringList out;
        report::ReportWindow* w = rpt.window();
        // A missing preview is recorded as a failure, and the empty list lets the test go on and
        // report its other mismatches.
        if (!w) {
            ADD_FAILURE() << "no preview of " << rpt.title().toStdString();
            return out;
        }
        for (const report::Page& page : w->document().pages)
            for (const report::Item& it : page.items)
                if (it.row >= 0 && it.control == control)
                    out << it.text;
        return out;
    }

    // Tests number the tabs from 1 and TabStrip1 counts from 0, so choose(w, 1) selects index 0.
    static void choose(CustomPrintMsgFrm& w, int tab) { w.TabStrip1->setCurrentIndex(tab - 1); }
    static void confirm(CustomPrintMsgFrm& w) { w.Command2[CustomPrintMsgFrm::kConfirm]->click(); }
};

}  // namespace

// A fresh database: the window opens without a message, and every tab previews its list with
// headers and no rows.
TEST_F(ListPrinting, FreshDatabaseEveryTabPreviewsAnEmptyList)
{
    CustomPrintMsgFrm w;
    w.show();
    EXPECT_EQ(w.windowTitle(), "客戶資料列印");
    EXPECT_EQ(w.Command2[CustomPrintMsgFrm::kConfirm]->text(), "確定(&Y)");
    EXPECT_EQ(w.Command2[CustomPrintMsgFrm::kClose]->text(), "取消(&C)");
    EXPECT_EQ(w.Combo1->currentText(), "客戶代號");
    EXPECT_EQ(w.DataCombo3->currentText(), "");
    // The array's order matches the tab order, so reports[tab - 1] is the report that tab
    // previews.
    report::Report* reports[] = {&客戶資料管理Rpt::Instance(), &廠商報表列印Rpt::Instance(), &員工資料Rpt::Instance(),
                                 &個人通訊Rpt::Instance(), &會員資料管理Rpt::Instance()};
    for (int tab = 1; tab <= 5; ++tab) {
        SCOPED_TRACE(tab);
        choose(w, tab);
        EXPECT_EQ(w.SelectedTab(), tab);
        confirm(w);
        report::ReportWindow* preview = reports[tab - 1]->window();
        ASSERT_NE(preview, nullptr);
        // Even with no data, a preview lays out exactly one page, which carries the headers and no
        // detail rows.
        EXPECT_EQ(preview->document().pages.size(), 1u);
        EXPECT_EQ(preview->document().pages[0].detailCount(), 0);
    }
}

TEST_F(ListPrinting, CustomerRangeAndSort)
{
    fill();
    CustomPrintMsgFrm w;
    w.show();
    report::Report& rpt = 客戶資料管理Rpt::Instance();
    confirm(w);
    EXPECT_EQ(printed(rpt, "txtRV120"), (QStringList{"000121", "000122", "000123"}));

    // A range with one box empty lists everyone, without a message.
    w.Option5[1]->setChecked(true);
    // Only the lower bound is filled, and a range with one end empty does not filter at all, so
    // all three customers print.
    w.Text1[CustomPrintMsgFrm::kCustomerFrom]->setText("000122");
    confirm(w);
    EXPECT_EQ(printed(rpt, "txtRV120").size(), 3);
    w.Text1[CustomPrintMsgFrm::kCustomerTo]->setText("000123");
    w.Combo1->setCurrentIndex(1);  // 客戶簡稱, in stroke order: 乙 (1 stroke) before 丙 (5)
    confirm(w);
    EXPECT_EQ(printed(rpt, "txtRV120"), (QStringList{"000122", "000123"}));
    // A quote typed in a code box is a value, not part of the statement.
    w.Text1[CustomPrintMsgFrm::kCustomerFrom]->setText("0' OR '1'='1");
    w.Text1[CustomPrintMsgFrm::kCustomerTo]->setText("0");
    confirm(w);
    EXPECT_EQ(printed(rpt, "txtRV120"), QStringList());
}

// The sort box keeps the captions of the language it was opened in; a language switch while it
// is open does not turn the chosen order into none.
namespace {

// The process's resident memory now and at its highest since ResetPeakMemory, in kB.
long MemoryKb(const char* field)
{
    // Lines read like "VmRSS:   12345 kB"; the field name is cut off, the rest is trimmed, and the
    // first token is the number. The result is -1 if the file cannot be opened or the field is
    // absent.
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(qsizetype(std::strlen(field))).trimmed().split(' ').value(0).toLong();
    return -1;
}

bool ResetPeakMemory()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    // Writing 5 to clear_refs resets the process's peak resident size, so VmHWM measures only what
    // happens afterwards. Success means the single byte was written.
    return refs.open(QIODevice::WriteOnly) && refs.write("5") == 1;
}

// Runs statements on the file through the sqlite3 shell, with the list order's collation loaded.
bool RunShell(const QString& path, const QByteArray& sql)
{
    QProcess shell;
    // -bail stops at the first failing statement, and -cmd loads the collation extension before
    // any statement runs, since the list's ordering needs it.
    shell.start(QStringLiteral("sqlite3"), {QStringLiteral("-bail"), QStringLiteral("-cmd"),
                                            QStringLiteral(".load ") + QStringLiteral(TESS_STROKE_EXTENSION), path});
    if (!shell.waitForStarted())
        return false;
    shell.write(sql + "\n.quit\n");
    // Closing the write channel gives the shell end of input after .quit. The wait allows two
    // minutes, since the insert is large.
    shell.closeWriteChannel();
    return shell.waitForFinished(120000) && shell.exitCode() == 0;
}

}  // namespace

// 200,000 customers, and as many members: the preview shows its first page before the list is
// counted, and however far the user goes it keeps a few pages laid out and none of the rows, the
// memory it takes a small part of what holding the list would take (several hundred megabytes).
TEST_F(ListPrinting, ALongListPreviewsAtOnceInBoundedMemory)
{
    const int kRows = 200000;
    // Each recursive CTE generates 200,000 rows inside one transaction. printf('C%06d') gives
    // C000001 to C200000, so code order matches the first and last expected below.
    ASSERT_TRUE(RunShell(path, QByteArray("BEGIN;"
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 200000) "
        "INSERT INTO RV12 (RV120, RV121, 客戶全銜, RV123, RV128, RV129) SELECT printf('C%06d', i), '客戶' || i, "
        "'大同' || i || '股份有限公司', '(02)2592-' || i, '台北市中山北路三段' || i || '號', '台北市民權東路' || i || '號' FROM n;"
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 200000) "
        "INSERT INTO 會員管理 (會員編號, 中文姓名, 英文姓名, 通訊地址, 生日_年, 月日) SELECT printf('M%06d', i), '會員' || i, "
        "'Member ' || i, '台中市西屯區台灣大道' || i || '號', 1970 + i % 40, '0615' FROM n;"
        "COMMIT;")));
    struct Case {
        int tab;
        report::Report* report;
        const char* first;
        const char* last;
    };
    const Case cases[] = {{CustomPrintMsgFrm::Customers, &客戶資料管理Rpt::Instance(), "C000001", "C200000"},
                          {CustomPrintMsgFrm::Members, &會員資料管理Rpt::Instance(), "M000001", "M200000"}};
    CustomPrintMsgFrm w;
    w.show();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first);
        choose(w, c.tab);
        QApplication::processEvents();
        // The tab switch's events are processed before the baseline is read, and the peak is reset
        // just before confirm, so the measured growth covers only building and browsing the
        // preview.
        const long before = MemoryKb("VmRSS:");
        ASSERT_TRUE(ResetPeakMemory());
        confirm(w);
        report::ReportWindow* preview = c.report->window();
        ASSERT_NE(preview, nullptr);
        // Shown before every row was measured.
        EXPECT_EQ(preview->pageCount(), -1);
        EXPECT_EQ(preview->pages().page(0).find("txtRV120", 0)->text, QString::fromUtf8(c.first));
        preview->lastPage();
        const int pages = preview->pageCount();
        // Going to the last page forces the count. More than 200000 / 30 = 6666 pages means fewer
        // than 30 rows fit on each page.
        EXPECT_GT(pages, kRows / 30);
        EXPECT_EQ(preview->currentPage(), pages - 1);
        // find looks up by control name and overall row index, here 199,999, the last row.
        EXPECT_NE(preview->pages().page(pages - 1).find("txtRV120", kRows - 1), nullptr);
        EXPECT_EQ(preview->pages().page(pages - 1).find("txtRV120", kRows - 1)->text, QString::fromUtf8(c.last));
        // Twenty steps back, a jump to the middle and a return to the start make the pager drop
        // and lay out pages again, yet it may hold no more than kPagesKept at once.
        for (int i = 0; i < 20; ++i)
            preview->previousPage();
        preview->showPage(pages / 2);
        preview->firstPage();
        EXPECT_LE(preview->pages().pagesHeld(), report::Pager::kPagesKept);
        const long peak = MemoryKb("VmHWM:");
        // The limit is 120 MB (120 * 1024 kB) of growth in peak resident memory.
        EXPECT_LT(peak - before, 120 * 1024) << before << " kB before, " << peak << " kB at the most";
        // The first case's preview is closed so that the second case's baseline does not include
        // it.
        c.report->closeWindow();
    }
}

TEST_F(ListPrinting, CustomerSortSurvivesALanguageSwitchWithTheWindowOpen)
{
    fill();
    CustomPrintMsgFrm w;
    w.show();
    report::Report& rpt = 客戶資料管理Rpt::Instance();
    // UseLanguage is switched to another value and back around confirm, so the chosen order has to
    // survive the captions changing under it.
    w.Combo1->setCurrentIndex(1);  // 客戶簡稱, in stroke order: 乙 (1 stroke), 丙, 甲 (5)
    UseLanguage(10000);
    confirm(w);
    UseLanguage(0);
    EXPECT_EQ(printed(rpt, "txtRV120"), (QStringList{"000122", "000123", "000121"}));
    // Address order gives the same codes: 台中 (中, 4 strokes) comes before 台北 (北, 5), and both come
    // before 高雄.
    w.Combo1->setCurrentIndex(2);  // 公司地址
    UseLanguage(10000);
    confirm(w);
    UseLanguage(0);
    EXPECT_EQ(printed(rpt, "txtRV120"), (QStringList{"000122", "000123", "000121"}));
}

TEST_F(ListPrinting, VendorCategories)
{
    fill();
    CustomPrintMsgFrm w;
    w.show();
    choose(w, CustomPrintMsgFrm::Vendors);
    廠商報表列印Rpt& rpt = 廠商報表列印Rpt::Instance();
    confirm(w);
    EXPECT_EQ(printed(rpt, "txtRV111"), (QStringList{"A01-001", "A01-002", "A03-001"}));

    // The combo holds the two rows of RV1 and stays disabled until the by-category option is
    // chosen.
    EXPECT_EQ(w.DataCombo3->count(), 2);
    EXPECT_FALSE(w.DataCombo3->isEnabled());
    w.Option2[1]->setChecked(true);
    EXPECT_TRUE(w.DataCombo3->isEnabled());
    // Landscape is set by hand, and the printout comes back portrait, so each print sets the
    // orientation again.
    rpt.setOrientation(report::Orientation::Landscape);
    w.DataCombo3->setEditText("電子");
    confirm(w);
    EXPECT_EQ(printed(rpt, "txtRV111"), (QStringList{"A01-001", "A01-002"}));
    EXPECT_EQ(rpt.orientation(), report::Orientation::Portrait);

    ScriptedResponder r;
    // One OK is queued for each of the two expected messages. 五金 exists but has no vendors, and
    // 不存在 is not a category at all.
    r.answer(ui::Answer::OK).answer(ui::Answer::OK);
    rpt.closeWindow();
    w.DataCombo3->setEditText("五金");
    confirm(w);
    w.DataCombo3->setEditText("不存在");
    confirm(w);
    EXPECT_EQ(r.texts(), (QStringList{"無資料 ", "無此廠商類別"}));
    // The preview was closed first, so a null window here shows that neither failed confirm opened
    // one.
    EXPECT_EQ(rpt.window(), nullptr);
}

TEST_F(ListPrinting, EmployeeDepartmentFollowsTheSortChoice)
{
    fill();
    CustomPrintMsgFrm w;
    w.show();
    choose(w, CustomPrintMsgFrm::Employees);
    員工資料Rpt& rpt = 員工資料Rpt::Instance();
    // Sorting by name (王, 李, 張) happens to give the same codes as sorting by number.
    w.Combo2->setCurrentIndex(2);  // 中文姓名, in stroke order: 王 (4 strokes), 李 (7), 張 (11)
    confirm(w);
    EXPECT_EQ(printed(rpt, "txtRV17A1"), (QStringList{"01-001", "01-002", "02-001"}));

    w.Option3[1]->setChecked(true);
    w.DataCombo4->setEditText("業務部");
    confirm(w);
    EXPECT_EQ(printed(rpt, "txtRV17A1"), (QStringList{"01-001", "01-002"}));
    w.Combo2->setCurrentIndex(1);  // 員工編號
    confirm(w);
    EXPECT_EQ(printed(rpt, "txtRV17A1"), (QStringList{"01-001", "01-002"}));

    ScriptedResponder r;
    r.answer(ui::Answer::OK).answer(ui::Answer::OK);
    // 空部門 exists but has no staff, so it gets the empty-result message; the unknown name gets
    // 無此部門.
    w.DataCombo4->setEditText("空部門");
    confirm(w);
    w.DataCombo4->setEditText("沒有這個");
    confirm(w);
    EXPECT_EQ(r.texts(), (QStringList{"無資料 ", "無此部門"}));
}

TEST_F(ListPrinting, ContactCategoryByName)
{
    fill();
    CustomPrintMsgFrm w;
    w.show();
    choose(w, CustomPrintMsgFrm::Contacts);
    個人通訊Rpt& rpt = 個人通訊Rpt::Instance();
    confirm(w);
    // The rows come out by contact code (001 陳二, 002 陳一, 003 陳三), not in insertion order.
    EXPECT_EQ(printed(rpt, "txtRV18A2"), (QStringList{"陳二", "陳一", "陳三"}));
    // 同 (6 strokes) sorts before 朋 (8), which is why the combo opens on 同學.
    EXPECT_EQ(w.DataCombo2->currentText(), "同學");  // the first name in name order

    w.Option1[1]->setChecked(true);
    w.DataCombo2->setEditText("朋友");
    confirm(w);
    EXPECT_EQ(printed(rpt, "txtRV18A2"), (QStringList{"陳二", "陳一"}));

    ScriptedResponder r;
    r.answer(ui::Answer::OK).answer(ui::Answer::OK);
    w.DataCombo2->setEditText("同學");
    confirm(w);
    w.DataCombo2->setEditText("家人");  // used by a contact, but no such category
    confirm(w);
    EXPECT_EQ(r.texts(), (QStringList{"無資料 ", "無此通訊類別"}));
}

TEST_F(ListPrinting, MemberFilters)
{
    fill();
    CustomPrintMsgFrm w;
    w.show();
    choose(w, CustomPrintMsgFrm::Members);
    會員資料管理Rpt& rpt = 會員資料管理Rpt::Instance();
    confirm(w);
    EXPECT_EQ(printed(rpt, "Text1"), (QStringList{"林一", "林二", "林三", "林四"}));

    ScriptedResponder r;
    r.answer(ui::Answer::OK).answer(ui::Answer::OK);
    rpt.closeWindow();
    // These are radio buttons, so checking Option5[4] below replaces this choice. Each half-filled
    // range gets its own message and opens no preview.
    w.Option5[2]->setChecked(true);
    w.Text1[CustomPrintMsgFrm::kMemberFrom]->setText("2026120001");
    confirm(w);
    w.Option5[4]->setChecked(true);
    w.Text1[CustomPrintMsgFrm::kPointsTo]->setText("500");
    confirm(w);
    EXPECT_EQ(r.texts(), (QStringList{"會員編號輸入不全", "點數區間輸入不完全"}));
    EXPECT_EQ(rpt.window(), nullptr);

    w.Text1[CustomPrintMsgFrm::kPointsFrom]->setText("100");
    w.Combo3->setCurrentIndex(1);  // 會員姓名
    // Points 100 to 500 keep 林二 (100) and 林一 (500) and drop 99 and 501. Sorted by name, 一 comes
    // before 二.
    confirm(w);
    EXPECT_EQ(printed(rpt, "Text1"), (QStringList{"林一", "林二"}));

    w.Option5[2]->setChecked(true);
    w.Text1[CustomPrintMsgFrm::kMemberTo]->setText("2026120003");
    w.Combo3->setCurrentIndex(0);
    confirm(w);
    EXPECT_EQ(printed(rpt, "Text1"), (QStringList{"林一", "林二", "林三"}));

    // A birthday range across the year end lists nobody; within the year both ends count.
    w.Option5[5]->setChecked(true);
    // A range from 12/01 to 01/31 is not wrapped around the year end. The reversed range below
    // includes 0131 and 1201 themselves but not 1231, so 林四 drops out.
    w.DTPicker1[0]->setDate(QDate(2000, 12, 1));
    w.DTPicker1[1]->setDate(QDate(2000, 1, 31));
    confirm(w);
    EXPECT_EQ(printed(rpt, "Text1"), QStringList());
    w.DTPicker1[0]->setDate(QDate(2000, 1, 31));
    w.DTPicker1[1]->setDate(QDate(2000, 12, 1));
    confirm(w);
    EXPECT_EQ(printed(rpt, "Text1"), (QStringList{"林一", "林二", "林三"}));
}

TEST_F(ListPrinting, PointsBoxesTakeDigitsOnlyAndThePickerFillsCodeBoxes)
{
    fill();
    ScriptedResponder r;
    CustomPrintMsgFrm w;
    w.show();
    QApplication::setActiveWindow(&w);
    choose(w, CustomPrintMsgFrm::Members);
    w.Text1[CustomPrintMsgFrm::kPointsFrom]->setFocus();
    // 'a' and ':' are refused, each with one beep; the digits and the dot are kept, giving "5.9".
    QTest::keyClicks(w.Text1[CustomPrintMsgFrm::kPointsFrom], "5a.:9");
    EXPECT_EQ(w.Text1[CustomPrintMsgFrm::kPointsFrom]->text(), "5.9");
    EXPECT_EQ(r.beeps, 2);
    QTest::keyClick(w.Text1[CustomPrintMsgFrm::kPointsFrom], Qt::Key_Backspace);
    EXPECT_EQ(w.Text1[CustomPrintMsgFrm::kPointsFrom]->text(), "5.");

    choose(w, CustomPrintMsgFrm::Customers);
    // The three customer codes are listed in order, so index 1 below is 000122.
    EXPECT_EQ(w.DataCombo1->count(), 3);
    w.Text1[CustomPrintMsgFrm::kCustomerFrom]->setFocus();
    EXPECT_TRUE(w.DataCombo1->isVisible());
    // Focusing a code box moves the one picker combo over it and makes that box CodeTarget.
    EXPECT_EQ(w.DataCombo1->geometry(), w.Text1[CustomPrintMsgFrm::kCustomerFrom]->geometry());
    EXPECT_EQ(w.CodeTarget, w.Text1[CustomPrintMsgFrm::kCustomerFrom]);
    w.DataCombo1->setCurrentIndex(1);
    w.Text1[CustomPrintMsgFrm::kCustomerTo]->setFocus();
    // The combo's choice is written into the box it covered when the focus leaves it, whether it
    // was picked from the list or typed.
    EXPECT_EQ(w.Text1[CustomPrintMsgFrm::kCustomerFrom]->text(), "000122");
    EXPECT_EQ(w.DataCombo1->geometry(), w.Text1[CustomPrintMsgFrm::kCustomerTo]->geometry());
    w.DataCombo1->setEditText("000123");
    w.Command2[CustomPrintMsgFrm::kConfirm]->setFocus();
    EXPECT_EQ(w.Text1[CustomPrintMsgFrm::kCustomerTo]->text(), "000123");
}

// The customer list as a workbook keeps codes such as "000123" as text; cancelling the dialog
// says so.  The member list goes through the report's own export.
TEST_F(ListPrinting, ExportsToExcelAndThroughTheReport)
{
    fill();
    // The name is the date as yyyyMMdd, then the given word, then .xlsx.
    EXPECT_EQ(ExportFileName(QDate(2026, 12, 9), "員工"), "20261209員工.xlsx");
    CustomPrintMsgFrm w;
    w.show();
    w.Option4[1]->setChecked(true);
    const QString book = folder.file("customers.xlsx");
    {
        ScriptedResponder r;
        // The scripted save dialog returns the file path, and OK answers the completion message.
        r.saveFile(book).answer(ui::Answer::OK);
        confirm(w);
        EXPECT_EQ(r.texts(), QStringList{"轉存完畢"});
    }
    ASSERT_TRUE(QFile::exists(book));
    QProcess unzip;
    // unzip -p writes the worksheet's XML to standard output without extracting anything.
    unzip.start("unzip", {"-p", book, "xl/worksheets/sheet1.xml"});
    ASSERT_TRUE(unzip.waitForFinished(10000));
    const QString sheet = QString::fromUtf8(unzip.readAllStandardOutput());
    // An inline string cell shows the code was stored as text, so its leading zeros survive.
    EXPECT_TRUE(sheet.contains("t=\"inlineStr\"><is><t>000123</t>")) << sheet.toStdString();
    EXPECT_TRUE(sheet.contains("丙公司"));
    // Exporting to a workbook opens no preview.
    EXPECT_EQ(客戶資料管理Rpt::Instance().window(), nullptr);
    {
        ScriptedResponder r;
        // An empty file name is how the scripted dialog cancels, and cancelling produces the 使用者放棄
        // message.
        r.saveFile("").answer(ui::Answer::OK);
        confirm(w);
        EXPECT_EQ(r.texts(), QStringList{"使用者放棄"});
    }
    choose(w, CustomPrintMsgFrm::Members);
    const QString pdf = folder.file("members.pdf");
    {
        ScriptedResponder r;
        r.saveFile(pdf);
        confirm(w);
        // The member list's PDF goes through the report's own export, which shows no message at
        // all.
        EXPECT_TRUE(r.messages.empty());
    }
    EXPECT_TRUE(QFile::exists(pdf));
}

namespace {

// Latin words in a text of Qt's own, once its mnemonic ("(&S)", "&") and its key name (after a
// tab) are left out.
QStringList EnglishWords(QString text)
{
    // Example: "複製(&C)\tCtrl+C" keeps "複製" after the tab cut and the mnemonic removal, and so has
    // no English word. A single letter does not count as a word.
    text = text.section(u'\t', 0, 0);
    text.remove(QRegularExpression(QStringLiteral("\\(&.\\)")));
    QStringList out;
    for (const QRegularExpressionMatch& m : QRegularExpression(QStringLiteral("[A-Za-z]{2,}")).globalMatch(text))
        out << m.captured();
    return out;
}

// What Qt's file dialog shows of its own: title, labels, buttons and their tips, list headings,
// its menu, and the places beside the list that are not a folder's own name.
QStringList DialogTexts(QFileDialog* d)
{
    // Only widgets visible within the dialog are read. Actions are all taken, since the menu they
    // belong to is not open while the texts are read.
    QStringList out{d->windowTitle()};
    for (QLabel* l : d->findChildren<QLabel*>())
        if (l->isVisibleTo(d))
            out << l->text();
    for (QAbstractButton* b : d->findChildren<QAbstractButton*>())
        if (b->isVisibleTo(d))
            out << b->text() << b->toolTip();
    for (QHeaderView* h : d->findChildren<QHeaderView*>())
        for (int i = 0; i < h->count(); ++i)
            if (!h->isSectionHidden(i))
                out << h->model()->headerData(i, h->orientation()).toString();
    for (QAction* a : d->findChildren<QAction*>())
        out << a->text();
    for (QListView* places : d->findChildren<QListView*>(QStringLiteral("sidebar")))
        for (int i = 0; i < places->model()->rowCount(); ++i) {
            const QModelIndex index = places->model()->index(i, 0);
            // A sidebar entry that just shows its folder's own name, such as a home folder with a
            // Latin name, is user data rather than a text of Qt's, and is skipped.
            const QString path = index.data(Qt::UserRole + 1).toUrl().toLocalFile();
            const QString name = index.data().toString();
            if (path.isEmpty() || name != QFileInfo(path).fileName())
                out << name;
        }
    // Empty labels and tips would only add noise to the English check.
    out.removeAll(QString());
    return out;
}

// The user as a test script, except that a save dialog is Qt's own: it opens, its texts are
// read, and it is cancelled.
class RealSaveDialog : public ScriptedResponder {
public:
    // Holds one list of texts for each real dialog shown, in the order they opened.
    std::vector<QStringList> dialogs;

    QString onSaveFile(const QString& title, const QString& dir, const QString& filter) override
    {
        // The responder is taken out while the real dialog runs, so GetSaveFileName shows Qt's
        // dialog instead of calling back into this script. The old one is put back afterwards.
        ui::Responder* me = ui::SetResponder(nullptr);
        QTimer poll;
        // GetSaveFileName blocks in the dialog's own event loop, so a 20 ms timer polls for the
        // modal dialog, reads its texts and rejects it. Rejecting returns an empty name, which the
        // window treats as a cancel.
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
                poll.stop();
                dialogs.push_back(DialogTexts(d));
                d->reject();
            }
        });
        poll.start(20);
        const QString chosen = ui::GetSaveFileName(title, dir, filter);
        ui::SetResponder(me);
        return chosen;
    }
};

}  // namespace

// Qt's own windows in the language shown, and switched with it: the Excel and the PDF export
// dialogs and a text box's right-click menu carry no English word.
TEST_F(ListPrinting, ExportDialogsAndTextMenusShowNoEnglish)
{
    fill();
    MDIForm1 main;
    CustomPrintMsgFrm w;
    w.show();
    std::map<QAction*, QStringList> seen;
    // Both languages are run in turn, so the check covers Qt's texts after each switch, not only
    // its startup language.
    for (QAction* language : {main.China_item, main.Taiwan_item}) {
        SCOPED_TRACE(language->text().toStdString());
        language->trigger();
        RealSaveDialog r;
        // The only message expected is the one after the cancelled Excel dialog.
        r.answer(ui::Answer::OK);
        choose(w, CustomPrintMsgFrm::Customers);
        w.Option4[1]->setChecked(true);
        confirm(w);  // Excel
        EXPECT_EQ(r.texts(), QStringList{"使用者放棄"});
        // Print is set back before switching tabs, so that the member tab opens a preview and its
        // PDF export shows the second dialog.
        w.Option4[0]->setChecked(true);
        choose(w, CustomPrintMsgFrm::Members);
        confirm(w);
        ASSERT_TRUE(會員資料管理Rpt::Instance().window());
        會員資料管理Rpt::Instance().window()->exportPdf();  // PDF
        ASSERT_EQ(r.dialogs.size(), 2u);

        QLineEdit box;
        std::unique_ptr<QMenu> menu(box.createStandardContextMenu());
        QStringList menuTexts;
        for (QAction* a : menu->actions())
            if (!a->isSeparator())
                menuTexts << a->text();
        // Requiring at least five entries keeps an empty or failed menu from passing the English
        // check.
        ASSERT_GE(menuTexts.size(), 5);

        QStringList english;
        for (const QStringList& texts : {r.dialogs[0], r.dialogs[1], menuTexts})
            for (const QString& t : texts)
                if (!EnglishWords(t).isEmpty())
                    english << t;
        EXPECT_TRUE(english.isEmpty()) << english.join(u'\n').toStdString();
        seen[language] = r.dialogs[0] + menuTexts;
    }
    // The switch changed Qt's texts: Simplified and Traditional are not the same words.
    EXPECT_NE(seen[main.China_item].join(u'|').toStdString(), seen[main.Taiwan_item].join(u'|').toStdString());
}

// The birthday pickers take typed digits as a date picker does: a click on the month or on the
// day chooses that part, and the digits typed replace it (two digits go on to the day).
TEST_F(ListPrinting, BirthdayPickersTakeTypedDigits)
{
    CustomPrintMsgFrm w;
    w.show();
    QApplication::setActiveWindow(&w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    choose(w, CustomPrintMsgFrm::Members);
    struct Case {
        int picker;
        bool onDay;  // clicked on the day, else on the month
        const char* typed;
        const char* monthDay;
    };
    // Each case starts from 2000-01-01. "315" typed on the month gives 03, then 15 goes on to the
    // day, giving 0315. "0229" is valid because 2000 is a leap year, and "7" typed on the day
    // gives 0107.
    const Case cases[] = {{0, false, "1225", "1225"}, {0, false, "315", "0315"}, {1, true, "29", "0129"},
                          {1, false, "0229", "0229"}, {0, true, "7", "0107"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        QDateEdit* picker = w.DTPicker1[size_t(c.picker)];
        picker->setDate(QDate(2000, 1, 1));
        auto* edit = picker->findChild<QLineEdit*>();
        ASSERT_TRUE(edit);
        const QFontMetrics fm(edit->font());
        // A click 4 pixels plus the width of "0" in lands inside the month digits, and one past
        // "01/0" lands inside the day.
        const int x = 4 + fm.horizontalAdvance(QString::fromLatin1(c.onDay ? "01/0" : "0"));
        QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(x, edit->height() / 2));
        QApplication::processEvents();
        ASSERT_TRUE(picker->hasFocus());
        QTest::keyClicks(picker, QString::fromLatin1(c.typed));
        EXPECT_EQ(picker->date().toString("MMdd"), QString::fromLatin1(c.monthDay));
    }
}

// The list printing window opens centred in the main window's inner area.
TEST_F(ListPrinting, OpensCentredInTheMainWindow)
{
    MDIForm1 main;
    main.resize(1400, 1000);
    main.show();
    main.Item("客戶資料列印_ITEM")->trigger();
    QMdiSubWindow* sub = nullptr;
    for (QMdiSubWindow* s : main.MdiArea->subWindowList())
        if (s->widget() == CustomPrintMsgFrm::Global().data())
            sub = s;
    ASSERT_TRUE(sub);
    const QSize area = main.MdiArea->viewport()->size();
    ASSERT_GE(area.width(), sub->width());
    // The window's expected left is (inner width - window width) / 2; the one pixel of slack
    // allows for halving an odd width.
    EXPECT_NEAR(sub->x(), (area.width() - sub->width()) / 2, 1);
    EXPECT_NEAR(sub->y(), (area.height() - sub->height()) / 2, 1);
    CustomPrintMsgFrm::Global()->close();
    // Closing only posts the deletion; flushing it destroys the global window before the next
    // test.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The main window's menu item and button 6 open the one list printing window; the birthday
// query opens from its menu item.
TEST_F(ListPrinting, MainWindowOpensTheWindows)
{
    MDIForm1 main;
    main.Item("客戶資料列印_ITEM")->trigger();
    QPointer<CustomPrintMsgFrm> first = CustomPrintMsgFrm::Global();
    ASSERT_FALSE(first.isNull());
    // The reports button reuses the window the menu item opened, and exactly one inner window
    // holds it.
    main.Command1[MDIForm1::kReports]->click();
    EXPECT_EQ(CustomPrintMsgFrm::Global(), first);
    int inner = 0;
    for (QMdiSubWindow* s : main.MdiArea->subWindowList())
        inner += s->widget() == first.data();
    EXPECT_EQ(inner, 1);

    main.ShowMemberBirthdayQuery();
    ASSERT_FALSE(frm會員生日查詢::Global().isNull());
    first->close();
    frm會員生日查詢::Global()->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The QPointer turns null only once the widget is deleted, which shows closing the window
    // destroys it.
    EXPECT_TRUE(first.isNull());
}
