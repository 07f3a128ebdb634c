/*
 * Runs the customer maintenance window. A list panel on the left holds the sort choice, category
 * filter, quick find and a two-column list. Three tab pages on the right hold the record boxes,
 * the contact grid and the delivery-address grid, with a row of action buttons and an audit strip
 * below. CustomerRs is the one record source: LinkMainRs or SetFindCondition opens it from
 * CustomerListQuery, binds the boxes to it and relinks the list. The list's row changes then call
 * DataGrid1_RowColChange, which refreshes the derived boxes, the detail grids and the notes. The
 * constructor must build the widgets before edit-mode tracking and formLoad use them.
 */
#include "core/SettingKeys.h"
#include "customers/CustomFrom.h"
#include "core/ErrorText.h"

#include "core/Globals.h"
#include "core/Rights.h"
#include "core/Settings.h"
#include "core/WindowHelpers.h"
#include "core/numbering/ListFillers.h"
#include "customers/CustomerDetailGrids.h"
#include "customers/CustomerEntryRules.h"
#include "customers/CustomerList.h"
#include "customers/CustomerNotes.h"
#include "platform/db/Probes.h"
#include "platform/dbmodel/FieldBinding.h"
#include "platform/dbmodel/RecordsetModel.h"
#include "platform/text/VbText.h"
#include "platform/ui/Ui.h"
#include "platform/widgets/ByteLimit.h"
#include "platform/widgets/FlexGrid.h"
#include "records/RecordCycle.h"
#include "records/RecordExtras.h"

#include <QAbstractItemView>
#include <QCloseEvent>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTableView>

namespace {

using vb::Px;
using vb::Tw;

// Section and key under which Combo1's sort choice is restored at load and stored at unload.
const QString& kSection = settings::kMain;
const QString& kSortKey = settings::CustomSort;
// The category button's caption is also its state: LinkMainRs and Command1_Click compare against
// these two texts, so changing a caption changes behaviour.
const QString kAllCategories = QStringLiteral("不分類");
const QString kByCategory = QStringLiteral("分類顯示");

// Shared as the hint of the grade, billing-method, payment-terms and payment-days fields.
const QString kTip13 = QStringLiteral("將客戶分類,如A級客戶或B級客戶等,您也可以在選項裡面自己定義適合您使用的分類");

// Design sizes (twips).
constexpr int kListWidth = 2760;
// Heights Form_Resize subtracts to keep the audit strip and the button row at the window's bottom.
constexpr int kAuditHeight = 330;
constexpr int kButtonHeight = 375;
constexpr int kButtonWidth = 1035;
constexpr int kStripHeight = 390;
constexpr int kRowHeight = 315;

// Where each box sits on the basic-data page.  Two columns; the remarks box takes what is left
// of the page below the last row.
constexpr int kColA = 60, kBoxA = 1080, kColB = 4020, kBoxB = 5040, kTopMargin = 60;
// One entry per record box, indexed by box number: the label's left, the box's left, the row and
// the box width, all in twips. Entry 0 puts the code label at 60 and its box at 1080 on row 0,
// 1800 wide. Entry 14 shares row 0 with the code, but its box is hidden in build. Entry 22 puts
// the payment-days box at 6000, 720 wide, and its label at 6780, right after it.
const Place kPlaces[24] = {
    {kColA, kBoxA, 0, 1800},        // 0 code
    {kColB, kBoxB, 0, 1800},        // 1 short name
    {kColA, kBoxA, 1, 5760},        // 2 full name
    {kColA, kBoxA, 2, 2700},        // 3 telephone
    {kColB, kBoxB, 2, 2700},        // 4 fax
    {kColA, kBoxA, 3, 1200},        // 5 postcode
    {kColB, kBoxB, 3, 1800},        // 6 person in charge
    {kColA, kBoxA, 4, 1200},        // 7 tax number
    {kColA, kBoxA, 5, 5760},        // 8 company address
    {kColA, kBoxA, 6, 5760},        // 9 invoice address
    {kColA, kBoxA, 7, 1800},        // 10 salesperson
    {kColA, kBoxA, 8, 1200},        // 11 receivables
    {kColB, kBoxB, 8, 900},         // 12 closing day
    {kColB, kBoxB, 7, 1800},        // 13 grade
    {kColA, kBoxA, 0, 450},         // 14 billing-method code (hidden)
    {kColB, kBoxB, 11, 2220},       // 15 web site
    {kColA, kBoxA, 12, 5760},       // 16 remarks
    {kColA, kBoxA, 9, 1800},        // 17 invoice recipient
    {kColB, kBoxB, 9, 1800},        // 18 invoice status
    {kColB, kBoxB, 4, 1800},        // 19 category
    {kColA, kBoxA, 10, 1800},       // 20 billing method
    {kColB, kBoxB, 10, 900},        // 21 payment terms
    {kBoxB + 1740, kBoxB + 960, 10, 720},  // 22 payment days, its label after it
    {kColA, kBoxA, 11, 1800},       // 23 account
};
// Rows are 315 twips apart below a 60-twip margin: row 11, the web site's row, starts at 60 + 11 ×
// 315 = 3525.
int RowTop(int row) { return kTopMargin + row * kRowHeight; }

// Turns the UTF-8 literals of the caption and tip tables into QString.
QString Str(const char* s) { return QString::fromUtf8(s); }

}  // namespace

// ---- The field table ---------------------------------------------------------------------------

