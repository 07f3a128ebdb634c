// The main window's menu tree, captions, language switch, window list and the targets the
// menu items and buttons open.
#include "shell/MDIForm1.h"

#include "core/AboutBox.h"
#include "core/Globals.h"
#include "core/Paths.h"
#include "core/WindowHelpers.h"
#include "customers/CustomFrom.h"
#include "platform/shell/Shell.h"
#include "platform/ui/Ui.h"
#include "shell/ClearAllTables.h"
#include "shell/ReadSTRINGfrm.h"
#include "shell/WindowArrange.h"
#include "shell/bkmdbfrm.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>

namespace {

// Bits OR-ed into MenuRow::flags; Menu and Separator rows get no triggered handler, and the rest
// only set the action's initial state.
enum Flags : unsigned {
    Menu = 1,        // a top-level menu; the rows after it are its items
    Separator = 2,
    Hidden = 4,
    Disabled = 8,
    Checkable = 16,
    Checked = 32,
};

// One row per action in menu order; a null action member leaves the item doing nothing when
// chosen, except exit_item, which buildMenus wires to close().
struct MenuRow {
    const char* name;
    const char* caption;  // design caption
    int id;               // string-table id, 0 = keeps the design caption
    unsigned flags;
    void (MDIForm1::*action)();
};

// Order matters: each non-Menu row is added to the nearest Menu row above it, so the first row
// must be a Menu (buildMenus starts with no current menu). Names must stay unique and match the
// lookups in buildMenus, because Item() finds actions by objectName.
const MenuRow kMenus[] = {
    {"File_item", "檔案(&F)", str::FileMenu, Menu, nullptr},
    {"exit_item", "離開", str::ExitItem, 0, nullptr},  // closes the window
    {"資料管理item", "資料管理(&D)", str::DataMenu, Menu, nullptr},
    {"Custom_Item", "客戶資料管理", str::CustomerManagement, 0, &MDIForm1::ShowCustomFrom},
    {"factory_item", "廠商資料管理", str::VendorManagementItem, 0, &MDIForm1::ShowFactorFrm},
    {"Employee_ITEM", "員工資料管理", str::EmployeeManagementItem, 0, &MDIForm1::ShowPersonnelFrm},
    {"OtherDate_item", "個人通訊管理", str::ContactManagementItem, 0, &MDIForm1::ShowOtherFrm},
    {"會員資料管理Item", "會員資料管理", 0, Checkable, &MDIForm1::OpenMemberWindow},
    {"分隔1_item", "", 0, Separator, nullptr},
    {"FactoryType_Item", "廠商類別設定", str::VendorCategoriesItem, 0, &MDIForm1::ShowDevrItemFrm},
    {"CompanypartItem", "公司部門設定", str::DepartmentsItem, 0, &MDIForm1::ShowDipartmant1FRM},
    {"分隔2", "", 0, Separator | Hidden, nullptr},
    {"快速查詢", "快速查詢", str::QuickSearchItem, Hidden, &MDIForm1::StartQuickSearch},
    {"maillabel_item", "報表", str::ReportsMenu, Menu, nullptr},
    {"客戶資料列印_ITEM", "報表列印", str::ReportPrintingItem, 0, &MDIForm1::ShowCustomPrintMsgFrm},
    {"會員生日查詢_Item", "會員生日查詢", 0, Hidden, &MDIForm1::ShowMemberBirthdayQuery},
    {"ToolItem", "工具(&T)", str::ToolsMenu, Menu, nullptr},
    {"setitem", "選項設定", str::OptionsItem, 0, &MDIForm1::ShowOptions},
    {"data_packupitem", "資料庫備份", str::DatabaseBackupItem, 0, &MDIForm1::ShowBackup},
    {"ConvOtherItem", "轉換外部資料", str::ConvertExternalData, 0, &MDIForm1::ShowImport},
    {"轉換Excel到通訊錄_item", "轉換Excel到通訊錄", 0, Hidden, &MDIForm1::ShowExcelLabelJob},
    {"t分隔1item", "", 0, Separator, nullptr},
    {"CusMultEmail_ITEM", "客戶批次發信", 0, 0, &MDIForm1::ShowCustomerEmail},
    {"WorkmanMultEmail_item", "員工批次發信", 0, Hidden, nullptr},
    {"FactoryMultEmail_item", "廠商批次發信", 0, Hidden, nullptr},
    {"OtherMultEmail_item", "個人通訊批次發信", 0, Hidden, nullptr},
    {"t分隔2item", "", 0, Separator, nullptr},
    {"CustomLabel_item", "客戶標籤列印", str::CustomerLabelsItem, 0, &MDIForm1::ShowCustomLabel},
    {"FactoryLabel_item", "廠商標籤列印", str::VendorLabelsItem, 0, &MDIForm1::ShowFactoryLabel},
    {"t分隔3item", "", 0, Separator, nullptr},
    {"顯示報告列_item", "顯示報告列", 0, Checkable | Checked, nullptr},
    {"資料庫維護_item", "資料庫維護", 0, Hidden | Disabled, &MDIForm1::ShowMaintenance},
    {"視窗item", "視窗(&W)", str::WindowMenu, Menu, nullptr},
    {"Winlist_Item(0)", "重疊顯示", str::CascadeItem, Checkable, nullptr},
    {"Winlist_Item(1)", "水平並排", str::TileHorizontallyItem, Checkable, nullptr},
    {"Winlist_Item(2)", "垂直並排", str::TileVerticallyItem, Checkable, nullptr},
    {"Winlist_Item(3)", "排列圖示", str::ArrangeIconsItem, Checkable, nullptr},
    {"Language_Item", "Language ", 0, Menu, nullptr},
    {"Taiwan_item", "Chinese(traditnoal)", 0, Checkable | Checked, nullptr},
    {"China_item", "Chiness (simplified)", 0, Checkable, nullptr},
    {"Help_item", "援助(&H)", str::HelpMenu, Menu, nullptr},
    {"aboutitem", "關於這個程式", str::AboutProgramItem, 0, &MDIForm1::ShowAbout},
    {"輔助說明_item", "輔助說明", 0, 0, &MDIForm1::ShowUserManual},
    {"helpSPEC_ITEM", "", 0, Separator, nullptr},
    {"CheckNewVer_Item", "檢查更新", 0, 0, &MDIForm1::CheckNewVer_Item_Click},
    {"AboutRAVOItem", "關於瑞沃印刷", str::AboutMaker, 0, &MDIForm1::ShowAboutRAVO},
    {"Softhome_item", "軟體開發部首頁", str::DevelopmentHomePageItem, 0, &MDIForm1::Softhome_item_Click},
    {"RavoPrintHome_item", "瑞沃印刷首頁", str::MakerHomePageItem, 0, &MDIForm1::OpenMakerHome},
    {"DeleteAllREC_ITEM", "清空所有資料", 0, Hidden, &MDIForm1::DeleteAllREC_ITEM_Click},
    {"ReadSTRING_ITEM", "讀取資源檔", 0, Hidden, &MDIForm1::ShowReadString},
};

}  // namespace

