// Nothing typed lands unseen or added to what it was meant to replace, on the real program: a
// pick list peeked at and closed shows its text selected; a fixed list refuses a text it does
// not hold; a mode change brings its box's page forward; every refusal hands its box the focus
// with the whole text selected, on its page; a code table's box takes a name over its width and
// the save says so.  The file is read after every save.
#include "codetables/CodeTable.h"
#include "replay/ReplayTest.h"

namespace {

class RevealReplay : public KeysReplay {
public:
    // For the steps a case table holds.
    using KeysReplay::click;
    using KeysReplay::waitFocus;

protected:
    // Saves with Alt+S and waits for the window to be back in browse mode (its `browseButton`
    // shown) or for a message.
    State save(const QString& browseButton = kBrowsingButton)
    {
        Key("alt+s");
        return waitFor([&](const State& s) { return s.modal != "-" || s.widgets.count(browseButton); });
    }
    // Answers every message in turn (a leave check and the save may each say theirs), then waits
    // for the focus in `box`, shown on the screen.
    State answerUntilFocus(const QString& box)
    {
        State s = state();
        for (int i = 0; i < 4; ++i) {
            s = waitFor([&](const State& s) { return s.modal != "-" || (s.FocusIn(box) && s.widgets.count(box)); });
            if (s.modal == "-")
                break;
            Key("Return");
            waitFor([&](const State& st) { return st.modal != s.modal; });
        }
        return s;
    }
    // Closes the active record window, giving up an edit left open (放棄 is Alt+X in the
    // customer window, Alt+C in the others; 離開 is Alt+X while browsing).
    void closeWindow()
    {
        for (int i = 0; i < 6; ++i) {
            const State s = state();
            if (s.active == "-" && s.modal == "-")
                return;
            const bool browsing = s.widgets.count(kBrowsingButton) > 0;
            if (s.modal != "-")
                Key("alt+y");
            else if (browsing || s.active.endsWith(":CustomFrom"))
                Key("alt+x");
            else
                Key("alt+c");
            waitFor([&](const State& t) {
                return t.modal != s.modal || t.active != s.active || (t.widgets.count(kBrowsingButton) > 0) != browsing;
            });
        }
    }
    State waitEditing()
    {
        return waitFor([](const State& s) { return s.focus.startsWith("QLineEdit") || s.focus.startsWith("QComboBox"); });
    }
};

}  // namespace

