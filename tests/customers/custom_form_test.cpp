/*
 * Drives the customer window and its find dialog through their widgets against a scratch customer
 * database. The tests check what the window lists, shows and enables, and what it writes to the
 * help, caption and status areas recorded by the sink. The notes builder and the find condition
 * builder are plain functions, so they are checked first from tables of cases. Each window test
 * inserts rows with Execute before open() builds and shows the window. Any message or modal dialog
 * the window raises must already have an answer queued on a ScriptedResponder before the call that
 * raises it. Settings written when one window closes are read by the next window opened.
 */
#include "core/Globals.h"
#include "core/Settings.h"
#include "core/WindowHelpers.h"
#include "customers/CustomFind.h"
#include "customers/CustomFrom.h"
#include "customers/CustomerDetailGrids.h"
#include "customers/CustomerNotes.h"
#include "platform/db/Db.h"
#include "platform/shell/Shell.h"
#include "platform/ui/Ui.h"
#include "platform/widgets/FlexGrid.h"
#include "shell/MDIForm1.h"
#include "support/CustomerDb.h"
#include "support/ListedColumn.h"
#include "support/RecordingSink.h"
#include "support/Responder.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>
#include <iostream>

using testsupport::ScriptedResponder;

namespace {

// Notes items are separated by a doubled CR LF; the same sequence is turned into \n when the notes
// are compared with the main window's plain text panel.
const QString kCrLf = QStringLiteral("\r\n");

// One RV12 row as add() writes it; invoice is stored in 發票狀況 and shown as text, so 1 shows as
// 隨貨附發票 and 5 as 不詳 in the open test.
struct Customer {
    QString code, name, full, phone, category;
    int invoice = 0;
};

// The customer database, with the main window's writable areas recorded.
class CustomerDb : public testsupport::CustomerDb {
protected:
    // Binds the seven values to the placeholders in order, with the same creation date for every
    // row; the window later shows that date in Label2[1].
    static void add(const Customer& c)
    {
        gConn.Execute(QStringLiteral("Insert Into RV12 (RV120, RV121, 客戶全銜, RV123, 類別, 發票狀況, 建檔日) "
                                     "Values (?, ?, ?, ?, ?, ?, ?)"),
                      {c.code, c.name, c.full, c.phone, c.category, c.invoice, 20261201});
    }
    // Code order (000001 to 000003) differs from short-name order (中華, 台塑, 華碩), so a test can tell
    // which order the list uses; two of them share 電子業 for the category view.
    static void addThree()
    {
        add({"000001", "華碩", "華碩股份有限公司", "(02)2592-1111", "電子業", 1});
        add({"000002", "中華", "中華電信", "(03)555-0202", "電信業", 5});
        add({"000003", "台塑", "台塑企業", "(07)333-0303", "電子業", 2});
    }

    // The window, with the responder answering whatever it asks at load.
    std::unique_ptr<CustomFrom> open()
    {
        auto w = std::make_unique<CustomFrom>();
        w->show();
        return w;
    }

    // Reads one field from every row of the window's list recordset in its current order, which is
    // how sort, filter and find results are compared.
    static QStringList listColumn(CustomFrom& w, const QString& field)
    {
        return testsupport::ListedColumn(w.CustomerListRs, field);
    }

    // The code box is what the window shows; tests compare it with the list recordset's current
    // row where the two could drift apart.
    static QString current(CustomFrom& w) { return w.BoxText(CustomFrom::kCode); }

