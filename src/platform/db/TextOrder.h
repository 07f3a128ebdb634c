// The order lists put texts in, as a Traditional-Chinese Windows sorts them: blanks and marks,
// digits, Latin letters, then Han characters by their strokes (ICU's Traditional-Chinese stroke
// collation, Latin moved ahead of Han), ASCII letter case ignored.  Two texts are equal in this
// order exactly when NOCASE calls them equal: texts ICU finds alike but for case and width are
// put in NOCASE's order.  So an index in this order and a NOCASE column agree on which texts are
// one, and the order is a total one SQLite can keep an index in.
//
// Every connection of the layer knows it as the collation STROKE; text columns stay NOCASE (an
// outside tool compares them with "=" as before) and a statement's ORDER BY on a text column is
// given "COLLATE STROKE" by the layer.  An outside program that writes to a table with an index
// in this order must register the collation first (RegisterStrokeCollation).
#pragma once

#include <QtGlobal>
#include <sqlite3.h>

namespace db {

inline constexpr char kStrokeCollation[] = "STROKE";

// Makes the collation known to a connection; SQLite's result code.
int RegisterStrokeCollation(sqlite3* db);

// Two UTF-8 texts in that order: negative, zero or positive.
int CompareStroke(const char* a, int an, const char* b, int bn);

// SQLite's NOCASE between two UTF-8 texts: ASCII letters folded, bytes otherwise, a text before
// its longer start (it stops at a NUL byte of the first text, as SQLite does).
int CompareNocase(const char* a, int an, const char* b, int bn);

// The first eight bytes of the text's collation key as one number: two texts whose numbers
// differ compare as the numbers do (equal numbers say nothing), so a sort of many texts
// compares most pairs without going through the collator.
quint64 StrokePrefix(const char* p, int n);

}  // namespace db
