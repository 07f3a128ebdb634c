/*
 * Tests the help side of the main window: installing the user manual into the program folder and
 * the single help browser. The browser shows local pages with history and hands web and mail
 * addresses to the system through a recording shell service. Other cases cover the messages shown
 * when nothing can open such an address or when no maker site is set, and the about window for the
 * maker in two languages. A fixture points both the program and data paths at one temporary folder
 * and resets the language offset. Each test closes its windows and flushes deferred deletes, so
 * the next check sees no leftover instance.
 */
#include "core/Globals.h"
#include "core/SettingKeys.h"
#include "core/Settings.h"
#include "platform/shell/Shell.h"
#include "platform/strings/Strings.h"
#include "shell/AboutRAVO.h"
#include "shell/frmBrowser.h"
#include "shell/UserManual.h"
#include "shell/MDIForm1.h"
#include "shell/OnlineUpdate.h"
#include "support/Responder.h"
#include "support/TempDir.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

#include <functional>

using testsupport::TempDir;

namespace {

const QString kHintsStart = QStringLiteral("※ 您可以在功能表〔視窗〕下點選〔輔助說明〕，可以進入此畫面\r\n\r\n※ 如果您不希望");

// Shares one temporary program folder per test and restores the global paths and language offset
// afterwards.
class HelpTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Both paths go to the same folder, so the manual is installed there and found there.
        saved = {gProgramPath, gDataPath};
        gProgramPath = program.path();
        gDataPath = program.path();
        // Offset 0 selects the first language's strings. The about test changes the offset and
        // TearDown resets it.
        gLangOffset = 0;
    }
    void TearDown() override
    {
        gProgramPath = saved[0];
        gDataPath = saved[1];
        gLangOffset = 0;
    }
    // Runs pending deleteLater requests, so a closed browser or about window is really gone before
    // the next check.
    static void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
    // Finds the MDI frame that holds the help browser, or returns null when none is open.
    QMdiSubWindow* browserFrame(MDIForm1& main)
    {
        for (QMdiSubWindow* sub : main.MdiArea->subWindowList())
            if (qobject_cast<frmBrowser*>(sub->widget()))
                return sub;
        return nullptr;
    }

    TempDir program;
    QStringList saved;
};

TEST_F(HelpTest, ManualIsInstalledOnceAndNeverOverwritten)
{
    // The installed page must cover these four topics.
    ASSERT_TRUE(InstallUserManual(gProgramPath));
    const QString page = QString::fromUtf8(program.read(kUserManualPage));
    for (const char* section : {"新增一筆客戶資料", "尋找客戶", "列印客戶清單", "備份資料庫"})
        EXPECT_TRUE(page.contains(QString::fromUtf8(section))) << section;

    // A page the user edited must survive a second install, which still reports success.
    program.write(kUserManualPage, "<html><body>our own notes</body></html>");
    EXPECT_TRUE(InstallUserManual(gProgramPath));
    EXPECT_EQ(program.read(kUserManualPage), QByteArray("<html><body>our own notes</body></html>"));
}