    // Records the help text, caption, status and panels the window writes, so a test can compare
    // them with NotesText and with the expected messages.
    testsupport::RecordingSink sink;
};

// Each item is preceded by two CR LFs, so the text starts with a blank line: Notes({a, b}) gives
// "\r\n\r\na\r\n\r\nb", and an empty list gives an empty string.
QString Notes(const QStringList& items)
{
    QString s;
    for (const QString& i : items)
        s += kCrLf + kCrLf + i;
    return s;
}

// The missing-field items in the order the notes list them; the partly filled case picks [3] for
// the telephone and [7] for the category from it.
const QStringList kEveryMissing = {
    "◆ 客戶代號 未輸入",
    "◆ 客戶名稱 未輸入",
    "◆ 客戶全銜 未輸入,這會影響郵寄名單,以及報價等功能",
    "◆ 電話 未輸入",
    "◆ 傳真 未輸入",
    "◆ 郵遞區號 未輸入",
    "◆ 客戶的地址未輸入",
    "◆ 客戶分類未輸入,如果資料量多.分類會更方便日後的資料處理",
    "◆ 負責業務未輸入,相關系統可能需要計算業務業績等",
    "◆ 結帳日期未輸入,讓出貨系統自動判斷結帳日期",
    "◆ 發票狀況未輸入,讓發票管理系統知道客戶開立發票的方式",
};
// The two browse hints lead the notes when not editing; kEditing takes their place while adding or
// changing, and kNoContact ends the notes when there are no contacts.
const QString kBrowse1 = QStringLiteral("※ 要編輯資料,要先按修改按鈕");
const QString kBrowse2 = QStringLiteral("※ 要新增資料,請直接按新增按鈕");
const QString kEditing = QStringLiteral("※ 中文姓名以及編號一定要輸入才能存檔");
const QString kNoContact = QStringLiteral("◆沒有聯絡人的紀錄");

}  // namespace

// ---- Notes and the find condition, as plain functions ----------------------------------------

TEST(CustomerNotes, ItemsFollowTheModeTheEmptyBoxesAndTheContacts)
{
    // Each lambda maps a box index to that box's text, the form in which CustomerNotesText reads
    // the boxes.
    const auto empty = [](int) { return QString(); };
    const auto full = [](int) { return QStringLiteral("x"); };
    // The telephone and the category empty, the postcode blanks only (counts as filled).
    const auto some = [](int box) {
        using W = CustomFrom;
        return box == W::kTelephone || box == W::kCategory ? QString()
               : box == W::kPostcode                       ? QStringLiteral("  ")
                                                           : QStringLiteral("x");
    };
    // A case gives the mode, the box texts, the contact count and the expected items; with one
    // contact and two empty boxes, only the hints and those two items remain.
    struct Case {
        const char* name;
        bool editing;
        std::function<QString(int)> boxes;
        int contacts;
        QStringList items;
    } cases[] = {
        {"new record while adding", true, empty, 0, QStringList{kEditing} + kEveryMissing + QStringList{kNoContact}},
        {"complete customer browsing", false, full, 2, {kBrowse1, kBrowse2}},
        {"empty record browsing", false, empty, 0, QStringList{kBrowse1, kBrowse2} + kEveryMissing + QStringList{kNoContact}},
        {"two boxes missing, in table order", false, some, 1, {kBrowse1, kBrowse2, kEveryMissing[3], kEveryMissing[7]}},
    };
    // The case name is streamed into the failure output so a mismatch names its case.
    for (const Case& c : cases)
        EXPECT_EQ(CustomerNotesText(c.editing, c.boxes, c.contacts), Notes(c.items)) << c.name;
}

TEST(CustomerFindCondition, FilledBoxesJoinedWithTheirValuesApart)
{
    // An empty value (RV121) is dropped, but a single blank (RV128) counts and is kept.
    const FindCondition c = BuildFindCondition(
        {{"RV120", "A1"}, {"RV121", ""}, {"RV123", "02"}, {"RV128", " "}, {"RV1213", "O'Neil"}});
    // The text form is for display and leaves the quote in O'Neil as typed, while sql has one
    // placeholder per kept field and params holds each value wrapped in %.
    EXPECT_EQ(c.text, QStringLiteral("RV120 Like '%A1%' AND RV123 Like '%02%' AND RV128 Like '% %' AND RV1213 Like '%O'Neil%'"));
    EXPECT_EQ(c.sql, QStringLiteral("RV120 Like ? AND RV123 Like ? AND RV128 Like ? AND RV1213 Like ?"));
    EXPECT_EQ(c.params, (QVariantList{"%A1%", "%02%", "% %", "%O'Neil%"}));
    // With every value empty, no condition is produced.
    EXPECT_TRUE(BuildFindCondition({{"RV120", ""}}).isEmpty());
}

// ---- The window ----------------------------------------------------------------------------------

