/*
 * Runs the vendor management window. A left panel holds the sort choice, the view toggle, the
 * inactive filter, two type-ahead boxes and the vendor list. The right side holds a tab strip, the
 * header boxes and three pages: record boxes, trade flags and contacts, with the button bar and
 * audit strip below. Construction builds the widgets, then loads settings while loading_ is still
 * set, so the list is read only once. LinkGridData1 or SetFindCondition reopens the list and
 * rebinds the boxes, and ShowRecordSide then fills the audit strip, contacts and notes for the
 * current vendor. Settings are written back in Form_Unload.
 */
#include "core/SettingKeys.h"
#include "vendors/FactorFrm.h"

#include "core/BoxColours.h"
#include "core/Globals.h"
#include "core/Settings.h"
#include "core/WindowHelpers.h"
#include "platform/db/Probes.h"
#include "platform/dbmodel/FieldBinding.h"
#include "platform/dbmodel/RecordsetModel.h"
#include "platform/text/VbText.h"
#include "platform/widgets/FlexGrid.h"
#include "platform/ui/Ui.h"
#include "records/DetailGrid.h"
#include "records/RecordCycle.h"
#include "records/RecordExtras.h"
#include "vendors/FactorFind.h"
#include "vendors/VendorEntryRules.h"
#include "vendors/VendorFields.h"
#include "vendors/VendorSave.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTableView>

namespace {

using vb::Px;
using vb::Tw;

// Setting sections and keys: the sort key goes under the main section, while the inactive-filter
// and view keys go under the factory section. formLoad reads them and Form_Unload writes them.
const QString& kMainSection = settings::kMain;
const QString& kFactorySection = settings::kFactory;
const QString& kSortKey = settings::FactoryShowSRT;
const QString& kInactiveKey = settings::已無往來廠商;
const QString& kViewKey = settings::FactoryShowAllButton;
// These two strings are both the view button's caption and the view state: ViewCategoryCode,
// setViewColour and Form_Unload all compare the button's text with them.
const QString kByCategory = QStringLiteral("分類顯示");
const QString kAll = QStringLiteral("不分類");
const QString kHelpCaption = QStringLiteral("廠商管理");

// Design sizes (twips).
constexpr int kDesignWidth = 11070, kDesignHeight = 7850;
constexpr int kAuditHeight = 495;
constexpr int kListWidth = 2895;
constexpr int kHeaderHeight = 975;
constexpr int kTabRow = 320;
constexpr int kButtonWidth = 1035, kButtonHeight = 375;
// kRowStep is the distance between page-1 rows; kBoxHeight leaves a 45-twip gap between boxes.
constexpr int kBoxHeight = 285, kRowStep = 330;
// The remarks box starts 300 twips below Row(10) (3360), on the box column kBoxA.
constexpr int kRemarksTop = 3660, kRemarksLeft = 1140;

// Where a box sits (twips): on the header or page 1, label left and width, box left and width,
// top - the header's rows and labels do not follow the kit's Place.  Two columns on page 1;
// the remarks box below them grows with the page.
struct LabelledPlace {
    // All values are twips and are turned into pixels with Px only when a widget is placed.
    int labelLeft, labelWidth, boxLeft, boxWidth, top;
};
// Each column's box starts 60 twips after its label ends: 60 + 1020 + 60 = 1140 for kBoxA, and
// 3960 + 1020 + 60 = 5040 for kBoxB.
constexpr int kColA = 60, kBoxA = 1140, kColB = 3960, kBoxB = 5040, kFieldLabelW = 1020;
constexpr int kWide = 6600, kHalf = 2700, kWithButton = 2340;
// Top of page-1 row r, for example Row(4) = 60 + 4 * 330 = 1380.
int Row(int r) { return 60 + r * kRowStep; }
// Gives each box its place; a box not listed here gets all zeros, so it sits at the page's origin
// with zero width.
LabelledPlace PlaceOf(int box)
{
    using W = FactorFrm;
    switch (box) {
    // Header: category code, its name and the status; the number and the short name.
    case W::kCategoryCode: return {kColA, kFieldLabelW, kBoxA, 1300, 60};
    // The header's second column follows the same rule with a narrower label: 2520 + 960 + 60 =
    // 3540.
    case W::kCategoryName: return {2520, 960, 3540, 1500, 60};
    case W::kStatus: return {5160, 720, 5940, 1300, 60};
    case W::kNumber: return {kColA, kFieldLabelW, kBoxA, 1300, 480};
    case W::kShortName: return {2520, 960, 3540, 1500, 480};
    // Page 1.
    case W::kFullName: return {kColA, kFieldLabelW, kBoxA, kWide, Row(0)};
    case W::kContact: return {kColA, kFieldLabelW, kBoxA, kHalf, Row(1)};
    case W::kPersonInCharge: return {kColB, kFieldLabelW, kBoxB, kHalf, Row(1)};
    case W::kTelephone: return {kColA, kFieldLabelW, kBoxA, kHalf, Row(2)};
    case W::kFax: return {kColB, kFieldLabelW, kBoxB, kHalf, Row(2)};
    case W::kMobile: return {kColA, kFieldLabelW, kBoxA, kHalf, Row(3)};
    case W::kTaxNumber: return {kColB, kFieldLabelW, kBoxB, kHalf, Row(3)};
    case W::kCompanyAddress: return {kColA, kFieldLabelW, kBoxA, kWide, Row(4)};
    case W::kFactoryAddress: return {kColA, kFieldLabelW, kBoxA, kWide, Row(5)};
    // The web and mail boxes are shorter, so their "..." buttons fit within kHalf: the button
    // takes 2700 - 2340 - 30 = 330 twips after a 30-twip gap.
    case W::kWebSite: return {kColA, kFieldLabelW, kBoxA, kWithButton, Row(6)};
    case W::kEmail: return {kColB, kFieldLabelW, kBoxB, kWithButton, Row(6)};
    case W::kPaymentMethod: return {kColA, kFieldLabelW, kBoxA, kHalf, Row(7)};
    case W::kTaxKind: return {kColB, kFieldLabelW, kBoxB, kHalf, Row(7)};
    case W::kBankAccount: return {kColA, kFieldLabelW, kBoxA, kHalf, Row(8)};
    case W::kPayables: return {kColB, kFieldLabelW, kBoxB, kHalf, Row(8)};
    case W::kClosingDay: return {kColA, kFieldLabelW, kBoxA, 900, Row(9)};
    case W::kChequeTerm: return {kColB, kFieldLabelW, kBoxB, 1500, Row(9)};
    case W::kDueDay: return {kColA, kFieldLabelW, kBoxA, 900, Row(10)};
    case W::kLastTradeDay: return {kColB, kFieldLabelW, kBoxB, 1500, Row(10)};
    case W::kRemarks: return {kColA, kFieldLabelW, kRemarksLeft, kWide, kRemarksTop};
    default: return {0, 0, 0, 0, 0};
    }
}

// Builds the list's columns, taking each caption from the resource strings when a caption id is
// set and otherwise using the fixed caption.
std::vector<ListColumn> ListColumns()
{
    std::vector<ListColumn> out;
    for (const VendorListColumn& c : VendorListColumns())
        out.push_back({c.column, c.widthTwips, c.captionId ? LoadResString(c.captionId) : c.caption});
    return out;
}

}  // namespace

