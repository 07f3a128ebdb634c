// What a piece of a record window answers to when the window's record cycle runs: the boxes
// (RecordBoxes), a detail grid (DetailGrid) and the audit strip (AuditStrip).  Each part does
// only what concerns it; the defaults do nothing.
//
//     FollowMode(EditMode, {boxes_, contacts_}, ...);        // SetReadOnly on every mode change
//     cycle.refusals = {..., boxes_, contacts_};              // RefuseSave before the write
//     cycle.stored = {audit_};                                // StoreRecord into the row
//
// Beside it the one shape of a refused save (SaveRefusal), which every check of a save returns,
// the parts' and the window's own alike.
#pragma once

#include "platform/db/Db.h"
#include "platform/ui/Ui.h"

#include <QString>
#include <functional>
#include <optional>

class LeaveGuard;
class QWidget;

// Why a save is refused, as its check found it.  The check only finds it; the save (SaveRecord,
// SayRefusal) says it and then puts the user where it is to be put right:
//
//     return SaveRefusal{.text = TooWideMessage(20), .icon = ui::Icon::Question,
//                        .title = SaveWidthTitle(), .box = Text1[kEnglishName]};
struct SaveRefusal {
    QString text;                     // the message (OK); "" when it has been said already
    ui::Icon icon = ui::Icon::None;
    QString title = {};               // "" = the program's title
    QString then = {};                // a second message after the first (OK, no icon, no title)
    // After the messages: brought forward (its tab page), focused, its whole text selected;
    // none: the focus stays.
    QWidget* box = nullptr;
    // After the messages and the box's page, before the focus: a grid's editor put back on the
    // refused cell.
    std::function<void()> reveal = {};
    // The window's guard, held while the refusal is said and its box focused (no leave check
    // runs, no list opens); the focus goes back through it (LeaveGuard::Return).
    LeaveGuard* guard = nullptr;
};

// A refusal that has been said already (a leave check's message, a picker holding again a code
// that names nothing): nothing more is shown.  None when `refused` is false.
inline std::optional<SaveRefusal> RefusedAlready(bool refused)
{
    return refused ? std::optional(SaveRefusal{}) : std::nullopt;
}

class RecordPart {
public:
    virtual ~RecordPart() = default;
    // Shows the row `rs` stands on.
    virtual void LoadRecord(const db::Recordset& rs) { (void)rs; }
    // Puts what the part holds into the row about to be written.
    virtual void StoreRecord(db::Recordset& rs) { (void)rs; }
    // Only shows the record (browsing), or takes typing (adding, changing).
    virtual void SetReadOnly(bool readOnly) { (void)readOnly; }
    // Why the part refuses the save (a message naming a box ends with `failureText`); none
    // when it lets the save go on.
    virtual std::optional<SaveRefusal> RefuseSave(const QString& failureText)
    {
        (void)failureText;
        return std::nullopt;
    }
};
