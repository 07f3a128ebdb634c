// A combo box sized from its longest text's width in characters (a Chinese character taking
// two) instead of from each of its texts measured in its font: about as wide, and at once,
// whether it holds a hundred thousand values or the first rows of a long list.
#pragma once

#include <QStringList>

class QComboBox;

void SizeToLongestText(QComboBox* box, const QStringList& texts, int mostCharacters = 60);