// Builds the whole menu bar from kMenus and then fetches the items other code keeps as members.
// Items with no row handler (window arrangements, languages) are wired after the loop, and the
// window list is refilled each time 視窗item opens.
void MDIForm1::buildMenus()
{
    QMenu* current = nullptr;
    for (const MenuRow& row : kMenus) {
        const QString name = QString::fromUtf8(row.name);
        const QString caption = QString::fromUtf8(row.caption);
        QAction* action;
        if (row.flags & Menu) {
            current = menuBar()->addMenu(caption);
            action = current->menuAction();
        } else if (row.flags & Separator) {
            action = current->addSeparator();
        } else {
            action = current->addAction(caption);
        }
        action->setObjectName(name);
        // LoadLanguage reads the string id back from kMenus rather than from this property.
        action->setProperty("captionId", row.id);
        action->setCheckable(row.flags & Checkable);
        action->setChecked(row.flags & Checked);
        action->setEnabled(!(row.flags & Disabled));
        action->setVisible(!(row.flags & Hidden));
        if (row.flags & (Menu | Separator))
            continue;
        const auto handler = row.action;
        // exit_item has no handler in its row; closing the window lets closeEvent run the exit
        // path.
        const bool isExit = name == QLatin1String("exit_item");
        // A menu item's check mark changes only where its handler sets it.
        connect(action, &QAction::triggered, this, [this, action, handler, isExit](bool checked) {
            // Qt flips a checkable action before emitting triggered; this flips it back so only
            // the handler decides. Example: with 會員資料管理Item unchecked, a click makes it checked
            // with checked = true, this resets it to unchecked, and OpenMemberWindow then sees it
            // unchecked and opens the window.
            if (action->isCheckable())
                action->setChecked(!checked);
            if (isExit)
                close();
            else if (handler)
                (this->*handler)();
        });
    }

    // Item() returns nullptr for a missing name, so these lookups assume the rows above exist.
    顯示報告列_item = Item(QStringLiteral("顯示報告列_item"));
    會員資料管理Item = Item(QStringLiteral("會員資料管理Item"));
    Taiwan_item = Item(QStringLiteral("Taiwan_item"));
    China_item = Item(QStringLiteral("China_item"));
    // 視窗item is a Menu row, so its action carries a QMenu.
    視窗item = Item(QStringLiteral("視窗item"))->menu();
    for (int k = 0; k < 4; ++k) {
        Winlist_Item[k] = Item(QStringLiteral("Winlist_Item(%1)").arg(k));
        // Connected after the loop's lambda, so Qt runs the undo of the automatic toggle first and
        // ArrangeItem then sets the marks.
        connect(Winlist_Item[k], &QAction::triggered, this, [this, k] { ArrangeItem(k); });
    }
    connect(Taiwan_item, &QAction::triggered, this, [this] { SetLanguage(0); });
    connect(China_item, &QAction::triggered, this, [this] { SetLanguage(10000); });
    connect(視窗item, &QMenu::aboutToShow, this, &MDIForm1::fillWindowList);
}

