// The order SQLite's ORDER BY gives stored values: by storage class, numbers exactly, texts by
// their collation (bytes, NOCASE, stroke order), blobs by their bytes; and a value's first bytes
// packed into one number, so that most comparisons of texts read no text.
#include "platform/db/RowStore.h"

#include "platform/db/TextOrder.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace db::detail {

namespace {

int bytesCompare(const char* a, int an, const char* b, int bn)
{
    const int r = std::memcmp(a, b, size_t(std::min(an, bn)));
    return r != 0 ? r : an - bn;
}

// An integer against a real, exactly (no rounding of large integers).
int intRealCompare(qint64 i, double r)
{
    if (std::isnan(r))
        return 1;
    if (r < -9223372036854775808.0)
        return 1;
    if (r >= 9223372036854775808.0)
        return -1;
    const auto y = qint64(r);
    if (i < y)
        return -1;
    if (i > y)
        return 1;
    const auto s = double(i);
    return s < r ? -1 : (s > r ? 1 : 0);
}

int typeRank(CellTag t)
{
    switch (t) {
    case TagNull: return 0;
    case TagInt:
    case TagReal: return 1;
    case TagText: return 2;
    default: return 3;
    }
}

}  // namespace

const char* CollateClause(TextCompare text)
{
    switch (text) {
    case TextCompare::Stroke: return " COLLATE STROKE";
    case TextCompare::Nocase: return " COLLATE NOCASE";
    case TextCompare::Bytes: break;
    }
    return " COLLATE BINARY";
}

int CompareStored(const Cell& a, const Cell& b, TextCompare text)
{
    const int ra = typeRank(a.tag), rb = typeRank(b.tag);
    if (ra != rb)
        return ra < rb ? -1 : 1;
    switch (a.tag) {
    case TagNull:
        return 0;
    case TagInt:
        if (b.tag == TagInt)
            return a.i < b.i ? -1 : (a.i > b.i ? 1 : 0);
        return intRealCompare(a.i, b.d);
    case TagReal:
        if (b.tag == TagInt)
            return -intRealCompare(b.i, a.d);
        return a.d < b.d ? -1 : (a.d > b.d ? 1 : 0);
    case TagText:
        switch (text) {
        case TextCompare::Stroke: return CompareStroke(a.p, a.n, b.p, b.n);
        case TextCompare::Nocase: return CompareNocase(a.p, a.n, b.p, b.n);
        case TextCompare::Bytes: break;
        }
        return bytesCompare(a.p, a.n, b.p, b.n);
    case TagBlob:
        return bytesCompare(a.p, a.n, b.p, b.n);
    }
    return 0;
}

KeyedCell Keyed(const Cell& c, TextCompare text)
{
    KeyedCell k;
    k.cell = c;
    if (c.tag != TagText)
        return k;
    if (text == TextCompare::Stroke) {
        k.prefix = StrokePrefix(c.p, c.n);
        k.packed = true;
        return k;
    }
    const int n = std::min(c.n, 8);
    for (int j = 0; j < n; ++j) {
        unsigned char b = static_cast<unsigned char>(c.p[j]);
        if (b == 0)
            return k;
        if (text == TextCompare::Nocase && b >= 'A' && b <= 'Z')
            b += 32;
        k.prefix |= quint64(b) << (8 * (7 - j));
    }
    k.packed = true;
    return k;
}

int CompareKeyed(const KeyedCell& a, const KeyedCell& b, TextCompare text)
{
    if (a.packed && b.packed) {
        // The first differing byte decides; a text that ends first has a 0 there (no text
        // holds one), so it comes first, as SQLite orders a text before its longer start.
        if (a.prefix != b.prefix)
            return a.prefix < b.prefix ? -1 : 1;
        if (text != TextCompare::Stroke && a.cell.n <= 8 && b.cell.n <= 8)
            return 0;  // the same bytes to the end of both
    }
    return CompareStored(a.cell, b.cell, text);
}

}  // namespace db::detail
