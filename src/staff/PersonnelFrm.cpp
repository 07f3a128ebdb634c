// The employee window: building, the list and its filters, the finds, the record cycle and the save.
#include "staff/PersonnelFrm.h"
#include "core/BoxColours.h"
#include "core/ErrorText.h"

#include "core/Globals.h"
#include "core/WindowHelpers.h"
#include "core/numbering/Numbering.h"
#include "platform/db/Probes.h"
#include "platform/dbmodel/FieldBinding.h"
#include "records/FieldTable.h"
#include "platform/text/VbText.h"
#include "platform/ui/Ui.h"
#include "platform/widgets/ByteLimit.h"
#include "records/RecordCycle.h"
#include "records/RecordExtras.h"
#include "records/RecordSave.h"
#include "records/RecordList.h"
#include "records/RecordMode.h"
#include "codetables/CodeTableFrm.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTableView>

namespace {

using vb::Px;

// Which buttons of the bar browsing shows and which editing shows (重整 and 備用 never show).
const std::vector<ButtonMode> kBarModes = {
    {PersonnelFrm::kNew, ButtonMode::Browse},    {PersonnelFrm::kChange, ButtonMode::Browse},
    {PersonnelFrm::kDelete, ButtonMode::Browse}, {PersonnelFrm::kExit, ButtonMode::Browse},
    {PersonnelFrm::kSave, ButtonMode::Edit},     {PersonnelFrm::kCancel, ButtonMode::Edit},
};

// The grouping button's caption is its state. LinkDataGWorkMan and Command3_Click compare
// `Command3[kGrouping]->text()` with kAll, so the caption set on the button and these constants
// must stay word for word the same.
const QString kAll = QStringLiteral("不分部門");
const QString kByDepartment = QStringLiteral("部門分類");
// Combo2's first item. LinkDataGWorkMan asks for the name order only when Combo2's current text
// equals this string; any other item lists by number.
const QString kByName = QStringLiteral("姓名");
const QString kEmployee = QStringLiteral("員工");
// Shown by AddNew as the status text when a new employee is started.
const QString kRequiredHint = QStringLiteral("有打 [*] 號的欄位為必須輸入才能存檔");

// Design sizes (twips).
constexpr int kWidth = 11070, kHeight = 7850;
// Design sizes in twips, turned into pixels by Px wherever they are used. The strip and button
// heights also set where Form_Resize puts the bar.
constexpr int kStripHeight = 495, kButtonWidth = 975, kButtonHeight = 435, kListWidth = 2955;
// Row pitch of the pages. A box on row r has its top at 90 + r × kRow twips, so row 3 sits at 90 +
// 1080 = 1170.
constexpr int kRow = 360, kBoxHeight = 300;

// Where a box sits on its page (label width 1000).
constexpr int kA = 60, kBoxA = 1100, kB = 3500, kBoxB = 4540;
// Indexed by Text1 box index: label left, box left, row and box width. Rows repeat, for example
// entries 17 to 19 reuse rows 0 to 2. This works because each box's page comes from its field
// entry (pf.page), not from this table.
const Place kText1Places[20] = {
    {kA, kBoxA, 0, 900},     {kB, kBoxB, 0, 1500},   {kA, kBoxA, 1, 1800},  {kA, kBoxA, 2, 1800},
    {kB, kBoxB, 2, 1500},    {kB, kBoxB, 1, 1500},   {kA, kBoxA, 3, 1800},  {kB, kBoxB, 3, 1500},
    {kA, kBoxA, 4, 1800},    {kB, kBoxB, 4, 1500},   {kA, kBoxA, 5, 1800},  {kB, kBoxB, 5, 1500},
    {kA, kBoxA, 6, 1500},    {kB, kBoxB, 6, 1500},   {kA, kBoxA, 7, 1800},  {kA, kBoxA, 8, 4940},
    {kA, kBoxA, 9, 4600},    {kA, kBoxA, 0, 6600},   {kA, kBoxA, 1, 6600},  {kA, kBoxA, 2, 6600},
};

// Turns a UTF-8 `char*` literal into a QString. Used for the bar's Chinese captions and tips,
// which are kept as plain `const char*`.
QString S(const char* s) { return QString::fromUtf8(s); }

}  // namespace

// Order matters here. build creates every widget before FollowMode and formLoad use them. loading_
// becomes false only after formLoad, so the department box's text changes made during loading
// start no department find.
PersonnelFrm::PersonnelFrm(QWidget* parent, const QPixmap& titlePicture)
    : RecordWindowOf(parent, QStringLiteral("PersonnelFrm"), kWidth, kHeight)
{
    Claim(this);
    build(titlePicture);
    built_ = true;
    // Ties the edit mode to the three box arrays. The callback re-applies the bar's browse or edit
    // layout through CommandSty each time the mode is followed.
    FollowMode(EditMode, {boxes_.begin(), boxes_.end()}, [this] { CommandSty(editing()); });
    formLoad();
    loading_ = false;
}

PersonnelFrm::~PersonnelFrm() = default;

// ---- Building ----------------------------------------------------------------------------------