// Linear search over every QAction child of the main window; the first whose objectName matches
// wins.
QAction* MDIForm1::Item(const QString& name) const
{
    for (QAction* a : findChildren<QAction*>())
        if (a->objectName() == name)
            return a;
    return nullptr;
}

// Rows with id 0 keep their design caption. The four bar buttons and the four arrangement items
// take consecutive ids from CustomersButton and CascadeItem, so Command1[0..3] must already be
// built; they are used unchecked.
void MDIForm1::LoadLanguage()
{
    setWindowTitle(LoadResString(str::ProgramTitle));
    for (const MenuRow& row : kMenus)
        if (row.id != 0)
            Item(QString::fromUtf8(row.name))->setText(LoadResString(row.id));
    for (int i = 0; i <= 3; ++i) {
        Command1[i]->setText(LoadResString(str::CustomersButton + i));
        Winlist_Item[i]->setText(LoadResString(str::CascadeItem + i));
    }
    for (QPushButton* b : Command1)
        if (b)
            b->update();
}

void MDIForm1::SetLanguage(int offset)
{
    // Setting both marks leaves exactly one language checked: 0 checks Taiwan_item, any other
    // offset checks China_item.
    Taiwan_item->setChecked(offset == 0);
    China_item->setChecked(offset != 0);
    UseLanguage(static_cast<short>(offset));
    LoadLanguage();
}

// Keeps the four arrangement items checked like radio buttons. k is cast to Arrange, so 0–3 must
// follow that enum's order.
void MDIForm1::ArrangeItem(int k)
{
    for (int i = 0; i < 4; ++i)
        Winlist_Item[i]->setChecked(i == k);
    ArrangeWindows(MdiArea, static_cast<Arrange>(k));
}

// Rebuilds the window list at the bottom of the Window menu. The separator and the per-window
// entries from the last time are tracked in windowListActions_ and removed first, and deleteLater
// is used because one of them may be the action whose menu is still being handled.
void MDIForm1::fillWindowList()
{
    for (QAction* a : windowListActions_) {
        視窗item->removeAction(a);
        a->deleteLater();
    }
    windowListActions_.clear();
    const QList<QMdiSubWindow*> windows = MdiArea->subWindowList();
    // With no inner windows, not even the separator is added.
    if (windows.isEmpty())
        return;
    windowListActions_.append(視窗item->addSeparator());
    int n = 0;
    for (QMdiSubWindow* w : windows) {
        // Numbered from 1 with an ampersand, so the first three windows read "&1 …", "&2 …", "&3
        // …" and can be picked by digit.
        QAction* a = 視窗item->addAction(QStringLiteral("&%1 %2").arg(++n).arg(w->windowTitle()));
        a->setCheckable(true);
        a->setChecked(w == MdiArea->activeSubWindow());
        // The QPointer makes the entry do nothing if that inner window has closed since the menu
        // was filled.
        connect(a, &QAction::triggered, this, [this, w = QPointer<QMdiSubWindow>(w)] {
            if (w) {
                if (w->isMinimized())
                    w->showNormal();
                MdiArea->setActiveSubWindow(w);
            }
        });
        windowListActions_.append(a);
    }
}

// ---- Targets -----------------------------------------------------------------------------------
// The other areas' windows are opened from a file each (Show*.cpp); until a window joins the
// program its menu item and button are present and do nothing.

void MDIForm1::ShowCustomFrom()
{
    ShowRecordWindow<CustomFrom>();
}

void MDIForm1::OpenCustomerFind(const QString& text)
{
    ShowCustomFrom();
    // Processes pending events after the window is shown; Global() is checked again because
    // creating the window may have failed.
    ui::DoEvents();
    if (CustomFrom* w = CustomFrom::Global())
        w->SetQuickFindText(text);
}

