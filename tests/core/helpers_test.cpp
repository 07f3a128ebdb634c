/*
 * Tests the small shared helpers: key filtering, byte length, input-method switching, the
 * Enter-at-end test for multiline boxes, filling lists from lines of text, status and help panels,
 * mail links, window placement, rights checks and the about window. Each test builds its own
 * widgets and fakes. ScriptedResponder records beeps and messages and supplies queued answers.
 * RecordingSink captures status writes and supplies the MDI area, and shellsvc::Recorder captures
 * shell calls. Tests that fix the clock with ui::SetNow hand an invalid QDateTime back at the end,
 * so later tests see the real time.
 */
#include "core/AboutBox.h"
#include "core/Globals.h"
#include "core/Rights.h"
#include "core/WindowHelpers.h"
#include "platform/shell/Shell.h"
#include "support/RecordingSink.h"
#include "support/Responder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QInputMethodQueryEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using testsupport::ScriptedResponder;

namespace {

const QString CR = QStringLiteral("\r");
// LF and CRLF build the two line-ending variants of the case texts, so each rule is checked for
// both endings.
const QString LF = QStringLiteral("\n");
const QString CRLF = QStringLiteral("\r\n");

TEST(NumericKeyFilter, AcceptsDigitsEnterBackspaceAndPointOnly)
{
    // Each pair is a key code and whether the filter lets it through; 13 and 8 are the Enter and
    // Backspace codes, and the negative and zero codes check that values outside the printable
    // range are refused.
    const std::vector<std::pair<int, bool>> cases = {
        {'0', true}, {'5', true}, {'9', true}, {13, true}, {8, true}, {'.', true},
        {'-', false}, {'a', false}, {' ', false}, {'/', false}, {':', false}, {-23636, false}, {0, false},
    };
    for (const auto& [key, accepted] : cases) {
        // A fresh responder per case counts only that call's beeps, so a refused key must beep
        // exactly once and an accepted one never.
        ScriptedResponder r;
        EXPECT_EQ(NumericKeyFilter(key), accepted) << key;
        EXPECT_EQ(r.beeps, accepted ? 0 : 1) << key;
    }
}

TEST(TextHelpers, ByteLen)
{
    EXPECT_EQ(ByteLen(QStringLiteral("abc")), 3);
    // Each of the two characters counts as two, giving 4 rather than the character count 2.
    EXPECT_EQ(ByteLen(QStringLiteral("甲乙")), 4);
    EXPECT_EQ(ByteLen(QString()), 0);
}

TEST(TextHelpers, ToggleIMETurnsChineseInputOffInTheBox)
{
    QLineEdit box;
    // Precondition: a new line edit starts with input-method input on, so the checks below show
    // that ToggleIME turned it off.
    ASSERT_TRUE(box.testAttribute(Qt::WA_InputMethodEnabled));
    ToggleIME(&box);
    EXPECT_FALSE(box.testAttribute(Qt::WA_InputMethodEnabled));
    // Besides the widget attribute, the box's own answer to an ImEnabled query must be false,
    // since that query is what an input method sends.
    QInputMethodQueryEvent query(Qt::ImEnabled);
    QCoreApplication::sendEvent(&box, &query);
    EXPECT_FALSE(query.value(Qt::ImEnabled).toBool()) << "what the input method asks the box";
}

TEST(CaretAfterLastLine, DecidesWhetherEnterLeavesTheBox)
{
    // position is passed in and read back: positionAfter is what CaretAfterLastLine leaves in it,
    // and selection is a selection length.
    struct Case {
        QString text;
        int position;
        int selection;
        bool expected;
        int positionAfter;
    };
    // True only when the text ends in a line break and the caret reaches its end: "abc"+CRLF at 5
    // is true, at 2 false, and any text after the break makes it false. A selection extends the
    // caret: 0 plus length 5 reaches the end and leaves pos at 5, while 0 plus 1 leaves it at 1.
    const std::vector<Case> cases = {
        {QStringLiteral("abc"), 3, 0, false, 3},
        {QStringLiteral("abc") + CRLF, 5, 0, true, 5},
        {QStringLiteral("abc") + CRLF + QStringLiteral("d"), 6, 0, false, 6},
        {QStringLiteral("abc") + CRLF, 2, 0, false, 2},
        {QStringLiteral("abc") + LF, 4, 0, true, 4},
        {QStringLiteral("abc") + LF + QStringLiteral("d"), 5, 0, false, 5},
        {QStringLiteral("abc") + LF, 3, 0, false, 3},
        {QStringLiteral("  ") + CRLF, 4, 0, true, 4},
        {QStringLiteral("   "), 3, 0, false, 3},
        {QStringLiteral("ab") + CRLF + CRLF, 6, 0, true, 6},
        {QStringLiteral("abc") + CRLF, 0, 5, true, 5},   // 0 stands for the selection length
        {QStringLiteral("abc") + CRLF, 0, 1, false, 1},
    };
    for (const Case& c : cases) {
        int pos = c.position;
        EXPECT_EQ(CaretAfterLastLine(c.text, pos, c.selection), c.expected) << c.text.toStdString() << " @" << c.position;
        EXPECT_EQ(pos, c.positionAfter);
    }

    // The widget overload reads the box's own text; "甲" plus LF is two characters, so position 2
    // is past the final break.
    QPlainTextEdit box;
    box.setPlainText(QStringLiteral("甲\n"));
    int pos = 2;
    EXPECT_TRUE(CaretAfterLastLine(&box, pos));
}

TEST(FillListFromLines, SkipsEmptyLinesAndShowsTheFirst)
{
    struct Case {
        QString text;
        QStringList items;
    };
    // Blank lines are dropped for both CRLF and LF, spaces inside an item are kept, duplicates
    // stay, and empty text leaves no items at all.
    const std::vector<Case> cases = {
        {QStringLiteral("甲") + CRLF + CRLF + QStringLiteral("乙"), {QStringLiteral("甲"), QStringLiteral("乙")}},
        {QStringLiteral("甲") + LF + LF + QStringLiteral("乙") + LF, {QStringLiteral("甲"), QStringLiteral("乙")}},
        {QStringLiteral(" a ") + CRLF + QStringLiteral("b") + CRLF + QStringLiteral("b"),
         {QStringLiteral(" a "), QStringLiteral("b"), QStringLiteral("b")}},
        {QStringLiteral("only"), {QStringLiteral("only")}},
        {QString(), {}},
    };
    // An editable and a fixed combo run the same cases and must give the same items; each starts
    // with an "old" item that the fill must remove.
    QComboBox editable, fixed;
    editable.setEditable(true);
    QListWidget list;
    for (const Case& c : cases) {
        for (QComboBox* combo : {&editable, &fixed}) {
            combo->addItem(QStringLiteral("old"));
            FillListFromLines(combo, c.text);
            QStringList items;
            for (int i = 0; i < combo->count(); ++i)
                items << combo->itemText(i);
            EXPECT_EQ(items, c.items) << c.text.toStdString();
            // QStringList::value(0) gives an empty string for an empty list, so an emptied box
            // must show no text.
            EXPECT_EQ(combo->currentText(), c.items.value(0));
        }
        list.addItem(QStringLiteral("old"));
        FillListFromLines(&list, c.text);
        EXPECT_EQ(list.count(), c.items.size());
        // With no items there is no current item, which the conditional maps to an empty string to
        // match value(0).
        EXPECT_EQ(list.currentItem() ? list.currentItem()->text() : QString(), c.items.value(0));
    }
}

TEST(StatusLine, WritesChangedOrEmptyTextsAndPanels)
{
    testsupport::RecordingSink sink;
    SetStatusText(QStringLiteral("客戶代號"));
    // A repeat of the same text is not written again, yet each empty text is, so five calls leave
    // four entries in the history.
    SetStatusText(QStringLiteral("客戶代號"));
    SetStatusText(QString());
    SetStatusText(QString());
    SetStatusText(QStringLiteral("客戶代號"));
    EXPECT_EQ(sink.statusHistory,
              (QStringList{QStringLiteral("客戶代號"), QString(), QString(), QStringLiteral("客戶代號")}));
    // gStatusText keeps the last text set, whether or not it was written again.
    EXPECT_EQ(gStatusText, QStringLiteral("客戶代號"));

    // Panels are indexed, and each index collects only its own texts.
    SetStatusPanel(QStringLiteral("存檔中"), 0);
    SetStatusPanel(QStringLiteral("修改"), 1);
    EXPECT_EQ(sink.panels[0], QStringList{QStringLiteral("存檔中")});
    EXPECT_EQ(sink.panels[1], QStringList{QStringLiteral("修改")});

    SetHelpPanelCaption(QStringLiteral("輔助說明"));
    SetHelpPanelText(QStringLiteral("缺少: 客戶名稱"));
    EXPECT_EQ(HelpPanelCaption(), QStringLiteral("輔助說明"));
    EXPECT_EQ(HelpPanelText(), QStringLiteral("缺少: 客戶名稱"));
}

// A mail address goes to the mail program as a mailto: link whether or not it came with one;
// with no mail program it is said in Chinese, with the address and what to do, as a web page
// without a browser is.
TEST(MailLinks, OpenInTheMailProgramOrSayWhyNot)
{
    const struct {
        const char* given;
        const char* link;
        const char* address;
    } cases[] = {
        {"sales@maker.com.tw", "mailto:sales@maker.com.tw", "sales@maker.com.tw"},
        {"mailto:sales@maker.com.tw", "mailto:sales@maker.com.tw", "sales@maker.com.tw"},
        {"MAILTO:王@例子.台灣", "mailto:王@例子.台灣", "王@例子.台灣"},
    };
    // Every case runs once with the shell reporting success and once with failure; OpenMailLink's
    // result follows shell.result.
    for (const bool programThere : {true, false}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.given) + (programThere ? " (mail program)" : " (none)"));
            shellsvc::Recorder shell;
            shell.result = programThere;
            ScriptedResponder user;
            // Only the failure path shows a message, so an OK answer is queued only then.
            if (!programThere)
                user.answer(ui::Answer::OK);
            EXPECT_EQ(OpenMailLink(QString::fromUtf8(c.given)), programThere);
            // Exactly one URL call is made either way, with the scheme added when absent and
            // lowercased when given in capitals.
            ASSERT_EQ(shell.calls.size(), 1u);
            EXPECT_EQ(shell.calls[0].kind, shellsvc::ShellCall::Url);
            EXPECT_EQ(shell.calls[0].target, QString::fromUtf8(c.link));
            if (programThere)
                continue;
            ASSERT_EQ(user.messages.size(), 1u);
            // The message puts the address, without its scheme, between line breaks, followed by
            // the advice.
            EXPECT_EQ(user.last().text, QStringLiteral("無法啟動郵件程式，沒有開始寫信給：") + CRLF
                                            + QString::fromUtf8(c.address) + CRLF + CRLF
                                            + QStringLiteral("請先安裝郵件程式並設為預設的郵件程式，再試一次；"
                                                             "也可以在郵件程式中寫信給上面的地址。"));
            EXPECT_EQ(user.last().icon, ui::Icon::Exclamation);
        }
    }
}

