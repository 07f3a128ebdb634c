// The detail grids by keyboard alone: Tab reaches a grid on its page, a key on a cell opens the
// floating editor there, the arrows move between cells, and Tab and Shift+Tab leave the grid.
// (Ctrl+Tab stays the inner windows' switch, as in any multi-window program.)
#include "replay/ReplayTest.h"

namespace {

class GridKeys : public KeysReplay {
protected:
    // Presses `key` until the focus is in `name` (at most `most` times); the last reading.
    State pressUntil(const QString& name, const char* key, int most = 60)
    {
        State s = state();
        for (int i = 0; i < most && !s.FocusIn(name); ++i) {
            const QString before = s.focus;
            Key(key);
            s = waitFor([&](const State& st) { return st.focus != before || st.modal != "-"; }, 3000);
            if (s.modal != "-")
                break;
        }
        return s;
    }
};

}  // namespace

// A contact, a delivery address and a vendor contact added without the mouse: the grid's page
// chosen on the tab strip, Tab into the grid, the editor opened by a typed character, by F2 or
// by Enter, Enter to the next column, Tab out and Shift+Tab back, Down to the next row, and the
// rows stored by Alt+S.
TEST_F(GridKeys, DetailRowsAreAddedWithoutTheMouse)
{
    struct Case {
        int place;             // in 資料管理(&D)
        const char* window;
        const char* change;    // 修改
        const char* tabs;      // the tab strip
        int page;              // the grid's page: Right presses from the first tab
        const char* grid;
        const char* editor;
        const char* open;      // the key that opens the editor ("" = the first letter typed)
        const char* check;     // the stored rows, first two columns
    };
    const Case cases[] = {
        {0, "CustomFrom", "alt+m", "TabStrip2", 1, "ManGrid", "ManGridTxt", "",
         "Select RV12A1, 稱謂 From RV12A Where RV12A0 = '00001' Order By 序號"},
        {0, "CustomFrom", "alt+m", "TabStrip2", 2, "DeliveGrid", "EditGridTXT", "F2",
         "Select 送貨名稱, RV12B2 From RV12B Where RV12B0 = '00001' Order By 序號"},
        {1, "FactorFrm", "alt+m", "TabStrip1", 2, "ManGrid", "ManGridTxt", "Return",
         "Select 聯絡人, 部門 From 廠商聯絡人 Where 廠商編號 = 'A-0001' Order By 總序"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.window) + " " + c.grid);
        openFromDataMenu(c.place, c.window);
        Key(c.change);
        State s = waitFor([](const State& s) { return !s.widgets.count(kBrowsingButton) && s.focus.startsWith("QLineEdit"); });
        s = pressUntil(c.tabs, "Tab");
        ASSERT_TRUE(s.FocusIn(c.tabs)) << STATE_MSG(s);
        for (int i = 0; i < c.page; ++i)
            Key("Right");
        s = waitFor([&](const State& s) { return s.widgets.count(c.grid); });
        s = pressUntil(c.grid, "Tab");
        ASSERT_TRUE(s.FocusIn(c.grid)) << STATE_MSG(s);

        // The first row: its name, Enter, the next column.
        if (*c.open) {
            Key(c.open);
            s = waitFocus(c.editor);
            ASSERT_TRUE(s.FocusIn(c.editor)) << STATE_MSG(s);
        }
        Type("Wang");
        s = waitFor([&](const State& s) { return s.FocusIn(c.editor) && s.focusText == "Wang"; });
        ASSERT_EQ(s.focusText, "Wang") << STATE_MSG(s);
        Key("Return");
        s = waitFor([&](const State& s) { return s.FocusIn(c.editor) && s.focusText.isEmpty(); });
        Type("Mr");
        s = waitFor([&](const State& s) { return s.focusText == "Mr"; });
        ASSERT_EQ(s.focusText, "Mr") << STATE_MSG(s);

        // Tab leaves the grid from its editor, Shift+Tab comes back to the grid, and from the
        // grid Tab leaves for the same control.
        Key("Tab");
        s = waitFor([&](const State& s) { return !s.FocusIn(c.grid) && !s.FocusIn(c.editor); });
        EXPECT_FALSE(s.FocusIn(c.grid) || s.FocusIn(c.editor)) << STATE_MSG(s);
        EXPECT_TRUE(s.FocusIn(c.window)) << STATE_MSG(s);
        const QString after = s.focus;
        Key("shift+Tab");
        s = waitFocus(c.grid);
        EXPECT_TRUE(s.FocusIn(c.grid) && !s.FocusIn(c.editor)) << STATE_MSG(s);
        Key("Tab");
        s = waitFor([&](const State& s) { return !s.FocusIn(c.grid); });
        EXPECT_EQ(s.focus, after) << STATE_MSG(s);
        Key("shift+Tab");
        s = waitFocus(c.grid);
        ASSERT_TRUE(s.FocusIn(c.grid)) << STATE_MSG(s);

        // The second row: Down from the first row's cell, then a letter typed on the cell.
        Keys({"Left", "Down"});
        Type("Lee");
        s = waitFor([&](const State& s) { return s.FocusIn(c.editor) && s.focusText == "Lee"; });
        ASSERT_EQ(s.focusText, "Lee") << STATE_MSG(s);

        Key("alt+s");
        s = waitFor([](const State& s) { return s.modal != "-" || s.widgets.count(kBrowsingButton); });
        EXPECT_EQ(s.modal, "-") << STATE_MSG(s);
        EXPECT_EQ(rows(K(c.check)), (QStringList{"Wang|Mr", "Lee|"})) << STATE_MSG(s);
        Key("alt+x");
        s = waitFor([](const State& s) { return s.active == "-" && s.modal == "-"; });
        ASSERT_EQ(s.active, "-") << STATE_MSG(s);
    }
}

// Browsing, a key on a grid opens no editor and stores nothing; Tab still leaves the grid.
TEST_F(GridKeys, BrowsingAGridTakesNoTyping)
{
    gConn.Execute(K("Insert Into RV12A (RV12A0, RV12A1) Values ('00001', 'Wang')"));
    openFromDataMenu(0, "CustomFrom");
    State s = pressUntil("TabStrip2", "Tab");
    ASSERT_TRUE(s.FocusIn("TabStrip2")) << STATE_MSG(s);
    Key("Right");
    s = pressUntil("ManGrid", "Tab");
    ASSERT_TRUE(s.FocusIn("ManGrid")) << STATE_MSG(s);
    Keys({"Return", "F2"});
    Type("x");
    Key("Tab");
    s = waitFor([](const State& s) { return !s.FocusIn("ManGrid"); });
    EXPECT_FALSE(s.FocusIn("ManGrid") || s.FocusIn("ManGridTxt")) << STATE_MSG(s);
    EXPECT_EQ(s.modal, "-") << STATE_MSG(s);
    EXPECT_EQ(rows(K("Select RV12A1 From RV12A Where RV12A0 = '00001'")), QStringList{"Wang"});
}