// The check mark is the member window's single-instance flag; the window clears it when it
// closes (and so does its destruction, whichever comes first).
void MDIForm1::OpenMemberWindow()
{
    // The check mark stands for the open window. With the mark unset, a window is made; a nullptr
    // from NewMemberWindow leaves the mark unset.
    if (!會員資料管理Item->isChecked()) {
        // Set before the window is made.
        gTableSetName = QStringLiteral("會員管理");
        QWidget* window = NewMemberWindow();
        if (!window)
            return;
        會員資料管理Item->setChecked(true);
        memberWindow_ = window;
        // Clears the mark however the window goes away, even if its own close handling does not.
        connect(window, &QObject::destroyed, this, [this] { 會員資料管理Item->setChecked(false); });
        ShowInner(window, true);
        return;
    }
    // Already open: the user is told, and the existing window is brought forward if it still
    // exists.
    ui::MsgBox(QStringLiteral("會員資料管理已經開啟"));
    if (memberWindow_)
        ShowInner(memberWindow_, true);
}

void MDIForm1::StartQuickSearch()
{
    // Launched as a separate process from the program folder; its result is not checked.
    shellsvc::StartDetached(JoinPath(gProgramPath, QStringLiteral("Tsrne.exe")));
}

void MDIForm1::ShowBackup()
{
    // backupWindow_ holds a plain QWidget pointer. It is cast to the typed slot ShowSingle needs
    // and stored back, so a closed, deleted window leaves it null and the next call makes a new
    // one.
    QPointer<bkmdbfrm> slot = qobject_cast<bkmdbfrm*>(backupWindow_.data());
    ShowSingle<bkmdbfrm>(slot, [this] {
        auto* w = new bkmdbfrm(this);
        w->setAttribute(Qt::WA_DeleteOnClose);
        return w;
    }, false, true);
    backupWindow_ = slot.data();
}

bool MDIForm1::ShowBackupModal()
{
    // A modeless backup window is closed before the modal one opens.
    if (backupWindow_)
        backupWindow_->close();
    // Lives on the stack, so it is destroyed when this method returns; backedUp() is read before
    // that.
    bkmdbfrm window(this);
    ui::ShowModal(&window);
    return window.backedUp();
}

void MDIForm1::ShowAbout() { ShowAboutWindow(); }

namespace {

// A page of the maker's site; without a site set the user is told so and nothing opens.
QString MakerPage(const QString& path)
{
    // An empty site gives an empty URL and a warning; callers open nothing in that case.
    const QString url = MakerUrl(path);
    if (url.isEmpty())
        ui::MsgBox(QStringLiteral("尚未設定瑞沃印刷的網站位址，無法開啟這個網頁。"), ui::Buttons::OK, ui::Icon::Exclamation);
    return url;
}

}  // namespace

// Without a site set the help browser still shows the manual installed with the program.
void MDIForm1::ShowUserManual() { ShowHelpBrowser(MakerUrl(QStringLiteral("/TSuserManu/index.html"))); }

void MDIForm1::ShowTechnicalSupport()
{
    if (const QString url = MakerPage(QStringLiteral("/confab/html/")); !url.isEmpty())
        ShowHelpBrowser(url);
}

void MDIForm1::Softhome_item_Click()
{
    if (const QString url = MakerPage(QStringLiteral("/pressmont/")); !url.isEmpty())
        ShowHelpBrowser(url);
}

void MDIForm1::OpenMakerHome()
{
    if (const QString url = MakerPage(QStringLiteral("/index.html")); !url.isEmpty())
        OpenWebPage(url);
}

void MDIForm1::DeleteAllREC_ITEM_Click()
{
    // Without a configured database file, the default file in the data folder is named.
    const QString path = gDatabaseFile.isEmpty() ? JoinPath(gDataPath, QStringLiteral("tessarine.mdb")) : gDatabaseFile;
    // Shows the file that will be emptied before asking for confirmation.
    ui::MsgBox(path);
    if (ui::MsgBox(QStringLiteral("確定清空所有資料嗎? "), ui::Buttons::YesNo) == ui::Answer::Yes) {
        // ending_ is set while the tables are cleared, stays set after a successful clear, and is
        // reset only when ClearAllTables reports failure.
        ending_ = true;
        if (!ClearAllTables(gConn))
            ending_ = false;
    }
}

void MDIForm1::ShowReadString()
{
    // Same slot pattern as ShowBackup, kept in readStringWindow_.
    QPointer<ReadSTRINGfrm> slot = qobject_cast<ReadSTRINGfrm*>(readStringWindow_.data());
    ShowSingle<ReadSTRINGfrm>(slot, [this] {
        auto* w = new ReadSTRINGfrm(this);
        w->setAttribute(Qt::WA_DeleteOnClose);
        return w;
    }, false, true);
    readStringWindow_ = slot.data();
}