TEST_F(HelpTest, BrowserShowsTheManualAndWritesTheHelpPanelWhileOpen)
{
    InstallUserManual(gProgramPath);
    // The test runs once with the help panel in use and once without. The browser writes its hints
    // to the panel only when the panel is in use.
    for (const bool panelInUse : {true, false}) {
        SCOPED_TRACE(panelInUse ? "panel in use" : "panel not in use");
        MDIForm1 main;
        main.show();
        main.顯示報告列_item->setChecked(panelInUse);
        // Text is placed in the panel first, to see whether the browser replaces it and later
        // restores it.
        SetHelpPanelText(QStringLiteral("notes"));
        SetHelpPanelCaption(QStringLiteral("caption"));
        main.Item(QStringLiteral("輔助說明_item"))->trigger();  // no maker site: the local manual only
        frmBrowser* browser = HelpBrowserInstance();
        ASSERT_TRUE(browser);
        EXPECT_EQ(browser->StartAddress, program.file(kUserManualPage));
        EXPECT_EQ(browser->windowTitle(), QStringLiteral("Tessarine 使用手冊"));
        // The address box holds only the manual's address.
        EXPECT_EQ(browser->cboAddress->count(), 1);
        // With the panel in use, its text is replaced by the hints while the browser is open.
        EXPECT_EQ(main.helpText().startsWith(QStringLiteral("※ 您可以")), panelInUse);
        EXPECT_EQ(main.helpCaption(), panelInUse ? QStringLiteral("輔助說明") : QStringLiteral("caption"));

        // It covers the inner area, also after it was made smaller.
        QMdiSubWindow* frame = browserFrame(main);
        ASSERT_TRUE(frame);
        // The frame fills the MDI viewport, and it snaps back to that size after being made
        // smaller.
        EXPECT_EQ(frame->geometry(), main.MdiArea->viewport()->rect());
        frame->resize(200, 150);
        EXPECT_EQ(frame->geometry(), main.MdiArea->viewport()->rect());
        if (panelInUse) {  // the help panel's toggle changes the inner area's width
            const int before = frame->width();
            // Command3 toggles the help panel; processEvents lets the layout settle before the
            // width is measured.
            main.Command3->click();
            QCoreApplication::processEvents();
            EXPECT_NE(frame->width(), before);
            EXPECT_EQ(frame->geometry(), main.MdiArea->viewport()->rect());
        }

        // Opening again keeps the one window.
        main.Item(QStringLiteral("輔助說明_item"))->trigger();
        // A second trigger returns the same browser instead of opening a new one.
        EXPECT_EQ(HelpBrowserInstance(), browser);

        browser->ButtonClick(QStringLiteral("關閉"));
        flushDeletes();
        EXPECT_FALSE(HelpBrowserInstance());
        // On close, a panel in use is emptied, while an unused panel keeps its earlier text and
        // caption.
        EXPECT_EQ(main.helpText(), panelInUse ? QString() : QStringLiteral("notes"));
        EXPECT_EQ(main.helpCaption(), panelInUse ? QString() : QStringLiteral("caption"));
    }
}

TEST_F(HelpTest, WebAddressesGoToTheSystemBrowserLocalPagesStayWithHistory)
{
    InstallUserManual(gProgramPath);
    program.write(QStringLiteral("UserManu/second.html"), "<html><head><title>第二頁</title></head><body>2</body></html>");
    // With a maker site set, the home-page item hands an address under that site to the shell.
    WriteSetting(settings::MakerSite, QStringLiteral("https://maker.test/"), settings::kMain);
    MDIForm1 main;
    // The recorder takes every shell call made while it exists, so no real browser is started.
    shellsvc::Recorder shell;
    main.Item(QStringLiteral("Softhome_item"))->trigger();
    frmBrowser* browser = HelpBrowserInstance();
    ASSERT_TRUE(browser);
    ASSERT_EQ(shell.calls.size(), 1u);
    EXPECT_EQ(shell.calls[0].kind, shellsvc::ShellCall::Url);
    EXPECT_EQ(shell.calls[0].target, QStringLiteral("https://maker.test/pressmont/"));
    // The handed-over address is also added to the address box, after the manual's address.
    EXPECT_EQ(browser->cboAddress->itemText(1), QStringLiteral("https://maker.test/pressmont/"));
    EXPECT_EQ(browser->windowTitle(), QStringLiteral("Tessarine 使用手冊"));  // still the manual
    // The timer started by the hand-over stops after its first tick.
    EXPECT_TRUE(browser->timTimer->isActive());
    browser->timTimer_Timer();
    EXPECT_FALSE(browser->timTimer->isActive());

    // "上一頁" with no earlier page does nothing; Enter in the address box goes to a local page.
    browser->ButtonClick(QStringLiteral("上一頁"));
    EXPECT_EQ(browser->windowTitle(), QStringLiteral("Tessarine 使用手冊"));
    // (Enter reaches the box itself: its text field hands the focus to it.)
    browser->cboAddress->setEditText(program.file(QStringLiteral("UserManu/second.html")));
    QTest::keyClick(browser->cboAddress, Qt::Key_Return);
    // The local page is now shown. Back, forward and Home walk the history without calling the
    // shell.
    EXPECT_EQ(browser->windowTitle(), QStringLiteral("第二頁"));
    browser->ButtonClick(QStringLiteral("上一頁"));
    EXPECT_EQ(browser->windowTitle(), QStringLiteral("Tessarine 使用手冊"));
    browser->ButtonClick(QStringLiteral("下一頁"));
    EXPECT_EQ(browser->windowTitle(), QStringLiteral("第二頁"));
    browser->ButtonClick(QStringLiteral("Home"));
    EXPECT_EQ(browser->windowTitle(), QStringLiteral("Tessarine 使用手冊"));
    // There is still only the one shell call made at the start.
    EXPECT_EQ(shell.calls.size(), 1u);
    browser->close();
    flushDeletes();
}

