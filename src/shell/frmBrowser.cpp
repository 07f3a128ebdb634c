/*
 * A help browser shown in an MDI sub-window that covers the main window's whole inner area. Its
 * QTextBrowser never follows links by itself. Link clicks, choices from the address list and Enter
 * all go through Navigate or the anchorClicked handler. These send http, https and mailto
 * addresses to the system's programs and show local pages here. A single instance is tracked in
 * gBrowser: MDIForm1::ShowHelpBrowser reuses it, and the destructor clears it. The browser filters
 * events on its sub-window and on the MDI viewport, so every resize or move refits it to the inner
 * area. busy_ and a 1.5-second timer hold the busy caption while a page is being set.
 */
#include "shell/frmBrowser.h"

#include "core/Globals.h"
#include "core/Paths.h"
#include "core/WindowHelpers.h"
#include "platform/text/VbText.h"
#include "platform/widgets/Keys.h"
#include "shell/MDIForm1.h"
#include "shell/Skin.h"
#include "shell/UserManual.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QStyle>
#include <QTextBrowser>
#include <QTimer>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// Becomes null once the window is deleted (it deletes itself on close). The next ShowHelpBrowser
// then builds a new one.
QPointer<frmBrowser> gBrowser;

const QString kBusyCaption = QStringLiteral("執行中...");
const QString kHelpCaption = QStringLiteral("輔助說明");

QString HelpHints()
{
    return QStringLiteral("※ 您可以在功能表〔視窗〕下點選〔輔助說明〕，可以進入此畫面") + gCrLf + gCrLf
           + QStringLiteral("※ 如果您不希望每次進入系統都顯示此輔助說明,您可以在功能表〔工具〕=>〔個人偏好設定〕裡面.設定不顯示輔助說明");
}

bool IsWebPage(const QUrl& url)
{
    // The scheme is compared in lower case, so "HTTP:" counts as a web page too.
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

bool IsMailAddress(const QUrl& url) { return url.scheme().compare(QLatin1String("mailto"), Qt::CaseInsensitive) == 0; }

bool IsWebAddress(const QUrl& url) { return IsWebPage(url) || IsMailAddress(url); }

// Web pages to the system's browser, mail addresses to the mail program (a failure is said).
void HandOver(const QUrl& url)
{
    if (IsWebPage(url))
        OpenWebPage(url.toString());
    else
        OpenMailLink(url.toString());
}

// A typed address as a URL, as a browser takes it: web, mail and file addresses as they are; a
// path that names a file (absolute, or beside the page shown) that file; anything else a web
// address ("www.maker.test/a.html" is http://www.maker.test/a.html).
QUrl AddressUrl(const QString& address, const QString& shownFolder)
{
    const QString text = address.trimmed();
    const QUrl url(text, QUrl::TolerantMode);
    if (IsWebAddress(url) || url.scheme().compare(QLatin1String("file"), Qt::CaseInsensitive) == 0)
        return url;
    // A leading "/" is taken as an absolute local path, not as a web address.
    if (text.startsWith(QLatin1Char('/')))
        return QUrl::fromLocalFile(text);
    if (!shownFolder.isEmpty() && QFileInfo(QDir(shownFolder), text).isFile())
        return QUrl::fromLocalFile(QDir(shownFolder).absoluteFilePath(text));
    return QUrl(QStringLiteral("http://") + text, QUrl::TolerantMode);
}

}  // namespace

frmBrowser* HelpBrowserInstance() { return gBrowser; }

