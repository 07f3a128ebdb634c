/*
 * Shows any table named in gTableSetName as a record window. Its columns are read from the
 * connection's catalogue and laid out as stacked label/box pairs plus a memo box, and a grid below
 * filter, sort and quick-find controls lists the rows. Loading runs formLoad, then LOAD_SET, then
 * GetFields, which builds boxes_, the combos and the grid columns, then ReConnObj, which opens
 * List with MemberListQuery and rebinds the boxes. Command2_Click dispatches the bar's buttons to
 * add, change, delete, navigation, save, cancel and a query-by-form mode. EditMode's changed hook
 * sets the boxes' read-only state and the buttons. Saving is handed to RunSave through a SaveCycle
 * whose callbacks place the saved row in the list and return the window to browsing.
 */
#include "contacts/DBtable_fm.h"
#include "core/ErrorText.h"

#include "contacts/MemberStatements.h"
#include "core/Globals.h"
#include "core/WindowHelpers.h"
#include "core/numbering/ListFillers.h"
#include "core/numbering/Numbering.h"
#include "platform/db/Probes.h"
#include "platform/dbmodel/FieldBinding.h"
#include "platform/text/VbText.h"
#include "platform/ui/Ui.h"
#include "records/FieldTable.h"
#include "records/RecordCycle.h"
#include "records/RecordExtras.h"
#include "records/RecordSave.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTableView>

using namespace member_design;

namespace {

using vb::Px;
using vb::Tw;
// Converts each of the rectangle's values from twips to pixels separately.
QRect PxRect(const QRect& twips)
{
    return QRect(Px(twips.left()), Px(twips.top()), Px(twips.width()), Px(twips.height()));
}

// Columns the code finds by name: the member number is filled on add, the key finds a changed row
// after saving, and the memo is bound apart from the boxes.
const QString kNumberColumn = QStringLiteral("會員編號");
const QString kKeyColumn = QStringLiteral("總序");
const QString kMemoColumn = QStringLiteral("備註");
const QString kNormal = QStringLiteral("一般");
const QString kQuery = QStringLiteral("查詢");

// The button bar: caption, left, width (twips); the navigation buttons are 375 square.
struct BarPlace {
    const char* caption;
    int left;
    int width;
};
// A button's index here is its Command2 index and the number in its object name. Several entries
// share a left edge with others, because they are shown in different modes.
const BarPlace kBar[15] = {
    {"新增(&N)", 0, 855},     {"修改(&E)", 900, 855},     {"刪除(&D)", 1800, 855}, {"<<", 6300, 375},
    {"<", 6660, 375},         {">", 7020, 375},           {">>", 7380, 375},       {"關閉(&X)", 9300, 855},
    {"存檔(&S)", 60, 855},    {"放棄(&C)", 960, 855},     {"查詢(&F)", 2700, 855}, {"開始查詢(&Y)", 60, 1095},
    {"取消(&C)", 1200, 855},  {"列印(&P)", 3600, 855},    {"關聯(&C)", 2400, 855},
};
// The refresh button 資料重整, placed apart from the kBar buttons.
constexpr int kCommand1Left = 8280, kCommand1Width = 975;
constexpr int kButtonTop = 22, kButtonHeight = 435, kNavTop = 60;

// 新增, 修改, 刪除, 關閉, 查詢 and 列印 while browsing; 存檔 and 放棄 while adding or changing.
const std::vector<ButtonMode> kModes = {
    {DBtable_fm::kNew, ButtonMode::Browse},   {DBtable_fm::kChange, ButtonMode::Browse},
    {DBtable_fm::kDelete, ButtonMode::Browse}, {DBtable_fm::kClose, ButtonMode::Browse},
    {DBtable_fm::kEnterQuery, ButtonMode::Browse},  {DBtable_fm::kPrint, ButtonMode::Browse},
    {DBtable_fm::kSave, ButtonMode::Edit},     {DBtable_fm::kCancel, ButtonMode::Edit},
};

}  // namespace

// ---- Construction --------------------------------------------------------------------------------

DBtable_fm::DBtable_fm(QWidget* parent, const QPixmap& titlePicture) : RecordWindow(parent, kWidth, kHeight)
{
    // loading_ stays set through formLoad, so combo signals fired while the window is filled do
    // not reopen the list.
    setObjectName(QStringLiteral("DBtable_fm"));
    // 自訂座標: the design size first, then the window takes the whole inner area.
    MaximiseAfterFirstShow();
    build(titlePicture);
    EditMode.changed = [this] {
        // The hook can fire before GetFields has built the boxes.
        if (!boxes_)
            return;
        // The boxes are read-only only while browsing; in Find mode they stay writable to take
        // criteria.
        boxes_->SetReadOnly(EditMode.isEmpty());
        // Criteria go into the boxes only: the memo stays the current member's.
        MemoFieldTxt->setReadOnly(EditMode.isEmpty() || EditMode == ModeText::Find);
        // Find mode keeps the bar that enterQuery sets up instead of the edit bar.
        if (EditMode != ModeText::Find)
            CommandSty(!EditMode.isEmpty());
    };
    formLoad();
    loading_ = false;
}

