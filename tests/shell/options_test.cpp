/*
 * Tests the options window against its settings file, Tessarine.dat, kept in a fresh temporary
 * program folder. SetUp points the global program and data folders at new temporary folders, and
 * TearDown puts them back. Each test opens a frmOptions, checks what its boxes show after reading
 * the file, then drives its buttons, boxes or keys and reads back which keys were written.
 * ScriptedResponder supplies the answers that message boxes and file pickers would get from a
 * user, and records the messages shown and any end codes. The last tests also cover the autostart
 * desktop entry written under XDG_CONFIG_HOME and how the window handles keys while it sits inside
 * MDIForm1.
 */
#include "core/Globals.h"
#include "core/SettingKeys.h"
#include "core/Settings.h"
#include "platform/text/VbText.h"
#include "platform/ui/Ui.h"
#include "shell/MDIForm1.h"
#include "shell/frmOptions.h"
#include "support/Responder.h"
#include "support/TempDir.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTest>
#include <gtest/gtest.h>

using testsupport::ScriptedResponder;
using testsupport::TempDir;

namespace {

// All thirteen keys the window writes on OK. storedKeys reports only those of them present in the
// file, in this list's order, so comparing its result with this list checks which keys were
// written, not their order in the file.
const QStringList kAllKeys = {"KeyinChinese", "App_path", "pack_path", "BackDate", "CustomAutoNO",
                              "FacotryAutoNO", "WorkmanAutoNO", "OtherDataAutoNO", "iDCardNO",
                              "CheckNewVer", "CustomType", "CommanyManType", "AutoStartHelpWindoes"};

class OptionsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Applying the options changes gKeyinChinese, so it is saved here and restored in TearDown
        // along with both folder paths.
        saved = {gProgramPath, gDataPath};
        savedKeyin = gKeyinChinese;
        gProgramPath = program.path();
        gDataPath = data.path();
        gLangOffset = 0;
    }
    void TearDown() override
    {
        gProgramPath = saved[0];
        gDataPath = saved[1];
        gKeyinChinese = savedKeyin;
    }
    // Both helpers use the same kMain section of the settings file that the window reads and
    // writes.
    QString setting(const QString& key) { return ReadSetting(key, settings::kMain); }
    void store(const QString& key, const QString& value) { WriteSetting(key, value, settings::kMain); }
    // The keys the settings file holds, in file order.
    QStringList storedKeys()
    {
        // Searches the raw file bytes for each key as a quoted name followed by a comma. The loop
        // runs over kAllKeys, so the result follows kAllKeys order even though the comment above
        // says file order.
        QStringList keys;
        for (const QString& key : kAllKeys)
            if (program.read(QStringLiteral("Tessarine.dat")).contains("\"" + key.toUtf8() + "\","))
                keys << key;
        return keys;
    }
    // Splits only on '\n', so a text ending in a line break yields an empty last element.
    static QStringList lines(const QPlainTextEdit* box) { return box->toPlainText().split(u'\n'); }

    TempDir program, data;
    QStringList saved;
    bool savedKeyin = false;
};