frmBrowser::frmBrowser(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmBrowser"));
    // Closing deletes the window. gBrowser then becomes null, and the next ShowHelpBrowser builds
    // a fresh browser.
    setAttribute(Qt::WA_DeleteOnClose);
    ApplySkin(this);

    tbToolBar = new QToolBar(this);
    tbToolBar->setObjectName(QStringLiteral("tbToolBar"));
    tbToolBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    struct Button {
        const char* key;
        const char* tip;
        QStyle::StandardPixmap icon;
    };
    // The key becomes the action's object name and is the exact string ButtonClick compares.
    // Changing a key here means changing it there too. The tip is used as both the text and the
    // tooltip.
    static const Button buttons[] = {
        {"上一頁", "上一頁", QStyle::SP_ArrowBack},
        {"下一頁", "下一頁", QStyle::SP_ArrowForward},
        {"Stop", "停止", QStyle::SP_BrowserStop},
        {"Refresh", "重新整理", QStyle::SP_BrowserReload},
        {"Home", "首頁", QStyle::SP_DirHomeIcon},
        {"Search", "搜尋", QStyle::SP_FileDialogContentsView},
        {"關閉", "關閉瀏覽器", QStyle::SP_DialogCloseButton},
    };
    for (const Button& b : buttons) {
        const QString key = QString::fromUtf8(b.key);
        QAction* a = tbToolBar->addAction(style()->standardIcon(b.icon), QString::fromUtf8(b.tip));
        a->setObjectName(key);
        a->setToolTip(QString::fromUtf8(b.tip));
        connect(a, &QAction::triggered, this, [this, key] { ButtonClick(key); });
    }

    Picture1 = new QWidget(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    auto* strip = new QHBoxLayout(Picture1);
    strip->setContentsMargins(4, 2, vb::TwipsToPixels(100), 2);
    auto* label = new QLabel(QStringLiteral("網址(&A):"), Picture1);
    cboAddress = new QComboBox(Picture1);
    cboAddress->setObjectName(QStringLiteral("cboAddress"));
    cboAddress->setEditable(true);
    // Typed addresses are not added to the list. Only the constructor and NavigateFromCaller add
    // items.
    cboAddress->setInsertPolicy(QComboBox::NoInsert);
    cboAddress->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    label->setBuddy(cboAddress);
    strip->addWidget(label);
    strip->addWidget(cboAddress, 1);

    brwWebBrowser = new QTextBrowser(this);
    brwWebBrowser->setObjectName(QStringLiteral("brwWebBrowser"));
    // With link following off, a click only emits anchorClicked. The handler below then decides
    // between handing the link over and showing it here.
    brwWebBrowser->setOpenLinks(false);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(tbToolBar);
    column->addWidget(Picture1);
    column->addSpacing(3);
    column->addWidget(brwWebBrowser, 1);

    timTimer = new QTimer(this);
    timTimer->setInterval(1500);
    connect(timTimer, &QTimer::timeout, this, &frmBrowser::timTimer_Timer);

    // Links: web pages go to the system's browser, local pages show here.
    connect(brwWebBrowser, &QTextBrowser::anchorClicked, this, [this](const QUrl& link) {
        // A relative link is resolved against the page now shown before its scheme is checked.
        const QUrl target = brwWebBrowser->source().resolved(link);
        if (IsWebAddress(target)) {
            HandOver(target);
            return;
        }
        // busy_ is true only while setSource runs. A timer tick during that time keeps the busy
        // caption.
        busy_ = true;
        brwWebBrowser->setSource(target);
        busy_ = false;
    });
    // The page has arrived: its name becomes the caption.
    connect(brwWebBrowser, &QTextBrowser::sourceChanged, this, [this] { setWindowTitle(LocationName()); });
    connect(cboAddress, &QComboBox::activated, this, [this](int index) { Navigate(cboAddress->itemText(index)); });
    // Enter reaches the box itself (its text field passes the focus on to it) and, sent to the
    // text field, the field: either way it goes to the typed address.
    cboAddress->installEventFilter(this);
    cboAddress->lineEdit()->installEventFilter(this);

    // Each activation of this sub-window refills the help panel through Form_Activate.
    if (MDIForm1* main = MDIForm1::Instance())
        connect(main->MdiArea, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* sub) {
            if (sub && sub->widget() == this)
                Form_Activate();
        });

    // Set before the first Navigate, so HelpBrowserInstance already finds this window while the
    // start page loads.
    gBrowser = this;
    StartAddress = JoinPath(gProgramPath, kUserManualPage);
    cboAddress->setEditText(StartAddress);
    cboAddress->addItem(StartAddress);
    Navigate(StartAddress);
}

frmBrowser::~frmBrowser()
{
    if (gBrowser == this)
        gBrowser = nullptr;
}

void frmBrowser::Navigate(const QString& address)
{
    // Each navigation restarts the timer. Its tick puts back the page's caption once busy_ is
    // clear.
    timTimer->start();
    const QUrl shown = brwWebBrowser->source();
    // Relative names resolve only against a local page's folder. When a web page or nothing is
    // shown, the folder is empty.
    const QUrl url = AddressUrl(address, shown.isLocalFile() ? QFileInfo(shown.toLocalFile()).absolutePath() : QString());
    if (IsWebAddress(url)) {
        // The page goes elsewhere: the box names the page this window still shows, before a
        // message about the hand-over takes the focus (the box would take its text leaving
        // the focus for a choice from its list).
        cboAddress->setEditText(ShownAddress());
        HandOver(url);
        return;
    }
    busy_ = true;
    setWindowTitle(kBusyCaption);
    brwWebBrowser->setSource(url);
    busy_ = false;
    // The caption is taken from the newly set page, once the busy caption is no longer needed.
    setWindowTitle(LocationName());
}

void frmBrowser::NavigateFromCaller(const QString& address)
{
    cboAddress->setEditText(address);
    // Each call appends the address, so asking again for the same address adds it to the list
    // again.
    cboAddress->addItem(address);
    Navigate(address);
}