DBtable_fm::~DBtable_fm() = default;

void DBtable_fm::build(const QPixmap& titlePicture)
{
    TopPicture = new QWidget(this);
    TopPicture->setObjectName(QStringLiteral("TopPicture"));
    Image1 = TitlePicture(TopPicture, titlePicture);
    // ChangFlagOpt is an indicator only: it takes no focus or clicks, does not exclude other radio
    // buttons, and is checked by code when the memo is edited.
    ChangFlagOpt = new QRadioButton(QStringLiteral("更改旗標"), TopPicture);
    ChangFlagOpt->setObjectName(QStringLiteral("ChangFlagOpt"));
    ChangFlagOpt->setAutoExclusive(false);
    ChangFlagOpt->setFocusPolicy(Qt::NoFocus);
    ChangFlagOpt->setAttribute(Qt::WA_TransparentForMouseEvents);
    ChangFlagOpt->setGeometry(Px(9600), Px(720), Px(1200), Px(300));

    Picture1 = new QWidget(this);
    // Named apart from the main window's own areas, whose look the skin gives by name.
    Picture1->setObjectName(QStringLiteral("FieldPane"));
    Picture1->setMouseTracking(true);
    Picture1->installEventFilter(this);
    Command4[kMail] = new QPushButton(QStringLiteral("..."), Picture1);
    Command4[kMail]->setObjectName(QStringLiteral("Command4_0"));
    Command4[kMail]->hide();
    connect(Command4[kMail], &QPushButton::clicked, this, [this] { Command4_Click(kMail); });
    Combo2 = new QComboBox(Picture1);
    Combo2->setObjectName(QStringLiteral("Combo2"));
    // The shared pick list works on Combo2.
    pick_ = new PickList(Combo2, PickList::kWriteThrough | PickList::kTabFromBox, this);
    Combo2->installEventFilter(this);  // Tab leaves the list as Enter does
    // When the pick list is left, the box in PickTarget, if any, goes back to its unfocused look.
    pick_->Left = [this] {
        if (PickTarget)
            boxes_->SetFocused(PickTarget, false);
    };

    // The grid pane: filter, sort and quick find above the list.
    Picture4 = new QWidget(this);
    Picture4->setObjectName(QStringLiteral("Picture4"));
    Picture4->setMouseTracking(true);
    Picture4->installEventFilter(this);
    const char* const kCaptions[4] = {"排序欄位", "過濾欄位", "快速查詢", "過濾條件"};
    const QPoint kAt[4] = {{120, 540}, {120, 240}, {2460, 540}, {2460, 240}};
    for (int i = 0; i < 4; ++i) {
        Label2[size_t(i)] = new QLabel(QString::fromUtf8(kCaptions[i]), Picture4);
        Label2[size_t(i)]->setObjectName(QStringLiteral("Label2_%1").arg(i));
        // Labels in the left column end at x 960 and those in the right at 3300. For 快速查詢 at 2460
        // the width is 3300 − 2460 − 30 = 810 twips, and the top is 540 − 45 = 495.
        const int right = kAt[i].x() == 120 ? 960 : 3300;
        Label2[size_t(i)]->setGeometry(Px(kAt[i].x()), Px(kAt[i].y() - 45), Px(right - kAt[i].x() - 30), Px(285));
    }
    for (int i = 0; i < 2; ++i) {
        Combo1[size_t(i)] = new QComboBox(Picture4);
        Combo1[size_t(i)]->setObjectName(QStringLiteral("Combo1_%1").arg(i));
        Combo1[size_t(i)]->setGeometry(Px(960), Px(i == 0 ? 180 : 480), Px(1395), Px(300));
        // Combo1[0] is the filter column and Combo1[1] the sort column, which quick find also
        // searches. A change reopens the list only after loading.
        connect(Combo1[size_t(i)], &QComboBox::currentIndexChanged, this, [this, i] {
            if (!loading_)
                ButtonSteps({[this, i] { Combo1_Click(i); }});
        });
    }
    Combo3 = new QComboBox(Picture4);
    Combo3->setObjectName(QStringLiteral("Combo3"));
    Combo3->setEditable(true);
    Combo3->setInsertPolicy(QComboBox::NoInsert);
    Combo3->setCompleter(nullptr);
    Combo3->setGeometry(Px(3300), Px(180), Px(1935), Px(300));
    // Every edit of the filter value re-applies the filter.
    connect(Combo3, &QComboBox::editTextChanged, this, [this] {
        if (!loading_)
            Combo3_Change();
    });
    Text1[kFindText] = new QLineEdit(Picture4);
    Text1[kFindText]->setObjectName(QStringLiteral("Text1_1"));
    Text1[kFindText]->setGeometry(Px(3300), Px(480), Px(1935), Px(315));
    // Quick find runs on every keystroke.
    connect(Text1[kFindText], &QLineEdit::textChanged, this, [this] { Command3_Click(kQuickFind); });
    for (int i = 0; i < 2; ++i) {
        Command3[size_t(i)] = new QPushButton(QStringLiteral("..."), Picture4);
        Command3[size_t(i)]->setObjectName(QStringLiteral("Command3_%1").arg(i));
        Command3[size_t(i)]->setGeometry(Px(5220), Px(i == 0 ? 120 : 480), Px(375), Px(375));
        connect(Command3[size_t(i)], &QPushButton::clicked, this, [this, i] { Command3_Click(i); });
    }
    DataGrid1 = new QTableView(Picture4);
    DataGrid1->setObjectName(QStringLiteral("DataGrid1"));
    // The audit strip follows the list's row only while browsing, so it keeps the values an add or
    // change has set.
    List.RowChanged = [this] {
        if (EditMode.isEmpty())
            showAudit();
    };

    // The status bar with the audit values.
    Picture3 = new AuditStrip(this, {QStringLiteral("建檔者"), QStringLiteral("建檔日期"), QStringLiteral("修改者"),
                                     QStringLiteral("修改日期")});
    Picture3->setObjectName(QStringLiteral("Picture3_1"));
    // Places in the strip's order: 建檔者, 建檔日期, 修改者, 修改日期.
    Picture3->Place({AuditPlace{4020, 4740, 1170}, AuditPlace{1920, 2760, 1230}, AuditPlace{8040, 8700, 1500},
                     AuditPlace{5940, 6780, 1230}},
                    120, 255);
    // CreatTxt takes the strip's value labels in the order 1, 0, 3, 2.
    CreatTxt = {Picture3->Values[1], Picture3->Values[0], Picture3->Values[3], Picture3->Values[2]};
    for (QLabel* l : Picture3->Captions)
        l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    Label3[0] = new QLabel(QStringLiteral("狀態:"), Picture3);
    Label3[0]->setObjectName(QStringLiteral("Label3_0"));
    Label3[0]->setGeometry(0, Px(120), Px(480), Px(255));
    Label3[1] = new QLabel(kNormal, Picture3);
    Label3[1]->setObjectName(QStringLiteral("Label3_1"));
    Label3[1]->setGeometry(Px(480), Px(120), Px(1410), Px(255));

    // The button bar.
    Picture2 = new QWidget(this);
    Picture2->setObjectName(QStringLiteral("ButtonBar"));
    for (int i = 0; i < 15; ++i) {
        auto* b = new QPushButton(QString::fromUtf8(kBar[i].caption), Picture2);
        b->setObjectName(QStringLiteral("Command2_%1").arg(i));
        // Navigation buttons are recognised by their index range and sit lower, as 375-twip
        // squares.
        const bool nav = i >= kFirst && i <= kLast;
        b->setGeometry(Px(kBar[i].left), Px(nav ? kNavTop : kButtonTop), Px(kBar[i].width),
                       Px(nav ? 375 : kButtonHeight));
        connect(b, &QPushButton::clicked, this, [this, i] { Command2_Click(i); });
        Command2[size_t(i)] = b;
    }
    // The query-mode buttons and 關聯 start hidden; enterQuery shows the first two.
    for (int i : {kRunQuery, kLeaveQuery, kRelate})
        Command2[size_t(i)]->hide();
    Command1 = new QPushButton(QStringLiteral("資料重整"), Picture2);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setGeometry(Px(kCommand1Left), Px(kButtonTop), Px(kCommand1Width), Px(kButtonHeight));
    connect(Command1, &QPushButton::clicked, this, [this] { ButtonSteps({[this] { Command1_Click(); }}); });
}