TEST_F(OptionsTest, EmptySettingsShowDefaultsAndOkWritesEveryKey)
{
    frmOptions w;
    EXPECT_EQ(w.windowTitle(), QStringLiteral("選項"));
    EXPECT_EQ(w.Text2->text(), QString());
    EXPECT_EQ(w.BackPathText->text(), QDir::homePath() + u'/');  // the old "c:\" default
    EXPECT_EQ(w.BackDateTXT->text(), QStringLiteral("2"));
    EXPECT_EQ(w.CheckNewVerTxt->text(), QStringLiteral("30"));
    for (QCheckBox* box : w.Check1)
        EXPECT_FALSE(box->isChecked()) << box->text().toStdString();
    // With no iDCardNO stored, the first radio button is checked, and OK then stores "0" for it.
    EXPECT_TRUE(w.Option1[0]->isChecked());
    EXPECT_EQ(w.Option1[0]->text(), QStringLiteral("台灣"));
    EXPECT_EQ(lines(w.typeText[frmOptions::kCustomerGrades]),
              (QStringList{"潛在新客戶", "A級客戶", "B級客戶", "C級客戶", "失聯客戶"}));
    EXPECT_EQ(lines(w.typeText[frmOptions::kEmploymentKinds]), (QStringList{"正職職員", "約聘人員", "臨時人員"}));
    QStringList tabs;
    for (int i = 0; i < w.tbsOptions->count(); ++i)
        tabs << w.tbsOptions->tabText(i);
    EXPECT_EQ(tabs, (QStringList{"基本設定", "進階設定", "客戶級別", "員工級別"}));

    // OK writes every key, including ones the user never touched, from the values shown at load.
    w.cmdOK->click();
    EXPECT_EQ(storedKeys(), kAllKeys);
    EXPECT_EQ(setting("iDCardNO"), QStringLiteral("0"));
    EXPECT_EQ(setting("CheckNewVer"), QStringLiteral("30"));
    // The box shows one item per line, but the stored text joins the items with \r\n.
    EXPECT_EQ(setting("CommanyManType"), QStringLiteral("正職職員\r\n約聘人員\r\n臨時人員"));
}

TEST_F(OptionsTest, EveryOptionRoundTripsThroughTheWindow)
{
    struct Key {
        const char* key;
        const char* stored;
    } keys[] = {
        {"KeyinChinese", "1"},        {"App_path", "/srv/tessarine/"}, {"pack_path", "/mnt/backup/"},
        {"BackDate", "7"},            {"CustomAutoNO", "1"},           {"FacotryAutoNO", "0"},
        {"WorkmanAutoNO", "1"},       {"OtherDataAutoNO", "1"},        {"iDCardNO", "2"},
        {"CheckNewVer", "14"},        {"CustomType", "甲級\r\n乙級\r\n丙級"},
        {"CommanyManType", "正職\r\n工讀"}, {"AutoStartHelpWindoes", "1"},
    };
    for (const Key& k : keys)
        store(k.key, QString::fromUtf8(k.stored));

    {
        frmOptions w;
        EXPECT_EQ(w.Text2->text(), QStringLiteral("/srv/tessarine/"));
        EXPECT_EQ(w.BackPathText->text(), QStringLiteral("/mnt/backup/"));
        EXPECT_EQ(w.BackDateTXT->text(), QStringLiteral("7"));
        EXPECT_EQ(w.CheckNewVerTxt->text(), QStringLiteral("14"));
        // The stored flags, in order, are KeyinChinese 1, CustomAutoNO 1, FacotryAutoNO 0,
        // WorkmanAutoNO 1, OtherDataAutoNO 1 and AutoStartHelpWindoes 1. Their ticks show
        // Check1[0..5] following those keys in that order.
        const bool ticks[] = {true, true, false, true, true, true};
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(w.Check1[i]->isChecked(), ticks[i]) << i;
        // iDCardNO "2" checks Option1[2], so the radio index equals the stored number.
        EXPECT_TRUE(w.Option1[2]->isChecked());
        EXPECT_EQ(lines(w.typeText[frmOptions::kCustomerGrades]), (QStringList{"甲級", "乙級", "丙級"}));
        // Change a few, then apply twice: the window stays open, nothing ends.
        ScriptedResponder user;
        // By the order above, Check1[2] is FacotryAutoNO and Option1[3] gives iDCardNO "3", which
        // are the two values checked after the block.
        w.Check1[2]->setChecked(true);
        w.Option1[3]->setChecked(true);
        w.typeText[frmOptions::kEmploymentKinds]->setPlainText(QStringLiteral("正職\n工讀\n外包"));
        // Apply is pressed twice to show that it saves without closing the window. App_path is
        // unchanged, so no end code is recorded.
        w.cmdApply->click();
        w.cmdApply->click();
        EXPECT_TRUE(user.endCodes.empty());
    }
    EXPECT_EQ(setting("FacotryAutoNO"), QStringLiteral("1"));
    EXPECT_EQ(setting("iDCardNO"), QStringLiteral("3"));
    EXPECT_EQ(setting("CommanyManType"), QStringLiteral("正職\r\n工讀\r\n外包"));
    EXPECT_TRUE(gKeyinChinese);

    // Reopened, every value comes back; unchanged keys kept their stored text.
    frmOptions again;
    EXPECT_EQ(lines(again.typeText[frmOptions::kEmploymentKinds]), (QStringList{"正職", "工讀", "外包"}));
    EXPECT_TRUE(again.Check1[2]->isChecked());
    EXPECT_TRUE(again.Option1[3]->isChecked());
    again.cmdOK->click();
    // The three keys changed above are skipped. Every other key must keep its exact stored text;
    // for example, CustomType "甲級\r\n乙級\r\n丙級" survives being split into lines and joined again.
    for (const Key& k : keys) {
        const QString key = QString::fromUtf8(k.key);
        if (key != "FacotryAutoNO" && key != "iDCardNO" && key != "CommanyManType")
            EXPECT_EQ(setting(key), QString::fromUtf8(k.stored)) << k.key;
    }
}