void PersonnelFrm::build(const QPixmap& titlePicture)
{
    // BuildTitleAndList creates the shared title picture and list panel (Picture4, Image1,
    // Picture1) that the rest of build places.
    resize(Px(kWidth), Px(kHeight));
    BuildTitleAndList(titlePicture, kWidth);

    // The list panel.
    Picture4->setGeometry(0, 0, Px(kListWidth), Px(kHeight));
    // Helper for the list panel's own captions only. Unlike buildPages' makeLabel, it does not add
    // the label to Labels.
    auto label = [&](const QString& text, QWidget* parent, int x, int y, int w) {
        auto* l = new QLabel(text, parent);
        l->setGeometry(Px(x), Px(y), Px(w), Px(kBoxHeight));
        return l;
    };
    // Editable with NoInsert and no completer, so typed text searches instead of being added as an
    // item. The event filter lets eventFilter see the box's events, and the box is stored at
    // DataCombo1[i] before it is returned.
    auto combo = [&](int i, QWidget* parent) {
        auto* c = new QComboBox(parent);
        c->setObjectName(QStringLiteral("DataCombo1_%1").arg(i));
        c->setEditable(true);
        c->setInsertPolicy(QComboBox::NoInsert);
        c->setCompleter(nullptr);
        c->setAttribute(Qt::WA_Hover);
        c->installEventFilter(this);
        DataCombo1[size_t(i)] = c;
        return c;
    };
    combo(0, Picture4)->setToolTip(QStringLiteral("選取部門以顯示該部門的員工資料"));
    DataCombo1[0]->setGeometry(Px(20), Px(30), Px(kListWidth - 60), Px(kBoxHeight));
    // Disabled while the list shows all departments. Command3_Click enables it when the grouping
    // changes to by-department.
    DataCombo1[0]->setEnabled(false);
    // Every edit of the department box runs the department find, except while formLoad is still
    // filling it.
    connect(DataCombo1[0], &QComboBox::editTextChanged, this, [this] {
        if (!loading_)
            Brisklookworkman(vb::Trim(DataCombo1[0]->currentText()));
    });
    label(S("排序:"), Picture4, 20, 390, 600)->setObjectName(QStringLiteral("Label3_0"));
    Combo2 = new QComboBox(Picture4);
    Combo2->setObjectName(QStringLiteral("Combo2"));
    Combo2->setToolTip(QStringLiteral("排序的方式"));
    Combo2->setGeometry(Px(640), Px(390), Px(1000), Px(kBoxHeight));
    // activated fires only on a user's choice, so formLoad's setCurrentIndex(0) does not reload
    // the list a second time.
    connect(Combo2, &QComboBox::activated, this, [this] { LinkDataGWorkMan(); });
    Check2 = new QCheckBox(QStringLiteral("包含離職"), Picture4);
    Check2->setObjectName(QStringLiteral("Check2"));
    Check2->setToolTip(QStringLiteral("包含已經離職之員工資料"));
    Check2->setGeometry(Px(1700), Px(390), Px(1200), Px(kBoxHeight));
    // clicked (not toggled) fires only for the user's click, and each click reloads the list with
    // or without employees who have left.
    connect(Check2, &QCheckBox::clicked, this, [this] { LinkDataGWorkMan(); });
    // Both Command3 buttons start on the list panel. buildPages later moves the photo button onto
    // the basic page.
    for (int i : {kPhoto, kGrouping})
        Command3[size_t(i)] = ArrayButton(Picture4, this, QStringLiteral("Command3"), i, [this, i] { Command3_Click(i); });
    // Starts in the all-departments state, matching the disabled department box.
    Command3[kGrouping]->setText(kAll);
    Command3[kGrouping]->setToolTip(QStringLiteral("顯示全部資料或以部門分類顯示"));
    Command3[kGrouping]->setGeometry(Px(20), Px(750), Px(1200), Px(kBoxHeight + 30));
    label(S("速查:"), Picture4, 1260, 780, 600)->setObjectName(QStringLiteral("Label3_1"));
    // The employee find offers the names of the list as it stands when it is opened.
    DataCombo1[1] = new QuickFindBox(Picture4, QStringLiteral("RV17A2"));
    DataCombo1[1]->setObjectName(QStringLiteral("DataCombo1_1"));
    DataCombo1[1]->setAttribute(Qt::WA_Hover);
    DataCombo1[1]->installEventFilter(this);
    DataCombo1[1]->setToolTip(QStringLiteral("快速尋找,可輸入員工代號或員工姓名來查詢"));
    DataCombo1[1]->setGeometry(Px(1860), Px(765), Px(kListWidth - 1900), Px(kBoxHeight));
    // Each edit runs the employee find. BRisklookworkmanType itself returns at once while a record
    // is being edited.
    connect(DataCombo1[1], &QComboBox::editTextChanged, this,
            [this] { BRisklookworkmanType(vb::Trim(DataCombo1[1]->currentText())); });
    // Two columns, code (RV17A1) and Chinese name (RV17A2). Their captions are set again by
    // LoadLanguage.
    DataGrid1 = ListView(Picture4, this, QStringLiteral("DataGrid1_1"));
    DataGrid1->setGeometry(Px(20), Px(1140), Px(kListWidth - 60), Px(kHeight));
    List.Attach(DataGrid1, {{QStringLiteral("RV17A1"), 1200, LoadResString(str::EmployeeCodeColumn)},
                            {QStringLiteral("RV17A2"), 1400, LoadResString(str::EmployeeChineseNameColumn)}});
    DataGrid1->horizontalHeader()->setStretchLastSection(true);
    // The record follows the list when the user clicks a row (the keys move the list alone).
    List.Follows = [this] { return mouseOnGrid_; };
    // Any row change means the list has a row, so Change and Delete become available.
    List.RowChanged = [this] {
        Command2[kChange]->setEnabled(true);
        Command2[kDelete]->setEnabled(true);
    };

    // Tabs and pages.
    TabStrip1 = TabBar(this, QStringLiteral("TabStrip1"), {{"Basic"}, {"adress"}, {"Other", QStringLiteral("其他資料")}},
                       [this](int) { TabStrip1_Click(); });
    TabPages(this, TabStrip1, QStringLiteral("Picture2"), Picture2);
    // Picture2[0] is not a tab page. Form_Resize uses it as the full-width strip at the window's
    // bottom.
    Picture2[0] = new QWidget(this);
    Picture2[0]->setObjectName(QStringLiteral("Picture2_0"));
    buildPages();

    // The button bar.
    struct Bar {
        int index;
        const char* caption;
        const char* tip;
        int left;
    };
    // Left positions in twips. Save and Cancel share the slots of New and Change (120 and 1080);
    // this works because kBarModes shows only one of each pair at a time. The hidden Refresh and
    // Spare buttons sit at 0.
    const Bar bar[] = {
        {kRefresh, "重整", "", 0},
        {kNew, "新增(&N)", "新增加一位員工資料", 120},
        {kChange, "修改(&G)", "編輯修改這位員工資料", 1080},
        {kSpare, "備用", "", 0},
        {kDelete, "刪除(&D)", "刪除這個員工資料(通常只要輸入離職日期即可)", 2040},
        {kSave, "存檔(&S)", "儲存這筆資料", 120},
        {kCancel, "放棄(&C)", "放棄編輯這筆資料,您的編修內容將不會被儲存.", 1080},
        {kExit, "離開(&X)", "結束離開員工資料管理", 9600},
    };
    for (const Bar& b : bar) {
        // Each button reports its own index to Command2_Click, and the button is stored at that
        // index, so the bar order here does not need to match the enum order.
        QPushButton* button = ArrayButton(this, this, QStringLiteral("Command2"), b.index, [this, i = b.index] { Command2_Click(i); });
        button->setText(S(b.caption));
        button->setToolTip(S(b.tip));
        button->setGeometry(Px(b.left), 0, Px(kButtonWidth), Px(kButtonHeight));
        Command2[size_t(b.index)] = button;
    }
    // The two buttons kBarModes does not name are hidden once. After that, ApplyButtonModes with
    // false lays out the browse set.
    Command2[kRefresh]->hide();
    Command2[kSpare]->hide();
    ApplyButtonModes({Command2.begin(), Command2.end()}, kBarModes, false);
}

