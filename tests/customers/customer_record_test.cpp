// The customer window's record cycle driven as a user drives it: the buttons, the boxes and the
// detail grids, against a real database file in a temporary folder.
#include "core/Globals.h"
#include "core/Settings.h"
#include "core/WindowHelpers.h"
#include "customers/CustomFind.h"
#include "customers/CustomFrom.h"
#include "customers/CustomerDetailGrids.h"
#include "platform/db/Db.h"
#include "platform/ui/Ui.h"
#include "platform/text/VbText.h"
#include "platform/widgets/FlexGrid.h"
#include "support/CustomerDb.h"
#include "support/OtherProgram.h"
#include "support/LayerFaults.h"
#include "support/ListedColumn.h"
#include "support/RefusedSave.h"
#include "support/Responder.h"
#include "support/Utf8.h"

#include <QApplication>
#include <QClipboard>
#include <functional>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabBar>
#include <QTableView>
#include <QItemSelectionModel>
#include <QAbstractItemView>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using testsupport::OtherProgram;
using testsupport::ScriptedResponder;

namespace {

class RecordTest : public testsupport::CustomerDb {
protected:
    void TearDown() override
    {
        w.reset();
        CustomerDb::TearDown();
    }

    static void addCustomer(const QString& code, const QString& name)
    {
        gConn.Execute(QStringLiteral("Insert Into RV12 (RV120, RV121, 客戶全銜, RV123, RV1210, 發票狀況, 建檔日) "
                                     "Values (?, ?, ?, '02-1234', '王', 2, 20261201)"),
                      {code, name, name + K("股份有限公司")});
    }
    static void addDetails(const QString& code)
    {
        gConn.Execute(QStringLiteral("Insert Into RV12A (RV12A0, RV12A1) Values (?, '王大明')"), {code});
        gConn.Execute(QStringLiteral("Insert Into RV12B (RV12B0, 送貨名稱) Values (?, '總倉')"), {code});
    }

