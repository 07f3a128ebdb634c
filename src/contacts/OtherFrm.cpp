/*
 * Implements the personal-contact window. A left panel holds a category switch, a sort choice, a
 * quick-find box and a grid over the list recordset. Two tab pages hold the boxes bound to MainRs,
 * and a button bar sits below. formLoad fills the categories, then LinkDatag2 opens RV18A with the
 * chosen filter and order. A grid click or a quick find moves MainRs to the list's row. AddNew and
 * Modification set EditMode, which drives the button modes through CommandSty, and FileSave runs a
 * SaveCycle whose callbacks restore the mode on failure and re-place the saved row. EditMode,
 * CanEdit, DataChanged, GridRowSync and SavedBookmark are shared by these paths.
 */
#include "contacts/OtherFrm.h"
#include "core/ErrorText.h"

#include "contacts/OtherFields.h"
#include "contacts/OtherFindFrm.h"
#include "contacts/OtherRules.h"
#include "contacts/OtherSave.h"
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
#include "records/Reveal.h"
#include "records/RecordExtras.h"
#include "records/RecordSave.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QHeaderView>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTableView>

namespace {

using vb::Px;
using vb::Tw;

// The category button's caption also serves as its state. LinkDatag2, Command3_Click and showSaved
// compare it with this text to decide whether the list is filtered by category.
const QString kAllCategories = QStringLiteral("不分類");
const QString kByCategory = QStringLiteral("類別顯示");
// These texts are both the sort combo's items and the grid's column captions. LinkDatag2 sorts by
// name only when the combo text equals kByName exactly.
const QString kByName = QStringLiteral("姓名");
const QString kByNumber = QStringLiteral("編號");
const QString kCaption = QStringLiteral("個人通訊");

// Design sizes (twips).
constexpr int kOtherWidth = 11070, kOtherHeight = 7850;
constexpr int kListWidth = 2760;
constexpr int kPanelHeight = 5175;
constexpr int kOtherButtonTop = 6420, kButtonWidth = 900, kOtherButtonHeight = 375;
constexpr int kRow = 330, kBoxHeight = 285, kTop = 120;
constexpr int kPhotoWidth = 2655, kPhotoHeight = 2475;

// Where each box sits on its page.
constexpr int kLabelA = 60, kBoxA = 1140, kLabelB = 4020, kBoxB = 5100;
// Indexed by f.box, so the table needs one entry per box in box order. The row counts from the top
// of the box's own page, which is why boxes 16 to 18 reuse rows 0 to 2 on page 2.
const Place kPlaces[kOtherBoxes] = {
    {kLabelA, kBoxA, 0, 2700},  // 0 category
    {kLabelB, kBoxB, 0, 1500},  // 1 number
    {kLabelA, kBoxA, 1, 2700},  // 2 Chinese name
    {kLabelB, kBoxB, 1, 2900},  // 3 English name
    {kLabelA, kBoxA, 2, 1500},  // 4 birthday
    {kLabelB, kBoxB, 2, 1500},  // 5 sex
    {kLabelA, kBoxA, 3, 1500},  // 6 relationship
    {kLabelB, kBoxB, 3, 2900},  // 7 identity number
    {kLabelA, kBoxA, 4, 2700},  // 8 telephone
    {kLabelB, kBoxB, 4, 2900},  // 9 mobile
    {kLabelA, kBoxA, 5, 2700},  // 10 office telephone
    {kLabelB, kBoxB, 5, 2900},  // 11 fax
    {kLabelA, kBoxA, 6, 3600},  // 12 messenger
    {kLabelA, kBoxA, 7, 3600},  // 13 e-mail
    {kLabelA, kBoxA, 8, 3600},  // 14 web page
    {kLabelA, kBoxA, 9, 3600},  // 15 photo file
    {kLabelA, kBoxA, 0, 6600},  // 16 registered address
    {kLabelA, kBoxA, 1, 6600},  // 17 current address
    {kLabelA, kBoxA, 2, 6600},  // 18 remarks
};
constexpr int kSideButtonWidth = 420;
// Places the photo to the right of the widest page-1 box, its side button and a gap: 1140 + 3600 +
// 420 + 120 = 5280 twips.
constexpr int kPhotoLeft = kBoxA + 3600 + kSideButtonWidth + 120;

// Converts a row index on a page to a top in twips. For example, row 3 gives 120 + 3 × 330 = 1110
// twips.
int RowTop(int row) { return kTop + row * kRow; }

const char* const kButtonTips[8] = {
    "查詢親朋好友的資料,可以多欄位查詢",
    "新增一位親朋好友的資料(左上角分類欄位目前在那個類別,新增的資料預設就是在這個類別)",
    "編輯修改目前這筆資料",
    "",
    "刪除這位親朋好友的資料",
    "儲存這位朋友的資料",
    "放棄這筆資料的編修(您所做的修改將不會被儲存)",
    "",
};
// Indexed like Command2. Entries 5 and 6 (save, cancel) reuse the lefts of entries 0 and 1. Entry
// 3 is used only at the design width, because Form_Resize keeps that button at a fixed distance
// from the right edge.
const int kButtonLefts[8] = {120, 1080, 2040, 9600, 3000, 120, 1080, 3960};
// 查詢 to 刪除 and 重整 while browsing, 存檔 and 放棄 while adding or changing.
const std::vector<ButtonMode> kButtonBar = {
    {OtherFrm::kFind, ButtonMode::Browse},   {OtherFrm::kNew, ButtonMode::Browse},
    {OtherFrm::kChange, ButtonMode::Browse}, {OtherFrm::kExit, ButtonMode::Browse},
    {OtherFrm::kDelete, ButtonMode::Browse}, {OtherFrm::kSave, ButtonMode::Edit},
    {OtherFrm::kCancel, ButtonMode::Edit},   {OtherFrm::kRefresh, ButtonMode::Browse},
};

}  // namespace