TEST_F(CustomerDb, EmptyTableOpensOnAnEmptyRecordWithFindModifyDeleteOff)
{
    // An empty table makes the window ask once at load, so the answer is queued before open().
    ScriptedResponder r;
    r.answer(ui::Answer::OK);
    auto w = open();
    EXPECT_EQ(r.texts(), QStringList{"第一次使用資料庫"});
    // Streaming the Button value names the button that failed.
    for (CustomFrom::Button b : {CustomFrom::kFind, CustomFrom::kChange, CustomFrom::kDelete})
        EXPECT_FALSE(w->Command2[b]->isEnabled()) << b;
    const QString notes = Notes(QStringList{kBrowse1, kBrowse2} + kEveryMissing + QStringList{kNoContact});
    EXPECT_EQ(w->NotesText, notes);
    EXPECT_EQ(sink.help, notes);
    EXPECT_EQ(sink.caption, QStringLiteral("客戶管理"));
    // Switching tabs leaves them off while there is no customer.
    w->TabStrip2->setCurrentIndex(1);
    w->TabStrip2->setCurrentIndex(0);
    for (CustomFrom::Button b : {CustomFrom::kFind, CustomFrom::kChange, CustomFrom::kDelete})
        EXPECT_FALSE(w->Command2[b]->isEnabled()) << b;
}

TEST_F(CustomerDb, OpensOnTheLastCustomerByShortNameWithItsUnboundFields)
{
    addThree();
    // Only 000003 gets a contact, so moving onto it fills the contact grid and drops the
    // no-contact note.
    gConn.Execute(QStringLiteral("Insert Into RV12A (RV12A0, RV12A1) Values ('000003', '王小明')"));
    auto w = open();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("客戶資料管理"));
    // Short names in stroke order: 中華 (4 strokes), 台塑 (5), 華碩 (12).
    EXPECT_EQ(listColumn(*w, "RV121"), (QStringList{"中華", "台塑", "華碩"}));
    // 華碩 is last in short-name order, so the window opens on code 000001 although that code is the
    // lowest.
    EXPECT_EQ(current(*w), QStringLiteral("000001"));
    EXPECT_EQ(w->BoxText(CustomFrom::kFullName), QStringLiteral("華碩股份有限公司"));
    EXPECT_EQ(w->BoxText(CustomFrom::kInvoiceStatus), QStringLiteral("隨貨附發票"));
    EXPECT_EQ(w->Label2[1]->text(), QStringLiteral("20261201"));
    for (CustomFrom::Button b : {CustomFrom::kFind, CustomFrom::kChange, CustomFrom::kDelete})
        EXPECT_TRUE(w->Command2[b]->isEnabled()) << b;

    // The list shows the code and the short name only.
    QTableView* grid = w->DataGrid1[0];
    QStringList shown;
    for (int c = 0; c < grid->model()->columnCount(); ++c)
        if (!grid->isColumnHidden(c))
            shown << grid->model()->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(shown, (QStringList{"客戶代號", "客戶"}));

    // A click on a row shows that customer, its notes and its unbound fields.
    grid->setCurrentIndex(grid->model()->index(0, 0));
    EXPECT_EQ(current(*w), QStringLiteral("000002"));
    EXPECT_EQ(w->BoxText(CustomFrom::kInvoiceStatus), QStringLiteral("不詳"));
    EXPECT_TRUE(w->NotesText.contains(kNoContact));
    grid->setCurrentIndex(grid->model()->index(1, 0));
    EXPECT_EQ(current(*w), QStringLiteral("000003"));
    // Row 1 is 台塑, code 000003; TextMatrix(1, 1) is the name cell of the first contact row.
    EXPECT_EQ(w->Grids->ManGrid()->TextMatrix(1, 1), QStringLiteral("王小明"));
    EXPECT_FALSE(w->NotesText.contains(kNoContact));
    EXPECT_EQ(sink.help, w->NotesText);
}

TEST_F(CustomerDb, BrowsingRefusesTypingPastingAndDeleting)
{
    addThree();
    auto w = open();
    // The clipboard holds text so that Ctrl+V would insert something if a box accepted it.
    QApplication::clipboard()->setText(QStringLiteral("貼上"));
    using W = CustomFrom;
    // Typing, Backspace, paste and cut are all tried on each box, and the text must be unchanged
    // afterwards.
    for (W::Box box : {W::kCode, W::kShortName, W::kTelephone, W::kWebSite}) {
        QLineEdit* e = w->Line(box);
        const QString before = e->text();
        e->setFocus();
        QTest::keyClicks(e, QStringLiteral("xy"));
        QTest::keyClick(e, Qt::Key_Backspace);
        QTest::keyClick(e, Qt::Key_V, Qt::ControlModifier);
        QTest::keyClick(e, Qt::Key_X, Qt::ControlModifier);
        EXPECT_EQ(e->text(), before) << box;
    }
    EXPECT_EQ(w->CustomerRs.EditMode(), db::adEditNone);
    // Adding or changing opens the boxes.
    w->EditMode = QStringLiteral("change");
    EXPECT_FALSE(w->Line(CustomFrom::kShortName)->isReadOnly());
    w->EditMode.clear();
    EXPECT_TRUE(w->Line(CustomFrom::kShortName)->isReadOnly());
}