TEST(Placement, CenterInMDIMovesOnlyWindowsNotWiderThanTheArea)
{
    testsupport::RecordingSink sink;
    QMdiArea area;
    // Scroll bars stay off so the viewport size, against which positions are measured, does not
    // change when a window is added.
    area.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area.resize(800, 400);
    area.show();
    sink.area = &area;
    // Read after show so it is the laid-out viewport size.
    const QSize inner = area.viewport()->size();

    struct Case {
        QSize size;
        bool moves;
    };
    // A window taller than the area still moves, to a negative y: (h − (h + 100)) / 2 = −50; a
    // window 10 pixels wider than the area stays where it was put.
    for (const Case& c : {Case{{300, 200}, true}, Case{{300, inner.height() + 100}, true},
                          Case{{inner.width() + 10, 100}, false}}) {
        auto* child = new QWidget;
        QMdiSubWindow* sub = area.addSubWindow(child);
        sub->resize(c.size);
        // A known starting point shows whether CenterInMDI moved the window.
        sub->move(7, 9);
        // Called with the child widget, not the subwindow, so the helper acts on the subwindow
        // that holds it.
        CenterInMDI(child);
        if (c.moves)
            EXPECT_EQ(sub->pos(), QPoint((inner.width() - c.size.width()) / 2, (inner.height() - c.size.height()) / 2));
        else
            EXPECT_EQ(sub->pos(), QPoint(7, 9));
        // Deleting the subwindow between cases leaves each case alone in the area.
        delete sub;
    }
}

