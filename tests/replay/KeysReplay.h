// The fixture of the keyboard replays: the real program started on a database of its own,
// seeded with a few customers, vendors, departments, employees and personal contacts, and the
// steps the replays wait with.
#pragma once

#include "contacts/DBtable_fm.h"
#include "contacts/OtherFrm.h"
#include "core/SettingKeys.h"
#include "core/Settings.h"
#include "customers/CustomFrom.h"
#include "replay/Replay.h"
#include "staff/PersonnelFrm.h"
#include "support/CustomerDb.h"
#include "vendors/FactorFrm.h"

#include <QDate>
#include <functional>
#include <memory>
#include <type_traits>
#include <gtest/gtest.h>

namespace replay {

inline QString K(const char* s) { return QString::fromUtf8(s); }

// The object name the program gives a window's button, as the state lists it:
// ButtonName("Command2", CustomFrom::kChange) is "Command2_2".
template <typename Button>
    requires std::is_enum_v<Button>
QString ButtonName(const char* array, Button button)
{
    return QStringLiteral("%1_%2").arg(QLatin1String(array)).arg(int(button));
}

// The bar button every record window shows only while browsing: 修改, in the member window 刪除.
static_assert(int(FactorFrm::kChange) == int(CustomFrom::kChange) && int(OtherFrm::kChange) == int(CustomFrom::kChange) &&
              int(PersonnelFrm::kChange) == int(CustomFrom::kChange) && int(DBtable_fm::kDelete) == int(CustomFrom::kChange));
inline const QString kBrowsingButton = ButtonName("Command2", CustomFrom::kChange);

class KeysReplay : public testsupport::CustomerDb {
protected:
    static void SetUpTestSuite()
    {
        QString why;
        started_ = replay::Display::Start(&why);
        why_ = why;
    }
    static void TearDownTestSuite() { replay::Display::Stop(); }

    void SetUp() override
    {
        ASSERT_TRUE(started_) << why_.toStdString();
        CustomerDb::SetUp();
        seed();
        // The update reminder is not part of these replays.
        WriteSetting(settings::CheckVerDate, QDate::currentDate().toString(QStringLiteral("yyyy/MM/dd")), settings::kMain, 0);
        program = std::make_unique<replay::Program>(folder.path());
        QString why;
        ASSERT_TRUE(program->Start(&why)) << why.toStdString();
    }
    void TearDown() override
    {
        program.reset();
        CustomerDb::TearDown();
    }

    static void seed()
    {
        const char* customers[][4] = {{"00001", "甲公司", "02-1111", "王"}, {"00002", "乙公司", "02-2222", "王"},
                                      {"00003", "丙公司", "02-3333", "王"}};
        for (auto& c : customers)
            gConn.Execute(K("Insert Into RV12 (RV120, RV121, 客戶全銜, RV123, RV1210) Values (?, ?, ?, ?, ?)"),
                          {K(c[0]), K(c[1]), K(c[1]) + K("股份有限公司"), K(c[2]), K(c[3])});
        gConn.Execute(K("Insert Into RV1 (RV10, RV11) Values ('A', '五金'), ('B', '電子')"));
        const char* vendors[][3] = {{"A", "A-0001", "大華"}, {"A", "A-0002", "中興"}, {"B", "B-0001", "小明"}};
        for (auto& v : vendors)
            gConn.Execute(K("Insert Into RV11 (RV110, RV111, RV112, RV113, RV1111, 廠商狀況) Values (?, ?, ?, ?, ?, '現用廠商')"),
                          {K(v[0]), K(v[1]), K(v[2]), K(v[2]) + K("有限公司"), K("台北市")});
        gConn.Execute(K("Insert Into RV17 (RV170, RV171) Values ('001', '業務部'), ('002', '管理部')"));
        const char* staff[][3] = {{"001", "001-001", "王大明"}, {"001", "001-002", "李小華"}, {"002", "002-001", "陳美"}};
        for (auto& e : staff)
            gConn.Execute(K("Insert Into RV17A (RV17A0, RV17A1, RV17A2) Values (?, ?, ?)"), {K(e[0]), K(e[1]), K(e[2])});
        const char* contacts[][2] = {{"0001", "林一"}, {"0002", "林二"}, {"0003", "林三"}};
        for (auto& c : contacts)
            gConn.Execute(K("Insert Into RV18A (RV18A1, RV18A2) Values (?, ?)"), {K(c[0]), K(c[1])});
        // A category used once each, so that the category lists hold an entry to drop down.
        gConn.Execute(K("Update RV12 Set 類別 = '經銷' Where RV120 = '00003'"));
        gConn.Execute(K("Update RV18A Set 類別 = '朋友' Where RV18A1 = '0003'"));
    }

