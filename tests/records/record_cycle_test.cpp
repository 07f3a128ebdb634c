// The record cycle of every record window: refusals in order before anything is written, the
// parts and the window's fields stored into the row inside the write, a commit that fails put
// back as typed, a single Update's error handed to the caller, and the row placed before the
// mode; the parts follow the mode.
#include "records/EntryRules.h"
#include "records/RecordCycle.h"
#include "records/RecordList.h"
#include "records/RecordMode.h"
#include "support/CustomerDb.h"
#include "support/RefusedSave.h"
#include "support/ShowActive.h"
#include "support/Utf8.h"

#include <QLineEdit>
#include <QTableView>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// A part that notes what the cycle asks of it.
class NotingPart : public RecordPart {
public:
    NotingPart(QStringList& log, QString name, bool refuse = false) : log_(log), name_(std::move(name)), refuse_(refuse) {}
    void StoreRecord(db::Recordset& rs) override
    {
        log_ << name_ + " store";
        rs.setValue(K("RV124"), name_);
    }
    void SetReadOnly(bool readOnly) override { readOnly_ = readOnly; }
    std::optional<SaveRefusal> RefuseSave(const QString& failureText) override
    {
        log_ << name_ + " refuse? " + failureText;
        return refuse_ ? std::optional(SaveRefusal{}) : std::nullopt;
    }
    bool readOnly_ = false;

private:
    QStringList& log_;
    QString name_;
    bool refuse_;
};

class RecordCycle : public testsupport::CustomerDb {
protected:
    void SetUp() override
    {
        CustomerDb::SetUp();
        gConn.Execute(K("Insert Into RV12 (RV120, RV121) Values ('000001', '大同')"));
        rs.Open(K("Select * From RV12 Order By RV120"), gConn, db::adOpenDynamic, db::adLockOptimistic);
    }
    // A new customer typed into the row, and a cycle that notes every step.
    SaveCycle typedCycle(bool withTransaction)
    {
        rs.AddNew();
        rs.setValue(K("RV120"), K("000002"));
        rs.setValue(K("RV121"), K("新客戶"));
        SaveCycle c{.rs = &rs, .adding = true, .failureText = K("資料並未存檔。")};
        c.intoRow = [this] {
            log << "into";
            rs.setValue(K("RV123"), K("unbound"));
        };
        if (withTransaction)
            c.transaction = [this](const std::function<void()>& into, const std::function<void()>& write) {
                return SaveInTransaction(gConn, K("資料並未存檔。"), into, {}, [&] {
                    write();
                    log << "written";
                });
            };
        c.failed = [this](const SaveOutcome& out) { log << "failed " + QString::number(out.errorNumber); };
        c.place = {[this] { log << "place"; }};
        c.mode = [this] { log << "mode"; };
        return c;
    }
    static QStringList customers() { return rows(K("Select RV120, RV121, RV124, RV123 From RV12 Order By RV120")); }

    db::Recordset rs;
    QStringList log;
};

}  // namespace

