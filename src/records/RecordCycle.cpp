/*
 * Runs a record window's save cycle: Refusal wraps either a part's RefuseSave or a window check,
 * SayRefusal shows the first refusal found, and SaveRecord runs the refusals, the write
 * (optionally inside the window's transaction) and then the placing and mode steps. FollowMode
 * ties the parts' read-only state to every change of the mode.
 */
#include "records/RecordCycle.h"

#include "platform/db/Probes.h"
#include "records/EntryRules.h"
#include "records/RecordList.h"
#include "records/RecordMode.h"
#include "records/Reveal.h"

#include <QWidget>
#include <optional>

namespace {

constexpr long kDuplicateNumber = 3022;  // the data layer's "another row holds this key"

}  // namespace

std::optional<SaveRefusal> Refusal::Find(const QString& failureText) const
{
    // A part takes precedence over a check. A Refusal holding neither refuses nothing.
    if (part_)
        return part_->RefuseSave(failureText);
    return check_ ? check_() : std::nullopt;
}

void SayRefusal(const SaveRefusal& r)
{
    // The guard's hold lives until the function returns, so it covers the message boxes, the
    // reveal and the focus.
    std::optional<LeaveGuard::Hold> hold;
    if (r.guard)
        hold.emplace(*r.guard);
    if (!r.text.isEmpty())
        ui::MsgBox(r.text, ui::Buttons::OK, r.icon, r.title);
    if (!r.then.isEmpty())
        ui::MsgBox(r.then);
    // The box's page comes forward before anything is laid over the box.
    if (r.box)
        BringForward(r.box);
    // The reveal runs after the box's page is brought forward and before the focus goes into the
    // box.
    if (r.reveal)
        r.reveal();
    if (!r.box)
        return;
    // Whichever check refused, the box gets the focus with its whole text selected.
    if (r.guard)
        r.guard->Return(r.box);
    else
        RevealBox(r.box);
}

bool SaveRecord(const SaveCycle& c)
{
    CommitPickLists(c.openLists);
    for (const Refusal& r : c.refusals) {
        // Refusals are tried in order and the first one found ends the save. Later checks never
        // run, so none of them can show a second message.
        if (const std::optional<SaveRefusal> refused = r.Find(c.failureText)) {
            SayRefusal(*refused);
            return false;
        }
    }

    db::Recordset& rs = *c.rs;
    const auto intoRow = [&] {
        for (RecordPart* p : c.stored)
            p->StoreRecord(rs);
        if (c.intoRow)
            c.intoRow();
    };
    // The list stays held while the row is written. It is released before the failure callback and
    // before the placing steps, so those see the list free.
    std::optional<RecordList::Hold> hold;
    if (c.list)
        hold.emplace(*c.list);
    if (!c.transaction) {
        intoRow();
        rs.Update();
    } else {
        // A new row has no bookmark to return to, so it takes 0; an existing row whose bookmark
        // cannot be read also falls back to 0.
        const db::Bookmark mark = c.adding ? 0 : db::TryBookmark(rs).value_or(0);
        QVector<QVariant> typed;  // the row as typed, should the commit itself fail
        const SaveOutcome out = c.transaction(intoRow, [&] {
            for (int k = 0; k < rs.FieldCount(); ++k)
                typed << rs.value(k);
            rs.Update();
        });
        if (!out.saved) {
            if (out.rowWritten)
                RestoreTypedRow(rs, typed, c.adding, mark, c.keyField);
            // The hold is released before the window's failure message, so the list is usable
            // while the message is shown.
            hold.reset();
            if (c.failed)
                c.failed(out);
            if (out.errorNumber == kDuplicateNumber)
                RevealBox(c.numberBox);
            return false;
        }
    }
    hold.reset();

    const auto run = [&](const RecordSteps& steps) {
        if (c.runSteps)
            c.runSteps(steps);
        else
            for (const auto& step : steps)
                step();
    };
    if (!c.place.empty())
        run(c.place);
    if (c.mode)
        run({c.mode});
    return true;
}

void FollowMode(ModeText& mode, std::vector<RecordPart*> parts, std::function<void()> also)
{
    // The lambda holds mode by reference, which is why mode must outlive the parts. Null parts are
    // skipped, and an empty mode text (browsing) makes the parts read-only.
    mode.changed = [&mode, parts = std::move(parts), also = std::move(also)] {
        for (RecordPart* p : parts)
            if (p)
                p->SetReadOnly(mode.isEmpty());
        if (also)
            also();
    };
}