// An address typed into 網址 is taken as a browser takes it: one without "http://" that names no
// file is a web address (handed over with "http://" added), a file beside the page shown or a
// full path is shown here.
TEST_F(HelpTest, ATypedAddressWithoutItsSchemeIsAWebAddressUnlessItNamesAFile)
{
    InstallUserManual(gProgramPath);
    // A second page beside the manual, used by the relative-name and full-path cases.
    const QString second = program.write(QStringLiteral("UserManu/second.html"),
                                         "<html><head><title>第二頁</title></head><body>2</body></html>");
    MDIForm1 main;
    shellsvc::Recorder shell;
    main.Item(QStringLiteral("輔助說明_item"))->trigger();
    frmBrowser* browser = HelpBrowserInstance();
    ASSERT_TRUE(browser);
    const struct {
        QString typed;
        QString handedOver;  // "" = shown in the window
        QString title;       // the window's caption afterwards
    } cases[] = {
        {QStringLiteral("bare"), QStringLiteral("http://bare"), QStringLiteral("Tessarine 使用手冊")},
        {QStringLiteral(" www.maker.test/a.html "), QStringLiteral("http://www.maker.test/a.html"),
         QStringLiteral("Tessarine 使用手冊")},
        {QStringLiteral("maker.test:8080/x?y=1"), QStringLiteral("http://maker.test:8080/x?y=1"),
         QStringLiteral("Tessarine 使用手冊")},
        {QStringLiteral("second.html"), {}, QStringLiteral("第二頁")},
        {QStringLiteral("index.html"), {}, QStringLiteral("Tessarine 使用手冊")},
        {second, {}, QStringLiteral("第二頁")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        // Calls are cleared for each case, so each case checks only its own hand-over.
        shell.calls.clear();
        browser->cboAddress->setEditText(c.typed);
        QTest::keyClick(browser->cboAddress, Qt::Key_Return);
        // An empty handedOver means the page must be shown in the window with no shell call.
        if (c.handedOver.isEmpty()) {
            EXPECT_TRUE(shell.calls.empty());
        } else {
            ASSERT_EQ(shell.calls.size(), 1u);
            EXPECT_EQ(shell.calls[0].kind, shellsvc::ShellCall::Url);
            EXPECT_EQ(shell.calls[0].target, c.handedOver);
        }
        EXPECT_EQ(browser->windowTitle(), c.title);
        // The view keeps showing a page in every case, even after an address is handed over.
        EXPECT_FALSE(browser->brwWebBrowser->toPlainText().isEmpty());
    }
    browser->close();
    flushDeletes();
}

// On a machine where no web browser can be started every way to a web page says so, with the
// address; without a mail program a mail link in a page or typed into 網址 says so too.  The help
// browser's address box goes back to the page the window shows.
TEST_F(HelpTest, AWebPageOrMailLinkNothingTakesIsSaid)
{
    InstallUserManual(gProgramPath);
    // The site has no trailing slash, yet the expected addresses still have exactly one slash
    // before each page path.
    WriteSetting(settings::MakerSite, QStringLiteral("https://maker.test"), settings::kMain);
    MDIForm1 main;
    shellsvc::Recorder shell;
    // Every shell call reports failure, so each case must end in a message.
    shell.result = false;
    // Returns a closure that types the address. The address is captured by value because the
    // closure runs after this call returns, and it acts on whichever browser is open at that
    // moment.
    const auto typeAddress = [](const QString& address) {
        return [address] {
            frmBrowser* browser = HelpBrowserInstance();
            browser->cboAddress->setEditText(address);
            QTest::keyClick(browser->cboAddress, Qt::Key_Return);
        };
    };
    const QString web = QStringLiteral("無法啟動網頁瀏覽器"), mail = QStringLiteral("無法啟動郵件程式");
    const QString mailLink = QStringLiteral("mailto:service@maker.test");
    const struct {
        const char* what;
        std::function<void()> act;
        QString url;
        QString said;   // how the message begins
        QString shown;  // the address it names ("" = the url)
    } cases[] = {
        {"輔助說明", [&] { main.Item(QStringLiteral("輔助說明_item"))->trigger(); },
         QStringLiteral("https://maker.test/TSuserManu/index.html"), web, {}},
        {"軟體開發部首頁, also the reminder's 是", [&] { main.Item(QStringLiteral("Softhome_item"))->trigger(); },
         QStringLiteral("https://maker.test/pressmont/"), web, {}},
        {"技術支援", [&] { main.Command1[MDIForm1::kSupport]->click(); }, QStringLiteral("https://maker.test/confab/html/"), web, {}},
        {"typed into the address box", typeAddress(QStringLiteral("http://typed.test/a.html")),
         QStringLiteral("http://typed.test/a.html"), web, {}},
        {"瑞沃印刷首頁", [&] { main.Item(QStringLiteral("RavoPrintHome_item"))->trigger(); },
         QStringLiteral("https://maker.test/index.html"), web, {}},
        {"a mail link in the page", [&] { emit HelpBrowserInstance()->brwWebBrowser->anchorClicked(QUrl(mailLink)); },
         mailLink, mail, QStringLiteral("service@maker.test")},
        {"a mail address typed into the address box", typeAddress(mailLink), mailLink, mail,
         QStringLiteral("service@maker.test")},
    };
    // Cases run in order: the first opens the browser, and the typed-address and mail-link cases
    // then use it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::ScriptedResponder user;
        user.answer(ui::Answer::OK);
        c.act();
        // The failing call was still made, with the expected address.
        ASSERT_FALSE(shell.calls.empty());
        EXPECT_EQ(shell.calls.back().target, c.url);
        ASSERT_EQ(user.messages.size(), 1u);
        EXPECT_TRUE(user.last().text.startsWith(c.said)) << user.last().text.toStdString();
        // The message names the address on a line of its own; for a mail link that is the address
        // without its mailto scheme.
        EXPECT_TRUE(user.last().text.contains(gCrLf + (c.shown.isEmpty() ? c.url : c.shown) + gCrLf));
        EXPECT_EQ(user.last().icon, ui::Icon::Exclamation);
        frmBrowser* browser = HelpBrowserInstance();
        ASSERT_TRUE(browser);
        // After a failure the address box goes back to the manual's address, and the manual stays
        // shown.
        EXPECT_EQ(browser->cboAddress->currentText(), browser->StartAddress);
        EXPECT_EQ(browser->windowTitle(), QStringLiteral("Tessarine 使用手冊"));
    }
    HelpBrowserInstance()->close();
    flushDeletes();
}

