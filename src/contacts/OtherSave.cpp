/*
 * Wraps the duplicate-number message for a trimmed contact number into a save refusal, adding 編號重複
 * as its follow-up text.
 */
#include "contacts/OtherSave.h"

#include "core/Globals.h"
#include "core/numbering/Numbering.h"
#include "platform/text/VbText.h"

std::optional<SaveRefusal> OtherNumberTaken(const QString& number, qint32 serial)
{
    auto taken = DuplicateNumberMessage(QStringLiteral("RV18A"), QStringLiteral("RV18A1"), vb::Trim(number), serial);
    if (!taken)
        return std::nullopt;
    return SaveRefusal{.text = *taken, .then = QStringLiteral("編號重複")};
}
