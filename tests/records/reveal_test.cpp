// A box is never given the focus behind another page: whatever gives it the focus brings its
// tab page forward first, and a refusal that hands it the focus selects its whole text.
#include "records/EntryRules.h"
#include "records/RecordCycle.h"
#include "records/RecordWindow.h"
#include "records/Reveal.h"
#include "support/RefusedSave.h"
#include "support/Utf8.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTest>
#include <array>
#include <functional>
#include <gtest/gtest.h>

namespace {

// A window with a tab strip over two pages: a box on the first page, a box and a memo on the
// second.  The strip shows a page as a record window's does, by its change of tab.
class RevealTest : public ::testing::Test {
public:
    void SetUp() override
    {
        bar = TabBar(&window, QStringLiteral("TabStrip1"), {{"Basic", K("基本")}, {"Other", K("其他")}}, [this](int tab) {
            for (int i = 1; i <= 2; ++i)
                pages[size_t(i)]->setVisible(i == tab + 1);
        });
        bar->setGeometry(0, 0, 300, 24);
        TabPages(&window, bar, QStringLiteral("Picture3"), pages);
        for (int i = 1; i <= 2; ++i)
            pages[size_t(i)]->setGeometry(0, 30, 300, 200);
        front = new QLineEdit(K("甲公司"), pages[1]);
        front->setGeometry(10, 10, 120, 24);
        behind = new QLineEdit(K("00002"), pages[2]);
        behind->setGeometry(10, 10, 120, 24);
        memo = new QPlainTextEdit(K("備註"), pages[2]);
        memo->setGeometry(10, 50, 120, 60);
        window.resize(320, 260);
        window.show();
        QApplication::setActiveWindow(&window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    // The first page in front with the focus in its box, nothing selected.
    void reset()
    {
        bar->setCurrentIndex(0);
        front->setFocus(Qt::OtherFocusReason);
        front->deselect();
        behind->deselect();
        memo->moveCursor(QTextCursor::End);
        QApplication::processEvents();
        ASSERT_TRUE(front->hasFocus());
        ASSERT_FALSE(behind->isVisible());
    }

    QWidget window;
    QTabBar* bar = nullptr;
    std::array<QWidget*, 3> pages{};
    QLineEdit* front = nullptr;
    QLineEdit* behind = nullptr;
    QPlainTextEdit* memo = nullptr;
};

}  // namespace

// Every way of giving a box on a page behind the focus: a mode's first box, a plain focus move
// (the net), a refused box (RevealBox, a leave check's return, a save's refusal with and without
// the guard, a memo).  The page comes forward every time; a refusal selects the whole text.
TEST_F(RevealTest, TheBoxsPageComesForwardAndARefusalSelectsItsText)
{
    LeaveGuard guard;
    struct Case {
        const char* what;
        std::function<QWidget*(RevealTest&)> give;  // gives the focus, returns the box
        bool selected;
    };
    const Case cases[] = {
        {"a mode's first box", [](RevealTest& t) { FocusBox(t.behind); return t.behind; }, false},
        {"any focus move", [](RevealTest& t) { t.behind->setFocus(Qt::OtherFocusReason); return t.behind; }, false},
        {"a refused box", [](RevealTest& t) { RevealBox(t.behind); return t.behind; }, true},
        {"a leave check's return", [&](RevealTest& t) { guard.Return(t.behind); return t.behind; }, true},
        {"a save's refusal with the guard",
         [&](RevealTest& t) {
             testsupport::ScriptedResponder user;
             user.answer(ui::Answer::OK);
             SayRefusal({.text = K("編號重複00002"), .box = t.behind, .guard = &guard});
             return t.behind;
         },
         true},
        {"a save's refusal",
         [](RevealTest& t) {
             testsupport::ScriptedResponder user;
             user.answer(ui::Answer::OK);
             SayRefusal({.text = K("客戶簡稱必須輸入"), .box = t.behind});
             return t.behind;
         },
         true},
        {"a refused memo", [](RevealTest& t) { RevealBox(t.memo); return static_cast<QWidget*>(t.memo); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        reset();
        QWidget* box = c.give(*this);
        QApplication::processEvents();
        EXPECT_EQ(bar->currentIndex(), 1);
        EXPECT_TRUE(box->isVisible());
        EXPECT_EQ(QApplication::focusWidget(), box);
        EXPECT_EQ(testsupport::WholeTextSelected(box), c.selected);
        EXPECT_FALSE(guard.Returning());
    }
    // Typed over a refused number, the number typed replaces it.
    reset();
    RevealBox(behind);
    QTest::keyClicks(behind, "00004");
    EXPECT_EQ(behind->text(), "00004");
}

// A box already in front stays where it is, and its page's strip is not touched.
TEST_F(RevealTest, ABoxInFrontChangesNoPage)
{
    reset();
    int changes = 0;
    QObject::connect(bar, &QTabBar::currentChanged, [&] { ++changes; });
    RevealBox(front);
    FocusBox(front);
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(QApplication::focusWidget(), front);
    EXPECT_TRUE(BringForward(front));
}