// ---- Load ----------------------------------------------------------------------------------------

void DBtable_fm::formLoad()
{
    // The window starts at its design size less the frame; MaximiseAfterFirstShow then gives it
    // the whole inner area.
    resize(Px(kWidth - kFrameWidth), Px(kHeight - kFrameHeight));
    Image1->setGeometry(0, 0, Px(kWidth), Px(kTitleHeight));
    setWindowTitle(gTableSetName);
    TableName = gTableSetName;
    LOAD_SET();
}

bool DBtable_fm::LOAD_SET()
{
    // A blank table name ends the load with a message, and FailLoad is called.
    if (vb::Trim(TableName).isEmpty()) {
        ui::MsgBox(QStringLiteral("無抬頭項目"));
        FailLoad();
        return false;
    }
    bool built = false;
    // built becomes true only if GetFields runs to the end. An error inside ButtonSteps leaves it
    // false and the load fails.
    ButtonSteps({[this, &built] {
        GetFields(TableName, gConn);
        built = true;
    }});
    if (!built) {
        FailLoad();
        return false;
    }
    ButtonSteps({[this] { ReConnObj(); }});
    // Change and Delete are enabled only when the opened list has a current row.
    const bool any = List.HasCurrent();
    Command2[kChange]->setEnabled(any);
    Command2[kDelete]->setEnabled(any);
    CommandSty(false);
    Command2[kSave]->setEnabled(false);
    顯示訊息();
    return true;
}