void PersonnelFrm::buildPages()
{
    // Unlike the list's label helper, this one records each label in Labels along with the box
    // arrays' captions.
    auto makeLabel = [&](const QString& text, QWidget* page, int x, int row, int w) {
        auto* l = new QLabel(text, page);
        l->setGeometry(Px(x), Px(90 + row * kRow), Px(w), Px(kBoxHeight));
        Labels.push_back(l);
        return l;
    };
    // Rows become y = 90 + row × kRow. h overrides the usual box height.
    auto place = [&](QWidget* box, QWidget* page, int x, int row, int w, int h = kBoxHeight) {
        box->setGeometry(Px(x), Px(90 + row * kRow), Px(w), Px(h));
    };
    auto rect = [](int x, int row, int w, int h = kBoxHeight) {
        return QRect(Px(x), Px(90 + row * kRow), Px(w), Px(h));
    };
    // Each box array is one field table of the kit; the boxes follow WorkmanRs.
    const char* prefixes[] = {"Text1", "Text2", "Text3"};
    // Box counts of Text1, Text2 and Text3. Text1's 20 matches the 20 entries of kText1Places.
    const int counts[] = {20, 11, 7};
    // One RecordBoxes kit per array. Each kit gets only the PersonnelFields entries whose box
    // belongs to that array.
    for (int a = 0; a < 3; ++a) {
        const auto array = BoxArray(a);
        std::vector<RecordField> fields;
        for (const PersonnelField& f : PersonnelFields())
            if (f.box.array == array)
                fields.push_back({f.box.index, f.column, f.box.index, f.captionId, f.caption, f.maxLength, true, f.tip,
                                  f.multiLine ? int(RecordField::kMultiLine) : 0});
        auto* boxes = new RecordBoxes(this);
        // The placement callback is asked for each field. It returns the page, the label rectangle
        // and the box rectangle.
        boxes->Build(
            fields, counts[a], counts[a],
            [&](const RecordField& f) {
                const PersonnelField& pf = PersonnelFieldOf({array, f.box});
                BoxPlace p;
                p.page = Picture2[size_t(pf.page)];
                p.labelAlign = Qt::AlignLeft | Qt::AlignVCenter;
                const int i = f.box;
                if (array == BoxArray::Text1) {
                    const Place& at = kText1Places[i];
                    // A multi-line Text1 box is 2400 twips tall instead of one row.
                    p.box = rect(at.boxLeft, at.row, at.width, pf.multiLine ? 2400 : kBoxHeight);
                    p.label = rect(at.labelLeft, at.row, 1000);
                } else if (array == BoxArray::Text2) {
                    // Text2 indices below 10 fill two columns: odd indices on the right, with the
                    // row given by i / 2. Index 10 spans row 5. For example, i = 7 is right, row
                    // 3, width 1800; i = 9 is right, row 4, width 2300; i = 10 is 6600 wide and
                    // 2000 tall.
                    const bool right = i % 2 == 1 && i < 10;
                    const int row = i < 10 ? i / 2 : 5;
                    // The right column's captions run to six characters ("保證人身分證").
                    p.box = rect(right ? kBoxB + 200 : kBoxA, row, i == 10 ? 6600 : (i >= 8 ? 2300 : 1800),
                                 i == 10 ? 2000 : kBoxHeight);
                    p.label = rect(right ? kB : kA, row, right ? 1200 : 1000);
                } else {
                    // Text3 is a single column, with box i on row i.
                    p.box = rect(kBoxA, i, 1800);
                    p.label = rect(kA, i, 1000);
                }
                return p;
            },
            this, QStringLiteral("Label2_") + QString::fromLatin1(prefixes[a]), QString::fromLatin1(prefixes[a]));
        boxes->LoadCaptions();
        // Each box change goes to boxChanged with its array and index, so one handler serves all
        // three kits.
        boxes->Changed = [this, array](int i) { boxChanged({array, i}); };
        for (QLabel* l : boxes->Labels())
            if (l)
                Labels.push_back(l);
        // Copies the kits' boxes into Text1, Text2 and Text3 so the rest of the window can reach
        // them by index. Text3 members are held as QLineEdit.
        for (int i = 0; i < counts[a]; ++i) {
            QWidget* box = boxes->Box(i);
            if (array == BoxArray::Text1)
                Text1[size_t(i)] = box;
            else if (array == BoxArray::Text2)
                Text2[size_t(i)] = box;
            else
                Text3[size_t(i)] = static_cast<QLineEdit*>(box);
        }
        // Kept so that LinkDataGWorkMan can rebind, cancel can reload and FileSave can check every
        // kit.
        boxes_[size_t(a)] = boxes;
    }
    // Picture2[1] is the first tab's page; it also holds the extra controls below.
    QWidget* basic = Picture2[1];
    PartnameLab = new QLabel(basic);
    PartnameLab->setObjectName(QStringLiteral("PartnameLab"));
    // Sits just right of the department code box. It shows the department name set by
    // FindWorkmanType, AddNew and LinkDataGWorkMan.
    PartnameLab->setGeometry(Px(kBoxA + 960), Px(90), Px(1400), Px(kBoxHeight));
    makeLabel(QStringLiteral("建檔日期"), basic, kB, 7, 1000);
    // Read-only. AddNew fills it with today's date, FileSave writes it only for a new record, and
    // cancel clears it.
    CreatDatetext = new QLineEdit(basic);
    CreatDatetext->setObjectName(QStringLiteral("CreatDatetext"));
    CreatDatetext->setReadOnly(true);
    CreatDatetext->setToolTip(PersonnelFieldOf({BoxArray::Text1, kLeaveDate}).tip);
    place(CreatDatetext, basic, kBoxB, 7, 1500);
    QPalette created = CreatDatetext->palette();
    created.setColor(QPalette::Base, BoxColours::Record());
    CreatDatetext->setPalette(created);
    // Disabled, so it only shows a value. FileSave writes chk0 from the hire date instead of from
    // this box.
    Check1 = new QCheckBox(basic);
    Check1->setObjectName(QStringLiteral("Check1"));
    Check1->setEnabled(false);
    place(Check1, basic, kBoxA + 1560, 6, 300);
    // Reparenting hides a Qt widget, so the photo button has to be shown again after it moves onto
    // the page.
    Command3[kPhoto]->setParent(basic);
    Command3[kPhoto]->setText(QStringLiteral("..."));
    place(Command3[kPhoto], basic, kBoxA + 4660, 9, 280);
    Command3[kPhoto]->setEnabled(false);
    Command3[kPhoto]->show();
    // Photo frame. showPhoto scales the picture into it keeping its proportions, or clears it.
    Picture3 = new QLabel(basic);
    Picture3->setObjectName(QStringLiteral("Picture3"));
    Picture3->setFrameShape(QFrame::Box);
    Picture3->setAlignment(Qt::AlignCenter);
    Picture3->setGeometry(Px(6300), Px(90), Px(1500), Px(1900));

    // The floating editors, on the window itself.  What is typed or picked in the pick list goes
    // into its box at once; the department picker fills code, name and number when it is left.
    Combo1 = new QComboBox(this);
    Combo1->setObjectName(QStringLiteral("Combo1_0"));
    pickList_ = new PickList(Combo1, PickList::kWriteThrough | PickList::kTabFromBox, this);
    pickList_->Focused = [] { SetStatusText(QStringLiteral("移動游標鍵選取")); };
    pickList_->Left = [] { SetStatusText(QString()); };
    Combo1->setEnabled(false);
    DataCombo1[2] = new QComboBox(this);
    DataCombo1[2]->setObjectName(QStringLiteral("DataCombo1_2"));
    // Department picker. On leaving, FindWorkmanType checks the typed code or name against RV17.
    picker_ = new PickList(DataCombo1[2], PickList::kChooseOnly | PickList::kTabFromBox, this);
    DataCombo1[2]->installEventFilter(this);
    picker_->Focused = [] { SetStatusText(LoadResString(str::EmployeeDepartmentPickHint)); };
    picker_->Left = [this] { FindWorkmanType(); };
    DateMaskTXT = new MaskedDateBox(this);
    DateMaskTXT->setToolTip(DateFormatTip());
    DateMaskTXT->installEventFilter(this);
}