    // ---- Steps ----
    State state() { return program->Read(); }
    State waitFor(const std::function<bool(const State&)>& ok, int ms = 8000) { return program->WaitFor(ok, ms); }
    State waitFocus(const QString& name)
    {
        return waitFor([&](const State& s) { return s.FocusIn(name); });
    }
    State waitActive(const QString& window)
    {
        return waitFor([&](const State& s) { return s.active.endsWith(QLatin1Char(':') + window) && s.modal == "-"; });
    }
    State waitModal(const QString& part)
    {
        return waitFor([&](const State& s) { return s.modal.contains(part); });
    }
    State waitNoModal()
    {
        return waitFor([](const State& s) { return s.modal == "-"; });
    }
    State waitPopup(const QString& cls)
    {
        return waitFor([&](const State& s) { return s.popup.startsWith(cls); });
    }
    State waitNoPopup()
    {
        return waitFor([](const State& s) { return s.popup == "-"; });
    }
    // Types a Chinese text into the box with the focus and waits until the box shows it.
    // xdotool types a character the keyboard lacks by mapping a spare key to it first; on a
    // loaded machine the program can take such a key before it has read the new mapping, and it
    // is lost: the box then shows the text with characters missing, the rest in their order.
    // Only then is the text typed again, over what arrived; whatever else the box shows is left
    // for the test to judge.
    State typeShown(const QString& text)
    {
        const auto lostSome = [&](const QString& shown) {
            qsizetype at = 0;
            for (const QChar c : shown) {
                at = text.indexOf(c, at);
                if (at < 0)
                    return false;
                ++at;
            }
            return shown.size() < text.size();
        };
        for (int attempt = 1;; ++attempt) {
            replay::Type(text);
            const State s = waitFor([&](const State& st) { return st.focusText == text; });
            if (s.focusText == text || !lostSome(s.focusText) || attempt == 3)
                return s;
            replay::Keys({"End", "shift+Home"});
        }
    }
    // Clicks the middle of a widget of the active inner window.
    void click(const QString& widget)
    {
        const State s = state();
        const auto it = s.widgets.find(widget);
        ASSERT_NE(it, s.widgets.end()) << widget.toStdString() << "\n" << s.lines.join('\n').toStdString();
        replay::Click(it->second.center());
    }
    // Opens a window from 資料管理(&D): its place in the menu (0 = the first item).
    void openFromDataMenu(int place, const QString& window)
    {
        Key("alt+d");
        waitPopup("QMenu");
        for (int i = 0; i < place; ++i)
            Key("Down");
        Key("Return");
        const State s = waitActive(window);
        ASSERT_TRUE(s.active.endsWith(":" + window)) << s.lines.join('\n').toStdString();
    }
    // The same from 工具(&T), two menus to the left: it works while a record window is active.
    void openFromMenuBar(int place, const QString& window)
    {
        Key("alt+t");
        waitPopup("QMenu");
        Keys({"Left", "Left"});
        for (int i = 0; i < place; ++i)
            Key("Down");
        Key("Return");
        const State s = waitActive(window);
        ASSERT_TRUE(s.active.endsWith(":" + window)) << s.lines.join('\n').toStdString();
    }
    // 報表 → 報表列印, its 會員 tab chosen on the tab strip by keys.
    State openListPrintingMembers()
    {
        Key("alt+t");
        waitPopup("QMenu");
        Keys({"Left", "Return"});
        State s = waitActive("CustomPrintMsgFrm");
        EXPECT_TRUE(s.widgets.count("TabStrip1")) << dump(s).toStdString();
        const QRect tabs = s.widgets.count("TabStrip1") ? s.widgets.at("TabStrip1") : QRect();
        replay::Click(QPoint(tabs.left() + 15, tabs.center().y()));
        Keys({"Right", "Right", "Right", "Right"});
        return waitFor([](const State& s) { return s.widgets.count("DTPicker1_1"); });
    }
    static QString dump(const State& s) { return s.lines.join('\n'); }

    std::unique_ptr<replay::Program> program;
    inline static bool started_ = false;
    inline static QString why_;
};

}  // namespace replay

#define STATE_MSG(s) dump(s).toStdString()