// The columns come from the catalogue: nothing of the table is read to build the window.
void DBtable_fm::GetFields(const QString& table, db::Connection& conn)
{
    std::vector<MemberColumn> columns;
    // The columns' names, types and sizes are read from the catalogue.
    for (const db::ColumnInfo& c : conn.Columns(table))
        columns.push_back({c.name, c.adoType, c.definedSize});
    if (columns.empty())
        throw db::DbError(3078, QStringLiteral("找不到資料表 ") + table);
    // The stacked layout depends on the field pane's height at load.
    layout_ = StackMemberFields(columns, MemberPaneHeightAtLoad());
    LastFieldIndex = layout_.LastFieldIndex();
    FieldNames.clear();
    FieldTypes.clear();
    for (const MemberColumn& c : layout_.columns) {
        FieldNames.push_back(c.name);
        FieldTypes.push_back(c.adoType);
    }
    buildFields();
    for (QComboBox* combo : Combo1) {
        // The combos are filled with signals blocked, so no Combo1_Click runs and neither starts
        // on a removed value.
        const QSignalBlocker block(combo);
        combo->clear();
        for (const QString& name : FieldNames)
            combo->addItem(name);
        combo->setCurrentIndex(0);
    }
    SetGrid();
}

void DBtable_fm::buildFields()
{
    std::vector<RecordField> fields;
    // Box index, field index and column index are the same number for every column up to
    // LastFieldIndex.
    for (int i = 0; i <= LastFieldIndex; ++i)
        fields.push_back({i, FieldNames[size_t(i)], i, 0, FieldNames[size_t(i)], layout_.maxLength[size_t(i)], true,
                          QString()});
    // The memo box takes the next index. Without a 備註 column it has no field name, and its flag
    // marks it as unbound.
    const int memo = LastFieldIndex + 1;
    const bool hasMemo = gConn.ColumnExists(TableName, kMemoColumn);
    fields.push_back({memo, hasMemo ? kMemoColumn : QString(), memo, 0, QStringLiteral("備註:"), 0, hasMemo, QString(),
                      RecordField::kMultiLine});
    boxes_ = new RecordBoxes(this);
    boxes_->Build(
        fields, memo + 1, memo + 1,
        [this, memo](const RecordField& f) {
            // The memo's box and caption have fixed places; every other box takes its rectangle
            // from the stacked layout.
            if (f.box == memo)
                return BoxPlace{Picture1, PxRect({3660, 480, 2595, 2055}), PxRect({3660, 240, 915, 240}),
                                Qt::AlignLeft | Qt::AlignVCenter};
            // A label as high as its box, so the caption is never cut at the foot.
            QRect label = PxRect(layout_.labels[size_t(f.box)]);
            label.setHeight(std::max(Px(kBox0.height()), fontMetrics().height() + 2));
            return BoxPlace{Picture1, PxRect(layout_.boxes[size_t(f.box)]), label, Qt::AlignLeft | Qt::AlignTop};
        },
        this, QStringLiteral("Fields_name"), QStringLiteral("Fields_Text"));
    boxes_->SetIdleColor(BoxColours::Grey());
    // Edits in column boxes go to Fields_Text_Change. A memo edit only sets the change flag, and
    // only while adding or changing.
    boxes_->Changed = [this](int box) {
        if (box <= LastFieldIndex)
            Fields_Text_Change(box);
        else if (!EditMode.isEmpty() && EditMode != ModeText::Find)
            ChangFlagOpt->setChecked(true);
    };
    for (int i = 0; i <= LastFieldIndex; ++i) {
        Fields_Text.push_back(boxes_->Line(i));
        Fields_name.push_back(boxes_->Labels()[size_t(i)]);
        Fields_Text.back()->setMouseTracking(true);
    }
    MemoFieldTxt = boxes_->Memo(memo);
    MemoFieldTxt->setObjectName(QStringLiteral("MemoFieldTxt"));
    MemoFieldTxt->setTabChangesFocus(true);
    Label4 = boxes_->Labels()[size_t(memo)];
    Label4->setObjectName(QStringLiteral("Label4"));
    // The mail button is shown only when the layout gives it a rectangle.
    if (!layout_.mailButton.isEmpty()) {
        Command4[kMail]->setGeometry(PxRect(layout_.mailButton));
        Command4[kMail]->show();
        Command4[kMail]->raise();
    }
}