// Bar buttons 1 to 7 take consecutive string ids: index i uses EmployeeAddButton + i − 1, so index
// 1 gets EmployeeAddButton itself. The resource order must match the button indices.
void PersonnelFrm::LoadLanguage()
{
    setWindowTitle(LoadResString(str::EmployeeManagement));
    TabStrip1->setTabText(0, LoadResString(str::EmployeeBasicDataTab));
    TabStrip1->setTabText(1, LoadResString(str::EmployeeAddressNotesTab));
    const int bar[] = {1, 2, 3, 4, 5, 6, 7};
    for (int i : bar)
        Command2[size_t(i)]->setText(LoadResString(str::EmployeeAddButton + i - 1));
    List.SetCaption(0, LoadResString(str::EmployeeCodeColumn));
    List.SetCaption(1, LoadResString(str::EmployeeChineseNameColumn));
}

// Starts on the first tab with the bar in browse mode. Both department boxes are filled from
// RV17's names before the first listing.
void PersonnelFrm::formLoad()
{
    LoadLanguage();
    selectTab(1);
    CommandSty(false);
    Combo2->addItems({kByName, QStringLiteral("編號")});
    Combo2->setCurrentIndex(0);
    // Opened inside ButtonSteps so a failure goes to the window's error policy. If the open fails,
    // DepartRs stays closed, the name lists stay empty and the list is read without a department.
    ButtonSteps({[this] {
        DepartRs.Open(QStringLiteral("Select RV17.* From RV17"), gConn, db::adOpenStatic, db::adLockReadOnly);
    }});
    // Blocks the department box's signals while it is filled and given its first name, so that no
    // find runs then.
    const QSignalBlocker block0(DataCombo1[0]);
    QStringList names;
    if (DepartRs.IsOpen()) {
        const int f = DepartRs.FieldIndex(QStringLiteral("RV171"));
        // A missing RV171 column (f < 0) stops the loop at once and leaves the list empty.
        for (long i = 0; f >= 0 && i < DepartRs.RecordCount(); ++i)
            names << vb::Nz(DepartRs.valueAt(i, f));
    }
    DataCombo1[0]->addItems(names);
    DataCombo1[2]->addItems(names);
    DataCombo1[0]->setEditText(names.isEmpty() ? QString() : names.first());
    LinkDataGWorkMan();
    Combo1->addItems(GenderItems());
    SetStatusPanel(kEmployee + LoadResString(str::EmployeeAllShownAtOpen), 0);
}

// ---- The list ----------------------------------------------------------------------------------