// ---- Construction --------------------------------------------------------------------------------

OtherFrm::OtherFrm(QWidget* parent, const QPixmap& titlePicture)
    : RecordWindowOf(parent, QStringLiteral("OtherFrm"), kOtherWidth, kOtherHeight)
{
    Claim(this);
    build(titlePicture);
    // FollowMode receives EditMode, the boxes and a callback that calls CommandSty with whether
    // EditMode holds a mode, so callers that set or clear the mode do not switch the buttons
    // themselves.
    FollowMode(EditMode, {boxes_}, [this] { CommandSty(!EditMode.isEmpty()); });
    EditMode.clear();
    formLoad();
    // Stays true through build and formLoad, and is cleared only after the first list has been
    // loaded.
    loading_ = false;
}

OtherFrm::~OtherFrm()
{
    // find_ is null once the dialog has been destroyed, so only a dialog that still exists is
    // deleted here.
    if (find_)
        delete find_.data();
}

void OtherFrm::build(const QPixmap& titlePicture)
{
    BuildTitleAndList(titlePicture, kOtherWidth);

    // The list panel.
    Command3[kCategoryView] = new QPushButton(kAllCategories, Picture4);
    Command3[kCategoryView]->setToolTip(QStringLiteral("不分類別顯示或是只顯示該類別清單"));
    Combo2 = new QComboBox(Picture4);
    Combo2->setObjectName(QStringLiteral("Combo2"));
    Combo2->setEnabled(false);
    // Choosing a category rereads the list through ButtonSteps. LinkDatag2 does nothing while a
    // contact is being added or changed.
    connect(Combo2, &QComboBox::activated, this, [this] { ButtonSteps({[this] { LinkDatag2(); }}); });
    PanelLabel[0] = new QLabel(QStringLiteral("排序:"), Picture4);
    PanelLabel[1] = new QLabel(QStringLiteral("速查:"), Picture4);
    Combo1[1] = new QComboBox(Picture4);
    Combo1[1]->setObjectName(QStringLiteral("Combo1_1"));
    Combo1[1]->setEditable(true);
    Combo1[1]->setInsertPolicy(QComboBox::NoInsert);
    Combo1[1]->setCompleter(nullptr);
    connect(Combo1[1], &QComboBox::activated, this, [this] { ButtonSteps({[this] { LinkDatag2(); }}); });
    quickFind_ = new QuickFindBox(Picture4, QStringLiteral("RV18A2"));
    DataCombo2[1] = quickFind_;
    DataCombo2[1]->setObjectName(QStringLiteral("DataCombo2_1"));
    DataCombo2[1]->setToolTip(QStringLiteral("輸入編號或姓名可以快速尋找"));
    // The quick find runs on every edit of its text, not only when the user confirms a choice.
    connect(DataCombo2[1], &QComboBox::editTextChanged, this, [this] { TessarineOtherDate(); });
    DataGrid1[1] = ListView(Picture4, this, QStringLiteral("DataGrid1_1"));
    // The boxes follow the list only after a click in it (the mouse button released).
    List.Follows = [this] { return GridRowSync; };
    // After a followed row change, the photo is reloaded, page 1 is shown and GridRowSync is
    // cleared. The next row change is therefore not followed until another click or quick find.
    List.RowChanged = [this] {
        loadPhoto();
        selectTab(1);
        GridRowSync = false;
    };

    // Tabs and pages.
    TabStrip1 = TabBar(this, QStringLiteral("TabStrip1"), {{"Basic"}, {"Addres"}}, [this](int i) {
        for (int k = 1; k <= 2; ++k)
            Frame1[k]->setVisible(k == i + 1);
        if (Frame1[i + 1])
            Frame1[i + 1]->raise();
    });
    TabPages(this, TabStrip1, QStringLiteral("Frame1"), Frame1);

    // Boxes and labels.
    boxes_ = new RecordBoxes(this);
    boxes_->Build(
        OtherFields(), kOtherBoxes, kOtherLabels,
        [this](const RecordField& f) {
            const Place& p = kPlaces[f.box];
            // The remarks box starts 2400 twips tall. Form_Resize later stretches it to the rest
            // of page 2.
            const int height = f.box == kRemarks ? 2400 : kBoxHeight;
            // The label shares the box's row and spans from kLabelA to 60 twips short of kBoxA,
            // which is 1020 twips wide.
            return BoxPlace{Frame1[OtherPageOf(f.box)],
                            QRect(Px(p.boxLeft), Px(RowTop(p.row)), Px(p.width), Px(height)),
                            QRect(Px(p.labelLeft), Px(RowTop(p.row)), Px(kBoxA - kLabelA - 60), Px(kBoxHeight))};
        },
        this, QStringLiteral("Label1"));
    Text1 = boxes_->Boxes();
    Label1 = boxes_->Labels();
    boxes_->Changed = [this](int box) { Text1_Change(box); };
    Remarks()->setTabChangesFocus(true);
    boxes_->SetIdleColor(BoxColours::Contact());
    for (QWidget* box : Text1)
        box->setMouseTracking(true);
    Text1[kBirthday]->setToolTip(AgeTip(QString(), kBirthdayForm, ui::Today()));

    // Side buttons, the photo, the pick list and the date box.
    auto side = [this](int index, int box, const QString& tip) {
        auto* b = new QPushButton(QStringLiteral("..."), Text1[size_t(box)]->parentWidget());
        b->setObjectName(QStringLiteral("Command3_%1").arg(index));
        b->setToolTip(tip);
        b->setFocusPolicy(Qt::TabFocus);
        const QRect r = Text1[size_t(box)]->geometry();
        b->setGeometry(r.right() + 1 + Px(30), r.top(), Px(kSideButtonWidth - 60), r.height());
        Command3[size_t(index)] = b;
    };
    side(kPicture, kPhotoFile, QString());
    side(kMail, kEmail, QString());
    side(kWebPage, kHomePage, QString());
    // Hidden at first. CommandSty shows it only while adding or changing.
    Command3[kPicture]->hide();
    // kCategoryView was created with the list panel above. All four buttons are routed to
    // eventFilter for hover help and to Command3_Click for clicks.
    for (int i : {kPicture, kCategoryView, kMail, kWebPage}) {
        Command3[size_t(i)]->setAttribute(Qt::WA_Hover);
        Command3[size_t(i)]->installEventFilter(this);
        connect(Command3[size_t(i)], &QPushButton::clicked, this, [this, i] { Command3_Click(i); });
    }
    Picture3 = new QLabel(Frame1[1]);
    Picture3->setObjectName(QStringLiteral("Picture3"));
    Picture3->setToolTip(QStringLiteral("圖片格式大約為5cm* 5cm 72dpi 的點陣圖"));
    Picture3->setFrameShape(QFrame::StyledPanel);
    Picture3->setAlignment(Qt::AlignCenter);
    Picture3->setAttribute(Qt::WA_Hover);
    Picture3->installEventFilter(this);
    Picture3->setGeometry(Px(kPhotoLeft), Px(RowTop(6)), Px(kPhotoWidth), Px(kPhotoHeight));

    Combo1[0] = new QComboBox(Frame1[1]);
    Combo1[0]->setObjectName(QStringLiteral("Combo1_0"));
    // When the pick list is left, the box it filled (PickTarget) has its focused state turned off,
    // if there is such a box.
    pick_ = new PickList(Combo1[0], PickList::kTabFromBox, this);
    pick_->Left = [this] {
        if (PickTarget)
            boxes_->SetFocused(PickTarget, false);
    };
    DateMaskTXT = new MaskedDateBox(Frame1[1]);
    DateMaskTXT->setMouseTracking(true);
    DateMaskTXT->installEventFilter(this);

    // The button bar.
    for (int i = 0; i < 8; ++i) {
        Command2[size_t(i)] = ArrayButton(this, this, QStringLiteral("Command2"), i, [this, i] { Command2_Click(i); });
        Command2[size_t(i)]->setToolTip(QString::fromUtf8(kButtonTips[i]));
    }
    // Set after the loop because formLoad captions only the first seven buttons, so the refresh
    // button keeps this text.
    Command2[kRefresh]->setText(QStringLiteral("重整"));
    DataCombo2[1]->setAttribute(Qt::WA_Hover);
    DataCombo2[1]->installEventFilter(this);
}

