// The encoding of a text file, decided once for the whole file: UTF-8 or Big5 (code page 950,
// VbText.h).  Every text file the program reads (the text import, the settings file) is read in
// the encoding decided here.
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace vb {

enum class TextEncoding { Utf8, Big5 };
// A UTF-8 byte-order mark says UTF-8.  Without one, bytes that are not valid UTF-8 are Big5,
// and bytes valid in both are Big5 when they are Big5 that happens to be UTF-8: their UTF-8
// reading holds characters a Chinese name list does not (Latin-1 letters and symbols, C1
// controls, the Latin letters after them) while their Big5 reading is all Big5 Han, ASCII and
// Big5 punctuation.  Anything else valid as UTF-8 is UTF-8.
TextEncoding GuessTextEncoding(const QByteArray& bytes);
bool HasUtf8ByteOrderMark(const QByteArray& bytes);
// The UTF-8 byte-order mark: put in front, it settles the encoding as UTF-8.
inline constexpr char kUtf8ByteOrderMark[] = "\xEF\xBB\xBF";

// Bytes read in the encoding decided: a sequence it has no character for becomes U+FFFD.
QString DecodeText(const QByteArray& bytes, TextEncoding encoding);
// The same, refusing bytes that are not all characters of that encoding (nullopt).
std::optional<QString> DecodeTextExact(const QByteArray& bytes, TextEncoding encoding);

}  // namespace vb
