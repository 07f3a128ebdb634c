/*
 * Counts each text's width in characters, two for any at or above U+0080, and sizes the box from
 * the widest, so no text is measured in the font.
 */
#include "platform/widgets/BoxWidth.h"

#include <QComboBox>

#include <algorithm>

void SizeToLongestText(QComboBox* box, const QStringList& texts, int mostCharacters)
{
    int widest = 0;
    for (const QString& text : texts) {
        int width = 0;
        for (const QChar c : text)
            width += c.unicode() < 0x80 ? 1 : 2;
        widest = std::max(widest, width);
    }
    // Example: "ab中" counts 4; a longer text stops at mostCharacters.
    box->setMinimumContentsLength(std::min(widest, mostCharacters));
    box->setIconSize(QSize(0, 0));  // the texts have no icons: no room kept for one
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
}