// ---- Construction --------------------------------------------------------------------------------

// The design size is the outer size, frame included; the window opens at the top left.
FactorFrm::FactorFrm(QWidget* parent, const QPixmap& titlePicture)
    : RecordWindowOf(parent, QStringLiteral("FactorFrm"), kDesignWidth, kDesignHeight, FirstPlace::TopLeft)
{
    Claim(this);
    build(titlePicture);
    // Hands the record boxes and the contacts grid to FollowMode, with a callback that runs
    // CommandSty with whether EditMode is non-empty.
    FollowMode(EditMode, {boxes_, ManGrid}, [this] { CommandSty(!EditMode.isEmpty()); });
    // loading_ stays true through formLoad, so 開啟廠商類別 and Check1_Click do not read the list during
    // loading; formLoad's 分類狀況 does the single read.
    formLoad();
    loading_ = false;
}

FactorFrm::~FactorFrm() = default;

void FactorFrm::build(const QPixmap& titlePicture)
{
    BuildTitleAndList(titlePicture, 10800);

    // List panel.
    const char* label5[2] = {"排序:", "速查:"};
    for (int i = 0; i < 2; ++i) {
        Label5[i] = new QLabel(QString::fromUtf8(label5[i]), Picture4);
        Label5[i]->setObjectName(QStringLiteral("Label5_%1").arg(i));
        Label5[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    Combo1 = new QComboBox(Picture4);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    // Editable without insertion or a completer: typing never adds items to the list.
    Combo1->setEditable(true);
    Combo1->setInsertPolicy(QComboBox::NoInsert);
    Combo1->setCompleter(nullptr);
    // activated is emitted only on a user's choice, so RestoreSortChoice in formLoad does not
    // relink the list.
    connect(Combo1, &QComboBox::activated, this, [this] { Combo1_Click(); });
    Check1 = new QCheckBox(QStringLiteral("不含無往來"), Picture4);
    Check1->setObjectName(QStringLiteral("Check1"));
    // toggled is also emitted when the code calls setChecked, which is why formLoad blocks signals
    // and Check1_Click checks loading_.
    connect(Check1, &QCheckBox::toggled, this, [this] { Check1_Click(); });
    // Indexed by the Command3 index, so the order of these entries must follow those constants;
    // slots with no button stay empty.
    const char* tips3[6] = {"重新從資料庫讀取類別資料,當您使用查詢功能以後,按此鍵回到依據烈別顯示",
                            "不分類別顯示所有廠商資料.方便您從左方的清單中輸入廠商編號或簡稱尋找", "", "",
                            "連接到這個網址", "寫一封電子郵件到這個e-mail信箱"};
    for (int i : {kRefresh, kCategoryView, kHomePage, kMail}) {
        // Only the first two buttons get the window as parent here; buildRecord moves the web and
        // mail buttons onto page 1.
        Command3[i] = ArrayButton(i <= 1 ? this : nullptr, this, QStringLiteral("Command3"), i,
                                  [this, i] { Command3_Click(i); });
        Command3[i]->setToolTip(QString::fromUtf8(tips3[i]));
    }
    Command3[kCategoryView]->setParent(Picture4);
    Command3[kCategoryView]->setText(kByCategory);
    Command3[kRefresh]->setText(QStringLiteral("重整"));
    for (int i = 0; i < 2; ++i) {
        // The second type-ahead box is a QuickFindBox over RV112. It is kept in vendorFind_ so
        // that bindRecord can point it at each newly opened vendor recordset.
        DataCombo2[i] = i == 0 ? new QComboBox(Picture4) : (vendorFind_ = new QuickFindBox(Picture4, QStringLiteral("RV112")));
        DataCombo2[i]->setObjectName(QStringLiteral("DataCombo2_%1").arg(i));
        DataCombo2[i]->setEditable(true);
        DataCombo2[i]->setInsertPolicy(QComboBox::NoInsert);
        DataCombo2[i]->setCompleter(nullptr);
        // Hover events and this window's filter let eventFilter put each box's tooltip in the
        // status bar.
        DataCombo2[i]->setAttribute(Qt::WA_Hover);
        DataCombo2[i]->installEventFilter(this);
    }
    connect(DataCombo2[0], &QComboBox::editTextChanged, this, [this] {
        // settingCategoryText_ is set while fillCategoryPickers writes the box's text; without it,
        // filling the pickers would start a type-ahead search and reread the list.
        if (!settingCategoryText_)
            Brisklookfactorytype();
    });
    connect(DataCombo2[1], &QComboBox::editTextChanged, this, [this] { BrisklookOtherDate(); });
    DataGrid1[1] = ListView(Picture4, this, QStringLiteral("DataGrid1_1"), QStringLiteral("用滑鼠點一下可移動到該筆資料"));
    List.Attach(DataGrid1[1], ListColumns());
    // The list consults ListSyncArmed through Follows. A mouse press on the list sets it, and a
    // row change clears it.
    List.Follows = [this] { return ListSyncArmed; };
    List.RowChanged = [this] { DataGrid1_RowColChange(); };
    Option1 = new QRadioButton(QStringLiteral("查詢狀態"), Picture4);
    Option1->setObjectName(QStringLiteral("Option1"));
    // Option1 is never shown; only the refresh button touches it, by clearing it.
    Option1->hide();

    // Tabs, header and pages.
    TabStrip1 = TabBar(this, QStringLiteral("TabStrip1"),
                       {{"BasicData", QStringLiteral("基本資料")}, {"次類別", QStringLiteral("次類別")},
                        {"聯絡人", QStringLiteral("聯絡人")}},
                       [this](int) { TabStrip1_Click(); });
    Picture5 = new QWidget(this);
    Picture5->setObjectName(QStringLiteral("Picture5"));
    // buildRecord must come after this call, because it places boxes on Picture5 and on
    // Picture3[1].
    TabPages(this, TabStrip1, QStringLiteral("Picture3"), Picture3);
    buildRecord();

    // Trade flags on page 2: three columns of four.
    for (int i = 0; i < kVendorFlags; ++i) {
        Check2[i] = new QCheckBox(VendorFlags()[i].caption, Picture3[2]);
        Check2[i]->setObjectName(QStringLiteral("Check2_%1").arg(i));
        // Four flags to a column: flag 5 goes to column 1 (x = 120 + 2640 = 2760) and row 1 (y =
        // 120 + 420 = 540).
        Check2[i]->setGeometry(Px(120 + (i / 4) * 2640), Px(120 + (i % 4) * 420), Px(2580), Px(330));
        Check2[i]->setEnabled(false);
        // Bound through the record boxes' binding, so buildRecord must already have created
        // boxes_.
        boxes_->Binding()->bind(Check2[i], VendorFlags()[i].column);
        connect(Check2[i], &QCheckBox::clicked, this, [this, i] { Check2_Click(i); });
    }

    // Contacts on page 3.
    ManGrid = new DetailGrid(VendorContactsDef(), Picture3[3], this);
    ManGrid->SetChangeHook([this] {
        // Grid changes outside edit mode are ignored; in edit mode they mark the record changed
        // and re-check whether saving is allowed.
        if (EditMode.isEmpty())
            return;
        DataChanged = true;
        saveButtonRule();
    });

    // Button bar.
    for (int i : {kFind, kAdd, kChange, kClose, kDelete, kSave, kCancel, kDeleteRow})
        Command2[i] = ArrayButton(this, this, QStringLiteral("Command2"), i, [this, i] { Command2_Click(i); });
    Command2[kDeleteRow]->setText(QStringLiteral("刪除一行"));
    // The edit-only buttons start hidden; Form_Resize puts them in the same slots as Find, Add and
    // Change.
    for (int i : {kSave, kCancel, kDeleteRow})
        Command2[i]->hide();
    // The contacts grid drives the delete-row and cancel buttons itself.
    ManGrid->SetDeleteRowButton(Command2[kDeleteRow]);
    ManGrid->SetCancelButton(Command2[kCancel]);
    Command3[kRefresh]->setParent(this);

    // Audit strip.
    Picture2 = new AuditStrip(this, {"建檔者", "建檔日期", "修改者", "修改日期"});
    // Label1 and Label2 are the audit strip's own captions and values, not copies.
    Label1 = Picture2->Captions;
    Label2 = Picture2->Values;

    // Hidden holder of the current find condition's text, filled by HoldFindCondition in
    // SetFindCondition.
    FactoryFindText = new QLineEdit(this);
    FactoryFindText->setObjectName(QStringLiteral("FactoryFindText"));
    FactoryFindText->hide();

    // Runs last, because every widget in the Tab chain must already exist.
    tabOrder();
}

// Tab walks the header, then each page as it reads (row by row, left to right), then the
// buttons.  The category name (box 9) is only shown: Tab passes it by.
void FactorFrm::tabOrder()
{
    // ClickFocus leaves the name reachable by mouse while keeping it out of the Tab chain below.
    Text1[kCategoryName]->setFocusPolicy(Qt::ClickFocus);
    std::vector<QWidget*> order;
    for (int box : {kCategoryCode, kNumber, kShortName, kStatus, kFullName, kContact, kPersonInCharge, kTelephone, kFax,
                    kMobile, kTaxNumber, kCompanyAddress, kFactoryAddress, kWebSite})
        order.push_back(Text1[size_t(box)]);
    order.push_back(Command3[kHomePage]);
    order.push_back(Text1[kEmail]);
    order.push_back(Command3[kMail]);
    for (int box : {kPaymentMethod, kTaxKind, kBankAccount, kPayables, kClosingDay, kChequeTerm, kDueDay, kLastTradeDay,
                    kRemarks})
        order.push_back(Text1[size_t(box)]);
    for (QCheckBox* flag : Check2)
        order.push_back(flag);
    order.push_back(ManGrid->Grid());
    for (int i : {kFind, kAdd, kChange, kClose, kDelete, kSave, kCancel, kDeleteRow})
        order.push_back(Command2[size_t(i)]);
    order.push_back(Command3[kRefresh]);
    // Chains each widget to the next, so Tab goes through them in the order listed.
    for (size_t i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
}

void FactorFrm::buildRecord()
{
    boxes_ = new RecordBoxes(this);
    boxes_->Build(
        VendorFields(), kBoxes, 36,
        [this](const RecordField& f) {
            const LabelledPlace p = PlaceOf(f.box);
            // Header boxes go on Picture5, and all other boxes go on page 1.
            const bool top = VendorPageOf(f.box) == VendorPage::Top;
            BoxPlace place;
            place.page = top ? Picture5 : Picture3[1];
            // The remarks box starts 900 twips tall; Form_Resize later stretches it to fill the
            // page.
            place.box = QRect(Px(p.boxLeft), Px(p.top), Px(p.boxWidth), Px(f.box == kRemarks ? 900 : kBoxHeight));
            // The label is 60 twips narrower than its column, with the difference taken in pixels
            // after conversion.
            place.label = QRect(Px(p.labelLeft), Px(p.top), Px(p.labelWidth) - Px(60), Px(kBoxHeight));
            return place;
        },
        this, QStringLiteral("Label4"));
    boxes_->Changed = [this](int box) { Text1_Change(box); };
    Text1 = boxes_->Boxes();
    Label4 = boxes_->Labels();
    Text1[kStatus]->setEnabled(true);

    // The web and mail buttons beside their boxes.
    for (int i : {kHomePage, kMail}) {
        const int box = i == kHomePage ? kWebSite : kEmail;
        const LabelledPlace p = PlaceOf(box);
        Command3[i]->setParent(Picture3[1]);
        Command3[i]->setText(QStringLiteral("..."));
        // For the web box: x = 1140 + 2340 + 30 = 3510, width 2700 - 2340 - 30 = 330 twips.
        Command3[i]->setGeometry(Px(p.boxLeft + p.boxWidth + 30), Px(p.top), Px(kHalf - kWithButton - 30), Px(kBoxHeight));
    }

    // The lists laid over boxes while editing.
    DataCombo1 = new QComboBox(Picture5);
    DataCombo1->setObjectName(QStringLiteral("DataCombo1"));
    Combo2 = new QComboBox(Picture5);
    Combo2->setObjectName(QStringLiteral("Combo2"));
    Combo3 = new QComboBox(Picture3[1]);
    Combo3->setObjectName(QStringLiteral("Combo3"));
    // The three overlay lists start hidden and, like the other combos, never insert typed text.
    for (QComboBox* list : {DataCombo1, Combo2, Combo3}) {
        list->setEditable(true);
        list->setInsertPolicy(QComboBox::NoInsert);
        list->setCompleter(nullptr);
        list->hide();
    }
    // The category picker takes the typing over box 0; leaving it (Enter, Tab, a click
    // elsewhere) or saving while it is open takes the category it names.
    CategoryList = new PickList(DataCombo1, PickList::kChooseOnly | PickList::kTabFromBox, this);
    // Leaving the category picker runs DataCombo1_LostFocus.
    CategoryList->Left = [this] { DataCombo1_LostFocus(); };
    // Tab leaves the status and the shared list as it would leave the box under them.
    StatusList = new PickList(Combo2, PickList::kWriteThrough | PickList::kTabFromBox, this);
    SharedList = new PickList(Combo3, PickList::kWriteThrough | PickList::kTabFromBox, this);
}

QString FactorFrm::BoxText(int n) const { return boxes_->Text(n); }

void FactorFrm::SetBoxText(int n, const QString& text) { boxes_->SetText(n, text); }

bool FactorFrm::HasCurrentVendor() const { return List.HasCurrent(); }

// ---- Load ----------------------------------------------------------------------------------------

void FactorFrm::formLoad()
{
    LoadLanguage();
    // Keeps page 1 above the other pages when the window opens.
    Picture3[1]->raise();
    resize(Px(kDesignWidth), Px(kDesignHeight));

    Combo1->addItems(VendorSortItems());
    // The saved sort choice is restored before any read, because LinkGridData1 builds its query
    // from Combo1's current text.
    RestoreSortChoice(Combo1, kSortKey, kMainSection);

    ListSyncArmed = true;
    // The list is read once, for the view the settings choose (below).
    開啟廠商類別();
    {
        const QSignalBlocker block(Check1);
        // The blocker keeps this setChecked from firing Check1_Click; a non-zero stored value
        // checks the box.
        Check1->setChecked(vb::Val(ReadSetting(kInactiveKey, kFactorySection, 0)) != 0);
    }
    // The caption set here is flipped by 分類狀況 below. A stored 0 sets kByCategory, which flips to
    // kAll, the all view; a stored 1 ends in the category view.
    Command3[kCategoryView]->setText(vb::Val(ReadSetting(kViewKey, kFactorySection, 0)) == 0 ? kByCategory : kAll);
    分類狀況();
    // Raises the tab strip above the pages.
    TabStrip1->raise();
}

void FactorFrm::LoadLanguage()
{
    setWindowTitle(LoadResString(str::VendorManagement));
    boxes_->LoadCaptions();
    const QFont buttonFont = ButtonFont(this);
    // Gives the first seven Command2 buttons their captions from the resource strings; the
    // delete-row button keeps its fixed caption and only gets the font.
    CaptionButtons(std::span(Command2).first(7), str::VendorFindButton, buttonFont);
    Command2[kDeleteRow]->setFont(buttonFont);
    CaptionButtons(std::span(Command3).first(1), str::VendorRefreshButton, buttonFont);
    TabStrip1->setTabText(0, LoadResString(str::BasicDataTab));
    // Only list columns with a caption id get a translated caption.
    for (size_t c = 0; c < VendorListColumns().size(); ++c)
        if (VendorListColumns()[c].captionId)
            List.SetCaption(int(c), LoadResString(VendorListColumns()[c].captionId));
    SetStatusPanel(QStringLiteral("廠商") + LoadResString(str::VendorAllShown), 0);
}

// ---- The list ------------------------------------------------------------------------------------

QString FactorFrm::ViewCategoryCode() const
{
    // In the all view this gives an empty code.
    return Command3[kCategoryView]->text() == kByCategory ? CurrentCategoryCode() : QString();
}

QString FactorFrm::CurrentCategoryCode() const
{
    // With no categories, or past the last one, there is no code.
    if (db::HasCurrentRow(FactoryTypeRs))
        return vb::Trim(vb::Nz(FactoryTypeRs.value(QStringLiteral("RV10"))));
    return {};
}

void FactorFrm::bindRecord()
{
    // After every reopen, both the box binding and the quick-find box must be pointed at the new
    // vendor recordset.
    boxes_->Binding()->setRecordset(FactoryRs());
    vendorFind_->setSource(FactoryRs());
}

void FactorFrm::LinkGridData1(const QString& categoryCode)
{
    // The query depends on the category code, the inactive filter and the sort caption.
    const db::Statement q = LinkGridData1Query(categoryCode, Check1->isChecked(), Combo1->currentText());
    // Goes back to the first tab; TabStrip1_Click does nothing when that tab is already shown.
    TabStrip1->setCurrentIndex(0);
    TabStrip1_Click();
    categoryName_.StartShowing();
    // A statement the database refuses is reported; the list stays as it was.
    TrapDbErrors([&] {
        RecordList::Hold hold(List);
        List.Open(q.sql, q.params);
    });
    bindRecord();
    LineDataGridMain();
    // Change and Delete are enabled only while the list has a current vendor.
    const bool any = HasCurrentVendor();
    Command2[kChange]->setEnabled(any);
    Command2[kDelete]->setEnabled(any);
    // The code box's change read the name, unless the box kept its text.
    if (!any)
        SetBoxText(kCategoryName, QString());
    else if (const auto name = categoryName_.Unread(vb::Nz(FactoryRs().value(QStringLiteral("RV110")))))
        SetBoxText(kCategoryName, *name);
}

void FactorFrm::LineDataGridMain()
{
    {
        RecordList::Hold hold(List);
        // The list is relinked under a hold, and the side panels are then refreshed outside it.
        List.Relink();
    }
    ShowRecordSide();
}

void FactorFrm::SetFindCondition(const FindCondition& condition)
{
    // An empty condition leaves the list as it was.
    HoldFindCondition(HeldFindCondition, FactoryFindText, condition, QStringLiteral("廠商顯示查詢條件"));
    if (HeldFindCondition.isEmpty())
        return;
    const db::Statement q = FindSubQuery(HeldFindCondition);
    // If the database refuses the statement, the window is neither rebound nor refreshed.
    if (!TrapDbErrors([&] {
            RecordList::Hold hold(List);
            List.Open(q.sql, q.params);
        }))
        return;
    bindRecord();
    // The found vendor comes with its own contacts.
    ShowRecordSide();
    const bool any = HasCurrentVendor();
    Command2[kChange]->setEnabled(any);
    Command2[kDelete]->setEnabled(any);
}

// The vendor number is trimmed before the contacts are loaded for it.
void FactorFrm::ReadMinDate(const QString& vendorNumber) { ManGrid->Load(vb::Trim(vendorNumber)); }

void FactorFrm::ShowRecordSide()
{
    Picture2->LoadRecord(FactoryRs());
    // ValueOrNull gives an empty number when there is no current vendor.
    const QString number = vb::Nz(db::ValueOrNull(FactoryRs(), QStringLiteral("RV111")));
    // A contacts read that fails is trapped, so the notes are still refreshed.
    TrapDbErrors([&] { ReadMinDate(number); });
    報告();
}

void FactorFrm::DataGrid1_RowColChange()
{
    ShowRecordSide();
    // Disarmed after each row change; the next mouse press on the list re-arms it.
    ListSyncArmed = false;
}

void FactorFrm::報告()
{
    // The notes are built from the boxes' current text and from whether the window is editing.
    ReportText = VendorReportText(!EditMode.isEmpty(), [this](int box) { return BoxText(box); });
    ShowNotes(ReportText, kHelpCaption);
}

// ---- Tabs, sort, filter, flags -------------------------------------------------------------------

void FactorFrm::TabStrip1_Click()
{
    // Tab indexes are 0-based and pages are 1-based, so tab 0 shows Picture3[1].
    const int tab = TabStrip1->currentIndex() + 1;
    if (tab == shownTab_)
        return;
    shownTab_ = tab;
    for (int i = 1; i <= 3; ++i)
        Picture3[i]->setVisible(i == tab);
    // On the first two tabs, Change and Delete follow whether the category code box has text; the
    // contacts tab leaves them as they are.
    if (tab == 1 || tab == 2) {
        const bool code = !vb::Trim(BoxText(kCategoryCode)).isEmpty();
        Command2[kChange]->setEnabled(code);
        Command2[kDelete]->setEnabled(code);
    }
    // The delete-row button is disabled on every tab switch.
    Command2[kDeleteRow]->setEnabled(false);
}

void FactorFrm::Combo1_Click() { LinkGridData1(ViewCategoryCode()); }

void FactorFrm::Check1_Click()
{
    // No reread while loading or while a record is being edited.
    if (loading_ || !EditMode.isEmpty())
        return;
    LinkGridData1(ViewCategoryCode());
}

void FactorFrm::Check2_Click(int)
{
    // Flag clicks count as changes only in edit mode.
    if (EditMode.isEmpty())
        return;
    DataChanged = true;
    saveButtonRule();
}

// ---- Categories and the view ---------------------------------------------------------------------

void FactorFrm::fillCategoryPickers()
{
    QStringList names;
    // FieldIndex gives -1 when the column is missing, and a closed recordset also gives -1; either
    // way the pickers are left empty.
    const int field = FactoryTypeRs.IsOpen() ? FactoryTypeRs.FieldIndex(QStringLiteral("RV11")) : -1;
    for (long i = 0; field >= 0 && i < FactoryTypeRs.RecordCount(); ++i)
        names << vb::Nz(FactoryTypeRs.valueAt(i, field));
    // Keeps the text writes below from starting a type-ahead search.
    settingCategoryText_ = true;
    for (QComboBox* picker : {DataCombo1, DataCombo2[0]}) {
        const QSignalBlocker block(picker);
        picker->clear();
        picker->addItems(names);
        // No item is selected; the edit text is then set to the current category's name, or to
        // empty when there is none.
        picker->setCurrentIndex(-1);
    }
    const QString current = vb::Nz(db::ValueOrNull(FactoryTypeRs, QStringLiteral("RV11")));
    DataCombo2[0]->setEditText(current);
    settingCategoryText_ = false;
}

void FactorFrm::開啟廠商類別()
{
    TrapDbErrors([&] {
        db::Recordset rs;
        // A static, read-only copy of the whole category file.
        rs.Open(QStringLiteral("Select RV1.* From RV1 "), gConn, db::adOpenStatic, db::adLockReadOnly);
        FactoryTypeRs = rs;
    });
    fillCategoryPickers();
    // Skipped while loading; formLoad does the one read.
    if (!loading_)
        LinkGridData1(ViewCategoryCode());
}

QString FactorFrm::取得廠商類別名稱(const QString& code)
{
    try {
        db::Recordset rs = gConn.ExecuteQuery(QStringLiteral("Select RV1.* From RV1 Where RV10 = ?"), {code});
        // An unknown code gives an empty name.
        return rs.Eof() ? QString() : vb::Nz(rs.value(QStringLiteral("RV11")));
    } catch (const db::DbError&) {
        // The name only labels the code for the eye (box 9 is never stored): a file that cannot
        // be read now leaves it blank rather than stopping the row's loading or the typing in
        // the code box, and the next row or code reads it again.  A save reads the file itself
        // and says what failed.
        return {};
    }
}

void FactorFrm::setViewColour()
{
    const bool byCategory = Command3[kCategoryView]->text() == kByCategory;
    QPalette p = DataCombo2[0]->palette();
    // In the all view, the category type-ahead box takes the record colour and is disabled.
    p.setColor(QPalette::Base, byCategory ? palette().color(QPalette::Base) : BoxColours::Record());
    DataCombo2[0]->setPalette(p);
    DataCombo2[0]->setEnabled(byCategory);
}

void FactorFrm::分類狀況()
{
    // Flips between the two views, then rereads the list for the new one.
    Command3[kCategoryView]->setText(Command3[kCategoryView]->text() == kAll ? kByCategory : kAll);
    LinkGridData1(ViewCategoryCode());
    setViewColour();
}

void FactorFrm::Command3_Click(int index)
{
    switch (index) {
    case kRefresh: {
        Command2[kAdd]->setEnabled(true);
        DataCombo1->setEnabled(true);
        Option1->setChecked(false);
        // The categories are read again: one made since the window opened is offered now.
        TrapDbErrors([&] {
            db::Recordset rs;
            rs.Open(QStringLiteral("Select RV1.* From RV1 "), gConn, db::adOpenStatic, db::adLockReadOnly);
            FactoryTypeRs = rs;
        });
        fillCategoryPickers();
        // Refresh always ends in the all view, with an empty category code.
        Command3[kCategoryView]->setText(kAll);
        LinkGridData1(QString());
        setViewColour();
        SetStatusPanel(QStringLiteral("廠商") + LoadResString(str::AllDataShown), 0);
        break;
    }
    case kCategoryView:
        分類狀況();
        break;
    case kHomePage:
    case kMail: {
        const int box = index == kHomePage ? kWebSite : kEmail;
        // An empty box only shows a message; nothing is opened.
        if (vb::Trim(BoxText(box)).isEmpty()) {
            ui::MsgBox(index == kHomePage ? QStringLiteral("網址是空的") : QStringLiteral("郵件地址是空的"));
            break;
        }
        if (index == kHomePage)
            OpenWebPage(WithScheme(BoxText(box), QStringLiteral("http://")));
        else
            OpenMailLink(WithScheme(BoxText(box), QStringLiteral("mailto:")));
        break;
    }
    default:
        break;
    }
}

// ---- Type-ahead ----------------------------------------------------------------------------------

void FactorFrm::Brisklookfactorytype()
{
    const QString t = vb::Trim(DataCombo2[0]->currentText());
    // Nothing happens for blank text or before the categories are read.
    if (t.isEmpty() || !FactoryTypeRs.IsOpen())
        return;
    TrapDbErrors([&] {
        // Searches the category recordset by code (rv10) or name (rv11), moving its current row on
        // success.
        if (!FindCodeOrName(FactoryTypeRs, QStringLiteral("rv10"), QStringLiteral("rv11"), t)) {
            SetStatusText(LoadResString(str::NotFound));
            return;
        }
        SetStatusText(LoadResString(str::CategoryFound) + QStringLiteral("[ ")
                      + vb::Nz(FactoryTypeRs.value(QStringLiteral("RV11"))) +
                      QStringLiteral(" ]"));
        // The list is reread for the found category, whatever the view button shows.
        LinkGridData1(vb::Trim(vb::Nz(FactoryTypeRs.value(QStringLiteral("RV10")))));
    });
}

void FactorFrm::BrisklookOtherDate()
{
    const QString t = vb::Trim(DataCombo2[1]->currentText());
    // Type-ahead is ignored while a record is being edited.
    if (t.isEmpty() || !FactoryRs().IsOpen() || !EditMode.isEmpty())
        return;
    TrapDbErrors([&] {
        // The search runs on a clone, so a failed search leaves the list's current row where it
        // was.
        db::Recordset rs = FactoryRs().Clone();
        if (!FindCodeOrName(rs, QStringLiteral("rv111"), QStringLiteral("rv112"), t)) {
            SetStatusText(LoadResString(str::NotFound));
            ListSyncArmed = false;
            return;
        }
        SetStatusText(LoadResString(str::VendorFound) + QStringLiteral("[ ") + vb::Nz(rs.value(QStringLiteral("RV112"))) +
                      QStringLiteral("]"));
        {
            RecordList::Hold hold(List);
            // On success, both the record and the grid recordsets move to the clone's bookmark
            // under a hold.
            FactoryRs().setBookmark(rs.bookmark());
            FactoryGridRs().setBookmark(rs.bookmark());
        }
        // The found vendor's contacts and audit come with it.
        ShowRecordSide();
    });
}

// ---- Button bar ----------------------------------------------------------------------------------

void FactorFrm::Command2_Click(int index)
{
    switch (index) {
    case kFind: {
        // The dialog is one instance: an existing one is reused, and otherwise one is made with
        // this window as owner.
        FactorFind* find = FactorFind::Global();
        if (!find)
            find = new FactorFind(this, Image1->pixmap());
        ui::ShowModal(find);
        delete find;  // unloaded: the next opening starts empty
        break;
    }
    case kAdd:
        ButtonSteps({[this] { AddNew(); }});
        break;
    case kChange:
        ButtonSteps({[this] { 修改(); }});
        break;
    case kClose:
        close();
        break;
    case kDelete:
        ButtonSteps({[this] { 刪除(); }});
        break;
    case kSave:
        // Save runs directly, not through ButtonSteps.
        FileSave();
        break;
    case kCancel:
        ButtonSteps({[this] { CancelEdit(); }});
        break;
    case kDeleteRow:
        ManGrid->DeleteRow();
        break;
    default:
        break;
    }
}

// ---- Window events -------------------------------------------------------------------------------

void FactorFrm::Form_Activate() { ShowNotes(ReportText, kHelpCaption); }

void FactorFrm::Form_Unload()
{
    // Round trip with formLoad: a checked filter writes "1", and the all view writes "0". On the
    // next load, 0 gives kByCategory, which 分類狀況 flips back to kAll.
    StoreSortChoice(Combo1, kSortKey, kMainSection);
    WriteSetting(kInactiveKey, Check1->isChecked() ? QStringLiteral("1") : QStringLiteral("0"), kFactorySection, 0);
    WriteSetting(kViewKey, Command3[kCategoryView]->text() == kAll ? QStringLiteral("0") : QStringLiteral("1"), kFactorySection, 0);
    // Clears the help panel and restores its general caption.
    SetHelpPanelText(QString());
    SetHelpPanelCaption(QStringLiteral("專家視窗"));
}

void FactorFrm::Form_Resize()
{
    // Widget sizes are converted to twips, so the layout below uses the same units as the design
    // constants.
    const int innerWidth = Tw(width());
    const int innerHeight = Tw(height());
    // The title picture goes once the window is as wide as the picture.
    const int top = TitleStripTop(this, Picture1, kTitleStripHeight, Tw(Image1->width()) - 1);

    // List panel and its controls.
    const int listHeight = std::max(0, innerHeight - top - kAuditHeight - kButtonHeight - 200);
    Picture4->setGeometry(0, Px(top), Px(kListWidth), Px(listHeight));
    const int rowH = 315, captionW = 600, inner = kListWidth - 60;
    Label5[0]->setGeometry(Px(20), Px(30), Px(captionW), Px(rowH));
    Combo1->setGeometry(Px(captionW + 40), Px(30), Px(inner - captionW - 20), Px(rowH));
    Command3[kCategoryView]->setGeometry(Px(20), Px(375), Px(1100), Px(rowH));
    Check1->setGeometry(Px(1180), Px(375), Px(inner - 1160), Px(rowH));
    DataCombo2[0]->setGeometry(Px(20), Px(720), Px(inner), Px(rowH));
    Label5[1]->setGeometry(Px(20), Px(1065), Px(captionW), Px(rowH));
    DataCombo2[1]->setGeometry(Px(captionW + 40), Px(1065), Px(inner - captionW - 20), Px(rowH));
    const int gridTop = 1440;
    // The grid fills the panel below 1440 twips, with a 20-twip left margin and 40-twip right and
    // bottom margins; sizes are clamped at zero.
    DataGrid1[1]->setGeometry(Px(20), Px(gridTop), std::max(0, Picture4->width() - Px(20) - Px(40)),
                              std::max(0, Picture4->height() - Px(gridTop) - Px(40)));

    // Tab strip, header, pages.
    const int tabLeft = kListWidth;
    // The tabs, header and pages take the whole width to the right of the list panel.
    const int tabWidth = std::max(0, innerWidth - tabLeft);
    TabStrip1->setGeometry(Px(tabLeft), Px(top), Px(tabWidth), Px(kTabRow));
    Picture5->setGeometry(Px(tabLeft), Px(top + kTabRow), std::max(0, Px(tabWidth - 40)), Px(kHeaderHeight));
    const int pageTop = top + kTabRow + kHeaderHeight;
    // The pages end 40 twips above the bottom of the list panel.
    const int pageHeight = std::max(0, top + listHeight - pageTop - 40);
    for (int i = 1; i <= 3; ++i)
        Picture3[i]->setGeometry(Px(tabLeft), Px(pageTop), std::max(0, Px(tabWidth - 40)), Px(pageHeight));
    // The contacts grid fills page 3.
    ManGrid->Grid()->setGeometry(0, 0, Picture3[3]->width(), Picture3[3]->height());
    // The remarks box takes the page's width and height left to it.
    QWidget* memo = Text1[kRemarks];
    // The remarks box is never made smaller than 300 pixels either way.
    memo->resize(std::max(Px(300), Picture3[1]->width() - memo->x() - Px(100)),
                 std::max(Px(300), Picture3[1]->height() - memo->y() - Px(100)));

    // Buttons: the browse and edit sets share the places.
    const int buttonTop = innerHeight - kAuditHeight - kButtonHeight - 100;
    // Slot x = tabLeft + 60 + slot * 1095; for example, Close in slot 6 is at 2895 + 60 + 6570 =
    // 9525. Save, Cancel and Delete row reuse slots 0 to 2, and slot 5 stays empty.
    const struct {
        QPushButton* button;
        int slot;
    } places[] = {{Command2[kFind], 0}, {Command2[kAdd], 1}, {Command2[kChange], 2}, {Command2[kDelete], 3}, {Command3[kRefresh], 4},
                 {Command2[kClose], 6}, {Command2[kSave], 0}, {Command2[kCancel], 1}, {Command2[kDeleteRow], 2}};
    for (const auto& s : places)
        s.button->setGeometry(Px(tabLeft + 60 + s.slot * (kButtonWidth + 60)), Px(buttonTop), Px(kButtonWidth),
                              Px(kButtonHeight));
    // The audit strip spans the full width at the bottom.
    Picture2->setGeometry(0, Px(innerHeight - kAuditHeight), width(), Px(kAuditHeight));
}

// Hover help, the list's mouse arming, and the record boxes' events.
bool FactorFrm::eventFilter(QObject* watched, QEvent* event)
{
    // Filtered events can arrive during build, before the contacts grid exists; they are passed on
    // unhandled.
    if (!ManGrid)  // still being built
        return QWidget::eventFilter(watched, event);
    // Record-box events that recordEvent consumes stop here.
    if (recordEvent(watched, event))
        return true;
    const QEvent::Type type = event->type();
    auto* widget = qobject_cast<QWidget*>(watched);
    if (watched == DataGrid1[1]->viewport()) {
        if (type == QEvent::MouseButtonPress) {
            // A press arms the list. A release while armed loads the grid's row into the record,
            // but only when browsing, when the grid is on a row, and when that row differs from
            // the record's row.
            ListSyncArmed = true;
        } else if (type == QEvent::MouseButtonRelease && ListSyncArmed) {
            // A click on the row the keys had moved to loads that vendor too.
            TrapDbErrors([&] {
                if (EditMode.isEmpty() && HasCurrentVendor() && !FactoryGridRs().Bof() && !FactoryGridRs().Eof() &&
                    FactoryGridRs().bookmark() != FactoryRs().bookmark()) {
                    FactoryRs().setBookmark(FactoryGridRs().bookmark());
                    DataGrid1_RowColChange();
                }
            });
        }
        else if (type == QEvent::HoverEnter || type == QEvent::HoverMove)
            SetStatusText(DataGrid1[1]->toolTip());
        // List events are always passed on after being handled, so the grid still gets its clicks.
        return QWidget::eventFilter(watched, event);
    }
    if (type == QEvent::HoverEnter || type == QEvent::HoverMove) {
        const bool bar = std::find(Command2.begin(), Command2.end(), watched) != Command2.end();
        const bool three = std::find(Command3.begin(), Command3.end(), watched) != Command3.end();
        const bool typeAhead = watched == DataCombo2[0] || watched == DataCombo2[1];
        if (bar || three || typeAhead)
            SetStatusText(widget->toolTip());
        else if (boxes_->IndexOf(watched) >= 0 && !IsEditing)
            SetStatusText(widget->toolTip());
    }
    return QWidget::eventFilter(watched, event);
}