const std::vector<RecordField>& CustomerFields()
{
    // Each entry gives the box number that also indexes kPlaces, the bound column, a number, a
    // caption string id with fallback text, a length, a flag and a hint. kInvoiceStatus and
    // kBillingMethod name no column: RS2TEXT fills the first from 發票狀況, and in edit mode the
    // second writes the hidden kBillingCode.
    static const std::vector<RecordField> fields = {
        {CustomFrom::kCode, "RV120", 0, str::CustomerCodeLabel, "*客戶代號", 14, true,
         "客戶代號不可重複,可用英文或數字或是混合,系統自動從00001開始,您可以在選項功能裡關閉自動跳號功能"},
        {CustomFrom::kShortName, "RV121", 8, str::CustomerShortNameLabel, "*客戶簡稱", 10, true,
         "輸入客戶的簡稱,或該客戶的別稱,客戶簡稱通常取客戶全銜的前幾個字,這個欄位為必須輸入的"},
        {CustomFrom::kFullName, "客戶全銜", 1, str::CustomerFullNameLabel, "*客戶全銜", 50, true,
         "輸入客戶完整的名稱  按下 F3: 股份有限公司 / F4: 有限公司 /F5 科技股份有限公司\""},
        {CustomFrom::kTelephone, "RV123", 2, str::CustomerPhoneLabel, "電話", 30, true, "輸入客戶的電話號碼"},
        {CustomFrom::kFax, "RV124", 3, str::CustomerFaxLabel, "傳真", 30, true, "輸入客戶的傳真號碼"},
        {CustomFrom::kPostcode, "RV125", 4, str::CustomerPostcodeLabel, "郵遞區號", 10, true, ""},
        {CustomFrom::kPersonInCharge, "RV126", 9, str::CustomerPrincipalLabel, "負責人", 20, true, ""},
        {CustomFrom::kTaxNumber, "RV127", 5, str::CustomerBusinessNumberLabel, "統一編號", 10, true, "輸入客戶的統一編號, 您可以在選項裡面關閉檢查統一編號"},
        {CustomFrom::kCompanyAddress, "RV128", 6, str::CustomerCompanyAddressLabel, "公司地址", 50, true, "輸入客戶公司所在地的地址,按下 F3: 縣市區街路段巷弄號樓之\""},
        {CustomFrom::kInvoiceAddress, "RV129", 7, str::CustomerInvoiceAddressLabel, "發票地址", 50, true,
         "輸入客戶的發票地址,按下 F5 : 複製公司地址 / F3: 縣市區街路段巷弄號樓之\""},
        {CustomFrom::kSalesperson, "RV1210", 10, str::CustomerSalespersonLabel, "負責業務", 10, true, ""},
        {CustomFrom::kReceivables, "RV1211", 11, str::CustomerReceivablesLabel, "應收帳款", 10, true, ""},
        {CustomFrom::kClosingDay, "RV1212", 14, str::CustomerClosingDayLabel, "結帳日", 10, true, "如客戶結帳日為25 日,則.26號交的貨算下月貨款"},
        {CustomFrom::kGrade, "級別", 13, str::CustomerGradeLabel, "級別", 10, true, kTip13},
        {CustomFrom::kBillingCode, "rv1214", -1, 0, "", 3, true, ""},
        {CustomFrom::kWebSite, "RV1217", 28, str::CustomerWebsiteLabel, "網址 ", 50, true, "按下F3 : .com.tw,您可以在選項裡面取消網址檢查"},
        {CustomFrom::kRemarks, "RV1213", 12, str::CustomerNotesLabel, "備註說明", 0, true, "輸入備註說明的內容.", RecordField::kMultiLine},
        {CustomFrom::kInvoiceRecipient, "發票對象", 31, 0, "發票對象", 10, true, ""},
        {CustomFrom::kInvoiceStatus, "", 32, 0, "發票狀況", 10, false, ""},
        {CustomFrom::kCategory, "類別", 35, 0, "客戶分類", 20, true, ""},
        {CustomFrom::kBillingMethod, "", 29, 0, "請款方式", 10, false, kTip13},
        {CustomFrom::kPaymentTerms, "付款條件方式", 30, 0, "付款條件", 10, true, kTip13},
        {CustomFrom::kPaymentDays, "付款條件日", 33, 0, "日", 10, true, kTip13},
        {CustomFrom::kAccount, "帳戶別", 15, 0, "帳戶別", 20, true, ""},
    };
    return fields;
}

// ---- Construction --------------------------------------------------------------------------------

CustomFrom::CustomFrom(QWidget* parent, const QPixmap& titlePicture)
    : RecordWindowOf(parent, QStringLiteral("CustomFrom"), 11070, 7850)
{
    Claim(this);
    // build creates every widget that FollowMode and formLoad use, so it must come first.
    build(titlePicture);
    setupRecordCycle();
    // The boxes and both detail grids follow EditMode; the callback tells CommandSty whether an
    // edit is under way, meaning EditMode is non-empty.
    FollowMode(EditMode, {boxes_, Grids->Man(), Grids->Delive()}, [this] { CommandSty(!EditMode.isEmpty()); });
    formLoad();
    // Cleared only after the first load, so Text1_Change ignores the box changes made while
    // CustomerRs is still closed.
    loading_ = false;
}

CustomFrom::~CustomFrom() = default;

