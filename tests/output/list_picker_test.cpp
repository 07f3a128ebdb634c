// The list picker: moves, reorders, the action button's state and the search box.
#include "output/ListPicker.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QWidget>

namespace {

struct Picker {
    QWidget window;
    QPushButton* action = new QPushButton(&window);
    ListPicker picker;
    explicit Picker(const QStringList& items, bool rightAllEnables = false)
        : picker(&window, action, rightAllEnables)
    {
        picker.lstAll->addItems(items);
    }
    static QString Current(const PickerList* list) { return list->currentRow() >= 0 ? list->text(list->currentRow()) : QString(); }
    QStringList All() const { return picker.lstAll->texts(); }
    QString CurrentAll() const { return Current(picker.lstAll); }
    QString CurrentSelected() const { return Current(picker.lstSelected); }
};

}  // namespace

TEST(ListPicker, MovingRightSelectsTheNextCandidateAndEnablesTheAction)
{
    Picker p({"甲", "乙", "丙"});
    p.action->setEnabled(false);
    p.picker.lstAll->setCurrentRow(1);
    p.picker.cmdRightOne_Click();
    EXPECT_EQ(p.All(), QStringList({"甲", "丙"}));
    EXPECT_EQ(p.CurrentAll(), "丙");
    EXPECT_EQ(p.CurrentSelected(), "乙");
    EXPECT_TRUE(p.action->isEnabled());

    p.picker.cmdRightOne_Click();  // the last one: the new last one is selected
    EXPECT_EQ(p.CurrentAll(), "甲");
    p.picker.cmdRightOne_Click();  // the only one: the list empties, the action stays enabled
    EXPECT_TRUE(p.All().isEmpty());
    EXPECT_TRUE(p.action->isEnabled());
    EXPECT_EQ(p.picker.Selected(), QStringList({"乙", "丙", "甲"}));

    p.picker.cmdRightOne_Click();  // nothing left to move: the action is disabled
    EXPECT_FALSE(p.action->isEnabled());
}

TEST(ListPicker, MovingLeftAndAllTheWay)
{
    Picker p({"A", "B", "C"});
    p.picker.cmdRightAll_Click();
    EXPECT_TRUE(p.All().isEmpty());
    EXPECT_EQ(p.CurrentSelected(), "A");

    p.picker.lstSelected->setCurrentRow(2);
    p.picker.cmdLeftOne_Click();
    EXPECT_EQ(p.All(), QStringList({"C"}));
    EXPECT_EQ(p.CurrentAll(), "C");
    EXPECT_EQ(p.CurrentSelected(), "B");
    EXPECT_TRUE(p.action->isEnabled());

    p.picker.cmdLeftAll_Click();
    EXPECT_EQ(p.All(), QStringList({"C", "A", "B"}));
    EXPECT_EQ(p.CurrentAll(), "B");
    EXPECT_FALSE(p.action->isEnabled());

    // The last chosen item moved back disables the action.
    p.picker.lstAll->setCurrentRow(0);
    p.picker.cmdRightOne_Click();
    p.picker.cmdLeftOne_Click();
    EXPECT_FALSE(p.action->isEnabled());
}

TEST(ListPicker, RightAllEnablesTheActionOnlyWhereTheWindowSaysSo)
{
    for (bool enables : {false, true}) {
        Picker p({"A"}, enables);
        p.action->setEnabled(false);
        p.picker.cmdRightAll_Click();
        EXPECT_EQ(p.action->isEnabled(), enables);
    }
}

TEST(ListPicker, UpAndDownWalkTheItemAndStopAtTheEnds)
{
    Picker p({"1", "2", "3"});
    p.picker.cmdRightAll_Click();
    p.picker.lstSelected->setCurrentRow(2);
    p.picker.cmdUp_Click();
    p.picker.cmdUp_Click();
    p.picker.cmdUp_Click();
    EXPECT_EQ(p.picker.Selected(), QStringList({"3", "1", "2"}));
    EXPECT_EQ(p.CurrentSelected(), "3");
    p.picker.cmdDown_Click();
    p.picker.cmdDown_Click();
    p.picker.cmdDown_Click();
    EXPECT_EQ(p.picker.Selected(), QStringList({"1", "2", "3"}));
    EXPECT_EQ(p.picker.lstSelected->currentRow(), 2);
}