    // Opens the window (the first-use message of an empty table answered).
    void open(ScriptedResponder& user, bool emptyTable = false)
    {
        if (emptyTable)
            user.answer(ui::Answer::OK);
        w = std::make_unique<CustomFrom>();
        w->show();
        QApplication::setActiveWindow(w.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    }
    QLineEdit* box(CustomFrom::Box n) const { return w->Line(n); }
    void press(CustomFrom::Button button) { w->Command2[button]->click(); }
    void focus(CustomFrom::Box n)
    {
        w->Text1[size_t(n)]->setFocus(Qt::OtherFocusReason);
        QApplication::processEvents();
    }
    // Types into a box as keys (Chinese arrives as input-method commits).
    void type(QWidget* target, const QString& text)
    {
        for (QChar ch : text) {
            if (ch.unicode() < 128) {
                QTest::keyClicks(target, QString(ch));
            } else {
                QInputMethodEvent ev;
                ev.setCommitString(QString(ch));
                QCoreApplication::sendEvent(target, &ev);
            }
        }
    }
    void fillRequired(const QString& name)
    {
        box(CustomFrom::kShortName)->setText(name);
        box(CustomFrom::kFullName)->setText(name + K("股份有限公司"));
        box(CustomFrom::kTelephone)->setText(QStringLiteral("02-2592-1111"));
        box(CustomFrom::kSalesperson)->setText(K("王小明"));
    }
    // Types one grid row: a click on column 1 of the row, then each cell followed by Enter.
    void typeRow(FlexGrid* grid, QLineEdit* editor, int row, const QStringList& cells)
    {
        grid->setRow(row);
        grid->setCol(1);
        emit grid->cellClicked(row, 1);
        QApplication::processEvents();
        for (const QString& cell : cells) {
            type(editor, cell);
            QTest::keyClick(editor, Qt::Key_Return);
        }
    }
    QString mode() const { return w->EditMode; }

    std::unique_ptr<CustomFrom> w;
};

}  // namespace

// 新增 on an empty table numbers the customer "000001"; 存檔 with blanks lists every missing
// field in one message and stays adding; a six-character short name is refused at its width.
TEST_F(RecordTest, AddNumbersChecksRequiredFieldsAndWidths)
{
    ScriptedResponder user;
    open(user, true);
    EXPECT_FALSE(w->Command2[CustomFrom::kChange]->isEnabled());
    press(CustomFrom::kAdd);
    EXPECT_EQ(mode(), "addnew");
    EXPECT_EQ(box(CustomFrom::kCode)->text(), "000001");
    EXPECT_EQ(box(CustomFrom::kInvoiceStatus)->text(), K("隨貨附發票"));
    EXPECT_EQ(box(CustomFrom::kPaymentTerms)->text(), K("次月結"));
    EXPECT_EQ(box(CustomFrom::kPaymentDays)->text(), "60");
    EXPECT_FALSE(w->Command2[CustomFrom::kAdd]->isVisible());
    EXPECT_TRUE(w->Command2[CustomFrom::kSave]->isVisible());
    EXPECT_TRUE(w->Command2[CustomFrom::kCancel]->isVisible());

    user.answer(ui::Answer::OK);
    press(CustomFrom::kSave);
    EXPECT_EQ(user.last().text, K("客戶簡稱必須輸入\r\n客戶全銜必須輸入\r\n客戶電話必須輸入\r\n負責的業務必須輸入\r\n"));
    EXPECT_EQ(mode(), "addnew");

    focus(CustomFrom::kShortName);
    fillRequired(K("大同電子股份"));  // six Chinese characters, 12 bytes of 10, set by the program
    EXPECT_EQ(box(CustomFrom::kShortName)->text(), K("大同電子股份"));
    user.answer(ui::Answer::OK);
    press(CustomFrom::kSave);
    EXPECT_EQ(user.last().text, K("'欄位資料過長,請不要超過10個字元(一個中文字算2個字元)"));
    EXPECT_EQ(user.last().icon, ui::Icon::Question);
    EXPECT_EQ(user.last().title, K("取消存檔"));
    EXPECT_TRUE(box(CustomFrom::kShortName)->hasFocus());
    EXPECT_EQ(box(CustomFrom::kShortName)->selectedText(), K("大同電子股份"));
    EXPECT_EQ(mode(), "addnew");
    EXPECT_TRUE(rows("Select RV120 From RV12").isEmpty());

    // Typed or committed through the input method, the box takes keys while its text is under
    // its width: a Chinese character at one byte below it goes in, nothing after it.
    box(CustomFrom::kShortName)->clear();
    focus(CustomFrom::kShortName);
    type(box(CustomFrom::kShortName), K("大同電子股份"));
    EXPECT_EQ(box(CustomFrom::kShortName)->text(), K("大同電子股"));
    type(box(CustomFrom::kShortName), "A");
    EXPECT_EQ(box(CustomFrom::kShortName)->text(), K("大同電子股"));
    box(CustomFrom::kShortName)->setText("abcdefghi");
    type(box(CustomFrom::kShortName), K("中文"));
    EXPECT_EQ(box(CustomFrom::kShortName)->text(), K("abcdefghi中"));
    // A paste is not cut: the save names the width instead of storing part of it.
    box(CustomFrom::kShortName)->clear();
    QApplication::clipboard()->setText(K("超長名稱超長名稱"));
    QTest::keySequence(box(CustomFrom::kShortName), QKeySequence::Paste);
    EXPECT_EQ(box(CustomFrom::kShortName)->text(), K("超長名稱超長名稱"));
    user.answer(ui::Answer::OK);
    press(CustomFrom::kSave);
    EXPECT_EQ(user.last().text, K("'欄位資料過長,請不要超過10個字元(一個中文字算2個字元)"));
    EXPECT_EQ(box(CustomFrom::kShortName)->selectedText(), K("超長名稱超長名稱"));
    EXPECT_EQ(mode(), "addnew");
    EXPECT_TRUE(rows("Select RV120 From RV12").isEmpty());

    // With automatic numbering switched off the code box starts empty.
    user.answer(ui::Answer::Yes);
    press(CustomFrom::kCancel);
    WriteSetting(QStringLiteral("CustomAutoNO"), QStringLiteral("1"), QStringLiteral("Tessarine"), 0);
    press(CustomFrom::kAdd);
    EXPECT_EQ(box(CustomFrom::kCode)->text(), "");
}

// A new customer saved with two contacts and a delivery row: one row each in the tables, all
// with the trimmed code; the window browses the saved customer with the stored keys.
TEST_F(RecordTest, SaveWritesTheCustomerWithContactsAndDeliveries)
{
    ScriptedResponder user;
    open(user, true);
    press(CustomFrom::kAdd);
    box(CustomFrom::kCode)->setText(QStringLiteral(" c01 "));
    focus(CustomFrom::kShortName);
    EXPECT_EQ(box(CustomFrom::kCode)->text(), "C01");  // upper-cased and trimmed on leaving
    fillRequired(K("大同"));
    box(CustomFrom::kClosingDay)->setText("25");
    const size_t shown = user.messages.size();

    CustomerDetailGrids* g = w->Grids;
    w->TabStrip2->setCurrentIndex(1);
    typeRow(g->ManGrid(), g->ManGridTxt(), 1, {K("王大明"), K("先生"), K("經理"), "101", "0912345678", "w@x.com.tw", "wang"});
    typeRow(g->ManGrid(), g->ManGridTxt(), 2, {K("林淑芬")});
    w->TabStrip2->setCurrentIndex(2);
    typeRow(g->DeliveGrid(), g->EditGridTXT(), 1, {K("大同總倉"), K("陳"), "02-1", "02-2", K("台北市中山北路")});
    w->TabStrip2->setCurrentIndex(0);

    press(CustomFrom::kSave);
    EXPECT_EQ(user.messages.size(), shown) << user.texts().join(" / ").toStdString();
    EXPECT_EQ(mode(), "");
    const QString today = QString::number(vb::DateNumber(ui::Today()));
    EXPECT_EQ(rows("Select RV120, RV121, 發票狀況, RV1212, 建檔日, 修改者, 修改日期 From RV12"),
              QStringList{K("C01|大同|1|25|") + today + "||"});
    EXPECT_EQ(rows("Select RV12A0, RV12A1, 稱謂, RV12A2, RV12A3, RV12A5, RV12A6, RV12A4 From RV12A Order By 序號"),
              (QStringList{K("C01|王大明|先生|經理|101|0912345678|w@x.com.tw|wang"), K("C01|林淑芬||||||")}));
    EXPECT_EQ(rows("Select RV12B0, 送貨名稱, RV12B2, RV12B3, RV12B4, RV12B5 From RV12B"),
              QStringList{K("C01|大同總倉|陳|02-1|02-2|台北市中山北路")});
    EXPECT_EQ(box(CustomFrom::kCode)->text(), "C01");
    EXPECT_EQ(g->ManRowCount(), 2);
    EXPECT_FALSE(g->ManRowData().Key(1).isEmpty());
    EXPECT_EQ(g->DeliveRowCount(), 1);
    EXPECT_EQ(w->CustomerListRs.RecordCount(), 1);
    EXPECT_TRUE(w->Command2[CustomFrom::kChange]->isVisible());
    EXPECT_FALSE(w->Command2[CustomFrom::kSave]->isVisible());
}

// Leaving a box checks it and keeps the focus there: closing day, tax number, duplicate code.
// A click on 放棄 still works while a box holds a refused value.
TEST_F(RecordTest, LeaveChecksReturnTheFocusAndCancelStillWorks)
{
    addCustomer("000001", K("大同"));
    ScriptedResponder user;
    open(user);
    press(CustomFrom::kAdd);
    EXPECT_EQ(box(CustomFrom::kCode)->text(), "000002");

    const struct {
        CustomFrom::Box box;
        QString text;
        QString message;  // "" = accepted
    } cases[] = {
        {CustomFrom::kClosingDay, "32", K("請輸入 1- 31 的數字")},
        {CustomFrom::kClosingDay, "0.5", K("請輸入 1- 31 的數字")},
        {CustomFrom::kClosingDay, "31", ""},
        {CustomFrom::kClosingDay, "", ""},
        {CustomFrom::kCode, "000001", K("編號重複000001")},
        {CustomFrom::kCode, "000002", ""},
    };
    for (const auto& c : cases) {
        focus(c.box);
        box(c.box)->setText(c.text);
        const size_t before = user.messages.size();
        if (!c.message.isEmpty())
            user.answer(ui::Answer::OK);
        focus(c.box == CustomFrom::kClosingDay ? CustomFrom::kGrade : CustomFrom::kPostcode);
        if (c.message.isEmpty()) {
            EXPECT_EQ(user.messages.size(), before) << c.text.toStdString();
            EXPECT_FALSE(box(c.box)->hasFocus());
        } else {
            ASSERT_EQ(user.messages.size(), before + 1) << c.text.toStdString();
            EXPECT_EQ(user.last().text, c.message);
            EXPECT_TRUE(box(c.box)->hasFocus()) << c.text.toStdString();
        }
        QApplication::processEvents();
    }
    // A wrong tax number is shown with the validator's reason.
    focus(CustomFrom::kTaxNumber);
    box(CustomFrom::kTaxNumber)->setText("12345678");
    user.answer(ui::Answer::OK);
    focus(CustomFrom::kCompanyAddress);
    EXPECT_TRUE(box(CustomFrom::kTaxNumber)->hasFocus());
    box(CustomFrom::kTaxNumber)->setText("04595257");
    focus(CustomFrom::kCompanyAddress);
    EXPECT_TRUE(box(CustomFrom::kCompanyAddress)->hasFocus());

    focus(CustomFrom::kClosingDay);
    box(CustomFrom::kClosingDay)->setText("40");
    const size_t before = user.messages.size();
    user.answer(ui::Answer::Yes);  // 放棄編輯 ?
    QTest::mouseClick(w->Command2[CustomFrom::kCancel], Qt::LeftButton);
    EXPECT_EQ(user.messages.size(), before + 1);
    EXPECT_EQ(user.last().text, K("放棄編輯 ?"));
    EXPECT_EQ(mode(), "");
    EXPECT_EQ(box(CustomFrom::kCode)->text(), "000001");
    EXPECT_EQ(rows("Select RV120 From RV12"), QStringList{"000001"});
}

// 修改, change, 放棄: No keeps what was typed, Yes shows the stored values again; the detail grids
// are read again and a removed row comes back.
TEST_F(RecordTest, CancelAfterChangeRestoresTheStoredValues)
{
    addCustomer("000001", K("大同"));
    addDetails("000001");
    ScriptedResponder user;
    open(user);
    EXPECT_EQ(box(CustomFrom::kInvoiceStatus)->text(), K("月結開發票"));
    press(CustomFrom::kChange);
    EXPECT_EQ(mode(), "change");
    EXPECT_EQ(w->Label2[3]->text(), vb::Format(ui::Now(), "YYYYMMDD"));
    box(CustomFrom::kShortName)->setText(K("中華"));
    box(CustomFrom::kInvoiceStatus)->setText(K("不開發票"));
    w->TabStrip2->setCurrentIndex(1);
    w->Grids->ManGrid()->setRow(1);
    user.answer(ui::Answer::Yes);  // 確定刪除 … 這一行?
    press(CustomFrom::kDeleteRow);
    EXPECT_EQ(w->Grids->ManRowCount(), 0);

    user.answer(ui::Answer::No);
    press(CustomFrom::kCancel);
    EXPECT_EQ(user.last().text, K("放棄編輯 ?"));
    EXPECT_EQ(mode(), "change");
    EXPECT_EQ(box(CustomFrom::kShortName)->text(), K("中華"));

    user.answer(ui::Answer::Yes);
    press(CustomFrom::kCancel);
    EXPECT_EQ(mode(), "");
    EXPECT_EQ(box(CustomFrom::kShortName)->text(), K("大同"));
    EXPECT_EQ(box(CustomFrom::kInvoiceStatus)->text(), K("月結開發票"));
    EXPECT_EQ(w->Label2[3]->text(), "");
    EXPECT_EQ(w->Grids->ManRowCount(), 1);
    EXPECT_EQ(w->Grids->ManDeletedRowKeys().Count(), 0);
    EXPECT_EQ(rows("Select RV121 From RV12"), QStringList{K("大同")});
    EXPECT_EQ(rows("Select RV12A1 From RV12A"), QStringList{K("王大明")});
}

// Another computer on the shared data folder changes the customer and its contacts while this
// window shows it: 修改 starts from what is stored now, and a customer deleted there is not
// edited at all.
TEST_F(RecordTest, ChangeStartsFromWhatAnotherComputerSaved)
{
    addCustomer("000001", K("華碩"));
    addCustomer("000002", K("中華"));
    addDetails("000001");
    ScriptedResponder user;
    open(user);
    ASSERT_EQ(box(CustomFrom::kCode)->text(), "000001");
    auto other = [&](const QString& sql) {
        QProcess shell;
        shell.start(QStringLiteral("sqlite3"), {QStringLiteral("-cmd"), QStringLiteral(".load " TESS_STROKE_EXTENSION), path, sql});
        ASSERT_TRUE(shell.waitForFinished(10000));
        ASSERT_EQ(shell.exitCode(), 0) << shell.readAllStandardError().toStdString();
    };
    other(K("UPDATE RV12 SET RV121 = '華碩電子' WHERE RV120 = '000001';"
            "UPDATE RV12A SET RV12A1 = '林淑芬' WHERE RV12A0 = '000001';"));
    press(CustomFrom::kChange);
    EXPECT_EQ(mode(), "change");
    EXPECT_EQ(box(CustomFrom::kShortName)->text(), K("華碩電子"));
    ASSERT_EQ(w->Grids->ManRowCount(), 1);
    EXPECT_EQ(w->Grids->ManRowData().at(1, 1), K("林淑芬"));
    box(CustomFrom::kTelephone)->setText(QStringLiteral("02-9999"));
    press(CustomFrom::kSave);
    EXPECT_EQ(mode(), "");
    EXPECT_EQ(rows("Select RV121, RV123 From RV12 Where RV120 = '000001'"), QStringList{K("華碩電子|02-9999")});
    EXPECT_EQ(rows("Select RV12A1 From RV12A"), QStringList{K("林淑芬")});

    other(K("DELETE FROM RV12 WHERE RV120 = '000001'; DELETE FROM RV12A;"));
    user.answer(ui::Answer::OK);
    press(CustomFrom::kChange);
    EXPECT_TRUE(user.last().text.startsWith(K("沒有目前的資料，可能已經被刪除。"))) << user.last().text.toStdString();
    EXPECT_TRUE(user.last().text.contains(K("3167"))) << user.last().text.toStdString();
    EXPECT_EQ(mode(), "");
    EXPECT_EQ(box(CustomFrom::kCode)->text(), "000002");
    EXPECT_EQ(w->Grids->ManRowCount(), 0);
}

// 刪除 removes the customer with its contacts and delivery rows; the last one gone disables
// find, modify and delete.
TEST_F(RecordTest, DeleteRemovesTheCustomerWithItsDetails)
{
    addCustomer("000001", K("華碩"));
    addCustomer("000002", K("中華"));
    addDetails("000001");
    addDetails("000002");
    ScriptedResponder user;
    open(user);
    ASSERT_EQ(box(CustomFrom::kCode)->text(), "000001");  // the list is ordered by short name

    user.answer(ui::Answer::No);
    press(CustomFrom::kDelete);
    EXPECT_EQ(user.last().text, K("確定要刪除這個客戶的資料"));
    EXPECT_EQ(rows("Select RV120 From RV12 Order By RV120").size(), 2);

    // Another program writing at the same time: nothing is deleted and the window says so.
    {
        OtherProgram other(path, "BEGIN IMMEDIATE;");
        ASSERT_TRUE(other.holding());
        user.answer(ui::Answer::Yes).answer(ui::Answer::OK);
        press(CustomFrom::kDelete);
        other.letGo();
        EXPECT_TRUE(user.last().text.endsWith(K("\r\n刪除失敗，資料並未刪除。"))) << user.last().text.toStdString();
        EXPECT_EQ(rows("Select RV12A0 From RV12A Order By RV12A0"), (QStringList{"000001", "000002"}));
        EXPECT_EQ(w->CustomerListRs.RecordCount(), 2);
        EXPECT_EQ(box(CustomFrom::kCode)->text(), "000001");
    }

    user.answer(ui::Answer::Yes);
    press(CustomFrom::kDelete);
    EXPECT_EQ(rows("Select RV120 From RV12"), QStringList{"000002"});
    EXPECT_EQ(rows("Select RV12A0 From RV12A"), QStringList{"000002"});
    EXPECT_EQ(rows("Select RV12B0 From RV12B"), QStringList{"000002"});
    EXPECT_EQ(box(CustomFrom::kCode)->text(), "000002");

    user.answer(ui::Answer::Yes);
    press(CustomFrom::kDelete);
    EXPECT_TRUE(rows("Select RV120 From RV12").isEmpty());
    EXPECT_TRUE(rows("Select RV12A0 From RV12A").isEmpty());
    EXPECT_FALSE(w->Command2[CustomFrom::kFind]->isEnabled());
    EXPECT_FALSE(w->Command2[CustomFrom::kChange]->isEnabled());
    EXPECT_FALSE(w->Command2[CustomFrom::kDelete]->isEnabled());
}

// Another program holds the database while the user saves: nothing is written, the message
// says so, and every typed value, grid row and pending removal is still there; once the other
// program lets go, the same save goes through.  Both a writer holding the file and a reader
// keeping the commit from finishing.
TEST_F(RecordTest, SaveWhileAnotherProgramHoldsTheDatabaseLosesNothing)
{
    addCustomer("000001", K("大同"));
    addDetails("000001");
    ScriptedResponder user;
    open(user);
    press(CustomFrom::kChange);
    box(CustomFrom::kShortName)->setText(K("大同電子"));
    box(CustomFrom::kInvoiceStatus)->setText(K("不開發票"));
    CustomerDetailGrids* g = w->Grids;
    w->TabStrip2->setCurrentIndex(2);
    g->DeliveGrid()->setRow(1);
    g->DeliveGrid()->setCol(1);
    emit g->DeliveGrid()->cellClicked(1, 1);
    user.answer(ui::Answer::Yes);
    press(CustomFrom::kDeleteRow);  // the stored delivery row removed
    w->TabStrip2->setCurrentIndex(1);
    typeRow(g->ManGrid(), g->ManGridTxt(), 2, {K("林淑芬")});
    w->TabStrip2->setCurrentIndex(0);

    for (const char* hold : {"BEGIN IMMEDIATE; INSERT INTO RV17 (RV170) VALUES ('X');",
                             "BEGIN; SELECT count(*) FROM RV12;"}) {
        OtherProgram other(path, hold);
        ASSERT_TRUE(other.holding()) << hold;
        user.answer(ui::Answer::OK);
        press(CustomFrom::kSave);
        other.letGo();

        EXPECT_TRUE(user.last().text.endsWith(K("\r\n資料並未存檔。"))) << hold;
        EXPECT_EQ(mode(), "change") << hold;
        EXPECT_EQ(box(CustomFrom::kShortName)->text(), K("大同電子")) << hold;
        EXPECT_EQ(box(CustomFrom::kInvoiceStatus)->text(), K("不開發票")) << hold;
        EXPECT_EQ(g->ManRowCount(), 2) << hold;
        EXPECT_EQ(g->ManRowData().at(2, 1), K("林淑芬")) << hold;
        EXPECT_EQ(g->DeliveDeletedRowKeys().Count(), 1) << hold;
        EXPECT_EQ(rows("Select RV121, 發票狀況 From RV12"), QStringList{K("大同|2")}) << hold;
        EXPECT_EQ(rows("Select RV12A1 From RV12A"), QStringList{K("王大明")}) << hold;
        EXPECT_EQ(rows("Select 送貨名稱 From RV12B"), QStringList{K("總倉")}) << hold;
    }

    const size_t before = user.messages.size();
    press(CustomFrom::kSave);
    EXPECT_EQ(user.messages.size(), before) << user.last().text.toStdString();
    EXPECT_EQ(mode(), "");
    EXPECT_EQ(rows("Select RV120, RV121, 發票狀況, 建檔日, 修改日期 From RV12"),
              QStringList{K("000001|大同電子|4|20261201|") + QString::number(vb::DateNumber(ui::Today()))});
    EXPECT_EQ(rows("Select RV12A1 From RV12A Order By 序號"), (QStringList{K("王大明"), K("林淑芬")}));
    EXPECT_TRUE(rows("Select 送貨名稱 From RV12B").isEmpty());
}

// Keys and pick lists while adding: the stock texts of F3/F4/F5, Enter and the arrows moving
// the focus, the numeric boxes refusing letters, and the lists a box hands its focus to.
TEST_F(RecordTest, EntryKeysAndPickLists)
{
    gConn.Execute(QStringLiteral("Insert Into RV17 (RV170, RV171) Values ('01', '業務部')"));
    gConn.Execute(QStringLiteral("Insert Into RV17 (RV170, RV171) Values ('02', '會計部')"));
    gConn.Execute(QStringLiteral("Insert Into RV17A (RV17A0, RV17A2) Values ('01', '王小明')"));
    gConn.Execute(QStringLiteral("Insert Into RV17A (RV17A0, RV17A2, RV17A13) Values ('01', '離職者', '2020')"));
    gConn.Execute(QStringLiteral("Insert Into RV17A (RV17A0, RV17A2) Values ('02', '林會計')"));
    ScriptedResponder user;
    open(user, true);
    press(CustomFrom::kAdd);

    const struct {
        CustomFrom::Box box;
        Qt::Key key;
        QString before, after;
    } stock[] = {
        {CustomFrom::kInvoiceAddress, Qt::Key_F5, K("新"), K("新台北市")},
        {CustomFrom::kFullName, Qt::Key_F3, K("大同"), K("大同股份有限公司")},
        {CustomFrom::kFullName, Qt::Key_F4, K("大同"), K("大同有限公司")},
        {CustomFrom::kCompanyAddress, Qt::Key_F3, K("台北市"), K("台北市縣市區街路段巷弄號樓之")},
        {CustomFrom::kWebSite, Qt::Key_F3, "abc", "abc.com.tw"},
    };
    box(CustomFrom::kCompanyAddress)->setText(K("台北市"));
    for (const auto& s : stock) {
        focus(s.box);
        box(s.box)->setText(s.before);
        QTest::keyClick(box(s.box), s.key);
        EXPECT_EQ(box(s.box)->text(), s.after) << s.box;
    }

    using W = CustomFrom;
    const struct {
        W::Box from;
        Qt::Key key;
        W::Box to;
    } moves[] = {
        {W::kFullName, Qt::Key_Down, W::kTelephone},        {W::kCode, Qt::Key_Up, W::kShortName},
        {W::kWebSite, Qt::Key_Up, W::kGrade},               {W::kInvoiceAddress, Qt::Key_Return, W::kWebSite},
        {W::kReceivables, Qt::Key_Return, W::kClosingDay}, {W::kPaymentDays, Qt::Key_Return, W::kFullName},
        {W::kPostcode, Qt::Key_Return, W::kPersonInCharge},
    };
    for (const auto& m : moves) {
        focus(m.from);
        QTest::keyClick(w->Text1[m.from], m.key);
        QApplication::processEvents();
        if (m.to == W::kGrade)
            EXPECT_TRUE(w->Combo2->hasFocus()) << m.from;  // the grade box hands over to its list
        else
            EXPECT_TRUE(box(m.to)->hasFocus()) << m.from << " -> " << m.to;
    }

    focus(CustomFrom::kReceivables);
    box(CustomFrom::kReceivables)->clear();
    const int beeps = user.beeps;
    QTest::keyClicks(box(CustomFrom::kReceivables), "12a.5");
    EXPECT_EQ(box(CustomFrom::kReceivables)->text(), "12.5");
    EXPECT_EQ(user.beeps, beeps + 1);

    // Remarks: Enter breaks the line until it is pressed on an empty last line.
    focus(CustomFrom::kRemarks);
    QTest::keyClicks(w->Remarks(), "ab");
    QTest::keyClick(w->Remarks(), Qt::Key_Return);
    QTest::keyClicks(w->Remarks(), "cd");
    QTest::keyClick(w->Remarks(), Qt::Key_Return);
    EXPECT_TRUE(w->Remarks()->hasFocus());
    QTest::keyClick(w->Remarks(), Qt::Key_Return);
    EXPECT_TRUE(box(CustomFrom::kShortName)->hasFocus());
    const QStringList lines = w->BoxText(CustomFrom::kRemarks).split(QRegularExpression("\\r?\\n"));
    EXPECT_EQ(lines.mid(0, 2), (QStringList{"ab", "cd"}));

    // Invoice status: the four texts, the box's own text shown; Enter returns to the box.
    focus(CustomFrom::kInvoiceStatus);
    EXPECT_TRUE(w->Combo2->isVisible());
    EXPECT_TRUE(w->Combo2->hasFocus());
    QStringList items;
    for (int i = 0; i < w->Combo2->count(); ++i)
        items << w->Combo2->itemText(i);
    EXPECT_EQ(items, (QStringList{K("隨貨附發票"), K("月結開發票"), K("隨訂單開發票"), K("不開發票")}));
    EXPECT_EQ(w->Combo2->currentText(), K("隨貨附發票"));
    w->Combo2->setCurrentIndex(3);
    QTest::keyClick(w->Combo2, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_TRUE(box(CustomFrom::kInvoiceStatus)->hasFocus());
    EXPECT_FALSE(w->Combo2->isVisible());
    EXPECT_EQ(box(CustomFrom::kInvoiceStatus)->text(), K("不開發票"));

    // Salespeople: employees still employed in a department whose name begins with 業務.
    focus(CustomFrom::kSalesperson);
    ASSERT_TRUE(w->DataCombo1[1]->hasFocus());
    ASSERT_EQ(w->DataCombo1[1]->count(), 1);
    EXPECT_EQ(w->DataCombo1[1]->itemText(0), K("王小明"));
    w->DataCombo1[1]->setCurrentIndex(0);
    QTest::keyClick(w->DataCombo1[1], Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(box(CustomFrom::kSalesperson)->text(), K("王小明"));
    EXPECT_TRUE(box(CustomFrom::kReceivables)->hasFocus());
    EXPECT_FALSE(w->DataCombo1[1]->isVisible());
    // Each click reads the staff again: an unchanged list is left as it is, a salesperson added
    // meanwhile is offered at once.
    QSignalSpy refilled(w->DataCombo1[1]->model(), &QAbstractItemModel::rowsInserted);
    focus(CustomFrom::kSalesperson);
    ASSERT_TRUE(w->DataCombo1[1]->isVisible());
    EXPECT_EQ(refilled.count(), 0);
    focus(CustomFrom::kReceivables);
    gConn.Execute(K("Insert Into RV17A (RV17A0, RV17A2) Values ('01', '陳大同')"));
    focus(CustomFrom::kSalesperson);
    const QStringList offered{w->DataCombo1[1]->itemText(0), w->DataCombo1[1]->itemText(1)};
    EXPECT_EQ(offered, (QStringList{K("王小明"), K("陳大同")}));
    EXPECT_EQ(w->DataCombo1[1]->count(), 2);
    EXPECT_EQ(w->DataCombo1[1]->currentText(), K("王小明"));
    focus(CustomFrom::kReceivables);

    // Browsing: no key reaches a box.
    user.answer(ui::Answer::Yes);
    press(CustomFrom::kCancel);
    focus(CustomFrom::kFullName);
    QTest::keyClick(box(CustomFrom::kFullName), Qt::Key_F3);
    QTest::keyClicks(box(CustomFrom::kFullName), "x");
    EXPECT_EQ(box(CustomFrom::kFullName)->text(), "");
}

// A code another customer holds gets past no save: the unique index refuses the row, nothing of
// the customer or its details is written, and the window keeps adding with what was typed.
TEST_F(RecordTest, CodeTheIndexRefusesRollsTheSaveBack)
{
    addCustomer("000001", K("大同"));
    ScriptedResponder user;
    open(user);
    press(CustomFrom::kAdd);
    box(CustomFrom::kCode)->setText("000001");
    fillRequired(K("中華"));
    CustomerDetailGrids* g = w->Grids;
    w->TabStrip2->setCurrentIndex(1);  // leaving the page does not check the code box
    EXPECT_TRUE(user.messages.empty()) << user.texts().join(" / ").toStdString();
    typeRow(g->ManGrid(), g->ManGridTxt(), 1, {K("林淑芬")});
    w->TabStrip2->setCurrentIndex(0);

    user.answer(ui::Answer::OK);
    press(CustomFrom::kSave);
    EXPECT_TRUE(user.last().text.endsWith(K("\r\n資料並未存檔。"))) << user.last().text.toStdString();
    EXPECT_EQ(mode(), "addnew");
    EXPECT_EQ(box(CustomFrom::kShortName)->text(), K("中華"));
    EXPECT_EQ(g->ManRowData().at(1, 1), K("林淑芬"));
    EXPECT_EQ(rows("Select RV121 From RV12"), QStringList{K("大同")});
    EXPECT_TRUE(rows("Select RV12A1 From RV12A").isEmpty());

    // A reader keeps the commit from finishing: the new record is still being added afterwards.
    box(CustomFrom::kCode)->setText("000002");
    {
        OtherProgram reader(path, "BEGIN; SELECT count(*) FROM RV12;");
        ASSERT_TRUE(reader.holding());
        user.answer(ui::Answer::OK);
        press(CustomFrom::kSave);
    }
    EXPECT_TRUE(user.last().text.endsWith(K("\r\n資料並未存檔。")));
    EXPECT_EQ(mode(), "addnew");
    EXPECT_EQ(box(CustomFrom::kCode)->text(), "000002");
    EXPECT_EQ(box(CustomFrom::kShortName)->text(), K("中華"));
    EXPECT_EQ(box(CustomFrom::kTelephone)->text(), "02-2592-1111");
    EXPECT_EQ(g->ManRowCount(), 1);
    EXPECT_EQ(g->ManRowData().at(1, 1), K("林淑芬"));
    EXPECT_EQ(rows("Select RV121 From RV12"), QStringList{K("大同")});

    const size_t before = user.messages.size();
    press(CustomFrom::kSave);
    EXPECT_EQ(user.messages.size(), before);
    EXPECT_EQ(rows("Select RV120, RV121 From RV12 Order By RV120"), (QStringList{K("000001|大同"), K("000002|中華")}));
    EXPECT_EQ(rows("Select RV12A0, RV12A1 From RV12A"), QStringList{K("000002|林淑芬")});
    EXPECT_EQ(box(CustomFrom::kCode)->text(), "000002");
}

// The button bar's own error handling: changing with no customer to change says so; a database
// another program holds while adding shows the error with its number and Abort, Retry, Ignore.
TEST_F(RecordTest, ButtonErrorsHaveTheirMessages)
{
    ScriptedResponder user;
    open(user, true);
    user.answer(ui::Answer::OK);
    w->Modification();
    EXPECT_EQ(user.last().text, K("無現用資料"));
    EXPECT_EQ(mode(), "change");
    press(CustomFrom::kCancel);
    EXPECT_EQ(mode(), "");

    OtherProgram other(path, "BEGIN EXCLUSIVE;");
    ASSERT_TRUE(other.holding());
    user.answer(ui::Answer::Abort);
    press(CustomFrom::kAdd);
    other.letGo();
    EXPECT_TRUE(user.last().text.endsWith(K("錯誤代號: 3260"))) << user.last().text.toStdString();
    EXPECT_EQ(user.last().buttons, ui::Buttons::AbortRetryIgnore);
}

// ---- Data kept where it was typed ----------------------------------------------------------------

// The grid editor writes only into the cell it was opened on: a refused e-mail address keeps
// the editor, a click on another row's cell brings it back, and the save refuses the address.
TEST_F(RecordTest, GridEditorWritesOnlyItsCellAndARefusedAddressKeepsIt)
{
    addCustomer("000001", K("大同"));
    gConn.Execute(K("Insert Into RV12A (RV12A0, RV12A1, RV12A3) Values ('000001', '甲', '11')"));
    gConn.Execute(K("Insert Into RV12A (RV12A0, RV12A1, RV12A3) Values ('000001', '乙', '22')"));
    ScriptedResponder user;
    open(user);
    press(CustomFrom::kChange);
    w->TabStrip2->setCurrentIndex(1);
    CustomerDetailGrids* g = w->Grids;
    FlexGrid* grid = g->ManGrid();
    QLineEdit* editor = g->ManGridTxt();
    grid->setRow(2);
    grid->setCol(6);
    emit grid->cellClicked(2, 6);
    QApplication::processEvents();
    type(editor, "a b");

    // A click on row 1's 分機: the grid takes the focus, the address is refused.
    user.answer(ui::Answer::OK);
    grid->setFocus(Qt::MouseFocusReason);
    QApplication::processEvents();
    grid->setRow(1);
    grid->setCol(4);
    emit grid->cellClicked(1, 4);
    QApplication::processEvents();
    ASSERT_EQ(user.messages.size(), 1u);
    EXPECT_TRUE(editor->isVisible());
    type(editor, "c");
    EXPECT_EQ(g->ManRowData().at(1, 4), "11");
    EXPECT_EQ(grid->TextMatrix(1, 4), "11");
    EXPECT_EQ(g->ManRowData().at(2, 6), "a bc");

    user.answer(ui::Answer::OK);
    press(CustomFrom::kSave);
    EXPECT_EQ(user.messages.size(), 2u);
    EXPECT_EQ(mode(), "change");
    EXPECT_EQ(rows("Select Count(*) From RV12A Where RV12A6 Like '%a b%'"), QStringList{"0"});
    EXPECT_EQ(rows("Select RV12A3 From RV12A Order By 序號"), (QStringList{"11", "22"}));
}

// Adding while the category view shows another category: the window shows the saved customer
// with its own contacts, the list shows all customers and the status line says so.
TEST_F(RecordTest, SavedCustomerOutsideTheFilterIsShownWithItsOwnDetails)
{
    addCustomer("000001", K("大同"));
    addDetails("000001");
    gConn.Execute(K("Update RV12 Set 類別 = '電子業'"));
    ScriptedResponder user;
    open(user);
    w->Command1[CustomFrom::kCategoryView]->click();
    w->Combo3->setCurrentIndex(w->Combo3->findText(K("電子業")));
    emit w->Combo3->activated(w->Combo3->currentIndex());
    ASSERT_EQ(w->CustomerListRs.RecordCount(), 1);

    press(CustomFrom::kAdd);
    fillRequired(K("新光"));
    box(CustomFrom::kCategory)->setText(K("紡織業"));
    w->TabStrip2->setCurrentIndex(1);
    typeRow(w->Grids->ManGrid(), w->Grids->ManGridTxt(), 1, {K("李四")});
    w->TabStrip2->setCurrentIndex(0);
    press(CustomFrom::kSave);

    EXPECT_EQ(mode(), "");
    EXPECT_EQ(box(CustomFrom::kCode)->text(), "000002");
    EXPECT_EQ(box(CustomFrom::kShortName)->text(), K("新光"));
    EXPECT_EQ(w->Grids->ManRowCount(), 1);
    EXPECT_EQ(w->Grids->ManRowData().at(1, 1), K("李四"));
    EXPECT_EQ(w->Grids->DeliveRowCount(), 0);
    EXPECT_EQ(w->CustomerListRs.RecordCount(), 2);
    EXPECT_EQ(w->Command1[CustomFrom::kCategoryView]->text(), K("不分類"));
    EXPECT_TRUE(gStatusText.contains(K("全部"))) << gStatusText.toStdString();
    EXPECT_EQ(rows("Select RV12A0, RV12A1 From RV12A Order By 序號"),
              (QStringList{K("000001|王大明"), K("000002|李四")}));
}

// A value a number column cannot take stops the save with the box named, keeps what was typed
// and writes nothing.
TEST_F(RecordTest, AValueANumberColumnCannotTakeStopsTheSave)
{
    addCustomer("000001", K("大同"));
    ScriptedResponder user;
    open(user);
    for (const char* text : {"abc", "nan", "inf", "1e20", "3000000000"}) {
        SCOPED_TRACE(text);
        press(CustomFrom::kChange);
        box(CustomFrom::kPaymentDays)->setText(text);  // 付款條件日, an Integer column
        user.answer(ui::Answer::OK);
        press(CustomFrom::kSave);
        EXPECT_TRUE(user.last().text.contains(K("付款條件日"))) << user.last().text.toStdString();
        EXPECT_TRUE(user.last().text.contains(text));
        EXPECT_EQ(mode(), "change");
        EXPECT_EQ(box(CustomFrom::kPaymentDays)->text(), text);
        EXPECT_EQ(rows("Select 付款條件日 From RV12"), QStringList{""});
        user.answer(ui::Answer::Yes);  // 放棄編輯 ?
        press(CustomFrom::kCancel);
        EXPECT_EQ(mode(), "");
    }
    press(CustomFrom::kChange);
    box(CustomFrom::kPaymentDays)->setText("30");
    press(CustomFrom::kSave);
    EXPECT_EQ(rows("Select 付款條件日 From RV12"), QStringList{"30"});
}

// The number rule of 應收帳款 applies only to a box the user changed: a value an older file or
// an import left there is kept as it is when another box is changed; a changed box must hold a
// number (written as Val writes it) or the save stops at the box, with what was typed kept.
TEST_F(RecordTest, ReceivablesTakeTheNumberRuleOnlyWhenChanged)
{
    addCustomer("000001", K("大同"));
    ScriptedResponder user;
    open(user);
    const struct {
        const char* stored;
        const char* typed;     // nullptr = the box left alone, the phone changed
        const char* saved;     // nullptr = refused
    } cases[] = {
        {"1,000", nullptr, "1,000"}, {"0012", nullptr, "0012"}, {"NT500", nullptr, "NT500"}, {"", nullptr, ""},
        {"1,000", "1,500", nullptr}, {"0", "NT500", nullptr}, {"0", "12abc", nullptr}, {"0", "1 2", nullptr},
        {"NT500", "0012", "12"},     {"1,000", "", "0"},      {"", "2.50", "2.5"}, {"7", "-3", "-3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.stored) + " / " + (c.typed ? c.typed : "(phone)"));
        gConn.Execute(QStringLiteral("Update RV12 Set RV1211 = ?, RV123 = '02-1234'"), {K(c.stored)});
        w->CustomerRs.Requery();
        w->LinkDataGrid();
        press(CustomFrom::kChange);
        ASSERT_EQ(mode(), "change");
        ASSERT_EQ(box(CustomFrom::kReceivables)->text(), K(c.stored));
        if (c.typed)
            box(CustomFrom::kReceivables)->setText(K(c.typed));
        else
            box(CustomFrom::kTelephone)->setText(QStringLiteral("02-9999"));
        const int said = int(user.messages.size());
        if (!c.saved)
            user.answer(ui::Answer::OK);
        press(CustomFrom::kSave);
        if (c.saved) {
            EXPECT_EQ(int(user.messages.size()), said);
            EXPECT_EQ(mode(), "");
            EXPECT_EQ(rows("Select RV1211 From RV12"), QStringList{K(c.saved)});
            continue;
        }
        ASSERT_EQ(int(user.messages.size()), said + 1);
        EXPECT_EQ(user.last().text, K("「應收帳款」不能存入「") + K(c.typed) + K("」,請輸入正確的數值。\r\n資料並未存檔。"));
        EXPECT_EQ(mode(), "change");
        EXPECT_EQ(QApplication::focusWidget(), box(CustomFrom::kReceivables));
        EXPECT_EQ(box(CustomFrom::kReceivables)->selectedText(), K(c.typed));
        EXPECT_EQ(rows("Select RV1211 From RV12"), QStringList{K(c.stored)});
        user.answer(ui::Answer::Yes);  // 放棄編輯 ?
        press(CustomFrom::kCancel);
        EXPECT_EQ(mode(), "");
    }
    // A new customer's box is the user's: empty, it is written as 0.
    press(CustomFrom::kAdd);
    box(CustomFrom::kCode)->setText(QStringLiteral("000002"));
    fillRequired(K("新光"));
    press(CustomFrom::kSave);
    EXPECT_EQ(rows("Select RV1211 From RV12 Where RV120 = '000002'"), QStringList{"0"});
}

// The value of an open pick list is in its box before the save, however the save is started.
TEST_F(RecordTest, AnOpenPickListIsCommittedBeforeTheSave)
{
    addCustomer("000001", K("大同"));
    ScriptedResponder user;
    open(user);
    press(CustomFrom::kChange);
    focus(CustomFrom::kCategory);
    ASSERT_TRUE(w->Combo2->isVisible());
    w->Combo2->setEditText(K("VIP"));
    press(CustomFrom::kSave);  // a click that leaves the focus in the list
    EXPECT_EQ(mode(), "");
    EXPECT_EQ(box(CustomFrom::kCategory)->text(), K("VIP"));
    EXPECT_EQ(rows("Select 類別 From RV12"), QStringList{K("VIP")});
}

// 新增 starts every list and box empty: nothing of the customer shown before remains.
TEST_F(RecordTest, AddStartsEveryListAndBoxEmpty)
{
    gConn.Execute(K("Insert Into RV17 (RV170, RV171) Values ('01', '業務部')"));
    gConn.Execute(K("Insert Into RV17A (RV17A0, RV17A2) Values ('01', '王')"));
    addCustomer("000001", K("大同"));
    ScriptedResponder user;
    open(user);
    press(CustomFrom::kChange);
    focus(CustomFrom::kSalesperson);
    ASSERT_TRUE(w->DataCombo1[1]->isVisible());
    EXPECT_EQ(w->DataCombo1[1]->currentText(), K("王"));
    focus(CustomFrom::kClosingDay);
    press(CustomFrom::kCancel);
    press(CustomFrom::kAdd);
    for (int b = 0; b < CustomFrom::kBoxes; ++b)
        if (b != 0 && b != 18 && b != 21 && b != 22)
            EXPECT_EQ(w->BoxText(b), "") << b;
    focus(CustomFrom::kSalesperson);
    ASSERT_TRUE(w->DataCombo1[1]->isVisible());
    EXPECT_EQ(w->DataCombo1[1]->currentText(), "");
    QTest::keyClicks(w->DataCombo1[1], "X");
    EXPECT_EQ(w->DataCombo1[1]->currentText(), "X");
}

// ---- Keyboard ------------------------------------------------------------------------------------

// Tab and Shift+Tab leave the customer list without moving it; Alt+Down and F4 open a pick
// list every time.
TEST_F(RecordTest, TabLeavesTheListAndAltDownOrF4OpenPickLists)
{
    addCustomer("000001", K("大同"));
    addCustomer("000002", K("台塑"));
    gConn.Execute(K("Update RV12 Set 類別 = '電子業'"));  // something for the category list to hold
    ScriptedResponder user;
    open(user);
    QTableView* list = w->DataGrid1[0];
    const QString shown = box(CustomFrom::kCode)->text();
    for (auto modifier : {Qt::NoModifier, Qt::ShiftModifier}) {
        list->setFocus(Qt::OtherFocusReason);
        QApplication::processEvents();
        QTest::keyClick(list, modifier == Qt::ShiftModifier ? Qt::Key_Backtab : Qt::Key_Tab, modifier);
        EXPECT_FALSE(list->hasFocus());
        EXPECT_EQ(box(CustomFrom::kCode)->text(), shown);
    }

    press(CustomFrom::kChange);
    focus(CustomFrom::kCategory);
    QComboBox* pick = w->Combo2;
    ASSERT_TRUE(pick->isVisible());
    // The offscreen platform shows a combo box's very first drop-down a frame late.
    pick->showPopup();
    pick->hidePopup();
    for (int round = 0; round < 2; ++round) {
        for (QWidget* target : {static_cast<QWidget*>(pick), static_cast<QWidget*>(pick->lineEdit())}) {
            QTest::keyClick(target, Qt::Key_Down, Qt::AltModifier);
            EXPECT_TRUE(pick->view()->isVisible()) << round;
            pick->hidePopup();
            QTest::keyClick(target, Qt::Key_F4);
            EXPECT_TRUE(pick->view()->isVisible()) << round;
            pick->hidePopup();
        }
    }
}

// Quick find leaves exactly one row selected, the current customer, and tells the list the
// earlier row is no longer selected (so it is drawn plain again).
TEST_F(RecordTest, QuickFindLeavesExactlyOneSelectedRow)
{
    for (const char* code : {"000001", "000002", "000003"})
        addCustomer(code, QStringLiteral("N") + code);
    ScriptedResponder user;
    open(user);
    QTableView* list = w->DataGrid1[0];
    QList<int> deselected;
    QObject::connect(list->selectionModel(), &QItemSelectionModel::selectionChanged,
                     [&](const QItemSelection&, const QItemSelection& gone) {
                         for (const QModelIndex& i : gone.indexes())
                             deselected << i.row();
                     });
    const int before = list->selectionModel()->selectedRows().value(0).row();
    w->SetQuickFindText("000001");
    EXPECT_EQ(box(CustomFrom::kCode)->text(), "000001");
    const QModelIndexList selected = list->selectionModel()->selectedRows();
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(selected[0].row(), 0);
    EXPECT_TRUE(deselected.contains(before)) << before;
}

// A save writes only the detail rows that changed (and every stored row when the code changed).
TEST_F(RecordTest, SaveWritesOnlyTheDetailRowsThatChanged)
{
    addCustomer("000001", K("大同"));
    for (const char* name : {"甲", "乙", "丙"})
        gConn.Execute(K("Insert Into RV12A (RV12A0, RV12A1) Values ('000001', ?)"), {K(name)});
    ScriptedResponder user;
    open(user);
    press(CustomFrom::kChange);
    DetailGrid* man = w->Grids->Man();
    EXPECT_TRUE(man->ChangedRowSet("000001").rows.isEmpty());
    w->TabStrip2->setCurrentIndex(1);
    FlexGrid* grid = man->Grid();
    grid->setRow(2);
    grid->setCol(4);
    emit grid->cellClicked(2, 4);
    QApplication::processEvents();
    type(man->Editor(), "12");
    const DetailRowSet changed = man->ChangedRowSet("000001");
    ASSERT_EQ(changed.rows.size(), 1);
    EXPECT_EQ(changed.rows[0].value(1), K("乙"));
    EXPECT_EQ(man->ChangedRowSet("000009").rows.size(), 3);
    w->TabStrip2->setCurrentIndex(0);
    press(CustomFrom::kSave);
    EXPECT_EQ(mode(), "");
    EXPECT_EQ(rows("Select RV12A1, RV12A3 From RV12A Order By 序號"),
              (QStringList{K("甲|"), K("乙|12"), K("丙|")}));
}

// A save keeps the grids as they are instead of reading them again: the changed cell, the
// removed row gone with the item numbers below it renumbered, new rows carrying the keys they
// were stored under (so the next save updates them), and a row another program changed after
// the window read it still shown as read, since this save did not write it.
TEST_F(RecordTest, SaveKeepsTheGridsWithoutReadingThemAgain)
{
    addCustomer("000001", K("大同"));
    for (const char* name : {"甲", "乙", "丙", "丁", "戊"})
        gConn.Execute(K("Insert Into RV12A (RV12A0, RV12A1) Values ('000001', ?)"), {K(name)});
    gConn.Execute(K("Insert Into RV12B (RV12B0, 送貨名稱) Values ('000001', '總倉')"));
    ScriptedResponder user;
    open(user);
    press(CustomFrom::kChange);
    CustomerDetailGrids* g = w->Grids;
    DetailGrid* man = g->Man();
    QProcess shell;
    shell.start(QStringLiteral("sqlite3"),
                {path, K("UPDATE RV12A SET RV12A1 = '丁丁' WHERE 序號 = %1;").arg(man->RowData().Key(4))});
    ASSERT_TRUE(shell.waitForFinished(10000));
    ASSERT_EQ(shell.exitCode(), 0) << shell.readAllStandardError().toStdString();
    ASSERT_EQ(rows(K("Select RV12A1 From RV12A Where RV12A1 = '丁丁'")).size(), 1);
    FlexGrid* grid = man->Grid();
    w->TabStrip2->setCurrentIndex(1);
    grid->setRow(2);
    grid->setCol(4);
    emit grid->cellClicked(2, 4);
    QApplication::processEvents();
    type(man->Editor(), "12");
    grid->setRow(3);
    user.answer(ui::Answer::Yes);  // 確定刪除 3 丙 這一行?
    press(CustomFrom::kDeleteRow);
    typeRow(g->ManGrid(), g->ManGridTxt(), 5, {K("己")});
    w->TabStrip2->setCurrentIndex(2);
    typeRow(g->DeliveGrid(), g->EditGridTXT(), 2, {K("分倉")});
    w->TabStrip2->setCurrentIndex(0);
    press(CustomFrom::kSave);
    ASSERT_EQ(mode(), "");

    const QStringList names{K("甲"), K("乙"), K("丁"), K("戊"), K("己")};
    ASSERT_EQ(man->RowCount(), names.size());
    EXPECT_EQ(grid->Rows(), names.size() + 2);
    for (int r = 1; r <= names.size(); ++r) {
        SCOPED_TRACE(r);
        EXPECT_EQ(grid->TextMatrix(r, 0), QString::number(r));
        EXPECT_EQ(grid->TextMatrix(r, 1), names[r - 1]);
        EXPECT_EQ(man->RowData().at(r, 1), names[r - 1]);
    }
    EXPECT_EQ(grid->TextMatrix(2, 4), "12");
    EXPECT_EQ(man->RowData().Key(5), rows(K("Select 序號 From RV12A Where RV12A1 = '己'")).value(0));
    EXPECT_EQ(g->Delive()->RowData().Key(2), rows(K("Select 序號 From RV12B Where 送貨名稱 = '分倉'")).value(0));
    EXPECT_EQ(man->DeletedKeys().Count(), 0);
    EXPECT_TRUE(man->ChangedRowSet("000001").rows.isEmpty());
    EXPECT_TRUE(g->Delive()->ChangedRowSet("000001").rows.isEmpty());
    EXPECT_EQ(rows("Select RV12A1, RV12A3 From RV12A Order By 序號"),
              (QStringList{K("甲|"), K("乙|12"), K("丁丁|"), K("戊|"), K("己|")}));

    // The next save updates the new rows by their keys: nothing is inserted twice.
    press(CustomFrom::kChange);
    w->TabStrip2->setCurrentIndex(1);
    grid->setRow(5);
    grid->setCol(4);
    emit grid->cellClicked(5, 4);
    QApplication::processEvents();
    type(man->Editor(), "34");
    w->TabStrip2->setCurrentIndex(0);
    press(CustomFrom::kSave);
    ASSERT_EQ(mode(), "");
    EXPECT_EQ(rows("Select RV12A1, RV12A3 From RV12A Order By 序號"),
              (QStringList{K("甲|"), K("乙|12"), K("丁丁|"), K("戊|"), K("己|34")}));
    EXPECT_EQ(rows("Select 送貨名稱 From RV12B Order By 序號"), (QStringList{K("總倉"), K("分倉")}));
}

// The very first drop-down of a pick list, opened by the key, stays open over its box and leaves
// the list in place (the drop-down's first opening moves the focus into it a second time).
TEST_F(RecordTest, FirstDropDownOfAPickListStaysOpen)
{
    addCustomer("000001", K("大同"));
    for (int key : {int(Qt::Key_F4), int(Qt::Key_Down)}) {
        SCOPED_TRACE(key);
        ScriptedResponder user;
        open(user);
        press(CustomFrom::kChange);
        focus(CustomFrom::kPaymentTerms);
        QComboBox* pick = w->Combo2;
        ASSERT_TRUE(pick->isVisible());
        ASSERT_TRUE(pick->hasFocus());
        QTest::keyClick(pick, Qt::Key(key), key == Qt::Key_Down ? Qt::AltModifier : Qt::NoModifier);
        QApplication::processEvents();
        EXPECT_TRUE(pick->view()->isVisible());
        EXPECT_TRUE(pick->isVisible());
        pick->hidePopup();
        QApplication::processEvents();
        EXPECT_TRUE(pick->isVisible());
        EXPECT_TRUE(pick->hasFocus());
        w.reset();
    }
}

// Every way a grid cell changes reaches the save, and so does a change made after that save
// (the rows it took in are compared again from there): each case is saved, then one more cell
// is typed into the first contact and saved, and the stored rows are read back from the file.
TEST_F(RecordTest, EveryWayACellChangesIsStoredBySaveAfterSave)
{
    struct Case {
        const char* what;
        std::function<void(ScriptedResponder&)> act;  // on 甲 乙 丙 and 總倉, the window changing
        QStringList contacts;                          // RV12A1|RV12A3|RV12A6 in key order after the save
        QStringList deliveries;                        // 送貨名稱
    };
    CustomerDetailGrids* g = nullptr;
    // Opens the editor on a cell as a click on it does.
    auto edit = [&](DetailGrid* grid, int row, int col) {
        w->TabStrip2->setCurrentIndex(grid == g->Man() ? 1 : 2);
        grid->Grid()->setRow(row);
        grid->Grid()->setCol(col);
        emit grid->Grid()->cellClicked(row, col);
        QApplication::processEvents();
    };
    const Case cases[] = {
        {"typed into a cell",
         [&](ScriptedResponder&) {
             edit(g->Man(), 2, 4);
             type(g->ManGridTxt(), "12");
         },
         {K("甲||"), K("乙|12|"), K("丙||")},
         {K("總倉")}},
        {"pasted into a cell",
         [&](ScriptedResponder&) {
             edit(g->Man(), 3, 4);
             QApplication::clipboard()->setText("34");
             QTest::keySequence(g->ManGridTxt(), QKeySequence::Paste);
         },
         {K("甲||"), K("乙||"), K("丙|34|")},
         {K("總倉")}},
        {"typing partly undone",
         [&](ScriptedResponder&) {
             edit(g->Man(), 1, 4);
             type(g->ManGridTxt(), "56");
             QTest::keyClick(g->ManGridTxt(), Qt::Key_Backspace);
             QTest::keySequence(g->ManGridTxt(), QKeySequence::Undo);
             ASSERT_EQ(g->ManGridTxt()->text(), "56");
         },
         {K("甲|56|"), K("乙||"), K("丙||")},
         {K("總倉")}},
        {"a refused address put right",
         [&](ScriptedResponder& user) {
             edit(g->Man(), 2, 6);
             type(g->ManGridTxt(), "bad");
             user.answer(ui::Answer::OK);
             press(CustomFrom::kSave);
             ASSERT_EQ(mode(), "change");
             EXPECT_EQ(user.last().text, K("字串首字或尾字含有 @ 字元。"));
             g->ManGridTxt()->setText("bad@mail.com.tw");
         },
         {K("甲||"), K("乙||bad@mail.com.tw"), K("丙||")},
         {K("總倉")}},
        {"the first row deleted, the rows below moved up and renumbered",
         [&](ScriptedResponder& user) {
             w->TabStrip2->setCurrentIndex(1);
             g->ManGrid()->setRow(1);
             user.answer(ui::Answer::Yes);  // 確定刪除 1 甲 這一行?
             press(CustomFrom::kDeleteRow);
             ASSERT_EQ(g->Man()->RowData().at(1, 0), "1");
             ASSERT_EQ(g->Man()->RowData().at(1, 1), K("乙"));
         },
         {K("乙||"), K("丙||")},
         {K("總倉")}},
        {"a row typed below the last",
         [&](ScriptedResponder&) { typeRow(g->ManGrid(), g->ManGridTxt(), 4, {K("丁"), K("小姐"), K("經理"), "78"}); },
         {K("甲||"), K("乙||"), K("丙||"), K("丁|78|")},
         {K("總倉")}},
        {"a delivery row made from the company address",
         [&](ScriptedResponder&) {
             box(CustomFrom::kCompanyAddress)->setText(K("台北市中山北路"));
             w->TabStrip2->setCurrentIndex(2);
             w->AddressCom->click();
         },
         {K("甲||"), K("乙||"), K("丙||")},
         {K("總倉"), K("大同")}},
        {"a change dropped by 放棄, then another made",
         [&](ScriptedResponder& user) {
             edit(g->Man(), 2, 4);
             type(g->ManGridTxt(), "12");
             box(CustomFrom::kShortName)->setText(K("大同電子"));
             user.answer(ui::Answer::Yes);  // 放棄編輯 ?
             press(CustomFrom::kCancel);
             ASSERT_EQ(mode(), "");
             press(CustomFrom::kChange);
             edit(g->Man(), 3, 4);
             type(g->ManGridTxt(), "90");
         },
         {K("甲||"), K("乙||"), K("丙|90|")},
         {K("總倉")}},
    };
    const QString contacts = QStringLiteral("Select RV12A1, RV12A3, RV12A6 From RV12A Order By 序號");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gConn.Execute(QStringLiteral("Delete From RV12"));
        gConn.Execute(QStringLiteral("Delete From RV12A"));
        gConn.Execute(QStringLiteral("Delete From RV12B"));
        addCustomer("000001", K("大同"));
        for (const char* name : {"甲", "乙", "丙"})
            gConn.Execute(K("Insert Into RV12A (RV12A0, RV12A1) Values ('000001', ?)"), {K(name)});
        gConn.Execute(K("Insert Into RV12B (RV12B0, 送貨名稱) Values ('000001', '總倉')"));
        ScriptedResponder user;
        open(user);
        g = w->Grids;
        press(CustomFrom::kChange);
        c.act(user);
        press(CustomFrom::kSave);
        ASSERT_EQ(mode(), "");
        EXPECT_EQ(rows(contacts), c.contacts);
        EXPECT_EQ(rows(K("Select 送貨名稱 From RV12B Order By 序號")), c.deliveries);

        press(CustomFrom::kChange);
        edit(g->Man(), 1, 4);
        type(g->ManGridTxt(), "9");
        press(CustomFrom::kSave);
        ASSERT_EQ(mode(), "");
        QStringList next = c.contacts;
        QStringList first = next[0].split('|');
        first[1] += "9";
        next[0] = first.join('|');
        EXPECT_EQ(rows(contacts), next);
        EXPECT_EQ(rows(K("Select 送貨名稱 From RV12B Order By 序號")), c.deliveries);
        w.reset();
    }
}

// A save writes no row the window did not change, also after an earlier save took the rows in:
// what another program wrote to those rows meanwhile stays.
TEST_F(RecordTest, AnotherProgramsChangeToAnUntouchedRowSurvivesEverySave)
{
    addCustomer("000001", K("大同"));
    for (const char* name : {"甲", "乙", "丙", "丁"})
        gConn.Execute(K("Insert Into RV12A (RV12A0, RV12A1) Values ('000001', ?)"), {K(name)});
    ScriptedResponder user;
    open(user);
    CustomerDetailGrids* g = w->Grids;
    DetailGrid* man = g->Man();
    auto other = [&](const QString& sql) {
        QProcess shell;
        shell.start(QStringLiteral("sqlite3"), {QStringLiteral("-cmd"), QStringLiteral(".load " TESS_STROKE_EXTENSION), path, sql});
        ASSERT_TRUE(shell.waitForFinished(10000));
        ASSERT_EQ(shell.exitCode(), 0) << shell.readAllStandardError().toStdString();
    };
    auto typeInto = [&](int row, const QString& text) {
        w->TabStrip2->setCurrentIndex(1);
        g->ManGrid()->setRow(row);
        g->ManGrid()->setCol(4);
        emit g->ManGrid()->cellClicked(row, 4);
        QApplication::processEvents();
        type(g->ManGridTxt(), text);
    };
    const QString key1 = man->RowData().Key(1), key3 = man->RowData().Key(3), key4 = man->RowData().Key(4);

    // The first save: row 1 typed into, row 2 deleted (rows 3 and 4 move up unchanged).
    press(CustomFrom::kChange);
    typeInto(1, "12");
    g->ManGrid()->setRow(2);
    user.answer(ui::Answer::Yes);  // 確定刪除 2 乙 這一行?
    press(CustomFrom::kDeleteRow);
    other(K("UPDATE RV12A SET RV12A1 = '丙丙' WHERE 序號 = %1;").arg(key3));
    press(CustomFrom::kSave);
    ASSERT_EQ(mode(), "");
    EXPECT_EQ(rows("Select RV12A1, RV12A3 From RV12A Order By 序號"), (QStringList{K("甲|12"), K("丙丙|"), K("丁|")}));

    // The second save: the rows the first one wrote or moved are not written again.
    other(K("UPDATE RV12A SET RV12A1 = '甲甲' WHERE 序號 = %1;").arg(key1));
    press(CustomFrom::kChange);
    typeInto(3, "34");
    press(CustomFrom::kSave);
    ASSERT_EQ(mode(), "");
    EXPECT_EQ(man->RowData().Key(3), key4);
    EXPECT_EQ(rows("Select RV12A1, RV12A3 From RV12A Order By 序號"), (QStringList{K("甲甲|12"), K("丙丙|"), K("丁|34")}));
}

// An address as it was read never stops a save, nor keeps the editor when its cell is entered and
// left: a stored ".info" address and one the check still doubts stay as they are when only the
// customer's telephone and another row change.  An address the user types is checked, by the
// cell and by the save, until it is put right.
TEST_F(RecordTest, OnlyAnAddressTheUserTypedStopsASave)
{
    addCustomer("000001", K("大同"));
    gConn.Execute(K("Insert Into RV12A (RV12A0, RV12A1, RV12A6) Values ('000001', '甲', 'x@y.info')"));
    gConn.Execute(K("Insert Into RV12A (RV12A0, RV12A1, RV12A6) Values ('000001', '乙', 'x@y.c0m')"));
    gConn.Execute(K("Insert Into RV12A (RV12A0, RV12A1) Values ('000001', '丙')"));
    ScriptedResponder user;
    open(user);
    CustomerDetailGrids* g = w->Grids;
    auto click = [&](int row, int col) {
        w->TabStrip2->setCurrentIndex(1);
        g->ManGrid()->setFocus(Qt::MouseFocusReason);
        QApplication::processEvents();
        g->ManGrid()->setRow(row);
        g->ManGrid()->setCol(col);
        emit g->ManGrid()->cellClicked(row, col);
        QApplication::processEvents();
    };
    const QString stored = QStringLiteral("Select RV12A1, RV12A3, RV12A6 From RV12A Order By 序號");
    const QStringList asStored{K("甲||x@y.info"), K("乙||x@y.c0m"), K("丙||")};

    press(CustomFrom::kChange);
    box(CustomFrom::kTelephone)->setText(QStringLiteral("02-2592-2222"));
    click(2, 6);  // into 乙's address and out again
    click(3, 4);
    type(g->ManGridTxt(), "34");
    press(CustomFrom::kSave);
    EXPECT_TRUE(user.messages.empty()) << user.texts().join('|').toStdString();
    ASSERT_EQ(mode(), "");
    EXPECT_EQ(rows(stored), (QStringList{K("甲||x@y.info"), K("乙||x@y.c0m"), K("丙|34|")}));
    EXPECT_EQ(rows("Select RV123 From RV12"), QStringList{"02-2592-2222"});

    // A typed address is checked: leaving its cell, and at every save until it is put right.
    press(CustomFrom::kChange);
    click(2, 6);
    type(g->ManGridTxt(), "x");
    const QString doubt = K("最高層級網域(如 com, tw...)有誤：「c0mx」。");
    user.answer(ui::Answer::OK);
    click(1, 4);
    EXPECT_EQ(user.texts(), QStringList{doubt});
    for (int attempt = 1; attempt <= 2; ++attempt) {
        SCOPED_TRACE(attempt);
        // The first save comes right after the cell said it; the next says it again.
        if (attempt == 2)
            user.answer(ui::Answer::OK);
        press(CustomFrom::kSave);
        EXPECT_EQ(user.messages.size(), size_t(attempt));
        EXPECT_EQ(user.last().text, doubt);
        EXPECT_EQ(mode(), "change");
        EXPECT_EQ(g->Man()->EditRow(), 2);
        EXPECT_EQ(g->Man()->EditCol(), 6);
        EXPECT_EQ(rows(stored).mid(0, 2), asStored.mid(0, 2));
    }
    g->ManGridTxt()->setText("b@mail.com.tw");
    press(CustomFrom::kSave);
    ASSERT_EQ(mode(), "");
    EXPECT_EQ(rows(stored), (QStringList{K("甲||x@y.info"), K("乙||b@mail.com.tw"), K("丙|34|")}));
}

// Every fault of the database layer a save can meet on a shared data folder is told in Chinese,
// with its number and what to do, and ends with "資料並未存檔。".
TEST_F(RecordTest, ASaveFailureOfTheDatabaseIsToldInChinese)
{
    addCustomer("000001", K("大同"));
    for (const testsupport::SaveFault& fault : testsupport::SaveFaults()) {
        ScriptedResponder user;
        open(user);
        press(CustomFrom::kChange);
        box(CustomFrom::kShortName)->setText(K("大同電子"));
        testsupport::FaultInPlace held(fault, path, "UPDATE RV12 SET RV121 = '他的';");
        user.answer(ui::Answer::OK);
        press(CustomFrom::kSave);
        held.letGo();
        ASSERT_FALSE(user.messages.empty()) << fault.name;
        testsupport::ExpectChineseFailure(user.last(), fault, K("資料並未存檔。"));
        EXPECT_EQ(mode(), "change") << fault.name;
        w.reset();
    }
}

// Every refusal of the customer save, pressed through 存檔: the required fields (all missing ones
// in one message, blanks counting as missing), a contact's e-mail, the widths (boxes 0 to 12)
// and a value its column cannot take, in that order - a row with more than one fault shows the
// first only.  Each leaves its message, the focus in the box it names with its text selected,
// the mode, and the stored rows as they were.
TEST_F(RecordTest, EveryRefusalOfTheSaveThroughItsButton)
{
    addCustomer("000001", K("大同"));
    const QString wideAddress(26, QChar(0x8DEF));  // 52 bytes of 50
    const QString none = ui::DefaultTitle();
    const QString width = K("取消存檔");
    struct Row {
        const char* what;
        bool adding;
        std::function<void()> type;  // after the focus is put into the fax box (4)
        QString text, title;
        ui::Icon icon;
        std::function<QWidget*()> focus;
        bool selected;
    };
    // The required fields' message hands the first box it names the focus.
    const auto shortName = [this] { return static_cast<QWidget*>(box(CustomFrom::kShortName)); };
    const Row table[] = {
        {"nothing typed", true, [] {},
         K("客戶簡稱必須輸入\r\n客戶全銜必須輸入\r\n客戶電話必須輸入\r\n負責的業務必須輸入\r\n"), none, ui::Icon::None,
         shortName, false},
        {"blanks for the short name, an address too wide", false,
         [&] {
             box(CustomFrom::kShortName)->setText("   ");
             box(CustomFrom::kCompanyAddress)->setText(wideAddress);
         },
         K("客戶簡稱必須輸入\r\n"), none, ui::Icon::None, shortName, true},
        {"a contact's e-mail beginning with @, an address too wide", false,
         [&] {
             box(CustomFrom::kCompanyAddress)->setText(wideAddress);
             w->TabStrip2->setCurrentIndex(1);
             typeRow(w->Grids->ManGrid(), w->Grids->ManGridTxt(), 1, {K("王大明"), "", "", "", ""});
             type(w->Grids->ManGridTxt(), "@mail.com.tw");  // still in its cell
         },
         K("字串首字或尾字含有 @ 字元。"), none, ui::Icon::None, [this] { return w->Grids->ManGridTxt(); }, true},
        {"the short name too wide", true,
         [&] {
             fillRequired(K("大同電子股份"));
             box(CustomFrom::kCompanyAddress)->setText(wideAddress);
             box(CustomFrom::kPaymentDays)->setText("abc");
         },
         K("'欄位資料過長,請不要超過10個字元(一個中文字算2個字元)"), width, ui::Icon::Question,
         [this] { return static_cast<QWidget*>(box(CustomFrom::kShortName)); }, true},
        {"the company address too wide", false, [&] { box(CustomFrom::kCompanyAddress)->setText(wideAddress); },
         K("'欄位資料過長,請不要超過50個字元(一個中文字算2個字元)"), width, ui::Icon::Question,
         [this] { return static_cast<QWidget*>(box(CustomFrom::kCompanyAddress)); }, true},
        {"an invoice status its list does not hold", false,
         [&] { w->SetBoxText(CustomFrom::kInvoiceStatus, K("月結開發票隨貨附發票")); },
         K("發票狀況只能是清單中的一項: 隨貨附發票、月結開發票、隨訂單開發票、不開發票"), none, ui::Icon::None,
         [this] { return static_cast<QWidget*>(w->Combo2); }, false},
        {"a letter in the payment day", false, [&] { box(CustomFrom::kPaymentDays)->setText("abc"); },
         K("「付款條件日」不能存入「abc」,請輸入正確的數值。\r\n資料並未存檔。"), none, ui::Icon::None,
         [this] { return static_cast<QWidget*>(box(CustomFrom::kPaymentDays)); }, true},
    };
    const QString customers = QStringLiteral("Select * From RV12 Order By 總序");
    const QStringList stored = rows(customers);
    for (const Row& row : table) {
        SCOPED_TRACE(row.what);
        w.reset();
        ScriptedResponder user;
        open(user);
        press(row.adding ? CustomFrom::kAdd : CustomFrom::kChange);
        focus(CustomFrom::kFax);
        row.type();
        user.answer(ui::Answer::OK);
        press(CustomFrom::kSave);
        testsupport::RefusedAsExpected(user, {QStringList{row.text}, row.title, row.icon, row.focus(), row.selected});
        EXPECT_EQ(mode(), row.adding ? "addnew" : "change");
        EXPECT_EQ(rows(customers), stored);
        EXPECT_EQ(count(QStringLiteral("RV12A")), 0);
    }
}

// A long list reads at open only the keys at its two ends (more rows than the window shows):
// moving to its end, the quick find, the find window and a save still land on the right
// customer, the one row selected.
TEST_F(RecordTest, AListReadByItsEndsLandsOnTheRightRow)
{
    const db::ReadPolicy policy = gConn.readPolicy();
    const auto restore = qScopeGuard([&] { gConn.SetReadPolicy(policy); });
    gConn.SetReadPolicy(db::ReadPolicy{1, 40});
    // Read down the short name's index in stroke order, as a file the program has opened once is.
    if (!gConn.IndexExists(QStringLiteral("RV12_RV121_Stroke")))
        gConn.Execute(QStringLiteral("CREATE INDEX RV12_RV121_Stroke ON RV12 (RV121 COLLATE STROKE)"));
    QStringList names;
    gConn.BeginTrans();
    for (int i = 1; i <= 200; ++i) {
        names << QStringLiteral("N%1").arg(i, 3, 10, QChar('0'));
        addCustomer(QStringLiteral("%1").arg(i, 6, 10, QChar('0')), names.back());
    }
    gConn.CommitTrans();
    ScriptedResponder user;
    open(user);
    EXPECT_GT(w->CustomerListRs.KeysToRead(), 0) << "the keys between the ends are not read yet";
    QTableView* list = w->DataGrid1[0];
    const auto shows = [&](const QString& code, int row) {
        EXPECT_EQ(box(CustomFrom::kCode)->text(), code);
        EXPECT_EQ(w->CustomerListRs.value("RV120").toString(), code);
        const QModelIndexList selected = list->selectionModel()->selectedRows();
        ASSERT_EQ(selected.size(), 1);
        EXPECT_EQ(selected[0].row(), row);
    };
    shows(QStringLiteral("000200"), 199);

    w->SetQuickFindText(QStringLiteral("N05"));
    shows(QStringLiteral("000050"), 49);
    list->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(list, Qt::Key_End, Qt::ControlModifier);
    shows(QStringLiteral("000200"), 199);

    // An added customer takes its place between the ends.
    press(CustomFrom::kAdd);
    fillRequired(QStringLiteral("N050A"));
    press(CustomFrom::kSave);
    EXPECT_EQ(mode(), "");
    names.insert(50, QStringLiteral("N050A"));
    EXPECT_EQ(testsupport::ListedColumn(w->CustomerListRs, "RV121"), names);
    shows(box(CustomFrom::kCode)->text(), 50);
    EXPECT_EQ(box(CustomFrom::kShortName)->text(), QStringLiteral("N050A"));

    user.modal([](QDialog* d) {
        auto* find = dynamic_cast<CustomFind*>(d);
        find->Text1[CustomFind::kShortName]->setText(QStringLiteral("N05"));
        find->Command1[FindDialog::kOK]->click();
        return int(QDialog::Accepted);
    });
    press(CustomFrom::kFind);
    EXPECT_EQ(testsupport::ListedColumn(w->CustomerListRs, "RV121"), names.mid(49, 11));
    EXPECT_EQ(w->CustomerListRs.value("RV120").toString(), box(CustomFrom::kCode)->text());
}