// A pick list peeked at with Alt+Down and closed (Escape, Alt+Up, Enter) shows its whole text
// selected: what is typed replaces it and is stored alone, in every record window's lists.
TEST_F(RevealReplay, APeekedPickListIsTypedOver)
{
    gConn.Execute(K("Update RV12 Set 類別 = 'CatA'"));
    gConn.Execute(K("Update RV18A Set 性別 = 'M'"));
    gConn.Execute(K("Update RV17A Set EmployeePart = 'Full'"));
    gConn.Execute(K("Insert Into 會員管理 (會員編號, 類別, 中文姓名) Values ('M001', '一般', 'Mem')"));
    struct Case {
        const char* what;
        int place;
        const char* window;
        std::function<void(RevealReplay&)> reach;  // from browsing to the list, shown with its text
        const char* list;
        const char* shown;
        const char* close;  // the key that closes the drop-down
        const char* typed;
        const char* check;
        QString browseButton;
    };
    const auto clickOn = [](const char* box) { return [box](RevealReplay& t) { t.click(box); }; };
    const Case cases[] = {
        {"customer category, Escape", 0, "CustomFrom",
         [](RevealReplay& t) {
             Key("alt+m");
             t.waitFocus("Text1_1");
             Keys({"Return", "Return"});
         },
         "Combo2", "CatA", "Escape", "CatB", "Select 類別 From RV12 Where 類別 <> 'CatA'", kBrowsingButton},
        {"customer category, Alt+Up", 0, "CustomFrom", clickOn("Text1_19"), "Combo2", "CatB", "alt+Up", "CatC",
         "Select 類別 From RV12 Where 類別 Not In ('CatA', 'CatB')", kBrowsingButton},
        {"customer category, Enter", 0, "CustomFrom", clickOn("Text1_19"), "Combo2", "CatC", "Return", "CatD",
         "Select 類別 From RV12 Where 類別 Not In ('CatA', 'CatB', 'CatC')", kBrowsingButton},
        {"vendor status", 1, "FactorFrm", clickOn("Text1_16"), "Combo2", "現用廠商", "Escape", "Gone",
         "Select 廠商狀況 From RV11 Where 廠商狀況 <> '現用廠商'", kBrowsingButton},
        {"employee grade", 2, "PersonnelFrm",
         [](RevealReplay& t) {
             t.click("Text1_2");
             t.waitFocus("Text1_2");
             Key("Tab");
         },
         "Combo1_0", "Full", "Escape", "Part", "Select EmployeePart From RV17A Where EmployeePart <> 'Full'",
         ButtonName("Command2", PersonnelFrm::kNew)},
        {"personal contact sex", 3, "OtherFrm",
         [](RevealReplay& t) {
             t.click("Text1_2");
             t.waitFocus("Text1_2");
             Keys({"Return", "Return"});
             t.waitFocus("DateMaskTXT");
             Key("Return");
         },
         "Combo1_0", "M", "Escape", "F", "Select 性別 From RV18A Where 性別 <> 'M'", kBrowsingButton},
        {"member category", 4, "DBtable_fm",
         [](RevealReplay& t) {
             t.click("Fields_Text_2");
             t.waitFocus("Fields_Text_2");
             Type("Zed");
             t.click("Fields_Text_1");
         },
         "Combo2", "一般", "Escape", "VIP", "Select 類別 From 會員管理 Where 中文姓名 = 'Zed'", kBrowsingButton},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        openFromDataMenu(c.place, c.window);
        // Into editing: 修改 (the employee window's key is Alt+G); a new member.
        const QString window = c.window;
        Key(window == "PersonnelFrm" ? "alt+g" : window == "DBtable_fm" ? "alt+n" : "alt+m");
        State s = waitEditing();
        c.reach(*this);
        s = waitFocus(c.list);
        ASSERT_TRUE(s.FocusIn(c.list)) << STATE_MSG(s);
        ASSERT_EQ(s.focusText, K(c.shown)) << STATE_MSG(s);
        Key("alt+Down");
        s = waitPopup("QComboBoxPrivateContainer");
        ASSERT_TRUE(s.popup.startsWith("QComboBoxPrivateContainer")) << STATE_MSG(s);
        Key(c.close);
        s = waitNoPopup();
        ASSERT_TRUE(s.FocusIn(c.list)) << STATE_MSG(s);
        Type(c.typed);
        s = waitFor([&](const State& s) { return s.focusText != K(c.shown); });
        EXPECT_EQ(s.focusText, K(c.typed)) << STATE_MSG(s);
        s = save(c.browseButton);
        EXPECT_EQ(s.modal, "-") << STATE_MSG(s);
        EXPECT_EQ(rows(K(c.check)), QStringList{K(c.typed)}) << STATE_MSG(s);
        closeWindow();
    }
}

// A text the invoice status's list does not hold is refused at the save with a message, the box
// holding it selected; the status typed over it is stored.
TEST_F(RevealReplay, AFixedListRefusesATextItDoesNotHold)
{
    gConn.Execute(K("Update RV12 Set 發票狀況 = 1"));
    openFromDataMenu(0, "CustomFrom");
    Key("alt+m");
    waitFocus("Text1_1");
    click("Text1_18");
    State s = waitFocus("Combo2");
    ASSERT_EQ(s.focusText, K("隨貨附發票")) << STATE_MSG(s);
    Type("Monthly");
    s = save();
    ASSERT_TRUE(s.modal.contains(K("發票狀況"))) << STATE_MSG(s);
    Key("Return");
    // At the box: the box itself or the list laid over it.
    const auto atTheBox = [](const State& s) { return s.FocusIn("Combo2") || s.FocusIn("Text1_18"); };
    s = waitFor([&](const State& s) { return s.modal == "-" && atTheBox(s); });
    ASSERT_TRUE(atTheBox(s)) << STATE_MSG(s);
    EXPECT_EQ(rows(K("Select Count(*) From RV12 Where 發票狀況 <> 1")), QStringList{"0"});
    // Selected: the status chosen replaces it.
    s = typeShown(K("不開發票"));
    EXPECT_EQ(s.focusText, K("不開發票")) << STATE_MSG(s);
    s = save();
    EXPECT_EQ(s.modal, "-") << STATE_MSG(s);
    EXPECT_EQ(rows(K("Select Count(*) From RV12 Where 發票狀況 = 4")), QStringList{"1"}) << STATE_MSG(s);
}