TEST(ListPicker, SearchBoxSelectsByPatternAndMovesOnEnter)
{
    Picker p({"AB", "Ab", "B"});
    p.picker.Text1->setFocus();
    QTest::keyClicks(p.picker.Text1, "A");
    EXPECT_EQ(p.CurrentAll(), "AB");
    QTest::keyClicks(p.picker.Text1, "b");  // letter case counts
    EXPECT_EQ(p.CurrentAll(), "Ab");
    EXPECT_EQ(p.picker.Text1->text(), "Ab");
    QTest::keyClick(p.picker.Text1, Qt::Key_Backspace);  // no match: the selection stays
    EXPECT_EQ(p.CurrentAll(), "Ab");
    QTest::keyClicks(p.picker.Text1, "?");
    EXPECT_EQ(p.CurrentAll(), "AB");
    QTest::keyClicks(p.picker.Text1, "[");  // a malformed pattern matches nothing
    EXPECT_EQ(p.CurrentAll(), "AB");

    QTest::keyClick(p.picker.Text1, Qt::Key_Return);
    EXPECT_EQ(p.picker.Selected(), QStringList({"AB"}));
    EXPECT_EQ(p.picker.Text1->text(), "A?[");
}

TEST(ListPicker, AReloadedCandidateCanBeChosenTwice)
{
    Picker p({"A"});
    p.picker.lstAll->setCurrentRow(0);
    p.picker.cmdRightOne_Click();
    p.picker.lstAll->addItem("A");
    p.picker.lstAll->setCurrentRow(0);
    p.picker.cmdRightOne_Click();
    EXPECT_EQ(p.picker.Selected(), QStringList({"A", "A"}));
}

// The lists answer keys and clicks as list boxes do: Home, End and the arrows walk the entries,
// a double-click moves one across, Tab leaves the list, and an entry is one line high.
TEST(ListPicker, TheListsTakeKeysAndClicksAsListBoxesDo)
{
    Picker p({"甲", "乙", "丙", "丁"});
    auto* next = new QPushButton(&p.window);
    p.window.resize(600, 400);
    p.picker.lstAll->setGeometry(0, 0, 200, 300);
    next->setGeometry(250, 0, 50, 20);
    p.window.show();
    p.window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&p.window));
    PickerList* all = p.picker.lstAll;
    all->setFocus();
    const struct {
        Qt::Key key;
        const char* current;
    } walk[] = {{Qt::Key_End, "丁"}, {Qt::Key_Home, "甲"}, {Qt::Key_Down, "乙"}, {Qt::Key_Down, "丙"}, {Qt::Key_Up, "乙"}};
    for (const auto& step : walk) {
        QTest::keyClick(all, step.key);
        EXPECT_EQ(p.CurrentAll(), QString::fromUtf8(step.current)) << step.current;
        EXPECT_TRUE(all->hasSelection()) << step.current;
    }
    const int line = all->fontMetrics().height();
    const QRect row = all->visualRect(all->model()->index(2, 0));
    EXPECT_GE(row.height(), line);
    EXPECT_LT(row.height(), 2 * line);
    QTest::mouseClick(all->viewport(), Qt::LeftButton, {}, row.center());  // a double-click's first press
    QTest::mouseDClick(all->viewport(), Qt::LeftButton, {}, row.center());
    EXPECT_EQ(p.picker.Selected(), QStringList({"丙"}));
    EXPECT_EQ(p.All(), QStringList({"甲", "乙", "丁"}));
    QTest::keyClick(all, Qt::Key_Tab);
    EXPECT_FALSE(all->hasFocus());
}

TEST(ListPicker, MovingFiveThousandAcrossAndBackIsQuick)
{
    QStringList items;
    for (int i = 0; i < 5000; ++i)
        items << QStringLiteral("廠商%1").arg(i, 5, 10, QLatin1Char('0'));
    Picker p(items);
    p.window.resize(600, 400);
    p.window.show();
    QCoreApplication::processEvents();

    QElapsedTimer timer;
    timer.start();
    p.picker.cmdRightAll_Click();
    QCoreApplication::processEvents();  // the lists repaint
    const qint64 right = timer.restart();
    EXPECT_EQ(p.picker.Selected(), items);
    EXPECT_EQ(p.CurrentSelected(), items.first());
    timer.restart();
    p.picker.cmdLeftAll_Click();
    QCoreApplication::processEvents();
    const qint64 left = timer.elapsed();

    EXPECT_EQ(p.All(), items);  // back in their order
    EXPECT_EQ(p.CurrentAll(), items.last());
    EXPECT_EQ(p.picker.lstSelected->count(), 0);
    // About 10 ms each on a quiet machine; a move that goes item by item takes seconds.
    EXPECT_LT(right, 1000);
    EXPECT_LT(left, 1000);
}