void PersonnelFrm::LinkDataGWorkMan()
{
    // While a record is being edited, the list is not reopened under it.
    if (editing())
        return;
    // The department comes from DepartRs's current row. The department find leaves that row on the
    // found department before it calls here.
    const QString dept = DepartRs.IsOpen() ? db::Nz(DepartRs.field(QStringLiteral("RV170"))) : QString();
    // The arguments are: all departments or one, include employees who have left, and name or
    // number order.
    const db::Statement q = WorkmanListQuery(Command3[kGrouping]->text() == kAll, dept, Check2->isChecked(),
                                        Combo2->currentText() == kByName);
    departmentName_.StartShowing();
    try {
        List.Open(q.sql, q.params);
        EditButtonsFollowList();
        // Every kit is rebound to WorkmanRs after List.Open, and the quick-find box gets it as its
        // source.
        for (RecordBoxes* boxes : boxes_)
            boxes->Binding()->setRecordset(WorkmanRs);
        static_cast<QuickFindBox*>(DataCombo1[1])->setSource(WorkmanRs);
    } catch (const db::DbError& e) {
        // A failed open shows the error with its number as the box's title, and it leaves Change
        // and Delete disabled.
        ui::MsgBox(ErrorDescription(e), ui::Buttons::OK, ui::Icon::Question, QString::number(e.Number()));
        Command2[kChange]->setEnabled(false);
        Command2[kDelete]->setEnabled(false);
    }
    // The label beside the department box names the shown employee's department (the listed
    // department while the list is empty).
    if (WorkmanRs.IsOpen() && !WorkmanRs.Bof() && !WorkmanRs.Eof()) {
        // The code box's change read the name, unless the box kept its text.
        if (const auto name = departmentName_.Unread(Text(kDeptCode)))
            PartnameLab->setText(*name);
    }
    else
        PartnameLab->setText(DepartRs.IsOpen() ? db::Nz(DepartRs.field(QStringLiteral("RV171"))) : QString());
}

// Re-attaches the grid to the current employee recordset without building a new query.
void PersonnelFrm::LinkDbgridWkmRs() { List.Relink(); }

void PersonnelFrm::EditButtonsFollowList()
{
    // Change and Delete are offered only when the grid's clone holds at least one row. An unopened
    // clone counts as empty.
    const bool any = EmployeeGridClone.IsOpen() && EmployeeGridClone.RecordCount() > 0;
    Command2[kChange]->setEnabled(any);
    Command2[kDelete]->setEnabled(any);
}