// The first refusal ends the save: nothing is stored, written, placed or left.
TEST_F(RecordCycle, RefusalsRunInOrderAndTheFirstEndsTheSave)
{
    struct Case {
        const char* what;
        bool partRefuses;
        bool checkRefuses;
        QStringList log;
        bool saved;
    };
    const Case cases[] = {
        {"nothing refused", false, false,
         {"check", "grid refuse? 資料並未存檔。", "audit store", "into", "written", "place", "mode"}, true},
        {"the window's check refuses", false, true, {"check"}, false},
        {"the part after it refuses", true, false, {"check", "grid refuse? 資料並未存檔。"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        log.clear();
        const QStringList before = customers();
        NotingPart grid(log, K("grid"), c.partRefuses);
        NotingPart audit(log, K("audit"));
        SaveCycle cycle = typedCycle(true);
        cycle.refusals = {[&] {
                              log << "check";
                              return c.checkRefuses ? std::optional(SaveRefusal{}) : std::nullopt;
                          },
                          &grid};
        cycle.stored = {&audit};
        EXPECT_EQ(SaveRecord(cycle), c.saved);
        EXPECT_EQ(log, c.log);
        if (c.saved) {
            EXPECT_EQ(customers(), before + QStringList{K("000002|新客戶|audit|unbound")});
            gConn.Execute(K("Delete From RV12 Where RV120 = '000002'"));
            rs.Requery();
        } else {
            EXPECT_EQ(customers(), before);
            rs.CancelUpdate();
        }
    }
}

// The refusal found is said by the save: its message with its icon and title, the message after
// it, then its box revealed, focused and its text selected - the window's guard held meanwhile.
// The check itself shows nothing.  Whichever check refused, a box handed the focus has its whole
// text selected: what is typed next replaces it.
TEST_F(RecordCycle, TheRefusalFoundIsSaidAndItsBoxFocusedAndSelected)
{
    QWidget window;
    auto* typing = new QLineEdit(K("typed"), &window);
    auto* refused = new QLineEdit(K("太長的名稱"), &window);
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(typing);
    layout->addWidget(refused);
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    LeaveGuard guard;
    struct Case {
        const char* what;
        SaveRefusal refusal;
        testsupport::ExpectedRefusal expected;
    };
    const Case cases[] = {
        {"message only", {.text = K("名稱重複")}, {{K("名稱重複")}, ui::DefaultTitle(), ui::Icon::None, typing}},
        {"said already", {}, {{}, {}, {}, typing}},
        {"two messages, the box focused and selected",
         {.text = K("編號重複001"), .then = K("編號重複"), .box = refused},
         {{K("編號重複001"), K("編號重複")}, ui::DefaultTitle(), ui::Icon::None, refused, true}},
        {"titled, focused and selected",
         {.text = K("欄位資料過長"), .icon = ui::Icon::Question, .title = K("取消存檔"), .box = refused},
         {{K("欄位資料過長")}, K("取消存檔"), ui::Icon::Question, refused, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        typing->setFocus();
        typing->deselect();
        refused->deselect();
        QStringList seen;
        testsupport::ScriptedResponder user;
        for (int i = 0; i < c.expected.texts.size(); ++i)
            user.answer(ui::Answer::OK);
        SaveCycle cycle = typedCycle(true);
        SaveRefusal refusal = c.refusal;
        refusal.guard = &guard;
        refusal.reveal = [&] { seen << QString::number(user.messages.size()) + (guard.Returning() ? " held" : "") + (refused->hasFocus() ? " focused" : ""); };
        cycle.refusals = {[&] {
            EXPECT_TRUE(user.messages.empty());
            return std::optional(refusal);
        }};
        EXPECT_FALSE(SaveRecord(cycle));
        EXPECT_EQ(seen, QStringList{QString::number(c.expected.texts.size()) + " held"});
        EXPECT_FALSE(guard.Returning());
        if (!c.expected.texts.isEmpty())
            testsupport::RefusedAsExpected(user, c.expected);
        else
            EXPECT_TRUE(user.messages.empty());
        EXPECT_EQ(QApplication::focusWidget(), c.expected.focus);
        EXPECT_EQ(testsupport::WholeTextSelected(refused), c.expected.selected);
        EXPECT_TRUE(log.isEmpty());  // nothing stored or written
        rs.CancelUpdate();
    }
}

// A commit that fails once the row was written leaves the table as it was and the typed row
// pending again, so that the next save writes it; the window says so, and nothing is placed.
TEST_F(RecordCycle, AFailedCommitPutsTheTypedRowBack)
{
    SaveCycle cycle = typedCycle(true);
    cycle.transaction = [&](const std::function<void()>& into, const std::function<void()>& write) {
        gConn.BeginTrans();
        into();
        write();
        gConn.RollbackTrans();  // as a commit the file refused
        SaveOutcome out;
        out.rowWritten = true;
        out.errorNumber = 3197;
        return out;
    };
    EXPECT_FALSE(SaveRecord(cycle));
    EXPECT_EQ(log, (QStringList{"into", "failed 3197"}));
    EXPECT_EQ(customers(), QStringList{K("000001|大同||")});
    EXPECT_EQ(rs.EditMode(), db::adEditAdd);
    EXPECT_EQ(rs.value(K("RV120")).toString(), K("000002"));
    EXPECT_EQ(rs.value(K("RV123")).toString(), K("unbound"));
    rs.Update();  // the next save writes what was typed
    EXPECT_EQ(customers(), (QStringList{K("000001|大同||"), K("000002|新客戶||unbound")}));
}

// A number another record holds, refused by the file's own write (3022), hands the number's box
// the focus with its whole text selected once the failure has been said; another failure leaves
// the focus where it was.
TEST_F(RecordCycle, ANumberTheFileRefusesRevealsItsBox)
{
    QWidget window;
    auto* typing = new QLineEdit(K("typed"), &window);
    auto* number = new QLineEdit(K("00002"), &window);
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(typing);
    layout->addWidget(number);
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    for (const long error : {3022L, 3197L}) {
        SCOPED_TRACE(error);
        typing->setFocus();
        number->deselect();
        SaveCycle cycle = typedCycle(true);
        cycle.numberBox = number;
        cycle.transaction = [&](const std::function<void()>&, const std::function<void()>&) {
            SaveOutcome out;
            out.errorNumber = error;
            return out;
        };
        cycle.failed = [&](const SaveOutcome&) { log << (number->hasFocus() ? "said, number focused" : "said"); };
        EXPECT_FALSE(SaveRecord(cycle));
        EXPECT_EQ(log, QStringList{"said"});
        EXPECT_EQ(QApplication::focusWidget(), error == 3022 ? number : typing);
        EXPECT_EQ(testsupport::WholeTextSelected(number), error == 3022);
        log.clear();
        rs.CancelUpdate();
    }
}

// Without a transaction the row is written by one Update; an error on the way goes to the
// caller (the button's steps) and the row stays pending.
TEST_F(RecordCycle, WithoutATransactionTheErrorGoesToTheCaller)
{
    SaveCycle cycle = typedCycle(false);
    EXPECT_TRUE(SaveRecord(cycle));
    EXPECT_EQ(log, (QStringList{"into", "place", "mode"}));
    EXPECT_EQ(customers(), (QStringList{K("000001|大同||"), K("000002|新客戶||unbound")}));

    log.clear();
    cycle = typedCycle(false);
    cycle.intoRow = [] { throw db::DbError(3315, K("欄位不可為空")); };
    EXPECT_THROW(SaveRecord(cycle), db::DbError);
    EXPECT_TRUE(log.isEmpty());
    EXPECT_EQ(rs.EditMode(), db::adEditAdd);
    EXPECT_EQ(customers().size(), 2);
}

// Every assignment of the mode makes the parts read-only while browsing and writable in any
// other mode, then runs what else follows the mode.
TEST_F(RecordCycle, PartsFollowTheMode)
{
    NotingPart boxes(log, K("boxes"));
    NotingPart grid(log, K("grid"));
    ModeText mode;
    QStringList bar;
    FollowMode(mode, {&boxes, &grid}, [&] { bar << (mode.isEmpty() ? "browse" : "edit"); });
    for (ModeText::Mode m : {ModeText::AddNew, ModeText::Browse, ModeText::Change, ModeText::Find}) {
        mode = m;
        EXPECT_EQ(boxes.readOnly_, m == ModeText::Browse);
        EXPECT_EQ(grid.readOnly_, m == ModeText::Browse);
    }
    EXPECT_EQ(bar, (QStringList{"edit", "browse", "edit", "edit"}));
}

// The list is held while the row is written, and only then: a move of the list inside the
// write changes no record, while the window's own moves afterwards - placing the saved record,
// or after a failed save - show the row moved to.
TEST_F(RecordCycle, TheListIsHeldOnlyWhileTheRowIsWritten)
{
    gConn.Execute(K("Insert Into RV12 (RV120, RV121) Values ('000003', '華碩')"));
    QTableView view;
    RecordList list;
    list.Attach(&view, {{K("RV120"), 1000, K("客戶代號")}});
    list.Open(K("Select RV12.* From RV12 Order By RV120"));
    int rowChanges = 0;
    list.RowChanged = [&] { ++rowChanges; };
    for (const bool commits : {true, false}) {
        SCOPED_TRACE(commits ? "saved" : "failed");
        list.ListRs.SetAbsolutePosition(1);
        rowChanges = 0;
        int inWrite = -1, after = -1;
        SaveCycle c{.rs = &list.Rs, .list = &list, .failureText = K("資料並未存檔。")};
        if (commits)
            list.Rs.setValue(K("RV121"), K("大同公司"));
        c.transaction = [&](const std::function<void()>& into, const std::function<void()>& write) {
            if (!commits) {
                list.ListRs.SetAbsolutePosition(2);
                inWrite = rowChanges;
                SaveOutcome out;
                out.errorNumber = 3260;
                return out;
            }
            return SaveInTransaction(gConn, K("資料並未存檔。"), into, {}, [&] {
                write();
                list.ListRs.SetAbsolutePosition(2);
                inWrite = rowChanges;
            });
        };
        c.failed = [&](const SaveOutcome&) {
            list.ListRs.SetAbsolutePosition(1);
            after = rowChanges;
        };
        c.place = {[&] {
            list.ListRs.SetAbsolutePosition(1);
            after = rowChanges;
        }};
        EXPECT_EQ(SaveRecord(c), commits);
        EXPECT_EQ(inWrite, 0);
        EXPECT_EQ(after, 1);
    }
    EXPECT_EQ(rows(K("Select RV121 From RV12 Order By RV120")), (QStringList{K("大同公司"), K("華碩")}));
}