// The texts of a long list are held in blocks: every edit, wherever it falls (a block's first or
// last entry, a block split in two, a block emptied), leaves the same texts in the same order as
// the plain list it stands for.
TEST(TextBlocks, EditsAnywhereKeepTheOrderOfAPlainList)
{
    constexpr qsizetype B = TextBlocks::kBlock;
    const auto numbered = [](qsizetype from, qsizetype n) {
        QStringList texts;
        for (qsizetype i = 0; i < n; ++i)
            texts << QStringLiteral("客戶%1").arg(from + i);
        return texts;
    };
    enum Op { kInsert, kRemove, kAppend };
    struct Step {
        Op op;
        qsizetype at;  // the row, or how many texts an append adds
        qsizetype times = 1;
    };
    const struct Case {
        const char* name;
        qsizetype start;  // entries at first
        std::vector<Step> steps;
    } cases[] = {
        {"the first entry out, again and again", 3 * B, {{kRemove, 0, 3}}},
        {"a block's last and next block's first", 3 * B, {{kRemove, B - 1, 2}, {kRemove, 2 * B - 3}}},
        {"a whole block emptied", 2 * B + 5, {{kRemove, B, B}, {kRemove, B}}},
        {"inserts split a block", 2 * B, {{kInsert, 3, B + 2}, {kInsert, B + 1}, {kRemove, 2, 5}}},
        {"an insert at the very end", B, {{kInsert, B}, {kInsert, 0}, {kInsert, B + 2}}},
        {"appends fill the last block first", B - 2, {{kAppend, 5}, {kAppend, 3 * B}, {kRemove, B - 2, 2}}},
        {"an empty list filled and emptied", 0, {{kInsert, 0}, {kAppend, 2}, {kRemove, 1}, {kRemove, 0, 2}}},
    };
    for (const Case& c : cases) {
        TextBlocks blocks;
        blocks.append(numbered(0, c.start));
        QStringList plain = numbered(0, c.start);
        qsizetype added = 100000;
        for (const auto& [op, at, times] : c.steps) {
            for (qsizetype k = 0; k < times; ++k) {
                switch (op) {
                case kInsert: {
                    const QString text = QStringLiteral("新%1").arg(added++);
                    blocks.insert(at, text);
                    plain.insert(at, text);
                    break;
                }
                case kRemove:
                    blocks.removeAt(at);
                    plain.removeAt(at);
                    break;
                case kAppend:
                    blocks.append(numbered(added, at));
                    plain += numbered(added, at);
                    added += at;
                    break;
                }
                ASSERT_EQ(blocks.size(), plain.size()) << c.name;
            }
        }
        EXPECT_EQ(blocks.toList(), plain) << c.name;
        for (qsizetype i = 0; i < plain.size(); ++i)
            ASSERT_EQ(blocks.at(i), plain.at(i)) << c.name << " at " << i;
    }
}

// In a list longer than a few blocks, ">" and "<" and the reorder buttons at the edges of a block
// move the right entry and leave the right one current.
TEST(ListPicker, MovesInALongListKeepTheirPlaceAcrossBlocks)
{
    constexpr int B = int(TextBlocks::kBlock);
    QStringList items;
    for (int i = 0; i < 3 * B; ++i)
        items << QStringLiteral("客戶%1").arg(i);
    Picker p(items);
    QStringList all = items;
    QStringList chosen;
    for (const int row : {B - 1, B - 1, 0, 2 * B, 3 * B - 5}) {
        p.picker.lstAll->setCurrentRow(row);
        p.picker.cmdRightOne_Click();
        chosen << all.takeAt(row);
        EXPECT_EQ(p.CurrentAll(), all.at(std::min(row, int(all.size()) - 1))) << row;
        EXPECT_EQ(p.CurrentSelected(), chosen.last()) << row;
    }
    EXPECT_EQ(p.All(), all);
    EXPECT_EQ(p.picker.Selected(), chosen);
    p.picker.lstSelected->setCurrentRow(1);
    p.picker.cmdDown_Click();
    chosen.swapItemsAt(1, 2);
    EXPECT_EQ(p.picker.Selected(), chosen);
    EXPECT_EQ(p.CurrentSelected(), chosen.at(2));
    p.picker.cmdLeftOne_Click();  // back after the last candidate
    all << chosen.takeAt(2);
    EXPECT_EQ(p.All(), all);
    EXPECT_EQ(p.CurrentAll(), all.last());
    EXPECT_EQ(p.picker.Selected(), chosen);
}