// ---- Boxes ---------------------------------------------------------------------------------------

QLineEdit* OtherFrm::Line(int n) const { return boxes_->Line(n); }

QPlainTextEdit* OtherFrm::Remarks() const { return boxes_->Memo(kRemarks); }

QString OtherFrm::BoxText(int n) const { return boxes_->Text(n); }

void OtherFrm::SetBoxText(int n, const QString& text) { boxes_->SetText(n, text); }

void OtherFrm::selectTab(int page) { TabStrip1->setCurrentIndex(page - 1); }

// ---- Load ----------------------------------------------------------------------------------------

void OtherFrm::formLoad()
{
    resize(Px(kOtherWidth), Px(kOtherHeight));
    setWindowTitle(LoadResString(str::ContactManagement));
    boxes_->LoadCaptions();
    // Only Command2[0..6] receive captions from consecutive string ids starting at
    // ContactFindButton.
    CaptionButtons(std::span(Command2).first(7), str::ContactFindButton);
    TabStrip1->setTabText(0, LoadResString(str::ContactBasicDataTab));
    TabStrip1->setTabText(1, LoadResString(str::ContactAddressNotesTab));
    Combo1[1]->addItem(kByName);
    Combo1[1]->addItem(kByNumber);
    Combo1[1]->setCurrentIndex(0);
    SetGrid();
    // The categories are loaded as a step of their own before the list is read. A failure in one
    // step therefore does not skip the other.
    ButtonSteps({[this] { 載入個人通訊分類(Combo2); }});
    ButtonSteps({[this] { LinkDatag2(); }});
    // Starts in browse mode, with save and cancel not in use and the list panel enabled.
    CommandSty(false);
}

