// Typing into what a box shows, as the user meets it on the real program: a drop-down or a date
// box entered shows its text selected, so what is typed replaces it; a code typed into a picker
// that names nothing is said, and typed again.
#include "core/BoxColours.h"
#include "replay/ReplayTest.h"

namespace {

class EntryReplay : public KeysReplay {
protected:
    // Saves with Alt+S and waits for the window to be back in browse mode (its `browseButton`
    // shown) or for a message.
    State save(const QString& browseButton = kBrowsingButton)
    {
        Key("alt+s");
        return waitFor([&](const State& s) { return s.modal != "-" || s.widgets.count(browseButton); });
    }
    void closeWindow()
    {
        Key("alt+x");
        waitFor([](const State& s) { return s.active == "-" && s.modal == "-"; });
    }
    State waitEditing()
    {
        return waitFor([](const State& s) { return s.focus.startsWith("QLineEdit") || s.focus.startsWith("QComboBox"); });
    }
};

}  // namespace

// Every pick list entered by Enter, Tab or a click, showing a value, takes what is typed
// instead of it: the stored column holds the typed text alone.
TEST_F(EntryReplay, PickListsEnteredShowTheirTextSelected)
{
    gConn.Execute(K("Update RV12 Set 類別 = 'CatA', 發票狀況 = 1"));

    // Customers: Enter, Enter reaches the category list; a click the invoice list.
    openFromDataMenu(0, "CustomFrom");
    Key("alt+m");
    State s = waitFocus("Text1_1");
    Keys({"Return", "Return"});
    s = waitFocus("Combo2");
    ASSERT_TRUE(s.FocusIn("Combo2")) << STATE_MSG(s);
    ASSERT_EQ(s.focusText, "CatA") << STATE_MSG(s);
    Type("CatD");
    Key("Return");
    s = save();
    EXPECT_EQ(rows(K("Select 類別 From RV12 Where 類別 Like 'Cat%' And 類別 <> 'CatA'")), QStringList{"CatD"})
        << STATE_MSG(s);
    Key("alt+m");
    waitFocus("Text1_1");
    click("Text1_18");
    s = waitFocus("Combo2");
    ASSERT_EQ(s.focusText, K("隨貨附發票")) << STATE_MSG(s);
    s = typeShown(K("月結開發票"));
    EXPECT_EQ(s.focusText, K("月結開發票")) << STATE_MSG(s);
    Key("Return");
    s = save();
    EXPECT_EQ(rows(K("Select 類別 From RV12 Where 發票狀況 = 2")), QStringList{"CatD"}) << STATE_MSG(s);
    closeWindow();

    // Vendors: a click on 廠商狀況 (現用廠商).
    openFromDataMenu(1, "FactorFrm");
    Key("alt+m");
    s = waitEditing();
    click("Text1_16");
    s = waitFocus("Combo2");
    ASSERT_EQ(s.focusText, K("現用廠商")) << STATE_MSG(s);
    Type("Gone");
    s = save();
    EXPECT_EQ(rows(K("Select 廠商狀況 From RV11 Where 廠商狀況 <> '現用廠商'")), QStringList{"Gone"}) << STATE_MSG(s);
    closeWindow();

    // Employees: Tab from 中文姓名 reaches 職級別, which shows its first grade.
    openFromDataMenu(2, "PersonnelFrm");
    Key("alt+g");
    s = waitEditing();
    click("Text1_2");
    waitFocus("Text1_2");
    Key("Tab");
    s = waitFocus("Combo1_0");
    ASSERT_TRUE(s.FocusIn("Combo1_0")) << STATE_MSG(s);
    ASSERT_FALSE(s.focusText.isEmpty()) << STATE_MSG(s);
    Type("Boss");
    s = save(ButtonName("Command2", PersonnelFrm::kNew));
    EXPECT_EQ(rows(K("Select EmployeePart From RV17A Where EmployeePart Like '%Boss'")), QStringList{"Boss"})
        << STATE_MSG(s);
    closeWindow();

    // Personal contacts: a new contact's 性別, reached by Enter from 姓名 (英文名, 生日), proposes 男.
    openFromDataMenu(3, "OtherFrm");
    Key("alt+n");
    waitEditing();
    click("Text1_2");
    waitFocus("Text1_2");
    Type("Lin");
    Keys({"Return", "Return"});
    waitFocus("DateMaskTXT");
    Key("Return");
    s = waitFocus("Combo1_0");
    ASSERT_EQ(s.focusText, K("男")) << STATE_MSG(s);
    Type("F");
    s = save();
    EXPECT_EQ(rows(K("Select 性別 From RV18A Where RV18A2 = 'Lin'")), QStringList{"F"}) << STATE_MSG(s);
}

