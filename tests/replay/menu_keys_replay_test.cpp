// The main menu while a record window is open behind it: once a menu is open or the menu bar
// is in use, every key is the menu's, Alt and a letter included; no button of the window
// behind it is pressed, and nothing stored changes.
#include "replay/ReplayTest.h"

namespace {

class MenuKeys : public KeysReplay {
protected:
    // Every table a record window writes, row by row.
    static QStringList stored()
    {
        QStringList out;
        for (const char* table : {"RV1", "RV11", "廠商聯絡人", "RV12", "RV12A", "RV12B", "RV17", "RV17A", "RV18A", "會員管理"})
            out << K(table) + QStringLiteral(": ") + rows(K("Select * From ") + K(table)).join(QStringLiteral(" / "));
        return out;
    }
    // A record window browses while its browsing button shows: 修改 (the member window's 刪除),
    // in the code tables 新增.
    void walk(const char* open, bool editingToo);
    static bool Browsing(const State& s)
    {
        return s.widgets.count(kBrowsingButton) > 0 ||
               ((s.active.endsWith(":DevrItemFrm") || s.active.endsWith(":Dipartmant1FRM")) && s.widgets.count("Command1_1"));
    }
};

}  // namespace

// For each record window (browsing, and editing where `editingToo`): the menu opened by `open`
// (Alt+W: 視窗(&W) dropped down; Alt alone: the menu bar in use), then Alt and each letter of
// the window's buttons.  A letter of a menu title opens that menu; any other letter leaves the
// menu as it is (Alt+H after it then opens 援助(&H), which shows the keys were the menu's).
// No button behind the menu is pressed: no question, no change of mode, nothing stored changes.
void MenuKeys::walk(const char* open, bool editingToo)
{
    gConn.Execute(K("Insert Into RV12A (RV12A0, RV12A1) Values ('00001', '王小明')"));
    gConn.Execute(K("Insert Into 會員管理 (會員編號, 類別, 中文姓名) Values ('M001', '一般', '甲')"));
    const QStringList before = stored();

    struct Case {
        int place;              // in 資料管理(&D)
        const char* window;
        const char* browsing;   // the letters of the buttons shown while browsing
        const char* change;     // the key that starts editing
        const char* editing;    // the letters of the buttons shown while editing
        const char* cancel;     // 放棄
    };
    const Case cases[] = {
        {0, "CustomFrom", "fnmcdpx", "alt+m", "sx", "alt+x"},
        {1, "FactorFrm", "fnmdx", "alt+m", "sc", "alt+c"},
        {2, "PersonnelFrm", "ngdx", "alt+g", "sc", "alt+c"},
        {3, "OtherFrm", "fnmdx", "alt+m", "sc", "alt+c"},
        {4, "DBtable_fm", "nedfpcx", "alt+e", "sc", "alt+c"},
        {5, "DevrItemFrm", "ndx", "alt+n", "sx", "alt+x"},
        {6, "Dipartmant1FRM", "ncdx", "alt+c", "sc", "alt+c"},
    };
    const QString titles = QStringLiteral("fdtwh");  // 檔案 資料管理 工具 視窗 援助
    const bool dropDown = QLatin1String(open) == QLatin1String("alt+w");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window);
        openFromDataMenu(c.place, c.window);
        for (const bool editing : {false, true}) {
            if (editing && !editingToo)
                break;
            if (editing) {
                Key(c.change);
                const State s = waitFor([](const State& s) { return !Browsing(s) && s.modal == "-"; });
                ASSERT_FALSE(Browsing(s)) << STATE_MSG(s);
            }
            for (const QChar letter : QString::fromLatin1(editing ? c.editing : c.browsing)) {
                SCOPED_TRACE(std::string(open) + " then alt+" + letter.toLatin1() + (editing ? " editing" : " browsing"));
                Key(QString::fromLatin1(open));
                if (dropDown)
                    ASSERT_EQ(waitPopup("QMenu").popupTitle, K("視窗(&W)"));
                Key(QStringLiteral("alt+") + letter);
                const QString menu = titles.contains(letter) ? QStringLiteral("(&%1)").arg(letter.toUpper())
                                                             : QStringLiteral("(&H)");
                if (!titles.contains(letter))
                    Key("alt+h");
                State s = waitFor([&](const State& s) { return s.modal != "-" || s.popupTitle.endsWith(menu); });
                EXPECT_EQ(s.modal, "-") << STATE_MSG(s);
                EXPECT_TRUE(s.popupTitle.endsWith(menu)) << STATE_MSG(s);
                // Out of the menu: no question is answered on the way, and the focus is back in
                // the window.
                while (s.modal != "-" && s.modal.startsWith("QMessageBox")) {
                    Key("alt+n");
                    s = waitNoModal();
                }
                for (int i = 0; i < 4 && (s.popup != "-" || s.focus.startsWith("QMenuBar")); ++i) {
                    Key("Escape");
                    const QString focus = s.focus, popup = s.popup;
                    s = waitFor([&](const State& s) { return s.focus != focus || s.popup != popup; }, 3000);
                }
                s = waitFor([&](const State& s) { return s.popup == "-" && s.modal == "-" && s.FocusIn(c.window); });
                ASSERT_TRUE(s.FocusIn(c.window)) << STATE_MSG(s);
                ASSERT_TRUE(s.active.endsWith(K(":") + c.window)) << STATE_MSG(s);
                ASSERT_EQ(Browsing(s), !editing) << STATE_MSG(s);
                ASSERT_EQ(stored().join('\n').toStdString(), before.join('\n').toStdString());
            }
        }
        State s = state();
        if (!Browsing(s)) {
            Key(c.cancel);
            s = waitFor([](const State& s) { return Browsing(s) || s.modal != "-"; });
            if (s.modal != "-")  // asked whether to give up the edit
                Key("alt+y");
            s = waitFor([](const State& s) { return Browsing(s) && s.modal == "-"; });
            ASSERT_TRUE(Browsing(s)) << STATE_MSG(s);
        }
        Key("alt+x");
        s = waitFor([](const State& s) { return s.active == "-" && s.modal == "-"; });
        ASSERT_EQ(s.active, "-") << STATE_MSG(s);
    }
    EXPECT_EQ(stored().join('\n').toStdString(), before.join('\n').toStdString());
}