void PersonnelFrm::showPhoto()
{
    const QString path = vb::Trim(Text(kPhotoPath));
    QPixmap picture;
    // An empty path or a file QPixmap cannot load both leave the frame blank.
    if (!path.isEmpty() && picture.load(path))
        Picture3->setPixmap(picture.scaled(Picture3->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    else
        Picture3->clear();
}

void PersonnelFrm::Command3_Click(int index)
{
    // The caption decides the direction. From kAll it switches to kByDepartment and enables the
    // department box. From any other caption it goes back to kAll and disables the box. Then the
    // list is read again.
    if (index == kGrouping) {
        const bool toDepartments = Command3[kGrouping]->text() == kAll;
        Command3[kGrouping]->setText(toDepartments ? kByDepartment : kAll);
        DataCombo1[0]->setEnabled(toDepartments);
        LinkDataGWorkMan();
    } else if (index == kPhoto) {
        // TargetBox names the path box before the dialog opens. A cancelled dialog returns an
        // empty name and leaves the box unchanged.
        TargetBox = {BoxArray::Text1, kPhotoPath};
        const QString file = ui::GetOpenFileName(QStringLiteral("選取圖檔"), QString(),
                                                 QStringLiteral("Bmp Files (*.bmp);;Jpg Files (*.jpg)"));
        if (!file.isEmpty())
            SetBoxText({BoxArray::Text1, kPhotoPath}, file);
    }
}

// Pages are 1-based and tabs 0-based. If the tab is already current, setCurrentIndex would not
// signal, so TabStrip1_Click is called directly. This is what makes formLoad's selectTab(1) show
// page 1.
void PersonnelFrm::selectTab(int page)
{
    if (TabStrip1->currentIndex() != page - 1)
        TabStrip1->setCurrentIndex(page - 1);
    else
        TabStrip1_Click();
}

void PersonnelFrm::TabStrip1_Click()
{
    const int selected = TabStrip1->currentIndex() + 1;
    // Shows only the page of the selected tab, so with tab 0 selected only Picture2[1] is visible.
    for (int i = 1; i <= 4; ++i)
        Picture2[size_t(i)]->setVisible(i == selected);
}

// ---- Finds -------------------------------------------------------------------------------------


void PersonnelFrm::Brisklookworkman(const QString& text)
{
    // Nothing is searched for an empty text or without a department list.
    if (text.isEmpty() || !DepartRs.IsOpen())
        return;
    bool found = false;
    // Matches the text against the code column rv170 or the name column rv171 of RV17.
    ButtonSteps({[&] { found = FindCodeOrName(DepartRs, QStringLiteral("rv170"), QStringLiteral("rv171"), vb::Trim(text)); }});
    if (!found) {
        SetStatusPanel(LoadResString(str::NotFound), 0);
        return;
    }
    ButtonSteps({[&] {
        // The status names the found department from RV171, then the list is read for it.
        SetStatusPanel(LoadResString(str::CategoryFound) + QStringLiteral("[ ")
                           + vb::Nz(DepartRs.value(QStringLiteral("RV171"))) +
                           QStringLiteral(" ]"),
                       0);
        LinkDataGWorkMan();
    }});
}

void PersonnelFrm::BRisklookworkmanType(const QString& text)
{
    // No find while editing, so the record under edit is not moved.
    if (text.isEmpty() || !WorkmanRs.IsOpen() || editing())
        return;
    // The search runs on a clone, so a miss leaves both WorkmanRs and the grid where they were. A
    // hit moves both to the clone's bookmark.
    db::Recordset rs = WorkmanRs.Clone();
    bool found = false;
    ButtonSteps({[&] { found = FindCodeOrName(rs, QStringLiteral("rv17A1"), QStringLiteral("rv17A2"), text); }});
    if (!found) {
        SetStatusText(LoadResString(str::EmployeeNotFound));
        return;
    }
    ButtonSteps({[&] {
        SetStatusText(LoadResString(str::EmployeeFound) + vb::Nz(rs.value(QStringLiteral("RV17A2"))));
        EmployeeGridClone.setBookmark(rs.bookmark());
        WorkmanRs.setBookmark(rs.bookmark());
    }});
}

QString PersonnelFrm::取得部門名稱(const QString& code)
{
    db::Recordset rs;
    // Parameterised lookup. An unknown or empty code gives an empty name.
    rs.Open(QStringLiteral("Select RV171 From RV17 Where RV170 = ?"), gConn, db::adOpenStatic, db::adLockReadOnly,
            {code});
    return rs.Eof() ? QString() : vb::Nz(rs.value(0));
}

void PersonnelFrm::FindWorkmanType()
{
    // The typed text may be a department code or a department name. Both columns are tried in one
    // query.
    const QString typed = vb::Trim(DataCombo1[2]->currentText());
    db::Recordset rs;
    rs.Open(QStringLiteral("Select rv170, rv171 From RV17 Where (rv170 = ?) Or (rv171 = ?)"), gConn, db::adOpenStatic,
            db::adLockReadOnly, {typed, typed});
    // An empty text is never refused. It leaves the record's department and number as they are.
    departmentRefused_ = rs.Eof() && !typed.isEmpty();
    if (rs.Eof()) {
        // No such department: the record keeps its department and number, and unless the edit
        // is being given up, the user is told and types the department again.
        if (departmentRefused_ && QApplication::focusWidget() != Command2[kCancel])
            RefuseTypedCode(*picker_, guard_, UnknownDepartmentMessage(typed));
        return;
    }
    // The code is stored in upper case. The comparison ignores case, so retyping "a01" for a
    // record already in "A01" is not a change.
    const QString code = vb::UCase(vb::Nz(rs.value(0)));
    const bool changed = vb::Trim(Text(kDeptCode)).compare(code, Qt::CaseInsensitive) != 0;
    SetBoxText({BoxArray::Text1, kDeptCode}, code);
    PartnameLab->setText(vb::Nz(rs.value(1)));
    // The number follows a new department (or a new record), never an unchanged one.
    if (EditMode == ModeText::AddNew || changed)
        SetBoxText({BoxArray::Text1, kNumber}, NewWorkmanNumberText(gConn, code, WorkmanAutoNumbering()));
}

// ---- The bar -----------------------------------------------------------------------------------

ButtonErrorPolicy PersonnelFrm::ButtonErrors()
{
    // No current row and a locked record are said in the window's own words; any other data
    // error is offered Abort (which ends the program), Retry and Ignore.
    return {
        .answer =
            [](const db::DbError& e, const QString& failure) {
                // Returning true means the window has already told the user. false hands the error
                // to the default Abort, Retry and Ignore question.
                if (e.Number() == 3021) {
                    ui::MsgBox(LoadResString(str::EmployeeNoRecord));
                    return true;
                }
                if (e.Number() == 3260) {
                    const QString text = ErrorText(e) + QChar(10) + LoadResString(str::EmployeeTryAgainLater);
                    // The failure text, when there is one, goes after a line break below the
                    // message.
                    ui::MsgBox(failure.isEmpty() ? text : text + gCrLf + failure);
                    return true;
                }
                return false;
            },
        .describe = [](const db::DbError& e) { return ErrorWithNumber(e, LoadResString(str::EmployeeErrorNumber)); },
        .abortEndsProgram = true};
}

void PersonnelFrm::Command2_Click(int index)
{
    switch (index) {
    case kNew:
        // New and Change run inside ButtonSteps, so a DbError they throw (such as 修改's no-record
        // error) reaches ButtonErrors.
        ButtonSteps({[this] { AddNew(); }});
        break;
    case kChange:
        ButtonSteps({[this] { 修改(); }});
        break;
    case kDelete:
        deleteRow();
        break;
    case kSave:
        FileSave();
        break;
    case kCancel:
        cancel();
        break;
    case kExit:
        close();
        break;
    default:
        break;
    }
}

void PersonnelFrm::CommandSty(bool editing)
{
    // The checklist is refreshed for the new mode before the bar is laid out. The grouping button
    // is off while editing, which matches LinkDataGWorkMan's refusal to relist then.
    報告();
    ApplyButtonModes({Command2.begin(), Command2.end()}, kBarModes, editing);
    Command3[kGrouping]->setEnabled(!editing);
}

void PersonnelFrm::EDITTrueORFalse(bool browse)
{
    // browse true gives the list and quick find back and locks the gender pick list and photo
    // button. false does the opposite.
    DataGrid1->setEnabled(browse);
    DataCombo1[1]->setEnabled(browse);
    Combo1->setEnabled(!browse);
    Command3[kPhoto]->setEnabled(!browse);
}

void PersonnelFrm::AddNew()
{
    SetStatusText(kRequiredHint);
    QString dept;
    auto currentDepartment = [&] {
        return DepartRs.IsOpen() && !DepartRs.Bof() && !DepartRs.Eof();
    };
    // No current department: RV17 is read again and both department boxes are refilled, because
    // the user may have just created one in the department window.
    if (!currentDepartment()) {
        // The user may just have been sent to create one: read the departments again first.
        DepartRs.Requery();
        const QSignalBlocker block0(DataCombo1[0]);
        QStringList names;
        const int f = DepartRs.FieldIndex(QStringLiteral("RV171"));
        for (long i = 0; f >= 0 && i < DepartRs.RecordCount(); ++i)
            names << vb::Nz(DepartRs.valueAt(i, f));
        DataCombo1[0]->clear();
        DataCombo1[0]->addItems(names);
        DataCombo1[2]->clear();
        DataCombo1[2]->addItems(names);
        if (!names.isEmpty()) {
            DepartRs.MoveFirst();
            DataCombo1[0]->setEditText(names.first());
            PartnameLab->setText(names.first());
        }
    }
    // Still none: with the user's yes, the department window opens and no record is added. With
    // no, nothing happens.
    if (!currentDepartment()) {
        if (ui::MsgBox(LoadResString(str::NoDepartmentsCreateNow), ui::Buttons::YesNo) != ui::Answer::Yes)
            return;
        ui::MsgBox(LoadResString(str::DepartmentsThenRefresh));
        // Minimized first, so that the department window opened after it keeps the focus.
        if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
            sub->showMinimized();
        OpenDipartmant1FRM(true, Image1->pixmap());
        return;
    }
    dept = vb::Nz(DepartRs.value(QStringLiteral("RV170")));
    // The new row takes the current department's code and a number made for it before the boxes
    // are unlocked.
    WorkmanRs.AddNew();
    SetBoxText({BoxArray::Text1, kDeptCode}, dept);
    SetBoxText({BoxArray::Text1, kNumber}, NewWorkmanNumberText(gConn, dept, WorkmanAutoNumbering()));
    EDITTrueORFalse(false);
    EditMode = ModeText::AddNew;
    selectTab(1);
    DataChanged = false;
    SetStatusPanel(kEmployee + LoadResString(str::EmployeeAdding), 0);
    // Adding shows hints, while 修改 sets HintsOff.
    HintsOff = false;
    CreatDatetext->setText(vb::Format(ui::Today(), QStringLiteral("yyyy/mm/dd")));
    // The focus starts on the department code, and NextBox makes the number the following box.
    TargetBox = {BoxArray::Text1, kDeptCode};
    NextBox = {BoxArray::Text1, kNumber};
    SaveButtonStyle();
    focusBox(TargetBox);
}

void PersonnelFrm::修改()
{
    // Throws the no-record error, which ButtonErrors shows as EmployeeNoRecord, instead of editing
    // with no row.
    if (WorkmanRs.Bof() || WorkmanRs.Eof())
        throw db::DbError(3021, LoadResString(str::EmployeeNoRecord));
    EDITTrueORFalse(false);
    SetStatusText(LoadResString(str::EmployeeStarredRequired));
    EditMode = ModeText::Change;
    HintsOff = true;
    DataChanged = false;
    SaveButtonStyle();
    SetStatusPanel(kEmployee + LoadResString(str::EmployeeEditing), 0);
    // The focus goes to the first box of the page now shown: tab 1 number, tab 2 registered
    // address, tab 3 employment.
    switch (TabStrip1->currentIndex() + 1) {
    case 1:
        focusBox({BoxArray::Text1, kNumber});
        break;
    case 2:
        focusBox({BoxArray::Text1, kRegisteredAddress});
        break;
    case 3:
        focusBox({BoxArray::Text2, kEmployment});
        break;
    default:
        break;
    }
}

void PersonnelFrm::deleteRow()
{
    if (WorkmanRs.Bof() || WorkmanRs.Eof()) {
        ui::MsgBox(LoadResString(str::EmployeeNoRecord));
        return;
    }
    if (ui::MsgBox(LoadResString(str::EmployeeConfirmDelete), ui::Buttons::YesNo, ui::Icon::None,
                   LoadResString(str::EmployeeDeleteTitle))
        != ui::Answer::Yes)
        return;
    // The delete and the relisting are two separate steps of one ButtonSteps call.
    ButtonSteps({[this] { WorkmanRs.Delete(); }, [this] { LinkDataGWorkMan(); }});
}

void PersonnelFrm::cancel()
{
    if (!editing())
        return;
    // The user is asked only when something was changed. A No keeps the edit going.
    if (DataChanged && ui::MsgBox(LoadResString(str::EmployeeConfirmAbandon), ui::Buttons::YesNo) != ui::Answer::Yes)
        return;
    {
        // The floating editors are hidden while the guard is held, like the save's refusal step
        // below. maskCovers_ is reset with them.
        const LeaveGuard::Hold hold(guard_);
        DateMaskTXT->hide();
        Combo1->hide();
        DataCombo1[2]->hide();
        maskCovers_ = false;
    }
    if (WorkmanRs.IsOpen())
        WorkmanRs.CancelUpdate();
    for (RecordBoxes* boxes : boxes_)
        boxes->ClearWriteFailures();
    EDITTrueORFalse(true);
    EditMode.clear();
    EditButtonsFollowList();
    HintsOff = false;
    DataChanged = false;
    CreatDatetext->clear();
    for (RecordBoxes* boxes : boxes_)
        boxes->LoadRecord(WorkmanRs);
    SetStatusPanel(kEmployee + LoadResString(str::EmployeeAllShown), 0);
}

void PersonnelFrm::SaveButtonStyle()
{
    // The save button follows SaveButtonEnabled's reading of the current box texts.
    Command2[kSave]->setEnabled(SaveButtonEnabled([this](int i) { return Text(i); }));
}

void PersonnelFrm::報告()
{
    // Kept in ReportText so that Form_Activate can show the same checklist again.
    ReportText = PersonnelChecklist(editing(), [this](int i) { return Text(i); });
    SetHelpPanelText(ReportText);
    SetHelpPanelCaption(QStringLiteral("員工資料"));
}

std::optional<SaveRefusal> PersonnelFrm::SaveCheck()
{
    // WorkmanBoxRefusal reads the texts by index and gets the Text1 box to point at when it
    // refuses.
    return WorkmanBoxRefusal([this](int i) { return Text(i); }, [this](int i) { return Text1[size_t(i)]; });
}

void PersonnelFrm::FileSave()
{
    if (!editing())
        return;
    // Captured before the save cycle, because showSaved clears EditMode.
    const bool added = EditMode == ModeText::AddNew;
    QString number;
    bool placed = false;
    SaveCycle cycle;
    cycle.rs = &WorkmanRs;
    cycle.adding = added;
    cycle.failureText = SaveFailedText();
    // What a floating editor still holds goes into its box first (Alt+S leaves no box).
    cycle.openLists = {picker_, pickList_};
    cycle.numberBox = Text1[kNumber];
    cycle.refusals = {
        // A department typed that names none has just been said; the picker holds it again.
        [this] { return RefusedAlready(departmentRefused_ && picker_->IsOpen()); },
        [this] {
            if (!DateMaskTXT->isVisible())
                return RefusedAlready(false);
            // maskLeft tries to take the mask's date. If the mask is still visible afterwards, it
            // holds no valid date.
            maskLeft();
            return RefusedAlready(DateMaskTXT->isVisible());  // the mask holds no date; it said so
        },
        [this] { return SaveCheck(); },
        [this]() -> std::optional<SaveRefusal> {
            // A number another employee holds is refused here too, not only when its box is left.
            const QVariant serial = db::NzValue(WorkmanRs.field(QStringLiteral("總序")));
            if (auto taken = DuplicateNumberMessage(QStringLiteral("RV17A"), QStringLiteral("RV17A1"),
                                                    vb::Trim(Text(kNumber)), qint32(vb::Val(serial.toString()))))
                return SaveRefusal{.text = *taken, .box = Text1[kNumber]};
            // The dates in their stored shape before the boxes go into the row.
            for (int box : {kBirthDate, kHireDate, kLeaveDate})
                if (const auto date = ReadDate(Text(box), kEmployeeDateForm))
                    SetBoxText({BoxArray::Text1, box}, DateText(*date));
            return std::nullopt;
        },
        [this]() -> std::optional<SaveRefusal> {
            // A typed value its column cannot take refuses the save, naming the box.
            // (The box gets the focus with its text as typed; the date mask stays away from it.)
            const LeaveGuard::Hold hold(guard_);
            for (RecordBoxes* boxes : boxes_) {
                // The first kit that refuses returns its refusal, with the guard attached for
                // moving the focus.
                if (auto refused = boxes->RefuseSave(SaveFailedText())) {
                    refused->guard = &guard_;
                    return refused;
                }
            }
            return std::nullopt;
        }};
    cycle.intoRow = [&] {
        // chk0 follows the hire date of this record, whatever the check box last showed.
        WorkmanRs.setValue(QStringLiteral("chk0"), EmployedFlag(Text(kHireDate)));
        if (added) {
            // Only a new record gets its creation date, taken from CreatDatetext at midnight.
            // Changes keep the stored one.
            if (const auto created = ReadDate(CreatDatetext->text(), kEmployeeDateForm))
                WorkmanRs.setValue(QStringLiteral("建檔日期"), QDateTime(*created, QTime()));
        }
        // The number typed is kept for showSaved, which finds the saved row by it.
        number = Text(kNumber);
    };
    // No transaction and no list held: a failed Update goes to the button's steps.
    cycle.place = {[&] { placed = showSaved(added, number); }};
    cycle.mode = [&] { endSave(added, placed); };
    RunSave(cycle);
}

bool PersonnelFrm::showSaved(bool added, const QString& number)
{
    // EditMode is cleared before the list work. Otherwise BRisklookworkmanType, which returns
    // while editing(), would not move to the saved row.
    DataChanged = false;
    EditMode.clear();
    try {
        // A new employee takes its place in the list's order; otherwise the list is read again.
        if (added && !List.ShowAdded())
            WorkmanRs.Requery();
        LinkDbgridWkmRs();
        // A changed record is found again by its number, moving the grid and WorkmanRs to it.
        if (!added)
            BRisklookworkmanType(number);
        return true;
    } catch (const db::DbError&) {
        return false;  // the row is written; the list catches up at its next reading
    }
}

void PersonnelFrm::endSave(bool added, bool placed)
{
    try {
        // After a new record is placed, the next new record is started at once.
        if (placed && added) {
            AddNew();
            return;
        }
        if (placed) {
            報告();
            EditButtonsFollowList();
            Combo1->setEnabled(false);
            SetStatusPanel(kEmployee + LoadResString(str::EmployeeAllShown), 0);
            HintsOff = false;
            EDITTrueORFalse(true);
            return;
        }
    } catch (const db::DbError&) {
        // As a list that could not be read: the window browses.
    }
    // Reached when the row was not placed or the browse steps threw. The window is left browsing
    // with a fresh checklist.
    報告();
    EDITTrueORFalse(true);
}

// ---- Window ------------------------------------------------------------------------------------

void PersonnelFrm::Form_Activate()
{
    // Gives the shared help panel back this window's checklist and caption on each activation.
    SetHelpPanelText(ReportText);
    SetHelpPanelCaption(QStringLiteral("員工資料"));
    報告();
}

void PersonnelFrm::Form_Unload()
{
    closing_ = true;
    // An unfinished add or change is dropped when the window unloads.
    if (WorkmanRs.IsOpen() && WorkmanRs.EditMode() != db::adEditNone)
        WorkmanRs.CancelUpdate();
    ShowNotes(QString(), QStringLiteral("專家視窗"));
}

void PersonnelFrm::Form_Resize()
{
    // The title strip and the bottom strip are aligned to the edges: full width, always.  The
    // title picture shows only while the window is no wider than the picture.
    // (The picture is 11070 twips wide; it is cut to the strip rather than reaching past it.)
    const int top = Px(TitleStripTop(this, Picture1, kTitleStripHeight, kWidth));
    // The title picture is never wider than the design width of 11070 twips.
    Image1->resize(std::min(Px(kWidth), Picture1->width()), Image1->height());
    Picture2[0]->setGeometry(0, height() - Px(kStripHeight), width(), Px(kStripHeight));
    // A size that cannot be set (the window made very small) leaves that control as it was.
    const int clientHeight = height();
    const int clientWidth = width();
    // With the design sizes, the bottom strip is 495 and a button 435 twips tall. In a 7850-twip
    // window the bar's top is 7850 − 930 − 100 = 6820 twips.
    const int bottom = Picture2[0]->height() + Command2[0]->height();
    for (int i : {1, 2, 4, 5, 6, 7})
        Command2[size_t(i)]->move(Command2[size_t(i)]->x(), clientHeight - bottom - Px(100));

    Picture4->move(Picture4->x(), top);
    // The list panel runs from the title strip down to 200 twips above the bar.
    const int panelHeight = clientHeight - Picture4->y() - bottom - Px(200);
    if (panelHeight >= 0)
        Picture4->resize(Picture4->width(), panelHeight);
    const int gridHeight = Picture4->height() - DataGrid1->y() - Px(20);
    if (gridHeight >= 0)
        DataGrid1->resize(DataGrid1->width(), gridHeight);
    DataGrid1->move(Px(20), DataGrid1->y());
    const int gridWidth = Picture4->width() - DataGrid1->x() - Px(40);
    if (gridWidth >= 0)
        DataGrid1->resize(gridWidth, DataGrid1->height());

    // The tab strip starts at the list panel's right edge, is as tall as the panel and takes the
    // rest of the width.
    TabStrip1->move(Picture4->width(), top);
    TabStrip1->resize(TabStrip1->width(), Picture4->height());
    const int tabWidth = clientWidth - TabStrip1->x();
    if (tabWidth >= 0)
        TabStrip1->resize(tabWidth, TabStrip1->height());
    const QRect tab = TabStrip1->geometry();
    for (int i = 1; i <= 4; ++i) {
        QWidget* page = Picture2[size_t(i)];
        // Each page sits 20 twips left of the strip and 300 below its top, below the tab headings.
        // It stops 40 twips short of the strip's bottom and right edges.
        page->move(tab.x() - Px(20), tab.y() + Px(300));
        const int pageHeight = tab.y() + tab.height() - page->y() - Px(40);
        if (pageHeight >= 0)
            page->resize(page->width(), pageHeight);
        const int pageWidth = tab.width() - Px(40);
        if (pageWidth >= 0)
            page->resize(pageWidth, page->height());
    }
}