// The list shows the number and the name, whatever recordset it is bound to.
void OtherFrm::SetGrid()
{
    List.Attach(DataGrid1[1], {{QStringLiteral("RV18A1"), 1000, kByNumber}, {QStringLiteral("RV18A2"), 1200, kByName}});
}

void OtherFrm::載入個人通訊分類(QComboBox* combo)
{
    FillDistinctCombo(combo, QStringLiteral("類別"), QStringLiteral("RV18a"), gConn);
}

void OtherFrm::LinkDatag2()
{
    // While adding or changing, the pending record would be lost if the recordset were reopened,
    // so nothing is reread.
    if (!EditMode.isEmpty())
        return;
    QString filter;
    db::Params params;
    const QString category = vb::Trim(Combo2->currentText());
    // A filter applies only when the button reads "類別顯示" and a category is chosen. The category is
    // passed as a parameter, so " Where (RV18A.類別 = ?) " has one value bound to it.
    if (Command3[kCategoryView]->text() != kAllCategories && !category.isEmpty()) {
        filter = QStringLiteral(" Where (RV18A.類別 = ?) ");
        params << category;
    }
    const QString order = Combo1[1]->currentText() == kByName ? QStringLiteral("Order by rv18a.rv18a2")
                                                               : QStringLiteral("Order by rv18a.rv18a1");
    {
        // The Hold covers only the reopening of the list. The boxes are rebound to MainRs after it
        // ends.
        RecordList::Hold hold(List);
        List.Open(QStringLiteral("Select * From RV18A ") + filter + order, params);
    }
    boxes_->Binding()->setRecordset(MainRs());
    boxes_->ClearWriteFailures();
    // An empty result disables find, change and delete, so the find dialog cannot be opened over
    // an empty list.
    const bool any = !MainRs().Eof();
    for (int i : {kFind, kChange, kDelete})
        Command2[size_t(i)]->setEnabled(any);
    if (any) {
        // Moves the list row to the record that MainRs stands on, so the grid and the boxes show
        // the same contact.
        ListRs().MoveFirst();
        ListRs().setBookmark(MainRs().bookmark());
        loadPhoto();
    }
    // The quick find searches the recordset just opened, so it must be rebound after every
    // reopening.
    quickFind_->setSource(ListRs());
    selectTab(1);
}

void OtherFrm::LinkDataGo1()
{
    // During an add or change, MainRs is not in adEditNone, and a grid click then leaves the boxes
    // and the pending record alone.
    if (!ListRs().IsOpen() || !MainRs().IsOpen() || MainRs().EditMode() != db::adEditNone)
        return;
    // With no list row to point at, the photo is cleared and MainRs stays where it is.
    if (ListRs().Bof() || ListRs().Eof()) {
        Picture3->clear();
    } else {
        MainRs().setBookmark(ListRs().bookmark());
        loadPhoto();
    }
    selectTab(1);
    GridRowSync = false;
}

// ---- Photo ---------------------------------------------------------------------------------------

void OtherFrm::loadPhoto()
{
    // RV18A14 holds the photo file path, and a Null value is treated as an empty path.
    showPhoto(vb::Nz(db::ValueOrNull(MainRs(), QStringLiteral("RV18A14"))));
}

void OtherFrm::showPhoto(const QString& path)
{
    Picture3->clear();
    // A blank path or an image that cannot be read leaves the label empty without a message.
    if (vb::Trim(path).isEmpty())
        return;
    QImageReader reader(path);
    const QImage image = reader.read();
    if (image.isNull())
        return;
    // Scaled to the label's inner area with the aspect ratio kept, so a wide image gets space
    // above and below it.
    Picture3->setPixmap(QPixmap::fromImage(image).scaled(Picture3->contentsRect().size(), Qt::KeepAspectRatio,
                                                         Qt::SmoothTransformation));
}

// ---- Quick find and find -----------------------------------------------------------------------

void OtherFrm::TessarineOtherDate()
{
    const QString t = vb::Trim(DataCombo2[1]->currentText());
    // An empty search text, or a recordset that is closed or empty, leaves the current contact
    // where it is.
    if (t.isEmpty() || !MainRs().IsOpen() || MainRs().RecordCount() == 0)
        return;
    // Set only for the duration of the search, so the list follows the move of MainRs, and cleared
    // again afterwards.
    GridRowSync = true;
    ButtonSteps({[&] {
        // The search runs on a clone so MainRs moves only when a match is found. A failed search
        // leaves both the boxes and the list as they were.
        db::Recordset clone = MainRs().Clone();
        // One text is matched against either the number (RV18A1) or the Chinese name (RV18A2).
        if (!FindCodeOrName(clone, QStringLiteral("RV18A1"), QStringLiteral("RV18A2"), t)) {
            SetStatusText(LoadResString(str::ContactNotFound));
            return;
        }
        SetStatusText(LoadResString(str::ContactFound) + vb::Nz(clone.value(QStringLiteral("RV18A2"))));
        MainRs().setBookmark(clone.bookmark());
        // The photo follows the contact the boxes now show.
        loadPhoto();
    }});
    GridRowSync = false;
}