int DBtable_fm::GetfieldIndex(const QString& name) const { return layout_.FieldIndex(name); }

// One list column per box, 120 twips per byte of the box.
void DBtable_fm::SetGrid()
{
    // A box 10 bytes long gives a column 1200 twips wide.
    std::vector<ListColumn> columns;
    for (int i = 0; i <= LastFieldIndex; ++i)
        columns.push_back({FieldNames[size_t(i)], layout_.maxLength[size_t(i)] * 120, FieldNames[size_t(i)]});
    List.Attach(DataGrid1, columns);
}

// ---- Layout --------------------------------------------------------------------------------------

void DBtable_fm::Form_Resize()
{
    bool maximized = false;
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
        maximized = sub->isMaximized();
    // The panes are placed in twips from the window's size and whether its sub-window is
    // maximised.
    const MemberPanes p = PlaceMemberPanes(Tw(width()), Tw(height()), maximized, kFieldPaneFinalWidth);
    TopPicture->setVisible(p.titleShown);
    TopPicture->setGeometry(PxRect(p.title));
    Picture1->setGeometry(PxRect(p.fieldPane));
    Picture4->setGeometry(PxRect(p.gridPane));
    // The grid pane is raised above the field pane where they overlap.
    Picture4->raise();
    DataGrid1->setGeometry(PxRect(p.grid));
    Picture3->setGeometry(PxRect(p.statusBar));
    Picture2->setGeometry(PxRect(p.buttonBar));
}

void DBtable_fm::Form_Unload()
{
    // The Unloaded callback is optional.
    if (Unloaded)
        Unloaded();
}

// ---- The list ------------------------------------------------------------------------------------

void DBtable_fm::ReConnObj()
{
    const QString f = Combo1[0]->currentText();
    const QString v = Combo3->currentText();
    // The filter column's type is passed only when both a column and a value are chosen; otherwise
    // the type is 0.
    int type = 0;
    if (!vb::Trim(f).isEmpty() && !vb::Trim(v).isEmpty()) {
        // A filter combo without a selection is set to its first column, with signals blocked so
        // no reload starts.
        if (Combo1[0]->currentIndex() < 0) {
            const QSignalBlocker block(Combo1[0]);
            Combo1[0]->setCurrentIndex(0);
        }
        type = FieldTypes[size_t(std::max(0, Combo1[0]->currentIndex()))];
    }
    const db::Statement q = MemberListQuery(TableName, Combo1[0]->currentText(), type, v, Combo1[1]->currentText());
    {
        // The list is opened inside a Hold that ends before the boxes are moved to the new
        // recordset.
        RecordList::Hold hold(List);
        List.Open(q.sql, q.params);
    }
    boxes_->Binding()->setRecordset(MainRs());
    // Write failures of the old rows are cleared, then the audit strip and the list show the
    // current row.
    boxes_->ClearWriteFailures();
    showAudit();
    List.ShowCurrent();
}

void DBtable_fm::showAudit() { Picture3->LoadRecord(MainRs()); }

void DBtable_fm::讀入查詢清單(const QString& field, QComboBox* combo)
{
    {
        const QSignalBlocker block(combo);
        combo->clear();
    }
    // With no column chosen, the value list stays empty.
    if (field.isEmpty())
        return;
    ui::WaitCursor wait;
    const QString typed = combo->currentText();
    FillDistinctCombo(combo, field, TableName, gConn);
    const QSignalBlocker block(combo);
    // No item is selected and the typed text is put back, so filling the list does not change the
    // filter value.
    combo->setCurrentIndex(-1);
    combo->setEditText(typed);
}

void DBtable_fm::顯示訊息()
{
    SetStatusText(MemberListDescription(Combo1[0]->currentText(), Combo3->currentText(), Combo1[1]->currentText()));
}

void DBtable_fm::Combo1_Click(int index)
{
    ReConnObj();
    // Only a new filter column reloads the value list; a new sort column just reopens the list.
    if (index == 0) {
        const bool hadValue = !Combo3->currentText().isEmpty();
        讀入查詢清單(Combo1[0]->currentText(), Combo3);
        // A new filter column starts with no value: the list is shown whole again.
        if (hadValue) {
            {
                const QSignalBlocker block(Combo3);
                Combo3->setEditText(QString());
            }
            ReConnObj();
        }
    }
    顯示訊息();
}