TEST_F(OptionsTest, StoredValuesShownAtLoad)
{
    struct Case {
        const char* key;
        const char* stored;
        const char* shown;
    } cases[] = {
        {"BackDate", "0", "2"},       {"BackDate", "-1", "-1"},   {"BackDate", "abc", "2"},
        {"BackDate", " 5 ", "5"},     {"CheckNewVer", "0", "30"}, {"CheckNewVer", "-5", "30"},
        {"CheckNewVer", "", "30"},    {"CheckNewVer", "9", "9"},  {"App_path", "  /data/x  ", "/data/x"},
        {"pack_path", "   ", ""},     // blank: the user's home folder
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " = '" + c.stored + "'");
        store(c.key, QString::fromUtf8(c.stored));
        frmOptions w;
        QLineEdit* box = c.key == QLatin1String("BackDate")  ? w.BackDateTXT
                       : c.key == QLatin1String("CheckNewVer") ? w.CheckNewVerTxt
                       : c.key == QLatin1String("App_path")    ? w.Text2
                                                               : w.BackPathText;
        // An empty expected value in the table means the home folder with a trailing '/'.
        const QString shown = *c.shown ? QString::fromUtf8(c.shown) : QDir::homePath() + u'/';
        EXPECT_EQ(box->text(), shown);
    }
}

TEST_F(OptionsTest, ListsKeepLineBreaksAndLoseOnlyOuterBlanks)
{
    frmOptions w;
    // Only the outer blanks are removed: the leading "  " and the final "  " go, while the inner
    // space after 乙級, the empty line and the final line break stay, each break becoming \r\n.
    w.typeText[frmOptions::kCustomerGrades]->setPlainText(QStringLiteral("  甲級\n乙級 \n\n丙級\n  "));
    w.cmdApply->click();
    EXPECT_EQ(program.read(QStringLiteral("Tessarine.dat")).contains("\"CustomType\",\"甲級\r\n乙級 \r\n\r\n丙級\r\n\""), true)
        << program.read(QStringLiteral("Tessarine.dat")).toStdString();
}