void OtherFrm::FindSub(const FindCondition& condition)
{
    ButtonSteps({[&] {
        SetStatusText(LoadResString(str::ContactShowCriteria));
        SetStatusText(LoadResString(str::ContactCriteriaCaption) + gOtherFindWhere);
        db::Recordset rs;
        // An empty condition reads every contact, otherwise the condition's SQL is used with its
        // parameters. The category filter and sort order of LinkDatag2 do not apply here.
        rs.Open(condition.isEmpty() ? QStringLiteral("select *from RV18a ")
                                    : QStringLiteral("select *from RV18a Where ") + condition.sql,
                gConn, db::adOpenDynamic, db::adLockPessimistic, condition.params);
        // When rows are found, they replace the list's recordset until the next LinkDatag2. When
        // none are found, a message is shown and the ordinary list is read again.
        if (!rs.Eof()) {
            {
                RecordList::Hold hold(List);
                List.Rs = rs;
                List.Relink();
            }
            boxes_->Binding()->setRecordset(MainRs());
            quickFind_->setSource(ListRs());
            // The photo follows the contact the boxes now show.
            loadPhoto();
        } else {
            ui::MsgBox(QStringLiteral("查無資料"));
            LinkDatag2();
        }
    }});
}

// Created lazily. Command2_Click discards the dialog after each use, so every find opens a fresh
// dialog.
OtherFindFrm* OtherFrm::FindWindow()
{
    if (!find_)
        find_ = new OtherFindFrm(this, Image1->pixmap());
    return find_;
}

// ---- Category view and sort ------------------------------------------------------------------------

void OtherFrm::Command3_Click(int index)
{
    switch (index) {
    case kPicture: {
        const QString chosen = ui::GetOpenFileName(QString(), QStringLiteral("選取圖檔"),
                                                   QStringLiteral("Bmp Files (*.bmp)|*.bmp|Jpg Files (*.jpg)|*.jpg"));
        if (!chosen.isEmpty())
            SetBoxText(kPhotoFile, chosen);
        break;
    }
    case kCategoryView:
        // Switching to the category view only enables Combo2. The list is reread when a category
        // is picked. Switching back rereads it at once without a filter.
        if (Command3[kCategoryView]->text() == kAllCategories) {
            Command3[kCategoryView]->setText(kByCategory);
            Combo2->setEnabled(true);
        } else {
            Command3[kCategoryView]->setText(kAllCategories);
            Combo2->setEnabled(false);
            ButtonSteps({[this] { LinkDatag2(); }});
        }
        break;
    case kMail:
        if (vb::Trim(BoxText(kEmail)).isEmpty())
            ui::MsgBox(QStringLiteral("郵件地址為空"));
        else
            OpenMailLink(BoxText(kEmail));
        break;
    case kWebPage:
        if (vb::Trim(BoxText(kHomePage)).isEmpty())
            ui::MsgBox(QStringLiteral("網址為空"));
        else
            OpenWebPage(QStringLiteral("http://") + BoxText(kHomePage));
        break;
    default:
        break;
    }
}

// ---- The record cycle -----------------------------------------------------------------------------

void OtherFrm::CommandSty(bool editing)
{
    ApplyButtonModes({Command2.begin(), Command2.end()}, kButtonBar, editing);
    // Save is enabled after the modes are applied in both modes. While adding or changing,
    // SaveCommandCheck can disable it again.
    Command2[kSave]->setEnabled(true);
    Command3[kPicture]->setVisible(editing);
    // The list panel is disabled while editing, so the list cannot move away from the pending
    // record.
    Picture4->setEnabled(!editing);
    報告();
}

void OtherFrm::SaveCommandCheck()
{
    // Whether saving is allowed is decided from the boxes' current texts alone.
    Command2[kSave]->setEnabled(OtherSaveAllowed([this](int box) { return BoxText(box); }));
}

void OtherFrm::報告()
{
    // The text is always rebuilt, but it is shown only when the help panel is in use.
    ReportText = OtherReportText(!EditMode.isEmpty(), [this](int box) { return BoxText(box); });
    if (HelpPanelInUse())
        ShowNotes(ReportText, kCaption);
}

void OtherFrm::AddNew()
{
    // The number is read first: when it cannot be (a locked file), no new contact is left pending.
    const QString number = GetNextCode(gConn, QStringLiteral("RV18A"), QStringLiteral("RV18A1"));
    MainRs().AddNew();
    loadPhoto();  // a new contact has no photo yet
    // The number read before AddNew goes into the new row's number box.
    SetBoxText(kNumber, number);
    Combo1[0]->setEnabled(true);
    DataCombo2[1]->setEnabled(false);
    CanEdit = true;
    DataChanged = false;
    Command3[kPicture]->setEnabled(true);
    boxes_->ClearWriteFailures();
    EditMode = ModeText::AddNew;
    FocusBox(Text1[kCategory]);
    SetStatusText(LoadResString(str::ContactAdding));
    SaveCommandCheck();
    報告();
}