// Without the maker's site set, its pages say so and nothing is handed to a browser; the
// manual installed with the program is still shown.
TEST_F(HelpTest, MakerPagesWithoutASiteSaySo)
{
    InstallUserManual(gProgramPath);
    // With an empty site setting, no maker page can be built.
    WriteSetting(settings::MakerSite, QString(), settings::kMain);
    MDIForm1 main;
    shellsvc::Recorder shell;
    const struct {
        const char* what;
        std::function<void()> act;
    } cases[] = {
        {"軟體開發部首頁", [&] { main.Item(QStringLiteral("Softhome_item"))->trigger(); }},
        {"技術支援", [&] { main.Command1[MDIForm1::kSupport]->click(); }},
        {"瑞沃印刷首頁", [&] { main.Item(QStringLiteral("RavoPrintHome_item"))->trigger(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::ScriptedResponder user;
        user.answer(ui::Answer::OK);
        c.act();
        ASSERT_EQ(user.messages.size(), 1u);
        // Each maker page gives exactly one message, with this fixed text.
        EXPECT_EQ(user.last().text, QStringLiteral("尚未設定瑞沃印刷的網站位址，無法開啟這個網頁。"));
    }
    // None of the three actions reached the shell.
    EXPECT_TRUE(shell.calls.empty());
    // The help item still opens the local manual without any message.
    testsupport::ScriptedResponder quiet;
    main.Item(QStringLiteral("輔助說明_item"))->trigger();
    EXPECT_TRUE(quiet.messages.empty());
    ASSERT_TRUE(HelpBrowserInstance());
    EXPECT_EQ(HelpBrowserInstance()->cboAddress->currentText(), HelpBrowserInstance()->StartAddress);
    HelpBrowserInstance()->close();
    flushDeletes();
}

TEST_F(HelpTest, BrowserOpensWithoutAManual)
{
    // No manual is installed in this test's folder.
    MDIForm1 main;
    // An empty address opens the browser on its default page name.
    main.ShowHelpBrowser(QString());
    frmBrowser* browser = HelpBrowserInstance();
    ASSERT_TRUE(browser);
    EXPECT_TRUE(browser->isVisibleTo(&main));
    EXPECT_TRUE(browser->brwWebBrowser->toPlainText().isEmpty());
    // The location name is index.html even though no such file exists here.
    EXPECT_EQ(browser->LocationName(), QStringLiteral("index.html"));
    browser->close();
    flushDeletes();
}

TEST_F(HelpTest, AboutTheMakerFollowsTheLanguageAndOpensOnlyItsWebAddress)
{
    // Offsets 0 and 10000 select two language tables, from which every caption is read.
    for (const short offset : {0, 10000}) {
        gLangOffset = offset;
        // The test runs without and then with a site, since the site's label and its caption
        // depend on whether one is set.
        for (const QString site : {QString(), QStringLiteral("https://print.example.tw")}) {
            WriteSetting(settings::MakerSite, site, settings::kMain);
            QPointer<AboutRAVO> about = new AboutRAVO;
            // The maker the help menu names.
            EXPECT_FALSE(about->Label2[0]->text().isEmpty());
            EXPECT_TRUE(strings::LoadResString(offset + str::AboutMaker).endsWith(about->Label2[0]->text()));
            for (int i = 0; i <= 32; ++i) {
                // Labels 0 to 32 show consecutive strings starting at MakerName, except label 25,
                // which shows the site setting.
                const QString text = i == 25 ? site : strings::LoadResString(offset + str::MakerName + i);
                EXPECT_EQ(about->Label2[i]->text(), text) << i;
                // What is not known is left out, the web address's caption too when none is set.
                const bool shown = !text.isEmpty() && (i != 24 || !site.isEmpty());
                EXPECT_EQ(about->Label2[i]->isVisibleTo(about), shown) << i;
            }
            EXPECT_EQ(about->Command1->text(), strings::LoadResString(offset + str::CloseButton));

            shellsvc::Recorder shell;
            // Clicks on the other labels, including the site's caption at 24, hand nothing to the
            // shell.
            for (int i : {0, 24, 26, 32})
                QTest::mouseClick(about->Label2[i], Qt::LeftButton);
            EXPECT_TRUE(shell.calls.empty());
            // Only the site label opens its address, and only when a site is set.
            QTest::mouseClick(about->Label2[25], Qt::LeftButton);
            if (site.isEmpty()) {
                EXPECT_TRUE(shell.calls.empty());
            } else {
                ASSERT_EQ(shell.calls.size(), 1u);
                EXPECT_EQ(shell.calls[0].kind, shellsvc::ShellCall::Url);
                EXPECT_EQ(shell.calls[0].target, site);
            }

            about->show();
            // The close button carries the caption from the language table. After the click and
            // the deferred deletes, the QPointer must be null, meaning the window was deleted.
            about->Command1->click();
            flushDeletes();
            EXPECT_TRUE(about.isNull());
        }
    }
}

}  // namespace