TEST_F(CustomerDb, SortChoiceIsKeptForTheNextOpening)
{
    addThree();
    {
        auto w = open();
        w->Combo1->setCurrentIndex(1);
        // setCurrentIndex does not emit activated, so the test emits it as a user's pick would;
        // index 1 orders the list by code.
        emit w->Combo1->activated(1);
        EXPECT_EQ(listColumn(*w, "RV120"), (QStringList{"000001", "000002", "000003"}));
        w->close();
    }
    // The sort choice is written at close under CustomSort, and the caption and help return to the
    // main window's own.
    EXPECT_EQ(ReadSetting("CustomSort", "Tessarine"), QStringLiteral("代號"));
    EXPECT_EQ(sink.help, QString());
    EXPECT_EQ(sink.caption, QStringLiteral("專家視窗"));
    auto w = open();
    EXPECT_EQ(w->Combo1->currentText(), QStringLiteral("代號"));
    // Ordered by code, the last row is 000003, which is where the reopened window lands.
    EXPECT_EQ(current(*w), QStringLiteral("000003"));
    w->close();

    // A hand-edited value: the list comes in the table's own order.
    WriteSetting("CustomSort", "xx", "Tessarine");
    auto odd = open();
    EXPECT_EQ(odd->Combo1->currentText(), QStringLiteral("xx"));
    EXPECT_EQ(odd->CustomerListRs.RecordCount(), 3);
}

TEST_F(CustomerDb, CategoryViewListsOneCategory)
{
    addThree();
    // The quotes in the name and category check that a typed value is taken only as a value in the
    // query.
    add({"000004", "O'Hara", "O'Hara Ltd", "", "It's", 0});
    auto w = open();
    EXPECT_FALSE(w->Combo3->isEnabled());
    w->Command1[CustomFrom::kCategoryView]->click();
    EXPECT_EQ(w->Command1[CustomFrom::kCategoryView]->text(), QStringLiteral("分類顯示"));
    ASSERT_TRUE(w->Combo3->isEnabled());
    // The category list is refilled and left empty: the list stays whole until one is picked.
    EXPECT_EQ(w->Combo3->currentText(), QString());
    // Four customers hold three distinct categories: 電子業, 電信業 and It's.
    EXPECT_EQ(w->Combo3->count(), 3);
    EXPECT_EQ(w->CustomerListRs.RecordCount(), 4);
    // A category with a quote is just a value.
    w->Combo3->setCurrentIndex(w->Combo3->findText("It's"));
    emit w->Combo3->activated(w->Combo3->currentIndex());
    EXPECT_EQ(listColumn(*w, "RV120"), QStringList{"000004"});
    w->Combo3->setCurrentIndex(w->Combo3->findText("電子業"));
    emit w->Combo3->activated(w->Combo3->currentIndex());
    // 電子業 holds 台塑 and 華碩, listed by short name, and the window moves to 000001.
    EXPECT_EQ(listColumn(*w, "RV121"), (QStringList{"台塑", "華碩"}));
    EXPECT_EQ(current(*w), QStringLiteral("000001"));
    w->Command1[CustomFrom::kCategoryView]->click();
    EXPECT_EQ(w->CustomerListRs.RecordCount(), 4);
}

