/*
 * Maps a record window's mode to and from its text, runs the window's change hook on each
 * assignment, shows bar buttons per mode, formats data errors with their number, and runs button
 * steps under a shared error policy. RunButtonSteps wraps each step so that a data error meets the
 * policy's answer first. An answered error leaves as the private Handled and ends the run with
 * false. Any other error reaches ui::RunSteps' Abort/Retry/Ignore dialog, with text from describe
 * or ErrorWithNumber.
 */
#include "records/RecordMode.h"

#include "core/ErrorText.h"
#include "core/Globals.h"
#include "platform/ui/Ui.h"

#include <QPushButton>

QString ModeText::Text(Mode mode)
{
    // Browse falls out of the switch to the empty text below.
    switch (mode) {
    case AddNew:
        return QStringLiteral("addnew");
    case Change:
        return QStringLiteral("change");
    case Edit:
        return QStringLiteral("edit");
    case Find:
        return QStringLiteral("fond");
    case Browse:
        break;
    }
    return {};
}

ModeText::Mode ModeText::FromText(const QString& text)
{
    // Browse is not tried, so "" and any unknown text both fall through to Browse.
    for (Mode m : {AddNew, Change, Edit, Find})
        if (text == Text(m))
            return m;
    return Browse;
}

ModeText& ModeText::operator=(Mode mode)
{
    mode_ = mode;
    // Runs even when the assigned mode equals the current one.
    if (changed)
        changed();
    return *this;
}

void ApplyButtonModes(const std::vector<QPushButton*>& buttons, const std::vector<ButtonMode>& table, bool editing)
{
    for (const ButtonMode& m : table) {
        // Entries out of range or naming a null button are skipped.
        if (m.button < 0 || m.button >= int(buttons.size()) || !buttons[size_t(m.button)])
            continue;
        // shown is a bit mask: when editing, Browse (1) & Edit (2) gives 0 and hides the button,
        // while Both (3) & 2 gives 2 and shows it.
        buttons[size_t(m.button)]->setVisible((m.shown & (editing ? ButtonMode::Edit : ButtonMode::Browse)) != 0);
    }
}

QString ErrorWithNumber(const db::DbError& e) { return ErrorWithNumber(e, LoadResString(str::ErrorNumberCaption)); }

QString ErrorWithNumber(const db::DbError& e, const QString& numberText)
{
    return ErrorDescription(e) + numberText + QString::number(e.Number());
}

namespace {

// Thrown out of a step when its handler has dealt with the error itself (no Abort/Retry/Ignore).
struct Handled {};

}  // namespace

bool RunButtonSteps(const std::vector<std::function<void()>>& steps, const ButtonErrorPolicy& policy,
                    const QString& failureText)
{
    std::vector<ui::Step> wrapped;
    wrapped.reserve(steps.size());
    for (const auto& s : steps) {
        // Captures by reference, which holds only because wrapped is used up within this call.
        wrapped.push_back([&s, &policy, &failureText] {
            try {
                s();
            } catch (const db::DbError& e) {
                // Handled is no std::exception; the catch below turns it into false and skips the
                // remaining steps.
                if (policy.answer && policy.answer(e, failureText))
                    throw Handled{};
                throw;
            }
        });
    }
    const auto text = [&](const db::DbError& e) {
        const QString said = policy.describe ? policy.describe(e) : ErrorWithNumber(e);
        // A describe text "X" with the failure text "Y" gives "X", CR LF, "Y".
        return failureText.isEmpty() ? said : said + gCrLf + failureText;
    };
    bool done = false;
    try {
        done = ui::RunSteps(wrapped, [&](const std::exception& e) {
            if (const auto* d = dynamic_cast<const db::DbError*>(&e))
                return text(*d);
            return ErrorDescription(e);
        });
    } catch (const Handled&) {
        return false;
    }
    // A run ended by Handled has already returned, so only a run ended through the dialog can end
    // the program.
    if (!done && policy.abortEndsProgram)
        ui::EndProcess();
    return done;
}

bool TrapDbErrors(const std::function<void()>& f)
{
    // Retry runs f again from its start; every other answer returns false.
    for (;;) {
        try {
            f();
            return true;
        } catch (const db::DbError& e) {
            if (ui::MsgBox(ErrorWithNumber(e), ui::Buttons::AbortRetryIgnore) != ui::Answer::Retry)
                return false;
        } catch (const std::exception& e) {
            if (ui::MsgBox(ErrorText(e), ui::Buttons::AbortRetryIgnore) != ui::Answer::Retry)
                return false;
        }
    }
}