TEST(Placement, OverlayOnTextBoxCoversTheBox)
{
    QWidget form;
    auto* box = new QLineEdit(&form);
    auto* pick = new QComboBox(&form);
    pick->setEditable(true);
    // Hidden beforehand, so the last check shows that the overlay makes it visible.
    pick->hide();
    box->setGeometry(40, 60, 150, 24);
    box->setText(QStringLiteral("台北"));
    OverlayOnTextBox(pick, box);
    EXPECT_EQ(pick->pos(), box->pos());
    EXPECT_EQ(pick->width(), box->width());
    EXPECT_EQ(pick->currentText(), QStringLiteral("台北"));
    EXPECT_FALSE(pick->isHidden());
}

TEST(Rights, EveryRequestIsGranted)
{
    ScriptedResponder r;
    // Every item and action, the empty item included, with and without a message requested,
    // returns true, and no message appears.
    for (const char* item : {"客戶", "廠商", "員工", "薪資", ""})
        for (const char* action : {"新增", "寫", "刪除", "讀", "核准", "列印"})
            for (bool show : {false, true})
                EXPECT_TRUE(CheckRight(QString::fromUtf8(item), QString::fromUtf8(action), show));
    EXPECT_TRUE(r.messages.empty());
}

TEST(AboutWindow, VersionLineAndSplashClosesFiveSecondsAfterLoad)
{
    ScriptedResponder r;
    gLangOffset = 0;
    // With gLangOffset at 0 the version line has exactly this form.
    EXPECT_EQ(AboutVersionLine(), QStringLiteral("版    本: 2.2.146"));

    const QDateTime t0(QDate(2024, 5, 1), QTime(9, 0, 0));
    // The fixed clock lets tick() be driven across the five-second limit without waiting.
    ui::SetNow(t0);
    SetSplashMessage(QStringLiteral("檢查資料表..."));
    // SetSplashMessage loads the about box without showing it and puts the message in its label.
    AboutBox* box = LoadedAboutBox();
    ASSERT_NE(box, nullptr);
    EXPECT_FALSE(box->isVisible()) << "loaded, not shown";
    EXPECT_EQ(box->MessageLabel->text(), QStringLiteral("檢查資料表..."));
    EXPECT_EQ(box->Label1_0->text(), AboutVersionLine());
    // The timer fires every 500 ms; below, tick() is called directly in its place.
    EXPECT_EQ(box->Timer1->interval(), 500);

    box->show();
    // At 4999 ms the box stays; at exactly 5 s it hides and accepts, so five seconds is enough to
    // close it.
    ui::SetNow(t0.addMSecs(4999));
    box->tick();
    EXPECT_TRUE(box->isVisible());
    ui::SetNow(t0.addSecs(5));
    box->tick();
    EXPECT_FALSE(box->isVisible());
    EXPECT_EQ(box->result(), QDialog::Accepted);
    // After UnloadAboutBox, LoadedAboutBox returns null.
    UnloadAboutBox();
    EXPECT_EQ(LoadedAboutBox(), nullptr);
    ui::SetNow(QDateTime());
}

TEST(AboutWindow, FromTheMenuStaysUntilClicked)
{
    const QDateTime t0(QDate(2024, 5, 1), QTime(9, 0, 0));
    ui::SetNow(t0);
    ShowAboutWindow();
    // QPointer becomes null when the box is deleted, which the deferred-delete check below relies
    // on.
    QPointer<AboutBox> box = LoadedAboutBox();
    ASSERT_TRUE(box);
    // Opened from the menu, the box has Check1 ticked and is not modal.
    EXPECT_TRUE(box->Check1->isChecked());
    EXPECT_FALSE(box->isModal());
    // A minute after load the box still shows, so the five-second close does not apply here.
    ui::SetNow(t0.addSecs(60));
    box->tick();
    EXPECT_TRUE(box->isVisible());
    QTest::mouseClick(box->Image1, Qt::LeftButton);
    EXPECT_FALSE(box->isVisible());
    // Running deferred deletes now completes the unload that the click left pending.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(box.isNull()) << "unloaded";
    ui::SetNow(QDateTime());
}

}  // namespace