void DBtable_fm::Combo3_Change()
{
    顯示訊息();
    // Typing a filter value also updates the status description before filtering.
    Command3_Click(kApplyFilter);
}

void DBtable_fm::Command3_Click(int index)
{
    if (index == kApplyFilter)
        ButtonSteps({[this] { ReConnObj(); }});
    else if (index == kQuickFind)
        quickFind();
}

void DBtable_fm::quickFind()
{
    const QString t = Text1[kFindText]->text();
    // Quick find does nothing with blank text or while editing.
    if (vb::Trim(t).isEmpty() || !EditMode.isEmpty())
        return;
    ButtonSteps({[&] {
        // MemberQuickFindRow returns a 0-based row, or below 0 for no match; adding 1 gives the
        // absolute position, so row 3 becomes position 4.
        const int k = std::max(0, Combo1[1]->currentIndex());
        const long row = MemberQuickFindRow(GridRs(), Combo1[1]->currentText(), FieldTypes[size_t(k)], t);
        if (row < 0)
            return;  // no match: the current member stays
        GridRs().SetAbsolutePosition(row + 1);
    }});
}

void DBtable_fm::Command1_Click()
{
    // The status returns to 一般 and the list is reopened with the current filter and sort, which
    // also ends query mode.
    Label3[1]->setText(kNormal);
    QueryMode = false;
    ReConnObj();
}

// ---- Buttons -------------------------------------------------------------------------------------

ButtonErrorPolicy DBtable_fm::ButtonErrors()
{
    // Only the description is set: errors here go through the policy's other defaults.
    return {.describe = [](const db::DbError& e) { return ErrorText(e); }};
}

void DBtable_fm::Command2_Click(int index)
{
    switch (index) {
    case kNew: ButtonSteps({[this] { AddNew(); }}); break;
    case kChange: ButtonSteps({[this] { startEdit(); }}); break;
    case kDelete: ButtonSteps({[this] { deleteRow(); }}); break;
    case kFirst:
    case kPrevious:
    case kNext:
    case kLast: ButtonSteps({[this, index] { move(index); }}); break;
    case kClose: close(); break;
    // Save, cancel and run-query run their own ButtonSteps where needed, so they are not wrapped
    // here.
    case kSave: FileSave(); break;
    case kCancel: cancel(); break;
    case kEnterQuery: ButtonSteps({[this] { enterQuery(); }}); break;
    case kRunQuery: runQuery(); break;
    case kLeaveQuery: ButtonSteps({[this] { leaveQuery(); }}); break;
    default: break;  // 列印 has nothing to do here
    }
}

void DBtable_fm::CommandSty(bool editing)
{
    // Beyond kModes, navigation is disabled, the refresh button hidden and 放棄 enabled while
    // editing; the list side follows through enableList.
    ApplyButtonModes({Command2.begin(), Command2.end()}, kModes, editing);
    for (int i = kFirst; i <= kLast; ++i)
        Command2[size_t(i)]->setEnabled(!editing);
    Command1->setVisible(!editing);
    Command2[kCancel]->setEnabled(editing);
    enableList(!editing);
}

// The filter, the sort, the find and the list stay as they are while a member is being edited or
// criteria are typed.
void DBtable_fm::enableList(bool enabled)
{
    for (QWidget* w : std::initializer_list<QWidget*>{Combo1[0], Combo1[1], Combo3, Command3[kApplyFilter], Command3[kQuickFind], Text1[kFindText],
                                                       DataGrid1})
        w->setEnabled(enabled);
}

// Always accepts; the checks are made inside the save cycle.
void DBtable_fm::SaveCheck(bool& ok) { ok = true; }

void DBtable_fm::AddNew()
{
    // The number is read first: when it cannot be (a locked file), no new member is left pending.
    const bool numbered = std::find(FieldNames.begin(), FieldNames.end(), kNumberColumn) != FieldNames.end();
    // The number is read only when the table has a 會員編號 column.
    const QString n = numbered ? GetYearMonthNo(TableName, kNumberColumn, gConn, 0) : QString();
    EditMode = ModeText::AddNew;
    ChangFlagOpt->setChecked(false);
    boxes_->ClearWriteFailures();
    MainRs().AddNew();
    for (int i = 0; i <= LastFieldIndex; ++i) {
        if (FieldNames[size_t(i)] == kNumberColumn)
            Fields_Text[size_t(i)]->setText(n.isEmpty() ? QString() : QString::number(qint64(vb::Val(n))));
    }
    // The audit strip shows the current user and today as creator.
    Picture3->StartAdd(gUserName, AuditToday());
    Fields_Text[0]->setFocus(Qt::OtherFocusReason);
}