void OtherFrm::Modification()
{
    // Without a current contact, there is nothing to change and the window stays in browse mode.
    if (!List.HasCurrent())
        return;
    EditMode = ModeText::Change;
    SetStatusText(LoadResString(str::ContactStarredRequired));
    Combo1[0]->setEnabled(true);
    CanEdit = true;
    DataChanged = false;
    boxes_->ClearWriteFailures();
    DataCombo2[1]->setEnabled(false);
    FocusBox(Text1[kNumber]);
    Command3[kPicture]->setEnabled(true);
    SaveCommandCheck();
}

std::optional<SaveRefusal> OtherFrm::SaveCheck()
{
    // The current row's 總序, read as a number, is passed with the box's number to OtherNumberTaken.
    const qint32 serial = qint32(vb::Val(db::Nz(MainRs().field(QStringLiteral("總序")))));
    if (auto refused = OtherNumberTaken(BoxText(kNumber), serial)) {
        // The number's box gets the focus back as a leave check returns it.
        refused->box = Text1[kNumber];
        refused->guard = &guard_;
        return refused;
    }
    // The number check runs first. Only when it passes are the byte limits checked, and the first
    // box that is too wide refuses the save.
    return boxes_->RefuseTooWide(OtherWidthBoxes());
}

void OtherFrm::FileSave()
{
    // The added flag and the mode are read here because the transaction clears EditMode before
    // writing. The failed, place and mode callbacks rely on these copies.
    const bool added = EditMode == ModeText::AddNew;
    const ModeText::Mode mode = EditMode.mode();
    QString number;
    db::Bookmark written = 0;
    SaveCycle cycle;
    cycle.rs = &MainRs();
    cycle.list = &List;
    cycle.adding = added;
    cycle.failureText = SaveFailedText();
    // A pick list or the date box still open (Alt+S) hands its text over first.
    cycle.openLists = {pick_};
    cycle.numberBox = Text1[kNumber];
    cycle.refusals = {[this] {
                          Combo1[0]->hide();
                          // The date box refusing its text has said so.
                          return RefusedAlready(DateMaskTXT->isVisible() && !DateMask_LostFocus());
                      },
                      [this] { return SaveCheck(); }, boxes_};
    cycle.transaction = [&](const std::function<void()>& intoRow, const std::function<void()>& writeRow) {
        // Keeps the previous SavedBookmark when MainRs has no bookmark to give.
        SavedBookmark = db::TryBookmark(MainRs()).value_or(SavedBookmark);
        number = vb::Trim(BoxText(kNumber));
        EditMode.clear();
        return SaveInTransaction(gConn, SaveFailedText(), intoRow, {}, [&] {
            writeRow();
            // The bookmark of the row just written is how place finds an added contact after the
            // requery.
            written = MainRs().bookmark();
        });
    };
    cycle.failed = [this, mode](const SaveOutcome& out) {
        // The record stays pending and editable, so it can be corrected and saved again.
        EditMode = mode;
        // The message already ends with what was not saved; a lock's own text says to try later.
        if (out.errorNumber == 3260)
            ui::MsgBox(out.message);
        else
            showError(out.errorNumber, out.message);
    };
    cycle.place = {[&] {
        // The saved contact takes its place in the list's order; only when the list cannot
        // place it (its category or find condition leaves it out) is the list read again.
        if (!List.ShowAdded()) {
            RecordList::Hold hold(List);
            db::RequeryQuietly(MainRs());
            // An added contact is found again by the bookmark taken when it was written. A changed
            // contact is found by the bookmark taken before the write.
            bool placed = db::TryGoTo(MainRs(), added ? written : SavedBookmark);
            List.Relink();
            if (placed)
                List.ShowCurrent();
            placed = placed && List.HasCurrent();
            if (!placed)
                showSaved(number);
        }
        // The categories again (the saved one may be new); the box keeps the category listed.
        const QString category = Combo2->currentText();
        ButtonSteps({[this] { 載入個人通訊分類(Combo2); }});
        // If the category is no longer listed, findText returns -1 and the combo shows no
        // selection.
        Combo2->setCurrentIndex(Combo2->findText(category));
        quickFind_->setSource(ListRs());
    }};
    cycle.mode = [&] {
        DataChanged = false;
        // After a successful add, clicking New starts the next add at once, so the browse steps
        // below are skipped.
        if (added) {
            Command2[kNew]->click();
            return;
        }
        報告();
        CanEdit = false;
        Combo1[0]->setEnabled(false);
        Command3[kPicture]->setEnabled(false);
        selectTab(1);
        DataCombo2[1]->setEnabled(true);
        loadPhoto();
    };
    RunSave(cycle);
}

