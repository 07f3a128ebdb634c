// The parts every record window builds from the kit: the one instance of a kind, the tab strip
// and its pages, the buttons of a control array, and a find window's condition handed over to
// its record window, with the typing a find window copies from one box onto another.
#include "platform/strings/StringIds.h"
#include "records/FindDialog.h"
#include "records/OneInstance.h"
#include "records/RecordWindow.h"
#include "support/RecordingSink.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Registers itself through Claim as it is built, so the test can see which of several live windows
// Global reports.
class OneWindow : public QWidget, public OneInstance<OneWindow> {
public:
    OneWindow() { Claim(this); }
};

TEST(RecordWindowParts, TheFirstWindowMadeIsTheOneUntilItIsGone)
{
    // Held in a unique_ptr so it can be destroyed partway through, before the third window is
    // made.
    auto first = std::make_unique<OneWindow>();
    EXPECT_EQ(OneWindow::Global().data(), first.get());
    {
        OneWindow second;
        EXPECT_EQ(OneWindow::Global().data(), first.get());  // a second one does not take over
    }
    // Destroying the first window leaves Global null rather than pointing at the freed widget.
    first.reset();
    EXPECT_TRUE(OneWindow::Global().isNull());
    // Only once the first is gone does a newly made window take the place.
    OneWindow third;
    EXPECT_EQ(OneWindow::Global().data(), &third);
}

TEST(RecordWindowParts, TabStripAndPages)
{
    QWidget window;
    std::vector<int> changes;
    // Each entry gives the key kept as the tab's data and, optionally, its caption; "Basic" has
    // none, so its tab text is empty. The callback receives the new tab index.
    QTabBar* bar = TabBar(&window, QStringLiteral("TabStrip1"), {{"Basic"}, {"Other", QStringLiteral("其他資料")}},
                          [&](int tab) { changes.push_back(tab); });
    EXPECT_EQ(bar->objectName(), QStringLiteral("TabStrip1"));
    ASSERT_EQ(bar->count(), 2);
    EXPECT_EQ(bar->tabData(0).toString(), QStringLiteral("Basic"));
    EXPECT_EQ(bar->tabText(0), QString());
    EXPECT_EQ(bar->tabData(1).toString(), QStringLiteral("Other"));
    EXPECT_EQ(bar->tabText(1), QStringLiteral("其他資料"));
    EXPECT_TRUE(changes.empty());  // building the strip is no change of tab
    // A change made by code is reported too, with the new index 1.
    bar->setCurrentIndex(1);
    EXPECT_EQ(changes, std::vector<int>{1});

    std::array<QWidget*, 4> pages{};
    // TabPages fills slots 1 to 3 and names each page by its slot, so Picture3_1 to Picture3_3.
    // Once the window is shown, only page 1 is visible.
    TabPages(&window, bar, QStringLiteral("Picture3"), pages);
    EXPECT_EQ(pages[0], nullptr);  // index 0 is no page
    window.show();
    for (size_t i = 1; i < pages.size(); ++i) {
        ASSERT_NE(pages[i], nullptr);
        EXPECT_EQ(pages[i]->objectName(), QStringLiteral("Picture3_%1").arg(i));
        EXPECT_EQ(pages[i]->parentWidget(), &window);
        EXPECT_EQ(pages[i]->isVisible(), i == 1) << i;
    }
}

// Counts hover-enter events from any object it filters, and returns false so each event still
// reaches its target.
class HoverWatcher : public QWidget {
public:
    int hovers = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::HoverEnter)
            ++hovers;
        return false;
    }
};

TEST(RecordWindowParts, ArrayButtonIsNamedByItsIndexAndReportsToTheWindow)
{
    HoverWatcher window;
    int clicked = -1;
    // The window is passed both as the parent and as the watcher. The name joins the array name
    // and the index with an underscore.
    QPushButton* b = ArrayButton(&window, &window, QStringLiteral("Command2"), 5, [&] { clicked = 5; });
    EXPECT_EQ(b->objectName(), QStringLiteral("Command2_5"));
    EXPECT_EQ(b->parentWidget(), &window);
    b->click();
    EXPECT_EQ(clicked, 5);
    // The hover is sent straight to the button, so the count can only rise if the second argument
    // was installed as the button's event filter.
    QEvent hover(QEvent::HoverEnter);
    QCoreApplication::sendEvent(b, &hover);
    EXPECT_EQ(window.hovers, 1);
}