void DBtable_fm::startEdit()
{
    if (!List.HasCurrent())
        return;  // no member to change
    // The list is moved to the member being changed before the mode begins, since the list follows
    // moves only while browsing.
    GridRs().setBookmark(MainRs().bookmark());
    EditMode = ModeText::Edit;
    ChangFlagOpt->setChecked(false);
    boxes_->ClearWriteFailures();
    Picture3->StartChange(gUserName, AuditToday());
    Fields_Text[0]->setFocus(Qt::OtherFocusReason);
}

void DBtable_fm::FileSave()
{
    bool ok = false;
    SaveCheck(ok);
    // Only add and change are saved; a save in Find mode does nothing.
    if (!ok || (EditMode != ModeText::AddNew && EditMode != ModeText::Edit))
        return;
    const ModeText::Mode mode = EditMode.mode();
    // The key of the changed member is taken before the save so it can be found again afterwards;
    // an add uses 0.
    const qint64 serial = mode == ModeText::Edit ? qint64(vb::Val(vb::Nz(db::ValueOrNull(MainRs(), kKeyColumn)))) : 0;
    SaveCycle cycle;
    cycle.rs = &MainRs();
    cycle.list = &List;
    cycle.adding = mode == ModeText::AddNew;
    cycle.failureText = SaveFailedText();
    // A pick list still open hands its text over first; a value its column cannot hold ("." or
    // "1.2.3" in a number) is named and nothing is saved.
    cycle.openLists = {pick_};
    cycle.refusals = {boxes_};
    // A member number another member holds is refused by the file: its box takes the correction.
    for (size_t i = 0; i < FieldNames.size() && i < Fields_Text.size(); ++i)
        if (FieldNames[i] == kNumberColumn)
            cycle.numberBox = Fields_Text[i];
    cycle.stored = {Picture3};
    // The memo's text goes into the row only when the table has a memo column.
    cycle.intoRow = [this] {
        if (MainRs().FieldIndex(kMemoColumn) >= 0)
            MainRs().setValue(kMemoColumn, MemoFieldTxt->toPlainText());
    };
    // No transaction: a failed Update leaves the row pending and the window in its mode, to be
    // corrected and saved again.
    bool placed = false;
    cycle.place = {[this, &placed] {
                       // The list follows moves only while browsing: the mode is left first.
                       EditMode.clear();
                       Command2[kSave]->setEnabled(false);
                       ChangFlagOpt->setChecked(false);
                       // The saved member takes its place in the list's order without a new read
                       // of the table; only when the list cannot place it (its filter leaves it
                       // out) are the members read again.
                       placed = List.ShowAdded();
                       if (placed)
                           return;
                       RecordList::Hold hold(List);
                       MainRs().MoveLast();
                       MainRs().Requery();
                       List.Relink();
                       boxes_->Binding()->setRecordset(MainRs());
                   },
                   [this, mode, serial, &placed] {
                       // A row placed by ShowAdded, or a changed row found again by its key, stays
                       // current; otherwise the list goes to its last row, if it has any.
                       if (placed || (mode == ModeText::Edit && List.ShowRow(kKeyColumn, QString::number(serial))))
                           return;
                       if (GridRs().RecordCount() > 0)
                           GridRs().MoveLast();
                   }};
    cycle.mode = [this, mode] {
        showAudit();
        Command2[kChange]->setEnabled(List.HasCurrent());
        Command2[kDelete]->setEnabled(List.HasCurrent());
        // After an add the New button is pressed, so adding goes straight on to the next member.
        if (mode == ModeText::AddNew)
            Command2[kNew]->click();
    };
    RunSave(cycle);
}

void DBtable_fm::cancel()
{
    Command2[kSave]->setEnabled(false);
    ChangFlagOpt->setChecked(false);
    // An open pick list is closed so it cannot hand text to the abandoned row.
    pick_->List()->hide();
    const bool changing = EditMode == ModeText::Edit;
    EditMode.clear();
    boxes_->ClearWriteFailures();
    // A change given up leaves the member as stored now (changed or deleted on another computer
    // meanwhile), so that the next change starts from what the file holds.
    ButtonSteps({[this, changing] { changing ? List.CancelChange() : MainRs().CancelUpdate(); }});
    if (MainRs().IsOpen()) {
        // After the cancel the window shows the last member and reloads its boxes and audit
        // values.
        db::TryMoveLast(MainRs());
        boxes_->LoadRecord(MainRs());
        List.ShowCurrent();
    }
    showAudit();
}