TEST_F(OptionsTest, ChangedDataFolderEndsTheProgramAfterFourKeys)
{
    store("App_path", QStringLiteral(" /Data/Shop "));
    struct Case {
        const char* typed;
        bool ends;
    } cases[] = {
        {"/Data/Shop", false},
        {"  /Data/Shop  ", false},  // compared trimmed
        {"/data/shop", true},       // letter case counts
        {"", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // The file is removed and App_path stored again before each case, so storedKeys sees only
        // what this one OK press wrote.
        QFile::remove(program.file(QStringLiteral("Tessarine.dat")));
        store("App_path", QStringLiteral(" /Data/Shop "));
        frmOptions w;
        w.Text2->setText(QString::fromUtf8(c.typed));
        ScriptedResponder user;
        // Only a case that ends the program expects a message, and it is answered with OK.
        if (c.ends)
            user.answer(ui::Answer::OK);
        w.cmdOK->click();
        if (!c.ends) {
            EXPECT_TRUE(user.messages.empty());
            EXPECT_TRUE(user.endCodes.empty());
            EXPECT_EQ(storedKeys(), kAllKeys);
            continue;
        }
        ASSERT_EQ(user.messages.size(), 1u);
        EXPECT_EQ(user.last().text, QStringLiteral("工作路徑已改變,您必須重新載入系統才能生效,現在系統即將結束"));
        EXPECT_EQ(user.last().title, QStringLiteral("通知"));
        EXPECT_EQ(user.last().icon, ui::Icon::Question);
        EXPECT_EQ(user.endCodes.size(), 1u);
        // When the data folder has changed, the window writes just the first four keys and then
        // ends, so the remaining nine keys are never stored.
        EXPECT_EQ(storedKeys(), (QStringList{"KeyinChinese", "App_path", "pack_path", "BackDate"}));
        // The new path is stored trimmed, so "" is stored as an empty value.
        EXPECT_EQ(setting("App_path"), vb::Trim(QString::fromUtf8(c.typed)));
    }
}

TEST_F(OptionsTest, BackupFolderIsNormalisedWhenLeft)
{
    struct Case {
        const char* typed;
        const char* after;
    } cases[] = {
        {"d:\\bak", "d:/bak/"},    {"d:\\bak\\", "d:/bak/"}, {"\\\\srv\\bak", "/srv/bak/"},
        {" /mnt//usb ", "/mnt/usb/"}, {"   ", "   "},           {"", ""},
    };
    frmOptions w;
    for (const Case& c : cases) {
        w.BackPathText->setText(QString::fromUtf8(c.typed));
        // A FocusOut event sent straight to the box runs the same handling without needing real
        // window focus.
        QFocusEvent out(QEvent::FocusOut);
        QApplication::sendEvent(w.BackPathText, &out);
        EXPECT_EQ(w.BackPathText->text(), QString::fromUtf8(c.after)) << c.typed;
    }
}

TEST_F(OptionsTest, FolderPickersFillTheBoxesAndCancelKeepsThem)
{
    frmOptions w;
    w.Text2->setText(QStringLiteral("/old"));
    ScriptedResponder user;
    // The answers are queued in order: the first file pick returns a file and the second is
    // cancelled, and the folder picks follow the same pattern.
    user.openFile(QStringLiteral("/srv/shop/tessarine.mdb")).openFile(QString());
    user.folder(QStringLiteral("/mnt/usb")).folder(QString());
    w.Command2[frmOptions::kPickDataFile]->click();
    // The data-file picker keeps only the folder of the chosen file, without a trailing slash. A
    // cancelled pick leaves the box as it was.
    EXPECT_EQ(w.Text2->text(), QStringLiteral("/srv/shop"));
    w.Command2[frmOptions::kPickDataFile]->click();
    EXPECT_EQ(w.Text2->text(), QStringLiteral("/srv/shop"));
    w.Command2[frmOptions::kPickBackupFolder]->click();
    EXPECT_EQ(w.BackPathText->text(), QStringLiteral("/mnt/usb"));
    w.Command2[frmOptions::kPickBackupFolder]->click();
    EXPECT_EQ(w.BackPathText->text(), QStringLiteral("/mnt/usb"));
}

TEST_F(OptionsTest, QuickSearchAutostartEntry)
{
    TempDir config;
    const QByteArray savedConfig = qgetenv("XDG_CONFIG_HOME");
    // The desktop entry is written under XDG_CONFIG_HOME, so that variable is pointed at a
    // temporary folder here and restored at the end of the test.
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    // A folder name with blanks and the characters a desktop entry quotes or escapes.
    const QString folderName = QStringLiteral("my \"programs\" $HOME `x` 100% a\\b");
    gProgramPath = program.path() + folderName + u'/';

    {
        // The entry starts this very program, which exists, on the data of this program
        // folder, in the customer window's quick find.
        QPointer<frmOptions> w = new frmOptions;
        // By default the entry starts the running executable. It is replaced below by a script
        // that writes TESSARINE_HOME, the working folder, the argument count and the first
        // argument to the file named by $STARTED.
        EXPECT_EQ(w->QuickSearchProgram, QCoreApplication::applicationFilePath());
        w->QuickSearchProgram = program.write(folderName + QStringLiteral("/tessarine"),
                                              "#!/bin/sh\nprintf '%s|%s|%s|%s' \"$TESSARINE_HOME\" \"$(pwd)\" \"$#\" \"$1\" > \"$STARTED\"\n");
        QFile::setPermissions(w->QuickSearchProgram, QFile::permissions(w->QuickSearchProgram) | QFile::ExeOwner);
        w->Command1[frmOptions::kStartUp]->click();
        // The window closes itself with a deferred delete, so posted deletes are flushed before
        // the QPointer is checked.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(w.isNull());  // closed
        const QString entry = QString::fromUtf8(config.read(QStringLiteral("autostart/tessarine-Tsrne.desktop")));
        EXPECT_TRUE(entry.startsWith(QStringLiteral("[Desktop Entry]\n")));
        EXPECT_TRUE(entry.contains(QStringLiteral("\nName=快速查詢\n")));
        EXPECT_FALSE(program.exists(QStringLiteral("Tessarine.dat")));  // no setting written

        // Started as a session starts it: the values unescaped, the quoted command line run
        // in the entry's folder, with TESSARINE_HOME of the session pointing elsewhere.
        const auto value = [&entry](const QString& key) {
            // Finds the value line for the key and undoes the desktop-entry escapes: \n, \t, \r
            // and \s map to their characters, and any other escaped character is kept without its
            // backslash.
            const qsizetype at = entry.indexOf(u'\n' + key + u'=');
            if (at < 0)
                return QString();
            QString raw = entry.mid(at + key.size() + 2);
            raw = raw.left(raw.indexOf(u'\n'));
            QString text;
            for (qsizetype i = 0; i < raw.size(); ++i) {
                if (raw[i] == u'\\' && i + 1 < raw.size()) {
                    const QChar next = raw[++i];
                    text += next == u'n' ? QChar(u'\n') : next == u't' ? QChar(u'\t') : next == u'r' ? QChar(u'\r')
                          : next == u's' ? QChar(u' ') : next;
                } else {
                    text += raw[i];
                }
            }
            return text;
        };
        // In an Exec value, % is written as %%, so it is turned back before the command line runs.
        const QString exec = value(QStringLiteral("Exec")).replace(QLatin1String("%%"), QLatin1String("%"));
        ASSERT_TRUE(exec.startsWith(QStringLiteral("env "))) << entry.toStdString();
        QProcess session;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // TESSARINE_HOME is set to another folder, so the recorded value shows that the entry's
        // own env prefix sets it.
        env.insert(QStringLiteral("TESSARINE_HOME"), QStringLiteral("/some/other/folder"));
        env.insert(QStringLiteral("STARTED"), config.file(QStringLiteral("started")));
        session.setProcessEnvironment(env);
        session.setWorkingDirectory(value(QStringLiteral("Path")));
        session.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), exec});
        ASSERT_TRUE(session.waitForFinished(10000));
        const QString folder = program.path() + folderName;
        // The home variable and the working folder must both be the program folder without its
        // trailing slash, with one argument passed.
        EXPECT_EQ(QString::fromUtf8(config.read(QStringLiteral("started"))),
                  folder + u'|' + folder + QStringLiteral("|1|1/"))
            << entry.toStdString();
    }
    {
        // A program file that is not there: the failure box names it; Abort writes nothing.
        TempDir empty;
        qputenv("XDG_CONFIG_HOME", empty.path().toUtf8());
        frmOptions w;
        w.show();
        // The quick-search program file is missing here: the failure message must name it, the
        // Abort answer keeps the window open, and no entry is written.
        w.QuickSearchProgram = gProgramPath + QStringLiteral("Tsrne.exe");
        ScriptedResponder user;
        user.answer(ui::Answer::Abort);
        w.Command1[frmOptions::kStartUp]->click();
        ASSERT_EQ(user.messages.size(), 1u);
        EXPECT_TRUE(user.last().text.contains(w.QuickSearchProgram)) << user.last().text.toStdString();
        EXPECT_EQ(user.last().title, QStringLiteral("設定啟動捷徑檔失敗"));
        EXPECT_TRUE(w.isVisible());
        EXPECT_FALSE(empty.exists(QStringLiteral("autostart/tessarine-Tsrne.desktop")));
    }
    {
        // A file where the folder should be: the failure box; Abort keeps the window open.
        TempDir blocked;
        // A plain file named autostart blocks the creation of the folder, which leads to the
        // Abort/Retry/Ignore failure box.
        blocked.write(QStringLiteral("autostart"), "not a folder");
        qputenv("XDG_CONFIG_HOME", blocked.path().toUtf8());
        frmOptions w;
        w.show();
        ScriptedResponder user;
        user.answer(ui::Answer::Abort);
        w.Command1[frmOptions::kStartUp]->click();
        ASSERT_EQ(user.messages.size(), 1u);
        EXPECT_EQ(user.last().title, QStringLiteral("設定啟動捷徑檔失敗"));
        EXPECT_EQ(user.last().buttons, ui::Buttons::AbortRetryIgnore);
        EXPECT_TRUE(w.isVisible());
    }
    if (savedConfig.isNull())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", savedConfig);
}