// ---- A find window's condition and typing ---------------------------------------------------

class Finder : public FindDialog {
public:
    using FindDialog::CopyTyping;
    // Each value indexes Text1 in the order of the field list passed to FindDialog below.
    enum Box { kCode = 0, kShortName, kFullName };
    explicit Finder(CopyTyping copy)
        : FindDialog({{QStringLiteral("RV120"), QStringLiteral("代號"), 14, false, true},
                      {QStringLiteral("RV121"), QStringLiteral("簡稱"), 10, false, false},
                      {QStringLiteral("RV122"), QStringLiteral("全銜"), 50, false, false}},
                     str::OkButton, str::CancelButton)
    {
        // Set after the base is built. An empty CopyTyping copies nothing, as the "no copy set"
        // case checks.
        CopyTyped = copy;
    }
    // Holds the last condition passed to Found.
    FindCondition found;

protected:
    void Found(const FindCondition& condition) override { found = condition; }
};

TEST(FindWindowTyping, WhatOneBoxTakesGoesOntoTheEndOfAnother)
{
    // copy names the source box, the target box, and whether blanks at the target's ends are
    // trimmed first. For example, " 大 " is trimmed to "大" and then takes "ab".
    struct Case {
        const char* what;
        Finder::CopyTyping copy;
        Finder::Box box;
        const char* typed;
        const char* before;  // the full-name box
        const char* after;
    } const cases[] = {
        {"copied as typed", {Finder::kShortName, Finder::kFullName, false}, Finder::kShortName, "ab", "大 ", "大 ab"},
        {"blanks at the target's ends go first", {Finder::kShortName, Finder::kFullName, true}, Finder::kShortName, "ab", " 大 ", "大ab"},
        {"another box copies nothing", {Finder::kShortName, Finder::kFullName, true}, Finder::kFullName, "c", "大", "大c"},
        {"no copy set", {}, Finder::kShortName, "ab", "大", "大"},
        {"a digits-only box refuses a letter, and nothing is copied", {Finder::kCode, Finder::kFullName, false}, Finder::kCode, "a", "大", "大"},
        {"a digit the digits-only box takes is copied", {Finder::kCode, Finder::kFullName, false}, Finder::kCode, "7", "大", "大7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Finder find(c.copy);
        find.show();
        find.activateWindow();
        // The window must be active before keyClicks can reach the focused box.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&find));
        find.Text1[Finder::kFullName]->setText(QString::fromUtf8(c.before));
        find.Text1[c.box]->setFocus();
        QTest::keyClicks(find.Text1[c.box], QString::fromUtf8(c.typed));
        EXPECT_EQ(find.Text1[Finder::kFullName]->text(), QString::fromUtf8(c.after));
    }
}

TEST(FindWindowTyping, ACommittedInputMethodTextIsCopiedWithoutItsUnprintables)
{
    Finder find({Finder::kShortName, Finder::kFullName, false});
    find.Text1[Finder::kFullName]->setText(QStringLiteral("大"));
    // A commit string sent as an event, with no keys pressed: the tab is dropped, so "大" becomes
    // "大同電".
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("同\t電"));
    QCoreApplication::sendEvent(find.Text1[Finder::kShortName], &commit);
    EXPECT_EQ(find.Text1[Finder::kFullName]->text(), QStringLiteral("大同電"));
}

TEST(FindWindowTyping, AConditionHandedOverIsHeldShownInTheHiddenBoxAndOnTheStatusLine)
{
    testsupport::RecordingSink sink;
    // The box is never shown; it only carries the condition's text.
    QLineEdit box;
    FindCondition held;
    const FindCondition given = BuildFindCondition({{QStringLiteral("RV121"), QStringLiteral("大")}});
    HoldFindCondition(held, &box, given, QStringLiteral("顯示查詢條件"));
    EXPECT_EQ(held.sql, given.sql);
    EXPECT_EQ(held.params, given.params);
    EXPECT_EQ(box.text(), given.text);
    // The sink records the label given for the first status panel and, separately, the status
    // line, which shows the prefix followed by the condition's text.
    EXPECT_EQ(sink.panels[0], QStringList{QStringLiteral("顯示查詢條件")});
    EXPECT_EQ(sink.status, QStringLiteral("查詢條件: ") + given.text);
}

}  // namespace