void DBtable_fm::deleteRow()
{
    if (!List.HasCurrent())
        return;
    // Nothing is deleted without a Yes.
    if (ui::MsgBox(QStringLiteral("確定刪除? "), ui::Buttons::YesNo) != ui::Answer::Yes)
        return;
    {
        RecordList::Hold hold(List);
        MainRs().Delete();
        // The member has left the recordset and the list: nothing is read again.
        if (MainRs().RecordCount() > 0)
            MainRs().MoveFirst();
        boxes_->LoadRecord(MainRs());
    }
    List.ShowCurrent();
    showAudit();
    // Change and Delete go off when the last member has gone.
    Command2[kChange]->setEnabled(List.HasCurrent());
    Command2[kDelete]->setEnabled(List.HasCurrent());
}

void DBtable_fm::move(int index)
{
    // An empty list is not moved.
    if (MainRs().RecordCount() == 0)
        return;
    switch (index) {
    case kFirst: MainRs().MoveFirst(); break;
    case kPrevious:
        // A step before the first member returns to it with a message; a step past the last member
        // does the same at the other end.
        MainRs().MovePrevious();
        if (MainRs().Bof()) {
            MainRs().MoveFirst();
            ui::MsgBox(QStringLiteral("已經在第一筆"));
        }
        break;
    case kNext:
        MainRs().MoveNext();
        if (MainRs().Eof()) {
            MainRs().MoveLast();
            ui::MsgBox(QStringLiteral("已經在最後一筆"));
        }
        break;
    case kLast: MainRs().MoveLast(); break;
    default: break;
    }
    // The list follows the move, and the audit strip shows the new member.
    GridRs().setBookmark(MainRs().bookmark());
    showAudit();
}

// ---- Query by form -------------------------------------------------------------------------------

void DBtable_fm::bindBoxes(bool bound)
{
    for (int i = 0; i <= LastFieldIndex; ++i) {
        if (bound)
            boxes_->Binding()->bind(Fields_Text[size_t(i)], FieldNames[size_t(i)]);
        else
            boxes_->Binding()->unbind(Fields_Text[size_t(i)]);
    }
}

void DBtable_fm::enterQuery()
{
    QueryMode = true;
    // The boxes are unbound before they are cleared, so the criteria never write into the current
    // member.
    bindBoxes(false);
    EditMode = ModeText::Find;
    for (QLineEdit* box : Fields_Text)
        box->clear();
    // Every button from kNew to kEnterQuery is hidden.
    for (int i = kNew; i <= kEnterQuery; ++i)
        Command2[size_t(i)]->hide();
    Command1->hide();
    Command2[kRunQuery]->show();
    Command2[kLeaveQuery]->show();
    Command2[kRunQuery]->setEnabled(false);
    Label3[1]->setText(kQuery);
    enableList(false);
}

void DBtable_fm::runQuery()
{
    // Text still open in a pick list is taken into its box before the criteria are read.
    CommitPickLists({pick_});
    std::vector<MemberCriterion> boxes;
    for (int i = 0; i <= LastFieldIndex; ++i)
        boxes.push_back({FieldNames[size_t(i)], Fields_Text[size_t(i)]->text()});
    const FindCondition condition = MemberFormCondition(boxes);
    // Boxes that give no condition leave query mode as it is.
    if (condition.isEmpty())
        return;
    db::Recordset rs;
    bool opened = false;
    ButtonSteps({[&] {
        const db::Statement q = MemberFormQuery(TableName, condition);
        rs.Open(q.sql, gConn, db::adOpenDynamic, db::adLockOptimistic, q.params);
        opened = true;
    }});
    if (!opened || rs.Eof())
        return;  // nothing matches: the criteria stay for another try
    Command2[kRunQuery]->hide();
    Command2[kLeaveQuery]->hide();
    EditMode.clear();
    {
        RecordList::Hold hold(List);
        // The found rows replace the list's recordset; the boxes are rebound to it after the Hold
        // ends.
        List.Rs = rs;
        List.Relink();
    }
    bindBoxes(true);
    boxes_->Binding()->setRecordset(MainRs());
    showAudit();
    List.ShowCurrent();
}

void DBtable_fm::leaveQuery()
{
    pick_->List()->hide();
    // The boxes are rebound; Command1_Click then reopens the list with the filter, ending query
    // mode.
    bindBoxes(true);
    EditMode.clear();
    Command2[kRunQuery]->hide();
    Command2[kLeaveQuery]->hide();
    Command1_Click();
}

// ---- Mail ------------------------------------------------------------------------------------------

void DBtable_fm::Command4_Click(int index)
{
    // Only the mail button, index 0, does anything.
    if (index != 0)
        return;
    const int i = GetfieldIndex(QStringLiteral("電子信箱"));
    const QString address = vb::Trim(Fields_Text[size_t(i)]->text());
    // A blank address shows a message instead of opening mail.
    if (address.isEmpty()) {
        ui::MsgBox(QStringLiteral("郵件地紙是空的"));
        return;
    }
    OpenMailLink(address);
}