// The member window's lists show what they propose selected; so does a quick-find box entered
// by a click, and a click into the box that has the focus already places the caret.
TEST_F(EntryReplay, MemberListsAndQuickFindShowTheirTextSelected)
{
    gConn.Execute(K("Insert Into 會員管理 (會員編號, 類別, 中文姓名) Values ('M001', '一般', '甲')"));
    openFromDataMenu(4, "DBtable_fm");
    Key("alt+n");
    State s = waitEditing();
    click("Fields_Text_1");
    s = waitFocus("Combo2");
    ASSERT_EQ(s.focusText, K("一般")) << STATE_MSG(s);
    Type("VIP");
    click("Fields_Text_2");
    waitFocus("Fields_Text_2");
    Type("Mem");
    click("Fields_Text_6");
    s = waitFocus("Combo2");
    ASSERT_EQ(s.focusText, K("男")) << STATE_MSG(s);
    Type("F");
    s = save();
    EXPECT_EQ(rows(K("Select 類別, 性別 From 會員管理 Where 中文姓名 = 'Mem'")), QStringList{"VIP|F"}) << STATE_MSG(s);
    closeWindow();

    // The customers' quick find holds the code found last.
    openFromDataMenu(0, "CustomFrom");
    click("DataCombo1_0");
    waitFocus("DataCombo1_0");
    Type("00003");
    click("Text1_1");  // a box showing the record (browse mode) takes the focus from it
    s = waitFor([](const State& s) { return !s.FocusIn("DataCombo1_0"); });
    click("DataCombo1_0");
    s = waitFocus("DataCombo1_0");
    Type("00002");
    s = waitFor([](const State& s) { return s.focusText == "00002"; });
    EXPECT_EQ(s.focusText, "00002") << STATE_MSG(s);
    click("DataCombo1_0");  // it has the focus: the click places the caret (at the end)
    Type("9");
    s = waitFor([](const State& s) { return s.focusText == "000029"; });
    EXPECT_EQ(s.focusText, "000029") << STATE_MSG(s);
}

// A department or category typed into the employee's or the vendor's picker that names none is
// said, naming it; the picker holds it again, selected, and nothing is numbered or saved under
// another code.  What is typed next is taken.
TEST_F(EntryReplay, ATypedCodeThatNamesNothingIsSaid)
{
    struct Case {
        int place;
        const char* window;
        const char* picker;
        const char* unknown;
        const char* code;
        const char* count;  // the records named Zed
        const char* check;  // their code and number
        const char* stored;
        QString browseButton;
    };
    const Case cases[] = {
        {2, "PersonnelFrm", "DataCombo1_2", "009", "002", "Select Count(*) From RV17A Where RV17A2 = 'Zed'",
         "Select RV17A0, RV17A1 From RV17A Where RV17A2 = 'Zed'", "002|002-002", ButtonName("Command2", PersonnelFrm::kNew)},
        {1, "FactorFrm", "DataCombo1", "Q", "B", "Select Count(*) From RV11 Where RV112 = 'Zed'",
         "Select RV110, RV111 From RV11 Where RV112 = 'Zed'", "B|B-002", kBrowsingButton},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window);
        openFromDataMenu(c.place, c.window);
        Key("alt+n");
        State s = waitFocus(c.picker);
        ASSERT_TRUE(s.FocusIn(c.picker)) << STATE_MSG(s);
        click("Text1_2");
        waitFocus("Text1_2");
        Type("Zed");
        click("Text1_0");
        s = waitFocus(c.picker);
        ASSERT_TRUE(s.FocusIn(c.picker)) << STATE_MSG(s);
        // Enter after the unknown code: said, and the picker holds it again.
        Type(c.unknown);
        Key("Return");
        s = waitModal(K(c.unknown));
        EXPECT_TRUE(s.modal.contains(K("找不到")) && s.modal.contains(K(c.unknown))) << STATE_MSG(s);
        Key("Return");
        s = waitFor([&](const State& s) { return s.modal == "-" && s.FocusIn(c.picker); });
        EXPECT_TRUE(s.FocusIn(c.picker)) << STATE_MSG(s);
        EXPECT_EQ(s.focusText, K(c.unknown)) << STATE_MSG(s);
        // Alt+S with it: said again, nothing saved.
        Key("alt+s");
        s = waitModal(K(c.unknown));
        EXPECT_TRUE(s.modal.contains(K(c.unknown))) << STATE_MSG(s);
        Key("Return");
        s = waitFor([&](const State& s) { return s.modal == "-" && s.FocusIn(c.picker); });
        EXPECT_TRUE(s.FocusIn(c.picker)) << STATE_MSG(s);
        EXPECT_EQ(rows(K(c.count)), QStringList{"0"}) << STATE_MSG(s);
        // The code typed over it (it is selected) is taken and numbered.
        Type(c.code);
        Key("Return");
        s = waitFor([&](const State& s) { return !s.FocusIn(c.picker); });
        s = save(c.browseButton);
        EXPECT_EQ(rows(K(c.check)), QStringList{K(c.stored)}) << STATE_MSG(s);
        closeWindow();
    }
}