// A saved contact the list leaves out (another category, outside the found ones) brings the
// list of the current view back, and every category when the view leaves it out too.
void OtherFrm::showSaved(const QString& number)
{
    // For example, when a contact saved under another category is missing from the filtered list,
    // the current view is read first. If the contact is still not shown, the category view is
    // turned off and every contact is read.
    LinkDatag2();
    if (List.ShowRow(QStringLiteral("RV18A1"), number) || Command3[kCategoryView]->text() == kAllCategories)
        return;
    Command3[kCategoryView]->setText(kAllCategories);
    Combo2->setEnabled(false);
    LinkDatag2();
    List.ShowRow(QStringLiteral("RV18A1"), number);
}

void OtherFrm::放棄()
{
    // The user is asked to confirm only when something was typed. Answering No keeps the record
    // pending.
    if (DataChanged && ui::MsgBox(LoadResString(str::ContactConfirmAbandon), ui::Buttons::YesNo) == ui::Answer::No)
        return;
    const ModeText::Mode mode = EditMode.mode();
    // A change given up shows the contact as stored now (changed or deleted on another computer
    // meanwhile), so that the next change starts from what the file holds.
    if (mode == ModeText::Change)
        List.CancelChange();
    else
        MainRs().CancelUpdate();
    EditMode.clear();
    boxes_->ClearWriteFailures();
    SavedBookmark = db::TryBookmark(MainRs()).value_or(SavedBookmark);
    CanEdit = false;
    Combo1[0]->setEnabled(false);
    Combo1[0]->hide();
    DateMaskTXT->hide();
    Command3[kPicture]->setEnabled(false);
    DataChanged = false;
    DataCombo2[1]->setEnabled(true);
    // Only a change returns to the saved bookmark. An add given up has no row of its own to return
    // to.
    if (mode == ModeText::Change)
        db::TryGoTo(MainRs(), SavedBookmark);
    boxes_->LoadRecord(MainRs());
    const bool any = List.HasCurrent();
    for (int i : {kFind, kChange, kDelete})
        Command2[size_t(i)]->setEnabled(any);
    loadPhoto();
    報告();
    SetStatusText(LoadResString(str::ContactAllShown));
}

void OtherFrm::刪除()
{
    SetStatusText(LoadResString(str::ContactAllShown));
    if (!List.HasCurrent())
        return;
    // The name is read before the delete, so the confirmation can name the contact.
    const QString name = vb::Nz(MainRs().value(QStringLiteral("RV18A2")));
    if (ui::MsgBox(QStringLiteral("確定要刪除 ") + name + QStringLiteral("的資料嗎? "), ui::Buttons::YesNo) !=
        ui::Answer::Yes)
        return;
    {
        RecordList::Hold hold(List);
        MainRs().Delete();
        // The contact has left the recordset and the list: nothing is read again.
        if (MainRs().RecordCount() > 0) {
            // After a delete, the first remaining contact becomes current in both the recordset
            // and the list.
            MainRs().MoveFirst();
            ListRs().setBookmark(MainRs().bookmark());
        }
        boxes_->LoadRecord(MainRs());
    }
    const bool any = List.HasCurrent();
    for (int i : {kFind, kChange, kDelete})
        Command2[size_t(i)]->setEnabled(any);
    loadPhoto();
    selectTab(1);
    SetStatusText(LoadResString(str::ContactAllShown));
}

// ---- Buttons --------------------------------------------------------------------------------------

// The button bar's own error message: a locked record asks to try later; any other error shows
// its text under the title "錯誤代號" and its number.
void OtherFrm::showError(long number, const QString& text, const QString& failureText)
{
    // The failure text, when given, is placed on its own line after the message.
    const QString ending = failureText.isEmpty() ? QString() : gCrLf + failureText;
    if (number == 3260)
        ui::MsgBox(text + QStringLiteral("\n") + LoadResString(str::ContactTryAgainLater) + ending);
    else
        ui::MsgBox(text + ending, ui::Buttons::OK, ui::Icon::Question,
                   LoadResString(str::ContactErrorNumber) + QString::number(number));
}

ButtonErrorPolicy OtherFrm::ButtonErrors()
{
    return {.answer = [this](const db::DbError& e, const QString& failure) {
        // Error 3260 keeps its full text, which showError follows with the try-later line. Any
        // other error shows only its description.
        showError(e.Number(), e.Number() == 3260 ? ErrorText(e) : ErrorDescription(e), failure);
        return true;
    }};
}

void OtherFrm::Command2_Click(int index)
{
    switch (index) {
    case kFind: {
        OtherFindFrm* find = FindWindow();
        ui::ShowModal(find);
        // The dialog is scheduled for deletion after it closes, and find_ is cleared, so
        // FindWindow builds a new dialog next time.
        if (find_)
            find_->deleteLater();
        find_ = nullptr;
        break;
    }
    case kNew: ButtonSteps({[this] { AddNew(); }}); break;
    case kChange: ButtonSteps({[this] { Modification(); }}); break;
    case kExit: close(); break;
    case kDelete: ButtonSteps({[this] { 刪除(); }}); break;
    // Unlike the other buttons, save is not wrapped in ButtonSteps. Its failures are reported
    // through the cycle's failed callback.
    case kSave: FileSave(); break;
    case kCancel: ButtonSteps({[this] { 放棄(); }}); break;
    case kRefresh: ButtonSteps({[this] { LinkDatag2(); }}); break;
    default: break;
    }
}