void CustomFrom::build(const QPixmap& titlePicture)
{
    const auto& fields = CustomerFields();

    BuildTitleAndList(titlePicture, 11070);

    // List panel.
    const QString categoryTip = QStringLiteral("按一下,切換是否依據客戶分類來顯示清單");
    // All three buttons carry the category hint, but only kCategoryView acts when clicked;
    // Form_Resize sets the other two beside their combos as captions.
    const char* command1Captions[3] = {"不分類", "排序", "速查"};
    for (int i = 0; i < 3; ++i) {
        Command1[i] = ArrayButton(Picture4, this, QStringLiteral("Command1"), i, [this, i] { Command1_Click(i); });
        Command1[i]->setText(Str(command1Captions[i]));
        Command1[i]->setToolTip(categoryTip);
    }
    Combo1 = new QComboBox(Picture4);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    // Editable for typing, but NoInsert and no completer keep the sort items fixed; only
    // activating an item relinks with the new sort.
    Combo1->setEditable(true);
    Combo1->setInsertPolicy(QComboBox::NoInsert);
    Combo1->setCompleter(nullptr);
    Combo1->setToolTip(QStringLiteral("選擇排序的欄位"));
    Combo1->installEventFilter(this);
    connect(Combo1, &QComboBox::activated, this, [this] { Combo1_Click(); });
    Combo3 = new QComboBox(Picture4);
    Combo3->setObjectName(QStringLiteral("Combo3"));
    Combo3->setToolTip(QStringLiteral("輸入客戶分類的第一個字,以游標鍵移動,系統將只列表該分類客戶"));
    // Stays disabled until the category button switches to 分類顯示.
    Combo3->setEnabled(false);
    Combo3->installEventFilter(this);
    connect(Combo3, &QComboBox::activated, this, [this] { Combo3_Click(); });
    // Created with the RV121 column name; every edit of its text runs TessarineCustomData.
    quickFind_ = new QuickFindBox(Picture4, QStringLiteral("RV121"));
    DataCombo1[0] = quickFind_;
    DataCombo1[0]->setObjectName(QStringLiteral("DataCombo1_0"));
    DataCombo1[0]->setToolTip(QStringLiteral(
        "快速查詢,輸入代號或客戶名稱,當以客戶簡稱排序時.可輸入第一個字,然後按游標鍵移動選取, "));
    DataCombo1[0]->setAttribute(Qt::WA_Hover);
    DataCombo1[0]->installEventFilter(this);
    connect(DataCombo1[0], &QComboBox::editTextChanged, this, [this] { TessarineCustomData(); });
    DataGrid1[0] = ListView(Picture4, this, QStringLiteral("DataGrid1_0"), QStringLiteral("用滑鼠點一下可移動到該筆資料"));
    List.Attach(DataGrid1[0], {{QStringLiteral("RV120"), 1000, QStringLiteral("客戶代號")},
                               {QStringLiteral("RV121"), 1200, QStringLiteral("客戶")}});
    // Row changes refresh the boxes; Follows answers false while LinkMainRs holds relinking_.
    List.RowChanged = [this] { DataGrid1_RowColChange(); };
    List.Follows = [this] { return !relinking_; };
    // Never shown; kReload only resets its text.
    Option1 = new QRadioButton(QStringLiteral("顯示所有資料"), Picture4);
    Option1->setObjectName(QStringLiteral("Option1"));
    Option1->hide();

    // Tabs and pages.
    TabStrip2 = TabBar(this, QStringLiteral("TabStrip2"), {{"bascdata"}, {"man"}, {"devaddres"}},
                       [this](int) { TabStrip2_Click(); });
    Picture5 = new QWidget(this);
    Picture5->setObjectName(QStringLiteral("Picture5"));
    TabPages(this, TabStrip2, QStringLiteral("Picture3"), Picture3);

    // Detail grids and the strip's buttons.
    Grids = new CustomerDetailGrids(Picture3[2], Picture3[3], this);
    // MailCom and AddressCom share one spot on the strip above the pages; TabStrip2_Click shows at
    // most one of them.
    MailCom = new QPushButton(QStringLiteral("發信給聯絡人"), Picture5);
    MailCom->setObjectName(QStringLiteral("MailCom"));
    MailCom->setGeometry(Px(60), Px(30), Px(1500), Px(330));
    MailCom->hide();
    connect(MailCom, &QPushButton::clicked, this, [this] { Grids->MailCom_Click(); });
    AddressCom = new QPushButton(QStringLiteral("關聯公司地址"), Picture5);
    AddressCom->setObjectName(QStringLiteral("AddressCom"));
    AddressCom->setGeometry(Px(60), Px(30), Px(1500), Px(330));
    AddressCom->hide();
    // Hides itself once Grids->AddressCom_Click, given those four boxes, returns true.
    connect(AddressCom, &QPushButton::clicked, this, [this] {
        if (Grids->AddressCom_Click(BoxText(kShortName), BoxText(kTelephone), BoxText(kFax), BoxText(kCompanyAddress)))
            AddressCom->hide();
    });

    // Record boxes and their labels.
    boxes_ = new RecordBoxes(this);
    QWidget* page = Picture3[1];
    // Places each field by its box number; labels are 960 twips wide and right-aligned before
    // their box, except payment days, whose 300-twip label sits left-aligned after it.
    boxes_->Build(fields, kBoxes, 36, [page](const RecordField& f) {
        const Place& p = kPlaces[f.box];
        BoxPlace at;
        at.page = page;
        at.box = QRect(Px(p.boxLeft), Px(RowTop(p.row)), Px(p.width), Px(285));
        at.label = QRect(Px(p.labelLeft), Px(RowTop(p.row)), Px(f.box == CustomFrom::kPaymentDays ? 300 : 960), Px(285));
        at.labelAlign = (f.box == CustomFrom::kPaymentDays ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter;
        return at;
    }, this);
    // Every box edit reaches Text1_Change with that box's number.
    boxes_->Changed = [this](int box) { Text1_Change(box); };
    Text1 = boxes_->Boxes();
    Label3 = boxes_->Labels();
    // The billing code only mirrors the billing method, so its box is hidden.
    Text1[kBillingCode]->hide();
    Command5[kOpenWebSite] = ArrayButton(page, this, QStringLiteral("Command5"), kOpenWebSite, [this] { Command5_Click(kOpenWebSite); });
    Command5[kOpenWebSite]->setText(QStringLiteral("..."));
    Command5[kOpenWebSite]->setToolTip(QStringLiteral("開啟瀏覽器連上這個網址"));
    // Just right of the web-site box: 5040 + 2220 ends at 7260, and the button starts at 7290 on
    // row 11.
    Command5[kOpenWebSite]->setGeometry(Px(kBoxB + 2220 + 30), Px(RowTop(11)), Px(660), Px(285));

    // Floating lists and the hidden hand-over box.
    Combo2 = new QComboBox(page);
    Combo2->setObjectName(QStringLiteral("Combo2"));
    Combo2->hide();
    Combo2->installEventFilter(this);
    DataCombo1[1] = new QComboBox(page);
    DataCombo1[1]->setObjectName(QStringLiteral("DataCombo1_1"));
    DataCombo1[1]->setToolTip(QStringLiteral(
        "選取本公司負責服務這家客戶的業務, 可從下拉式清單選取(必須先設定一個部門為業務開頭,如業務部,"
        "並且該部門有建立員工資料)"));
    DataCombo1[1]->hide();
    Text6 = new QLineEdit(this);
    Text6->setObjectName(QStringLiteral("Text6"));
    Text6->hide();

    // Action buttons.
    const char* buttonTips[11] = {"查詢資料", "新增一筆資料", "修改資料內容", "", "刪除這一筆資料",
                                  "儲存資料(可按 Alt + S 鍵存檔)", "放棄這一次的編輯", "", "",
                                  "重新載入資料庫", "放棄這一次的編輯"};
    // Eleven slots, matching the tips and the placement table in Form_Resize.
    Command2.assign(11, nullptr);
    for (int i = 0; i < 11; ++i) {
        Command2[i] = ArrayButton(this, this, QStringLiteral("Command2"), i, [this, i] { Command2_Click(i); });
        Command2[i]->setToolTip(Str(buttonTips[i]));
    }
    Command2[kReload]->setText(QStringLiteral("重整"));
    Command2[kDeleteRow]->setText(QStringLiteral("刪除一行"));
    // Copy, save, cancel, print and delete-row start hidden.
    for (int i : {kCopy, kSave, kCancel, kPrint, kDeleteRow})
        Command2[i]->hide();
    Grids->SetDeleteRowButton(Command2[kDeleteRow]);
    Grids->SetCancelButton(Command2[kCancel]);

    // Audit strip.
    Audit = new AuditStrip(this, {QStringLiteral("建檔者"), QStringLiteral("建檔日"), QStringLiteral("修改者"),
                                  QStringLiteral("修改日期")});
    Picture2 = Audit;
    Label1 = Audit->Captions;
    Label2 = Audit->Values;
}

// ---- Boxes ---------------------------------------------------------------------------------------

QLineEdit* CustomFrom::Line(int n) const { return boxes_->Line(n); }

// The remarks box is the one multi-line box, reached as a QPlainTextEdit rather than a QLineEdit.
QPlainTextEdit* CustomFrom::Remarks() const { return boxes_->Memo(kRemarks); }

QString CustomFrom::BoxText(int n) const { return boxes_->Text(n); }

void CustomFrom::SetBoxText(int n, const QString& text) { boxes_->SetText(n, text); }

// The current customer is whatever the list holds as current, so an empty list means none.
bool CustomFrom::HasCurrentCustomer() const { return List.HasCurrent(); }

// ---- Load ----------------------------------------------------------------------------------------

void CustomFrom::formLoad()
{
    LoadLanguage();
    resize(Px(11070), Px(7850));

    // Items are added and the stored choice restored before the first LinkMainRs, so the list
    // opens in the saved order.
    Combo1->addItems(CustomerSortItems());
    RestoreSortChoice(Combo1, kSortKey, kSection);

    SetGrid();
    Grids->SetManGrid();
    Grids->SetDeliveGrid();
    // linked is false when opening the list raised a database error.
    const bool linked = TrapDbErrors([&] { LinkMainRs(); });

    TrapDbErrors([&] {
        // Down the category's index: a long list holds only its order keys at open.
        FillDistinctCombo(Combo3, QStringLiteral("類別"), QStringLiteral("RV12"), gConn);
        if (Combo3->count() > 0)
            Combo3->setCurrentIndex(0);
    });

    // Linked, the list and the quick find already stand on the last customer, shown.
    if (!linked) {
        quickFind_->setSource(CustomerRs);
        db::TryMoveLast(CustomerRs);
    }
    // The window starts browsing, not adding.
    NewRecordFlag = false;

    // An open CustomerRs is counted directly; otherwise a Count(*) on RV12 decides. Find, modify
    // and delete stay disabled when no customer exists or the count fails.
    bool anyCustomer = false;
    TrapDbErrors([&] {
        if (CustomerRs.IsOpen()) {
            anyCustomer = CustomerRs.RecordCount() > 0;
            return;
        }
        db::Recordset count = gConn.ExecuteQuery(QStringLiteral("Select Count(*) From RV12"));
        anyCustomer = !count.Eof() && count.value(0).toLongLong() > 0;
    });
    for (int i : {kFind, kChange, kDelete})
        Command2[i]->setEnabled(anyCustomer);

    // An empty list moves nowhere, so the handler never showed the empty record's state.
    if (!HasCurrentCustomer()) {
        RS2TEXT();
        ReadDeliveDate(QString());
        ReadMinDate(QString());
        報告();
    }

    // Kept above the record boxes it shares the page with.
    Combo2->raise();
    SetStatusPanel(QStringLiteral("客戶顯示全部"), 0);
}

void CustomFrom::LoadLanguage()
{
    setWindowTitle(LoadResString(str::CustomerManagement));
    boxes_->LoadCaptions();
    CaptionButtons(std::span(Command2).first(9), str::CustomerFindButton, ButtonFont(this));
    CaptionButtons(std::span(Command5).last(1), str::CustomerMoreButton, ButtonFont(this));
    TabStrip2->setTabText(0, LoadResString(str::BasicDataTab));
    TabStrip2->setTabText(1, LoadResString(str::CustomerContactsTab));
    TabStrip2->setTabText(2, LoadResString(str::CustomerDeliveryAddressesTab));
    // Column captions are set only while the list's recordset is open, each found by its field
    // index.
    if (CustomerListRs.IsOpen()) {
        List.Model()->setHeaderData(CustomerListRs.FieldIndex(QStringLiteral("RV120")), Qt::Horizontal,
                                    LoadResString(str::CustomerCodeColumn));
        List.Model()->setHeaderData(CustomerListRs.FieldIndex(QStringLiteral("RV121")), Qt::Horizontal,
                                    LoadResString(str::CustomerShortNameColumn));
    }
    // Always opens on the basic-data tab.
    TabStrip2->setCurrentIndex(0);
    SetStatusPanel(LoadResString(str::CustomerAllContentShown), 0);
}

// The list shows two columns: the code and the short name.
void CustomFrom::SetGrid()
{
    List.SetCaption(0, QStringLiteral("客戶代號"));
    List.SetCaption(1, QStringLiteral("客戶"));
}

void CustomFrom::LinkDataGrid() { List.Relink(); }

// Category filtering needs both the 分類顯示 caption and a chosen category. Right after switching,
// Combo3 is empty, so the whole list loads until a category is picked. The category goes in as a
// parameter, and Combo1's text chooses the sort either way.
void CustomFrom::LinkMainRs()
{
    const bool byCategory = Command1[kCategoryView]->text() == kByCategory && !Combo3->currentText().isEmpty();
    const db::Statement q =
        byCategory ? CustomerListQuery(QStringLiteral("(類別= ?)"), {Combo3->currentText()}, Combo1->currentText())
                   : CustomerListQuery(QString(), {}, Combo1->currentText());

    // GridsReady stays false while opening so row changes skip the detail grids; a failure
    // restores it and rethrows for the caller's TrapDbErrors.
    GridsReady = false;
    db::Recordset rs;
    try {
        rs.Open(q.sql, gConn, db::adOpenDynamic, db::adLockOptimistic, q.params);
    } catch (...) {
        GridsReady = true;
        throw;
    }
    // CustomerRs is replaced only once the new query has opened.
    CustomerRs = rs;
    // An empty table gets a first-use notice but is still bound and linked.
    if (CustomerRs.Eof())
        ui::MsgBox(QStringLiteral("第一次使用資料庫"));
    // The window opens on the last customer: the boxes are filled once, with that one (the
    // list's new clone stands on its first row until it is moved there too).
    db::TryMoveLast(CustomerRs);
    boxes_->Binding()->setRecordset(CustomerRs);
    RS2TEXT();
    {
        // relinking_ returns to its old value when the scope ends, even if LinkDataGrid throws.
        const QScopedValueRollback<bool> held(relinking_, true);
        LinkDataGrid();
    }
    GridsReady = true;
    // The list's own recordset is moved to its last row as well, matching CustomerRs.
    db::TryMoveLast(CustomerListRs);
    quickFind_->setSource(CustomerRs);
}

// ---- Browsing ------------------------------------------------------------------------------------

// The list moved to another customer (the kit has put CustomerRs on it).
void CustomFrom::DataGrid1_RowColChange()
{
    // The detail grids are read for the RV120 code only when GridsReady, so the relink inside
    // LinkMainRs does not load them.
    RS2TEXT();
    if (GridsReady) {
        ShowGrids(db::Nz(CustomerRs.field(QStringLiteral("rv120"))));
    }
    報告();
}

void CustomFrom::ShowGrids(const QString& code)
{
    // While a save ends the list may pass other customers; the save shows the grids itself.
    if (keepSavedGrids_)
        return;
    ReadDeliveDate(code);
    ReadMinDate(code);
}

void CustomFrom::RS2TEXT()
{
    // Reads a column of the current CustomerRs row as display text.
    auto text = [this](const char* column) { return dbmodel::DisplayText(db::ValueOrNull(CustomerRs, Str(column))); };
    // With no current customer, only the invoice-status box and the audit strip are emptied.
    if (!HasCurrentCustomer()) {
        SetBoxText(kInvoiceStatus, QString());
        Audit->Clear();
        return;
    }
    static const char* const kInvoice[] = {"隨貨附發票", "月結開發票", "隨訂單開發票", "不開發票"};
    // The stored status chooses the text: 2 gives 月結開發票, 4 gives 不開發票, and anything outside 1 to 4
    // shows 不詳.
    const int status = int(vb::Val(text("發票狀況")));
    SetBoxText(kInvoiceStatus, status >= 1 && status <= 4 ? Str(kInvoice[status - 1]) : QStringLiteral("不詳"));
    Audit->LoadRecord(CustomerRs);
}

int CustomFrom::ContactRowCount() const { return Grids->ManRowCount(); }

void CustomFrom::ReadDeliveDate(const QString& code) { Grids->ReadDeliveDate(code); }

void CustomFrom::ReadMinDate(const QString& code) { Grids->ReadMinDate(code); }

void CustomFrom::報告()
{
    // The notes depend on whether an edit is under way, the box texts and the number of contact
    // rows.
    NotesText = CustomerNotesText(!EditMode.isEmpty(), [this](int box) { return BoxText(box); }, ContactRowCount());
    ShowNotes(NotesText, QStringLiteral("客戶管理"));
}

void CustomFrom::Text1_Change(int index)
{
    // Box changes are ignored during construction while CustomerRs is still closed.
    if (loading_ && !CustomerRs.IsOpen())
        return;
    // In edit mode any box change marks the record changed and refreshes the notes, and a
    // billing-method change also rewrites the hidden billing code. While browsing, a billing code
    // arriving from the binding shows its method instead.
    if (!EditMode.isEmpty()) {
        FieldsChanged = true;
        if (index == kBillingMethod)
            SetBoxText(kBillingCode, BillingMethodCode(BoxText(kBillingMethod)));
        報告();
    } else if (index == kBillingCode) {
        ShowBillingMethod();
    }
}

// ---- Category, sort, tabs, web site --------------------------------------------------------------

void CustomFrom::Command1_Click(int index)
{
    if (index != kCategoryView)
        return;
    // Toggles between the two captions; DoEvents lets the new caption and Combo3's state show
    // before the query runs.
    if (Command1[kCategoryView]->text() == kAllCategories) {
        Command1[kCategoryView]->setText(kByCategory);
        Combo3->setEnabled(true);
        ui::DoEvents();
        // Refilled and left empty: the list stays whole until a category is picked.
        TrapDbErrors([&] {
            FillDistinctCombo(Combo3, QStringLiteral("類別"), QStringLiteral("RV12"), gConn);
            // Index -1 leaves the combo empty, which LinkMainRs reads as no category chosen.
            Combo3->setCurrentIndex(-1);
        });
    } else {
        Command1[kCategoryView]->setText(kAllCategories);
        Combo3->setEnabled(false);
        ui::DoEvents();
    }
    // Either direction reloads the list, with or without the category filter.
    TrapDbErrors([&] { LinkMainRs(); });
}

void CustomFrom::Combo1_Click() { TrapDbErrors([&] { LinkMainRs(); }); }

void CustomFrom::Combo3_Click() { TrapDbErrors([&] { LinkMainRs(); }); }

void CustomFrom::TabStrip2_Click()
{
    // One-based to match Picture3: 1 basic data, 2 contacts, 3 delivery addresses.
    const int selected = TabStrip2->currentIndex() + 1;
    for (int i = 1; i <= 3; ++i)
        Picture3[i]->setVisible(selected == i);
    MailCom->setVisible(selected == 2);
    AddressCom->setVisible(selected == 3 && !EditMode.isEmpty());
    // Find, modify and delete need a customer to act on.
    const bool customer = HasCurrentCustomer();
    // On the contacts tab the find and delete-row buttons keep their state; on the other tabs
    // delete-row is always off.
    if (selected == 2) {
        Command2[kChange]->setEnabled(customer);
        Command2[kDelete]->setEnabled(customer);
    } else {
        for (int i : {kFind, kChange, kDelete})
            Command2[i]->setEnabled(customer);
        Command2[kDeleteRow]->setEnabled(false);
    }
}

void CustomFrom::Command5_Click(int index)
{
    if (index != kOpenWebSite)
        return;
    const QString address = vb::Trim(BoxText(kWebSite));
    if (address.isEmpty()) {
        ui::MsgBox(QStringLiteral("網址是空的"));
        return;
    }
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*://"));
    OpenWebPage(scheme.match(address).hasMatch() ? address : QStringLiteral("http://") + address);
}

// ---- Buttons -------------------------------------------------------------------------------------

void CustomFrom::Command2_Click(int index)
{
    switch (index) {
    case kFind: {
        SetStatusPanel(QStringLiteral("查詢客戶資料"), 0);
        // A found condition comes back to SetFindCondition through CustomFind::Found.
        CustomFind find(this, this, Image1->pixmap());
        ui::ShowModal(&find);
        break;
    }
    case kAdd:
        // Adding and deleting run through ButtonSteps after a right check on 客戶; modifying checks
        // its right directly.
        ButtonSteps({[this] {
            if (CheckRight(QStringLiteral("客戶"), QStringLiteral("新增"), true))
                AddNew();
        }});
        break;
    case kChange:
        if (CheckRight(QStringLiteral("客戶"), QStringLiteral("寫"), true))
            Modification();
        break;
    case kDelete:
        ButtonSteps({[this] {
            if (CheckRight(QStringLiteral("客戶"), QStringLiteral("刪除"), true))
                DeleteDateItem();
        }});
        break;
    case kSave:
        FileSave();
        break;
    case kCancel:
        // Only a changed record asks for confirmation; No keeps the edit open.
        if (FieldsChanged && ui::MsgBox(LoadResString(str::CustomerConfirmAbandon), ui::Buttons::YesNo) == ui::Answer::No)
            break;
        // Three steps: undo the changes, leave edit mode, then show the browsing status.
        ButtonSteps({[this] { CancleModif(); }, [this] { EditEnabled(false); },
                     [] { SetStatusPanel(QStringLiteral("客戶顯示資料"), 0); }});
        break;
    case kClose:
        close();
        break;
    case kDeleteRow:
        // The grids get the one-based tab number, so 2 means contacts and 3 delivery addresses.
        Grids->刪除一行(TabStrip2->currentIndex() + 1);
        break;
    case kReload:
        // Reload ignores any held find condition but still honours the category view.
        TrapDbErrors([&] { LinkMainRs(); });
        Option1->setText(LoadResString(str::CustomerShowAllOption));
        SetStatusPanel(QStringLiteral("客戶") + LoadResString(str::AllDataShown), 0);
        SetStatusPanel(QStringLiteral("客戶顯示資料"), 1);
        break;
    default:
        break;
    }
}

// ---- Quick find and find ---------------------------------------------------------------------------

void CustomFrom::TessarineCustomData()
{
    // Empty or all-space text searches nothing.
    const QString t = vb::Trim(DataCombo1[0]->currentText());
    if (t.isEmpty())
        return;
    for (;;) {
        try {
            // Searching a clone leaves CustomerRs where it is; a hit moves the list through its
            // bookmark instead.
            db::Recordset rs = CustomerRs.Clone();
            if (!FindCodeOrName(rs, QStringLiteral("rv120"), QStringLiteral("rv121"), t)) {
                // A miss only sets the status text; the list does not move.
                SetStatusText(LoadResString(str::NotFound));
                return;
            }
            SetStatusText(LoadResString(str::CustomerFound) + QStringLiteral(" [ ") +
                          dbmodel::DisplayText(rs.value(QStringLiteral("RV121"))) + QStringLiteral("]"));
            CustomerListRs.setBookmark(rs.bookmark());
            return;
        } catch (const db::DbError& e) {
            if (ui::MsgBox(ErrorText(e), ui::Buttons::AbortRetryIgnore) != ui::Answer::Retry)
                return;
        }
    }
}

void CustomFrom::SetQuickFindText(const QString& text) { DataCombo1[0]->setEditText(text); }

void CustomFrom::SetFindCondition(const FindCondition& condition)
{
    HoldFindCondition(HeldFindCondition, Text6, condition, QStringLiteral("顯示查詢條件"));
    // The find's SQL and parameters are combined with the current sort choice.
    const db::Statement q = CustomerListQuery(HeldFindCondition.sql, HeldFindCondition.params, Combo1->currentText());
    db::Recordset rs;
    // If the query fails, the current list stays as it was.
    if (!TrapDbErrors([&] { rs.Open(q.sql, gConn, db::adOpenDynamic, db::adLockOptimistic, q.params); }))
        return;
    // A non-empty result replaces CustomerRs and is rebound to the boxes, the quick find and the
    // list. An empty one reports no data and clicks Reload, which brings back the list without the
    // condition.
    if (!rs.Eof()) {
        CustomerRs = rs;
        boxes_->Binding()->setRecordset(CustomerRs);
        quickFind_->setSource(CustomerRs);
        LinkDataGrid();
    } else {
        ui::MsgBox(QStringLiteral("查無資料"));
        Command2[kReload]->click();
    }
}

// ---- Window events -------------------------------------------------------------------------------

void CustomFrom::Form_Activate()
{
    // Reactivation shows the last notes text again.
    ShowNotes(NotesText, QStringLiteral("客戶管理"));
}

void CustomFrom::Form_Unload()
{
    // The sort choice is saved for the next load; the notes get the 專家視窗 title and status panel 1
    // is emptied.
    StoreSortChoice(Combo1, kSortKey, kSection);
    ShowNotes(QString(), QStringLiteral("專家視窗"));
    SetStatusPanel(QString(), 1);  // "客戶顯示資料" (the kit empties panel 0)
}

void CustomFrom::Form_Resize()
{
    const int scaleWidth = Tw(width());
    const int scaleHeight = Tw(height());
    // The window's outer width decides, frame included.
    const int top = TitleStripTop(this, Picture1, kTitleStripHeight, 11200);

    // At the design height of 7850 twips the buttons sit at 7850 − 330 − 375 − 100 = 7045, and the
    // list panel is 6945 − top twips tall.
    const int buttonTop = scaleHeight - kAuditHeight - kButtonHeight - 100;
    const int listHeight = std::max(0, scaleHeight - top - kAuditHeight - kButtonHeight - 200);
    Picture4->setGeometry(0, Px(top), Px(kListWidth), Px(listHeight));
    // Three rows 345 twips apart, at 30, 375 and 720, hold the caption buttons and their combos;
    // the list grid begins at 1095 below them.
    const int rowH = 315, captionW = 840;
    Command1[kSortCaption]->setGeometry(Px(20), Px(30), Px(captionW), Px(rowH));
    Combo1->setGeometry(Px(captionW + 40), Px(30), Px(kListWidth - captionW - 80), Px(rowH));
    Command1[kCategoryView]->setGeometry(Px(20), Px(30 + 345), Px(captionW), Px(rowH));
    Combo3->setGeometry(Px(captionW + 40), Px(30 + 345), Px(kListWidth - captionW - 80), Px(rowH));
    Command1[kQuickFindCaption]->setGeometry(Px(20), Px(30 + 690), Px(captionW), Px(rowH));
    DataCombo1[0]->setGeometry(Px(captionW + 40), Px(30 + 690), Px(kListWidth - captionW - 80), Px(rowH));
    const int gridTop = 30 + 1035 + 30;
    DataGrid1[0]->setGeometry(Px(20), Px(gridTop), std::max(0, Picture4->width() - Px(20) - Px(40)),
                              std::max(0, Picture4->height() - Px(gridTop) - Px(40)));

    const int tabLeft = kListWidth;
    // The tabs take the width right of the 2760-twip list panel.
    const int tabWidth = std::max(0, scaleWidth - tabLeft);
    const int tabHeight = std::max(300, Tw(TabStrip2->sizeHint().height()));
    TabStrip2->setGeometry(Px(tabLeft), Px(top), Px(tabWidth), Px(tabHeight));
    const int stripTop = top + tabHeight;
    Picture5->setGeometry(Px(tabLeft + 20), Px(stripTop), std::max(0, Px(tabWidth - 40)), Px(kStripHeight));
    const int pageTop = stripTop + kStripHeight;
    // The pages end 40 twips above the list panel's bottom, never below zero height.
    const int pageHeight = std::max(0, top + listHeight - pageTop - 40);
    for (int i = 1; i <= 3; ++i)
        Picture3[i]->setGeometry(Px(tabLeft + 20), Px(pageTop), std::max(0, Px(tabWidth - 40)), Px(pageHeight));
    // The detail grids fill their pages.
    Grids->ManGrid()->setGeometry(0, 0, Picture3[2]->width(), Picture3[2]->height());
    Grids->DeliveGrid()->setGeometry(0, 0, Picture3[3]->width(), Picture3[3]->height());
    // The remarks box grows with the page.
    QWidget* memo = Text1[kRemarks];
    // The remarks box keeps 100 twips from the page's right and bottom edges but is never shorter
    // than 300 twips.
    memo->resize(std::max(0, Picture3[1]->width() - memo->x() - Px(100)),
                 std::max(Px(300), Picture3[1]->height() - memo->y() - Px(100)));

    // Buttons: browsing and editing sets share the places.
    const int lefts[11] = {0, 1, 2, 9, 3, 0, 1, 9, 5, 4, 2};
    for (int i = 0; i < 11; ++i)
        Command2[i]->setGeometry(Px(tabLeft + 60 + lefts[i] * (kButtonWidth + 60)), Px(buttonTop), Px(kButtonWidth),
                                 Px(kButtonHeight));
    // The audit strip spans the window's last 330 twips.
    Picture2->setGeometry(0, Px(scaleHeight - kAuditHeight), width(), Px(kAuditHeight));
}

// Hover help and the keys the category list refuses.
bool CustomFrom::eventFilter(QObject* watched, QEvent* event)
{
    // Record-cycle handling runs first and may consume the event.
    if (recordEvent(watched, event))
        return true;
    const QEvent::Type type = event->type();
    auto* widget = qobject_cast<QWidget*>(watched);
    if (watched == Combo3 && type == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Printable keys are dropped so a category can only be chosen from the list; arrows and
        // other keys still pass.
        if (!key->text().isEmpty() && key->text().at(0).isPrint())
            return true;  // a category is picked from the list only
    }
    // Focus on a combo or the category button shows its hint in the status text.
    if (type == QEvent::FocusIn && (watched == Combo1 || watched == Combo2 || watched == Combo3 || watched == Command1[kCategoryView]))
        SetStatusText(widget->toolTip());
    if (type == QEvent::HoverEnter || type == QEvent::HoverMove) {
        // Hover over the list arrives at its viewport, not at the view itself.
        if (watched == DataGrid1[0]->viewport()) {
            SetStatusText(DataGrid1[0]->toolTip());
        } else if (watched == DataCombo1[0] || watched == Command5[kOpenWebSite]) {
            SetStatusText(widget->toolTip());
        } else if (std::find(Command1.begin(), Command1.end(), watched) != Command1.end()) {
            // Caption buttons and record boxes give no hover hint while NewRecordFlag is set.
            if (!NewRecordFlag)
                SetStatusText(widget->toolTip());
        } else if (std::find(Command2.begin(), Command2.end(), watched) != Command2.end()) {
            SetStatusText(widget->toolTip());
        } else if (std::find(Text1.begin(), Text1.end(), watched) != Text1.end()) {
            if (!NewRecordFlag)
                SetStatusText(widget->toolTip());
        }
    }
    // Anything not consumed above goes on to the base filter.
    return QWidget::eventFilter(watched, event);
}