TEST_F(CustomerDb, QuickFindMovesToTheFirstCodeElseNamePrefixMatch)
{
    addThree();
    // TW01 and X9 both match "tw" ignoring case, one by code and one by name, so the code match
    // must win; a*b checks that * is literal.
    add({"TW01", "tw", "", "", "", 0});
    add({"X9", "TW商行", "", "", "", 0});
    add({"Y1", "a*b", "", "", "", 0});
    auto w = open();
    struct Case {
        const char* typed;
        const char* customer;  // "" = stays where it was
        const char* status;    // "" = none written
    } cases[] = {
        {"00000", "000002", "找到客戶  [ 中華]"},  // first in the list's order (by short name)
        {"tw", "TW01", "找到客戶  [ tw]"},         // the code wins over "TW商行"
        {"台", "000003", "找到客戶  [ 台塑]"},
        {" 中華 ", "000002", "找到客戶  [ 中華]"},
        {"a*", "Y1", "找到客戶  [ a*b]"},
        {"*", "", "沒找到"},  // typed characters are never wildcards
        {"zz", "", "沒找到"},
        {"'", "", "沒找到"},
        {"   ", "", ""},
    };
    for (const Case& c : cases) {
        // Clearing the box first makes each case type into an empty box.
        w->DataCombo1[0]->setEditText(QString());
        const QString before = current(*w);
        gStatusText.clear();
        sink.status.clear();
        w->DataCombo1[0]->setEditText(QString::fromUtf8(c.typed));
        // An empty expected customer means the window must stay on the row it showed before the
        // typing.
        const QString expected = *c.customer ? QString::fromUtf8(c.customer) : before;
        EXPECT_EQ(current(*w), expected) << c.typed;
        EXPECT_EQ(w->CustomerListRs.value("RV120").toString(), expected) << c.typed;
        EXPECT_EQ(sink.status, QString::fromUtf8(c.status)) << c.typed;
    }
}

TEST_F(CustomerDb, FindWindowRequeriesWithTheConditionAndFallsBackWhenNothingMatches)
{
    addThree();
    auto w = open();
    ScriptedResponder r;
    // The callback runs in place of the dialog's exec: it fills the telephone box, clicks OK and
    // returns Accepted.
    r.modal([](QDialog* d) {
        auto* find = dynamic_cast<CustomFind*>(d);
        EXPECT_EQ(find->windowTitle(), QStringLiteral("客戶資料查詢"));
        // OK stays off until some box has text.
        EXPECT_FALSE(find->Command1[FindDialog::kOK]->isEnabled());
        find->Text1[CustomFind::kTelephone]->setText(QStringLiteral("02"));
        find->Command1[FindDialog::kOK]->click();
        return int(QDialog::Accepted);
    });
    w->Command2[CustomFrom::kFind]->click();
    EXPECT_EQ(sink.status, QStringLiteral("查詢條件: RV123 Like '%02%'"));
    // "02" appears in (02)2592-1111 and in (03)555-0202 but not in (07)333-0303, and the two
    // matches are listed by short name.
    EXPECT_EQ(listColumn(*w, "RV120"), (QStringList{"000002", "000001"}));
    EXPECT_EQ(w->CustomerListRs.value("RV120").toString(), current(*w));

    // A quote is just part of the value; nothing matches, so the whole list comes back.
    r.modal([](QDialog* d) {
        auto* find = dynamic_cast<CustomFind*>(d);
        find->Text1[CustomFind::kShortName]->setText(QStringLiteral("O'"));
        find->Command1[FindDialog::kOK]->click();
        return int(QDialog::Accepted);
    });
    // The second search matches nothing, so the 查無資料 message gets an answer and the whole list is
    // read again.
    r.answer(ui::Answer::OK);
    w->Command2[CustomFrom::kFind]->click();
    EXPECT_EQ(r.texts(), QStringList{"查無資料"});
    EXPECT_EQ(w->CustomerListRs.RecordCount(), 3);
    // Text6 keeps the condition text even though it matched nothing.
    EXPECT_EQ(w->Text6->text(), QStringLiteral("RV121 Like '%O'%'"));
}