TEST_F(OptionsTest, OneInnerWindowWhoseKeysWinOverTheInnerArea)
{
    MDIForm1 main;
    main.show();
    main.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    // Another inner window, so that the inner area has somewhere to switch to.
    auto* other = new QWidget;
    other->setWindowTitle(QStringLiteral("other"));
    main.ShowInner(other, true);

    QAction* item = main.Item(QStringLiteral("setitem"));
    // The menu item is triggered twice, yet only one options window may exist and it must be the
    // active one.
    item->trigger();
    item->trigger();
    int count = 0;
    frmOptions* w = nullptr;
    for (QMdiSubWindow* sub : main.MdiArea->subWindowList())
        if (auto* o = qobject_cast<frmOptions*>(sub->widget())) {
            ++count;
            w = o;
        }
    ASSERT_EQ(count, 1);
    QMdiSubWindow* sub = main.MdiArea->activeSubWindow();
    ASSERT_EQ(sub->widget(), w);
    w->BackDateTXT->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), w->BackDateTXT);

    QStringList visited;
    for (int i = 0; i < 5; ++i) {
        // Each Ctrl+Tab moves to the next tab and wraps from the last tab back to the first, while
        // the active inner window stays the same.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
        visited << w->tbsOptions->tabText(w->tbsOptions->currentIndex());
        EXPECT_EQ(main.MdiArea->activeSubWindow(), sub);
    }
    EXPECT_EQ(visited, (QStringList{"進階設定", "客戶級別", "員工級別", "基本設定", "進階設定"}));
    for (int i = 1; i <= 4; ++i)
        EXPECT_EQ(w->picOptions[i]->isEnabled(), i == 2) << i;
    // The shifted chord is also kept by the window: the active inner window does not change and
    // focus stays inside the options window.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(w->tbsOptions->currentIndex(), 1);
    EXPECT_EQ(main.MdiArea->activeSubWindow(), sub);
    EXPECT_TRUE(w->isAncestorOf(QApplication::focusWidget()));

    // Esc is 取消: the window goes, nothing is written.
    QPointer<frmOptions> guard = w;
    w->BackDateTXT->setText(QStringLiteral("9"));
    // Esc closes the window without saving, so the 9 typed into BackDate is lost and no settings
    // file is ever created.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guard.isNull());
    EXPECT_FALSE(program.exists(QStringLiteral("Tessarine.dat")));
}

}  // namespace