// ---- Window events ----------------------------------------------------------------------------------

void OtherFrm::Form_Activate()
{
    // Each time the window is activated, its notes are put back in the help panel and then
    // recomputed.
    if (HelpPanelInUse()) {
        ShowNotes(ReportText, kCaption);
        報告();
    }
}

void OtherFrm::Form_Unload()
{
    // Empties the help panel when the window closes.
    if (HelpPanelInUse())
        ShowNotes(QString(), QString());
}

void OtherFrm::Form_Resize()
{
    // The design size holds unless the window is maximised.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) {
        // Once the window has first been shown, a normal-state sub-window is returned to the
        // design size and nothing is laid out on this pass.
        if (!(sub->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized)) && FirstShown() &&
            sub->size() != QSize(Px(kOtherWidth), Px(kOtherHeight))) {
            sub->resize(Px(kOtherWidth), Px(kOtherHeight));
            return;
        }
    }
    const int scaleWidth = Tw(width());
    Picture1->setGeometry(0, 0, width(), Px(kTitleStripHeight));
    const int top = kTitleStripHeight;
    // At the design height, top plus panelHeight comes to 6300 twips, placing the buttons at 6390.
    // The panel is never shorter than kPanelHeight.
    const int panelHeight = std::max(kPanelHeight, Tw(height()) - top - (kOtherHeight - kOtherButtonTop) + 120 - 240);
    Picture4->setGeometry(0, Px(top), Px(kListWidth), Px(panelHeight));
    const int captionW = 780, rowH = 315, fieldW = kListWidth - captionW - 80;
    Command3[kCategoryView]->setGeometry(Px(20), Px(30), Px(captionW), Px(rowH));
    Combo2->setGeometry(Px(captionW + 40), Px(30), Px(fieldW), Px(rowH));
    PanelLabel[0]->setGeometry(Px(20), Px(30 + 345), Px(captionW), Px(rowH));
    Combo1[1]->setGeometry(Px(captionW + 40), Px(30 + 345), Px(fieldW), Px(rowH));
    PanelLabel[1]->setGeometry(Px(20), Px(30 + 690), Px(captionW), Px(rowH));
    DataCombo2[1]->setGeometry(Px(captionW + 40), Px(30 + 690), Px(fieldW), Px(rowH));
    const int gridTop = 30 + 1035 + 30;
    DataGrid1[1]->setGeometry(Px(20), Px(gridTop), std::max(0, Picture4->width() - Px(20) - Px(40)),
                              std::max(0, Picture4->height() - Px(gridTop) - Px(40)));

    const int tabLeft = kListWidth;
    const int tabWidth = std::max(0, scaleWidth - tabLeft);
    TabStrip1->setGeometry(Px(tabLeft), Px(top), Px(tabWidth), Px(320));
    const int pageTop = top + 320;
    const int pageHeight = std::max(0, top + panelHeight - pageTop - 40);
    for (int k = 1; k <= 2; ++k)
        Frame1[k]->setGeometry(Px(tabLeft + 20), Px(pageTop), std::max(0, Px(tabWidth - 40)), Px(pageHeight));
    // The remarks box takes what is left of its page.
    QWidget* memo = Text1[kRemarks];
    memo->resize(std::max(0, Frame1[2]->width() - memo->x() - Px(120)),
                 std::max(Px(600), Frame1[2]->height() - memo->y() - Px(120)));

    const int buttonTop = top + panelHeight + 90;
    for (int i = 0; i < 8; ++i) {
        // The exit button keeps its design distance from the right edge: scaleWidth − (11070 −
        // 9600) = scaleWidth − 1470, which is 9600 at the design width.
        const int left = i == 3 ? scaleWidth - (kOtherWidth - kButtonLefts[3]) : kButtonLefts[i];
        Command2[size_t(i)]->setGeometry(Px(left), Px(buttonTop), Px(kButtonWidth), Px(kOtherButtonHeight));
    }
}

// Hover help, the grid's mouse release and the box events.
bool OtherFrm::eventFilter(QObject* watched, QEvent* event)
{
    // When inputEvent handles the event, the event goes no further.
    if (inputEvent(watched, event))
        return true;
    const QEvent::Type type = event->type();
    // A mouse release in the grid is the click that lets the boxes follow the list. LinkDataGo1
    // then moves MainRs to the grid's row.
    if (watched == DataGrid1[1]->viewport() && type == QEvent::MouseButtonRelease) {
        GridRowSync = true;
        LinkDataGo1();
    }
    if (type == QEvent::HoverEnter || type == QEvent::HoverMove) {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (watched == Picture3) {
            SetStatusText(Picture3->toolTip());
        } else if (!CanEdit) {
            if (watched == DataGrid1[1]->viewport())
                SetStatusText(DataGrid1[1]->toolTip());
            else if (watched == DataCombo2[1] || std::find(Command2.begin(), Command2.end(), watched) != Command2.end() ||
                     std::find(Command3.begin(), Command3.end(), watched) != Command3.end())
                SetStatusText(widget->toolTip());
        }
    }
    // The event is always passed on, so the watched widgets still receive it.
    return QWidget::eventFilter(watched, event);
}