TEST_F(CustomerDb, FindWindowBoxes)
{
    CustomFind find(nullptr);
    find.show();
    find.activateWindow();
    // The focus checks need an active window, so the test waits until it is active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&find));
    // Enter goes round the boxes.
    find.Text1[CustomFind::kRemarks]->setFocus();
    // Enter in the remarks box, the last one, wraps round to the code box.
    QTest::keyClick(find.Text1[CustomFind::kRemarks], Qt::Key_Return);
    EXPECT_TRUE(find.Text1[CustomFind::kCode]->hasFocus());
    // The short name typed is copied onto the full name.
    find.Text1[CustomFind::kFullName]->setText(QStringLiteral("大 "));
    find.Text1[CustomFind::kShortName]->setFocus();
    QTest::keyClicks(find.Text1[CustomFind::kShortName], QStringLiteral("ab"));
    EXPECT_EQ(find.Text1[CustomFind::kFullName]->text(), QStringLiteral("大ab"));
    EXPECT_TRUE(find.Command1[FindDialog::kOK]->isEnabled());
    // Receivables and closing day take digits only.
    ScriptedResponder r;
    // In 1a2.5 the letter is refused with one beep, and the digits and the point are kept.
    QTest::keyClicks(find.Text1[CustomFind::kReceivables], QStringLiteral("1a2.5"));
    EXPECT_EQ(find.Text1[CustomFind::kReceivables]->text(), QStringLiteral("12.5"));
    EXPECT_EQ(r.beeps, 1);
    // Blanks alone do not enable OK.
    for (QLineEdit* box : find.Text1)
        box->clear();
    find.Text1[CustomFind::kFax]->setText(QStringLiteral("  "));
    EXPECT_FALSE(find.Command1[FindDialog::kOK]->isEnabled());
    find.Command1[FindDialog::kCancel]->click();
    EXPECT_EQ(sink.panels[0].last(), QStringLiteral("客戶顯示全部內容"));
}

TEST_F(CustomerDb, WebSiteButtonOpensTheTrimmedAddress)
{
    addThree();
    auto w = open();
    struct Case {
        const char* box;
        const char* opened;  // "" = the empty-box message
    } cases[] = {
        {" www.tessarine.tw ", "http://www.tessarine.tw"},
        {"https://shop.example.tw", "https://shop.example.tw"},
        {"   ", ""},
    };
    for (const Case& c : cases) {
        // Records the shell open calls made while it is alive, so nothing is really opened.
        shellsvc::Recorder rec;
        ScriptedResponder r;
        // Only the empty case raises a message, so only then is an answer queued.
        if (!*c.opened)
            r.answer(ui::Answer::OK);
        w->SetBoxText(CustomFrom::kWebSite, QString::fromUtf8(c.box));
        w->Command5[CustomFrom::kOpenWebSite]->click();
        if (*c.opened) {
            ASSERT_EQ(rec.calls.size(), 1u) << c.box;
            EXPECT_EQ(rec.calls[0].target, QString::fromUtf8(c.opened));
        } else {
            EXPECT_TRUE(rec.calls.empty());
            EXPECT_EQ(r.texts(), QStringList{"網址是空的"});
        }
    }
}

TEST_F(CustomerDb, CommandLineOpensTheWindowOnTheNamedCustomer)
{
    addThree();
    const testsupport::RecordingSink::Aside mainWindowWrites(sink);
    {
        // The argument 1/台塑 opens the customer window on the customer whose short name is 台塑.
        MDIForm1 main(QStringLiteral("1/台塑"));
        CustomFrom* w = CustomFrom::Global();
        ASSERT_TRUE(w);
        EXPECT_EQ(w->DataCombo1[0]->currentText(), QStringLiteral("台塑"));
        EXPECT_EQ(w->BoxText(CustomFrom::kCode), QStringLiteral("000003"));
        EXPECT_EQ(main.Text2->toPlainText().isEmpty(), false);
        EXPECT_EQ(main.Label6[1]->text(), QStringLiteral("客戶管理"));
        // Coming back to the window shows its notes again.
        main.show();
        auto* other = new QWidget;
        // Another inner widget and other help text replace the window's, so the later check passes
        // only if showing the window again rewrites its notes.
        main.ShowInner(other, true);
        SetHelpPanelText(QStringLiteral("other notes"));
        // The menu brings the same window back.
        main.ShowCustomFrom();
        EXPECT_EQ(CustomFrom::Global().data(), w);
        // The panel's plain text uses \n, so the CR LF notes are converted before comparing.
        EXPECT_EQ(main.Text2->toPlainText(), QString(w->NotesText).replace(kCrLf, "\n"));
    }
}