void frmBrowser::ButtonClick(const QString& key)
{
    timTimer->start();
    if (key == QStringLiteral("上一頁")) {
        brwWebBrowser->backward();
    } else if (key == QStringLiteral("下一頁")) {
        brwWebBrowser->forward();
    } else if (key == QLatin1String("Stop")) {
        // Stop only ends the busy caption: it stops the timer, clears busy_ and restores the
        // page's name.
        timTimer->stop();
        busy_ = false;
        setWindowTitle(LocationName());
    } else if (key == QLatin1String("Refresh")) {
        brwWebBrowser->reload();
    } else if (key == QLatin1String("Home")) {
        // QTextBrowser's home is the first page set, which is the start address from the
        // constructor.
        brwWebBrowser->home();
    } else if (key == QLatin1String("Search")) {
        // The manual's contents page serves as the search page.
        Navigate(StartAddress);
    } else if (key == QStringLiteral("關閉")) {
        close();
    }
}

QString frmBrowser::ShownAddress() const
{
    const QUrl source = brwWebBrowser->source();
    // A local page is shown as a plain path, matching what the box holds for the start address.
    return source.isLocalFile() ? source.toLocalFile() : source.toString();
}

QString frmBrowser::LocationName() const
{
    // Caption order: the page's title, then the local file's name, then the full URL.
    const QString title = brwWebBrowser->documentTitle().trimmed();
    if (!title.isEmpty())
        return title;
    const QUrl source = brwWebBrowser->source();
    const QString name = source.isLocalFile() ? QFileInfo(source.toLocalFile()).fileName() : source.toString();
    return name;
}

void frmBrowser::timTimer_Timer()
{
    // While busy the timer keeps running and repeats the busy caption. Otherwise it stops itself
    // after restoring the page's name.
    if (busy_) {
        setWindowTitle(kBusyCaption);
        return;
    }
    timTimer->stop();
    setWindowTitle(LocationName());
}

void frmBrowser::Form_Activate()
{
    if (!HelpPanelInUse())
        return;
    SetHelpPanelText(HelpHints());
    SetHelpPanelCaption(kHelpCaption);
}

void frmBrowser::closeEvent(QCloseEvent* event)
{
    // The help panel is cleared only on the first close event. A later close event leaves it
    // alone.
    if (!unloaded_ && HelpPanelInUse()) {
        SetHelpPanelText(QString());
        SetHelpPanelCaption(QString());
    }
    unloaded_ = true;
    timTimer->stop();
    event->accept();
}

bool frmBrowser::eventFilter(QObject* watched, QEvent* event)
{
    if ((watched == cboAddress || watched == cboAddress->lineEdit()) && event->type() == QEvent::KeyPress) {
        // Enter on the box or on its text field navigates to the typed text and is consumed, so
        // the combo box does not handle it as well.
        if (IsEnter(static_cast<QKeyEvent*>(event))) {
            Navigate(cboAddress->currentText());
            return true;
        }
    }
    // The parent is the sub-window, which reports its own resizes and moves. The viewport is
    // filtered for resizes of the whole inner area.
    if (watched == parentWidget() && (event->type() == QEvent::Resize || event->type() == QEvent::Move))
        fitToClientArea();
    else if (event->type() == QEvent::Resize && MDIForm1::Instance()
             && watched == MDIForm1::Instance()->MdiArea->viewport())
        fitToClientArea();
    return QWidget::eventFilter(watched, event);
}

// The browser covers the main window's whole inner area.
void frmBrowser::fitToClientArea()
{
    auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget());
    if (!sub || !sub->mdiArea())
        return;
    // setGeometry sends Resize and Move back through eventFilter into this method. The flag stops
    // that recursion.
    static bool fitting = false;
    if (fitting)
        return;
    fitting = true;
    // The viewport's rect starts at (0,0) in its own coordinates, the same coordinates the
    // sub-window is placed in, so the sub-window covers the whole area.
    const QRect area = sub->mdiArea()->viewport()->rect();
    if (sub->geometry() != area)
        sub->setGeometry(area);
    fitting = false;
}

// ---- The main window's side ---------------------------------------------------------------------

void MDIForm1::ShowHelpBrowser(const QString& url)
{
    frmBrowser* browser = gBrowser;
    const bool created = !browser;
    if (created)
        browser = new frmBrowser;
    // The filters are installed only for a newly made browser, so a reused one is not registered
    // twice.
    QMdiSubWindow* sub = ShowInner(browser, true);
    if (created && sub) {
        sub->installEventFilter(browser);
        MdiArea->viewport()->installEventFilter(browser);
        browser->fitToClientArea();
    }
    // An empty url keeps the page already shown.
    if (!url.isEmpty())
        browser->NavigateFromCaller(url);
}

void MDIForm1::FitHelpBrowser()
{
    // Ensures a browser exists, so gBrowser is set (by the constructor) before the fit below.
    if (!gBrowser)
        ShowHelpBrowser(QString());
    // The help panel's new width reaches the inner area first.
    if (QWidget* central = centralWidget(); central && central->layout())
        central->layout()->activate();
    gBrowser->fitToClientArea();
}
