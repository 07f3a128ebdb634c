// Keyboard finish: Shift+Tab out of an open pick list, the report preview's keys, and the
// message bar's hints, which belong to the window that wrote them.
#include "replay/ReplayTest.h"

namespace {

class FinishKeys : public KeysReplay {
protected:
    void giveUpAndClose(const char* window)
    {
        Key(QString(window) == "CustomFrom" ? "alt+x" : "alt+c");  // 放棄
        State s = waitFor([](const State& s) { return s.modal != "-" || s.widgets.count(kBrowsingButton); });
        if (s.modal != "-")
            Key("alt+y");
        waitNoModal();
        Key("alt+x");
        s = waitFor([](const State& s) { return s.active == "-" && s.modal == "-"; });
        ASSERT_EQ(s.active, "-") << STATE_MSG(s);
    }
};

}  // namespace

// Shift+Tab out of a pick list laid over a box goes to the control before that box, whether
// the list is only shown or dropped down: Tab from there comes back to the box and its list.
TEST_F(FinishKeys, ShiftTabLeavesAnOpenPickListForTheControlBeforeItsBox)
{
    struct Pick {
        const char* box;
        const char* list;
        const char* before;  // the control before the box ("" = not named here)
    };
    struct WindowPicks {
        int place;
        const char* window;
        const char* change;
        std::vector<Pick> picks;
    };
    const WindowPicks windows[] = {
        {0, "CustomFrom", "alt+m", {{"Text1_21", "Combo2", ""}, {"Text1_13", "Combo2", ""}, {"Text1_10", "DataCombo1_1", ""}}},
        {1, "FactorFrm", "alt+m", {{"Text1_16", "Combo2", ""}, {"Text1_20", "Combo3", ""}}},
        {2, "PersonnelFrm", "alt+g", {{"Text1_3", "Combo1_0", ""}}},
        {3, "OtherFrm", "alt+m", {{"Text1_5", "Combo1_0", ""}}},
        {4, "DBtable_fm", "alt+n", {{"Fields_Text_6", "Combo2", "Fields_Text_5"}}},
    };
    for (const WindowPicks& w : windows) {
        SCOPED_TRACE(w.window);
        openFromDataMenu(w.place, w.window);
        Key(w.change);
        State s = waitFor([&](const State& s) { return s.focus.startsWith("QLineEdit") || s.focus.startsWith("QComboBox"); });
        for (const Pick& c : w.picks) {
            for (const bool dropped : {false, true}) {
                SCOPED_TRACE(std::string(c.box) + (dropped ? " dropped down" : " shown"));
                click(c.box);
                s = waitFocus(c.list);
                ASSERT_TRUE(s.FocusIn(c.list)) << STATE_MSG(s);
                if (dropped) {
                    Key("alt+Down");
                    s = waitPopup("QComboBoxPrivateContainer");
                    ASSERT_TRUE(s.popup.startsWith("QComboBoxPrivateContainer")) << STATE_MSG(s);
                }
                // The focus is on the box, or on the list laid over it.
                const QRect box = s.widgets.at(c.box);
                const auto atBox = [&](const State& s) { return s.FocusIn(c.box) || box.contains(s.focusRect.center()); };
                Key("shift+Tab");
                s = waitFor([&](const State& s) { return s.popup == "-" && !atBox(s); });
                EXPECT_FALSE(atBox(s)) << STATE_MSG(s);
                EXPECT_TRUE(s.FocusIn(w.window)) << STATE_MSG(s);
                if (*c.before)
                    EXPECT_TRUE(s.FocusIn(c.before)) << STATE_MSG(s);
                Key("Tab");
                s = waitFor([&](const State& s) { return atBox(s) || s.FocusIn(c.list); });
                EXPECT_TRUE(atBox(s) || s.FocusIn(c.list)) << STATE_MSG(s);
            }
        }
        giveUpAndClose(w.window);
    }
}

// The report preview closes by Escape, and its buttons take Alt with their letters:
// 匯出(&E) asks for the file, 關閉(&C) closes it.
TEST_F(FinishKeys, TheReportPreviewTakesEscapeAndItsAccessKeys)
{
    Key("alt+t");
    waitPopup("QMenu");
    Keys({"Left", "Return"});
    State s = waitActive("CustomPrintMsgFrm");
    ASSERT_TRUE(s.active.endsWith(":CustomPrintMsgFrm")) << STATE_MSG(s);
    const auto preview = [&] {
        Key("alt+y");  // 確定, with 列印 chosen as the output: the preview
        return waitFor([](const State& s) { return s.lines.contains("activewindow report::ReportWindow:?"); });
    };
    s = preview();
    ASSERT_TRUE(s.lines.contains("activewindow report::ReportWindow:?")) << STATE_MSG(s);
    Key("Escape");
    s = waitFor([](const State& s) { return !s.lines.contains("activewindow report::ReportWindow:?"); });
    EXPECT_FALSE(s.lines.contains("activewindow report::ReportWindow:?")) << STATE_MSG(s);

    s = preview();
    ASSERT_TRUE(s.lines.contains("activewindow report::ReportWindow:?")) << STATE_MSG(s);
    Key("alt+e");
    s = waitModal("QFileDialog");
    EXPECT_TRUE(s.modal.contains("QFileDialog")) << STATE_MSG(s);
    Key("Escape");
    s = waitFor([](const State& s) { return s.modal == "-" && s.lines.contains("activewindow report::ReportWindow:?"); });
    ASSERT_TRUE(s.lines.contains("activewindow report::ReportWindow:?")) << STATE_MSG(s);
    Key("alt+c");
    s = waitFor([](const State& s) { return !s.lines.contains("activewindow report::ReportWindow:?"); });
    EXPECT_FALSE(s.lines.contains("activewindow report::ReportWindow:?")) << STATE_MSG(s);
}

// A hint a window wrote on the main window's message bar goes when another window comes to the
// front (the employee 性別 hint under the department window) and when the window closes (the
// customer sort hint).
TEST_F(FinishKeys, AWindowsHintGoesWhenItLosesTheFrontOrCloses)
{
    openFromDataMenu(2, "PersonnelFrm");
    Key("alt+g");
    waitFor([](const State& s) { return s.focus.startsWith("QLineEdit") || s.focus.startsWith("QComboBox"); });
    click("Text1_3");
    State s = waitFocus("Combo1_0");
    s = waitFor([](const State& s) { return !s.message.isEmpty(); });
    ASSERT_FALSE(s.message.isEmpty()) << STATE_MSG(s);
    openFromMenuBar(6, "Dipartmant1FRM");
    s = waitFor([](const State& s) { return s.message.isEmpty(); });
    EXPECT_EQ(s.message, "") << STATE_MSG(s);
    // Back to the employee window by 視窗's list, and out of it.
    Key("alt+x");
    s = waitActive("PersonnelFrm");
    giveUpAndClose("PersonnelFrm");

    openFromDataMenu(0, "CustomFrom");
    click("Combo1");
    s = waitFor([](const State& s) { return s.message == K("選擇排序的欄位"); });
    ASSERT_EQ(s.message, K("選擇排序的欄位")) << STATE_MSG(s);
    replay::MoveMouseAway();
    Key("Escape");
    Key("alt+x");
    s = waitFor([](const State& s) { return s.active == "-" && s.modal == "-"; });
    ASSERT_EQ(s.active, "-") << STATE_MSG(s);
    s = waitFor([](const State& s) { return s.message.isEmpty(); });
    EXPECT_EQ(s.message, "") << STATE_MSG(s);
}