// A long list (only its two ends read at open) finds by code and by short name what the list
// read whole finds, lands on that row, and drops down every short name.
TEST_F(CustomerDb, ALongListFindsWhatAWholeReadFindsAndListsEveryName)
{
    constexpr int kCustomers = 20000;
    // One transaction around the 20000 inserts keeps setup fast.
    gConn.BeginTrans();
    for (int i = 1; i <= kCustomers; ++i)
        gConn.Execute(QStringLiteral("Insert Into RV12 (RV120, RV121, 客戶全銜, RV123, RV128, 類別) Values (?, ?, ?, ?, ?, ?)"),
                      {QStringLiteral("%1").arg(i, 6, 10, QChar('0')), QStringLiteral("客戶%1").arg(i),
                       QStringLiteral("客戶%1股份有限公司").arg(i), QStringLiteral("(02)2592-%1").arg(i % 10000),
                       QStringLiteral("台北市中山北路%1號").arg(i), QStringLiteral("類別%1").arg(i % 7)});
    gConn.CommitTrans();
    // The measure: the list read whole, in the window's order.
    gConn.SetReadPolicy(db::ReadPolicy{1'000'000});
    QStringList codes, names;
    {
        db::Recordset whole = gConn.ExecuteQuery(QStringLiteral("Select RV120, RV121 From RV12 Order by RV121"));
        for (; !whole.Eof(); whole.MoveNext()) {
            codes << whole.value(0).toString();
            names << whole.value(1).toString();
        }
    }
    gConn.SetReadPolicy(db::ReadPolicy{});
    ASSERT_EQ(codes.size(), kCustomers);
    // Returns the index of the first text starting with the prefix, ignoring case, or -1; codes
    // are searched before names, matching the window's rule.
    const auto firstStarting = [](const QStringList& texts, const QString& prefix) {
        for (int i = 0; i < texts.size(); ++i)
            if (texts[i].startsWith(prefix, Qt::CaseInsensitive))
                return i;
        return -1;
    };

    auto w = open();
    QApplication::processEvents();
    ASSERT_EQ(w->CustomerListRs.RecordCount(), kCustomers);
    int expected = kCustomers - 1;  // the window opens on the last customer
    for (const QString& typed : {QStringLiteral("0"), QStringLiteral("01"), QStringLiteral("0199"), QStringLiteral("019999"),
                                 QStringLiteral("客"), QStringLiteral("客戶5"), QStringLiteral("客戶55"), QStringLiteral("客戶1234"),
                                 QStringLiteral("無此客戶")}) {
        SCOPED_TRACE(typed.toStdString());
        w->DataCombo1[0]->setEditText(typed);
        QApplication::processEvents();
        // For 無此客戶 neither codes nor names match, so expected keeps the previous row and the
        // window must not move.
        int found = firstStarting(codes, typed);
        if (found < 0)
            found = firstStarting(names, typed);
        if (found >= 0)
            expected = found;  // not found: the window stays where it was
        EXPECT_EQ(current(*w), codes[expected]);
        // AbsolutePosition counts from 1, hence expected + 1.
        EXPECT_EQ(w->CustomerListRs.AbsolutePosition(), expected + 1);
    }

    // The drop-down list of short names is read when it opens.
    w->DataCombo1[0]->showPopup();
    QApplication::processEvents();
    // Opening the drop-down reads every short name, but the typed text stays in the box.
    EXPECT_EQ(w->DataCombo1[0]->count(), kCustomers);
    EXPECT_EQ(w->DataCombo1[0]->itemText(0), names.front());
    EXPECT_EQ(w->DataCombo1[0]->currentText(), QStringLiteral("無此客戶"));
    w->DataCombo1[0]->hidePopup();
}

// At its design size the find window shows every control whole, in Traditional and in
// Simplified Chinese: nothing reaches past the window's edge, no caption is cut.
TEST_F(CustomerDb, FindWindowShowsEveryControlAtItsDesignSize)
{
    // The offset selects the language; the window is built anew for each offset.
    for (short offset : {short(0), short(10000)}) {
        SCOPED_TRACE(offset);
        gLangOffset = offset;
        CustomFind find(nullptr);
        find.show();
        // Only direct, visible children are checked against the window's rectangle.
        for (QWidget* c : find.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (c->isHidden())
                continue;
            EXPECT_TRUE(find.rect().contains(c->geometry())) << c->objectName().toStdString();
            // Buttons and labels with text must be at least as wide as their size hints, or their
            // captions would be cut.
            if (qobject_cast<QPushButton*>(c) || (qobject_cast<QLabel*>(c) && !static_cast<QLabel*>(c)->text().isEmpty()))
                EXPECT_LE(c->sizeHint().width(), c->width()) << c->objectName().toStdString();
        }
    }
    // Reset so later tests see the default language.
    gLangOffset = 0;
}