// 修改 and 新增 pressed while another tab page is in front bring the page of the box they focus
// forward: what is typed goes into a box the user sees.
TEST_F(RevealReplay, AModeChangeBringsItsBoxForward)
{
    struct Case {
        const char* what;
        int place;
        const char* window;
        const char* tab;   // the tab chosen while browsing
        const char* key;   // 修改 or 新增
        const char* box;   // where the focus goes, shown
    };
    const Case cases[] = {
        {"customer 修改 from the delivery addresses", 0, "CustomFrom", "TabStrip2#2", "alt+m", "Text1_1"},
        {"customer 新增 from the contacts", 0, "CustomFrom", "TabStrip2#1", "alt+n", "Text1_0"},
        {"personal contact 修改 from the addresses", 3, "OtherFrm", "TabStrip1#1", "alt+m", "Text1_1"},
        {"personal contact 新增 from the addresses", 3, "OtherFrm", "TabStrip1#1", "alt+n", "Combo1_0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        openFromDataMenu(c.place, c.window);
        click(c.tab);
        State s = waitFor([&](const State& s) { return !s.widgets.count(c.box) && !s.widgets.count("Text1_1"); });
        ASSERT_FALSE(s.widgets.count("Text1_1")) << STATE_MSG(s);
        Key(c.key);
        s = waitFocus(c.box);
        ASSERT_TRUE(s.FocusIn(c.box)) << STATE_MSG(s);
        EXPECT_TRUE(s.widgets.count(c.box)) << "the focus in a box the user cannot see\n" << STATE_MSG(s);
        if (QString(c.key) == "alt+m" && QString(c.window) == "CustomFrom") {
            // What is typed goes into the short name shown.
            Key("End");
            Type("XY");
            s = save();
            EXPECT_EQ(rows(K("Select RV121 From RV12 Where RV121 Like '%XY'")), QStringList{K("甲公司XY")}) << STATE_MSG(s);
        }
        closeWindow();
    }
}

// A number another record holds, refused by a leave check, the save check or the file itself,
// leaves its box focused with the whole number selected: the number typed next replaces it.
TEST_F(RevealReplay, ARefusedNumberIsTypedOver)
{
    gConn.Execute(K("Insert Into 會員管理 (會員編號, 類別, 中文姓名) Values ('M001', 'Basic', 'Mem')"));
    struct Case {
        const char* what;
        int place;
        const char* window;
        std::function<void(RevealReplay&)> fill;  // the other boxes a save needs
        const char* box;
        const char* taken;
        const char* fresh;
        const char* check;
    };
    const Case cases[] = {
        {"customer code", 0, "CustomFrom",
         [](RevealReplay& t) {
             const std::pair<const char*, const char*> boxes[] = {{"Text1_1", "Zed"}, {"Text1_3", "02-9"}};
             for (auto [box, text] : boxes) {
                 t.click(box);
                 t.waitFocus(box);
                 Type(text);
             }
             t.click("Text1_10");
             t.waitFocus("DataCombo1_1");
             Type("Wang");
             Key("Return");
         },
         "Text1_0", "00002", "00004", "Select RV120 From RV12 Where RV121 = 'Zed'"},
        {"personal contact number", 3, "OtherFrm",
         [](RevealReplay& t) {
             t.click("Text1_2");
             t.waitFocus("Text1_2");
             Type("Zed");
         },
         "Text1_1", "0002", "0009", "Select RV18A1 From RV18A Where RV18A2 = 'Zed'"},
        {"member number (the file's duplicate)", 4, "DBtable_fm",
         [](RevealReplay& t) {
             t.click("Fields_Text_2");
             t.waitFocus("Fields_Text_2");
             Type("Zed");
         },
         "Fields_Text_0", "M001", "M002", "Select 會員編號 From 會員管理 Where 中文姓名 = 'Zed'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        openFromDataMenu(c.place, c.window);
        Key("alt+n");
        State s = waitEditing();
        c.fill(*this);
        click(c.box);
        s = waitFocus(c.box);
        Keys({"End", "shift+Home"});
        Type(c.taken);
        s = waitFor([&](const State& s) { return s.focusText == c.taken; });
        ASSERT_EQ(s.focusText, c.taken) << STATE_MSG(s);
        // Said (the number named, or the file's own words for a number it holds already).
        Key("alt+s");
        s = waitFor([](const State& s) { return s.modal != "-"; });
        ASSERT_TRUE(s.modal.contains(c.taken) || s.modal.contains(K("已經存在"))) << STATE_MSG(s);
        s = answerUntilFocus(c.box);
        ASSERT_TRUE(s.FocusIn(c.box)) << STATE_MSG(s);
        Type(c.fresh);
        s = waitFor([&](const State& s) { return s.focusText != c.taken; });
        EXPECT_EQ(s.focusText, c.fresh) << STATE_MSG(s);
        s = save();
        EXPECT_EQ(rows(K(c.check)), QStringList{c.fresh}) << STATE_MSG(s);
        closeWindow();
    }
}

// A save refused for a box the message names - a required box left empty, a vendor number
// without its category's prefix, a box over its width on another page - hands that box the
// focus on its page, its text selected: the correction typed goes into it.
TEST_F(RevealReplay, ARefusalHandsTheBoxItNamesTheFocus)
{
    // A short name of 16 bytes, stored by another program.
    gConn.Execute(K("Update RV12 Set RV121 = '甲公司甲公司甲公' Where RV120 = '00001'"));
    struct Case {
        const char* what;
        int place;
        const char* window;
        const char* tab;  // chosen before the save ("" none)
        const char* box;
        const char* before;  // typed over the box's text before the save ("" none)
        const char* message;
        const char* corrected;
        const char* check;
    };
    const Case cases[] = {
        {"customer short name over its width", 0, "CustomFrom", "TabStrip2#1", "Text1_1", "", "欄位資料過長", "Short",
         "Select RV121 From RV12 Where RV121 Like '%Short'"},
        {"customer telephone left empty", 0, "CustomFrom", "", "Text1_3", " ", "客戶電話必須輸入", "02-5555",
         "Select RV123 From RV12 Where RV123 Like '%5555'"},
        {"vendor number without its prefix", 1, "FactorFrm", "", "Text1_1", "X-0001", "廠商編號的開頭", "A-0009",
         "Select RV111 From RV11 Where RV111 Like '%0009'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        openFromDataMenu(c.place, c.window);
        Key("alt+m");
        State s = waitEditing();
        if (*c.before) {
            click(c.box);
            waitFocus(c.box);
            Keys({"End", "shift+Home", "BackSpace"});
            Type(c.before);
        }
        if (*c.tab)
            click(c.tab);
        s = save();
        ASSERT_TRUE(s.modal.contains(K(c.message))) << STATE_MSG(s);
        s = answerUntilFocus(c.box);
        ASSERT_TRUE(s.FocusIn(c.box)) << STATE_MSG(s);
        EXPECT_TRUE(s.widgets.count(c.box)) << STATE_MSG(s);
        Type(c.corrected);
        s = save();
        EXPECT_EQ(s.modal, "-") << STATE_MSG(s);
        EXPECT_EQ(rows(K(c.check)), QStringList{c.corrected}) << STATE_MSG(s);
        closeWindow();
    }
}

// The department and vendor-category boxes take a name over their width; the save says the
// width, the name selected, and the shorter name typed over it is stored.
TEST_F(RevealReplay, ACodeTableNameOverItsWidthIsSaidAtTheSave)
{
    struct Case {
        int place;
        const char* window;
        const CodeTableDef& def;
        const char* check;
    };
    const Case cases[] = {
        {6, "Dipartmant1FRM", DepartmentDef(), "Select RV171 From RV17 Where RV171 Not In ('業務部', '管理部')"},
        {5, "DevrItemFrm", VendorCategoryDef(), "Select RV11 From RV1 Where RV11 Not In ('五金', '電子')"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window);
        const QString saveButton = QStringLiteral("Command1_%1").arg(ButtonIndex(c.def, CodeTableButton::Save));
        const QString addButton = QStringLiteral("Command1_%1").arg(ButtonIndex(c.def, CodeTableButton::Add));
        openFromDataMenu(c.place, c.window);
        Key("alt+n");
        State s = waitFor([&](const State& s) { return s.widgets.count(saveButton) && s.FocusIn("Text1_0"); });
        click("Text1_1");
        waitFocus("Text1_1");
        s = typeShown(K("資訊科技研發部"));  // 14 bytes in a box of 10
        EXPECT_EQ(s.focusText, K("資訊科技研發部")) << STATE_MSG(s);
        Key("alt+s");
        s = waitModal(K("欄位資料過長"));
        ASSERT_TRUE(s.modal.contains(K("欄位資料過長"))) << STATE_MSG(s);
        s = answerUntilFocus("Text1_1");
        ASSERT_TRUE(s.FocusIn("Text1_1")) << STATE_MSG(s);
        Type("IT");
        s = waitFor([](const State& s) { return s.focusText == "IT"; });
        EXPECT_EQ(s.focusText, "IT") << STATE_MSG(s);
        Key("alt+s");
        // Saving an add starts the next add at once.
        s = waitFor([&](const State& s) { return s.modal != "-" || rows(K(c.check)) == QStringList{"IT"}; });
        EXPECT_EQ(rows(K(c.check)), QStringList{"IT"}) << STATE_MSG(s);
        // 放棄 (its key differs between the two windows), then 離開.
        click(QStringLiteral("Command1_%1").arg(ButtonIndex(c.def, CodeTableButton::Cancel)));
        s = waitFor([&](const State& s) { return s.modal != "-" || s.widgets.count(addButton); });
        if (s.modal != "-")
            Key("alt+y");
        waitFor([&](const State& s) { return s.modal == "-" && s.widgets.count(addButton); });
        Key("alt+x");
        waitFor([](const State& s) { return s.active == "-"; });
    }
}