TEST_F(MenuKeys, ALetterForAnOpenMenuPressesNoButtonBehindIt)
{
    walk("alt+w", true);
}

TEST_F(MenuKeys, ALetterWhileTheMenuBarIsInUsePressesNoButton)
{
    walk("alt", false);
}

// The way to the member window from the menus, walked with the customer window in front and
// 視窗 open: Alt+D moves to 資料管理 and its fifth item opens the members; no customer is lost.
TEST_F(MenuKeys, TheWayToTheMembersFromAnOpenMenuOpensThem)
{
    gConn.Execute(K("Insert Into RV12A (RV12A0, RV12A1) Values ('00001', '王小明')"));
    const QStringList before = stored();
    for (const char* window : {"CustomFrom", "FactorFrm"}) {
        SCOPED_TRACE(window);
        openFromDataMenu(QLatin1String(window) == QLatin1String("CustomFrom") ? 0 : 1, K(window));
        Key("alt+w");
        waitPopup("QMenu");
        Key("alt+d");
        State s = waitFor([](const State& s) { return s.modal != "-" || s.popupTitle == K("資料管理(&D)"); });
        EXPECT_EQ(s.popupTitle, K("資料管理(&D)")) << STATE_MSG(s);
        Keys({"Down", "Down", "Down", "Down", "Return"});
        s = waitFor([](const State& s) { return s.modal != "-" || s.active.endsWith(":DBtable_fm"); });
        EXPECT_TRUE(s.active.endsWith(":DBtable_fm")) << STATE_MSG(s);
        while (s.modal != "-") {
            Key("alt+n");
            s = waitNoModal();
        }
        EXPECT_EQ(stored().join('\n').toStdString(), before.join('\n').toStdString());
        // Both windows closed again.
        for (int i = 0; i < 2 && s.active != "-"; ++i) {
            Key("alt+x");
            s = waitFor([&](const State& st) { return st.modal == "-" && st.active != s.active; });
        }
        ASSERT_EQ(s.active, "-") << STATE_MSG(s);
    }
}