// A date that is none is said; the date box has the focus back with its whole text selected, so
// the date typed next replaces it (the employee's birthday and hiring date, the personal
// contact's birthday).
TEST_F(EntryReplay, DateBoxesSelectTheirTextAfterAWrongDate)
{
    struct Case {
        int place;
        const char* window;
        const char* change;
        const char* box;
        const char* check;
    };
    const Case cases[] = {
        {2, "PersonnelFrm", "alt+g", "Text1_7", "Select RV17A4 From RV17A Where RV17A4 Is Not Null And RV17A4 <> ''"},
        {2, "PersonnelFrm", "alt+g", "Text1_12", "Select RV17A12 From RV17A Where RV17A12 Is Not Null And RV17A12 <> ''"},
        {3, "OtherFrm", "alt+m", "Text1_4", "Select RV18A4 From RV18A Where RV18A4 Is Not Null And RV18A4 <> ''"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.window) + " " + c.box);
        openFromDataMenu(c.place, c.window);
        Key(c.change);
        State s = waitEditing();
        click(c.box);
        s = waitFocus("DateMaskTXT");
        ASSERT_TRUE(s.FocusIn("DateMaskTXT")) << STATE_MSG(s);
        Type("19850230");
        Key("Return");
        s = waitModal(K("日期格式"));
        ASSERT_TRUE(s.modal.contains(K("日期格式"))) << STATE_MSG(s);
        Key("Return");
        s = waitFor([](const State& s) { return s.modal == "-" && s.FocusIn("DateMaskTXT"); });
        ASSERT_TRUE(s.FocusIn("DateMaskTXT")) << STATE_MSG(s);
        Type("19850203");
        s = waitFor([](const State& s) { return s.focusText == "1985/02/03"; });
        EXPECT_EQ(s.focusText, "1985/02/03") << STATE_MSG(s);
        s = save(QString(c.window) == "PersonnelFrm" ? ButtonName("Command2", PersonnelFrm::kNew) : kBrowsingButton);
        EXPECT_EQ(rows(K(c.check)), QStringList{"1985/02/03"}) << STATE_MSG(s);
        closeWindow();
    }
}

// A box a pick list was laid over looks as its mode says once the list is gone: the boxes'
// colour while another box is edited, and after the save (browse mode).  Clicked from list to
// list, in the vendor and the customer window.
TEST_F(EntryReplay, BoxesLookAsTheirModeSaysAfterTheirListCloses)
{
    struct Case {
        int place;
        const char* window;
        std::vector<const char*> lists;  // boxes clicked one after the other
        const char* plain;               // a box without a list, clicked last
        const char* untouched;           // a box never entered: how the boxes look
    };
    const Case cases[] = {
        {1, "FactorFrm", {"Text1_0", "Text1_20", "Text1_21", "Text1_22", "Text1_23", "Text1_16"}, "Text1_2", "Text1_3"},
        {0, "CustomFrom", {"Text1_13", "Text1_20", "Text1_21", "Text1_19", "Text1_18"}, "Text1_2", "Text1_3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window);
        openFromDataMenu(c.place, c.window);
        Key("alt+m");
        State s = waitEditing();
        for (const char* box : c.lists) {
            click(box);
            waitFor([&](const State& s) { return !s.FocusIn(box); });
        }
        click(c.plain);
        s = waitFocus(c.plain);
        replay::MoveMouseAway();
        const auto colourOf = [&](const char* box) {
            const QRect r = s.widgets.at(box);
            return replay::ColourAt(QPoint(r.right() - 3, r.center().y()));
        };
        const QString record = colourOf(c.untouched);
        ASSERT_NE(record, BoxColours::Focused().name()) << STATE_MSG(s);
        EXPECT_EQ(colourOf(c.plain), BoxColours::Focused().name()) << STATE_MSG(s);
        for (const char* box : c.lists)
            EXPECT_EQ(colourOf(box), record) << box << " while editing\n" << STATE_MSG(s);
        s = save();
        for (const char* box : c.lists)
            EXPECT_EQ(colourOf(box), record) << box << " after the save\n" << STATE_MSG(s);
        closeWindow();
    }
}
