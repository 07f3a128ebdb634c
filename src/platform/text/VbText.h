// VB text semantics the windows rely on, in one place.
#pragma once

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <optional>

namespace vb {

extern const QString gCrLf;  // "\r\n"

QString Trim(const QString& s);   // blanks (U+0020) only
QString LTrim(const QString& s);
QString RTrim(const QString& s);
double Val(const QString& s);     // leading number: "12abc" -> 12, " 1 2" -> 12, "&H1F" -> 31
QString UCase(const QString& s);
QString LCase(const QString& s);
QString Left(const QString& s, int n);
QString Right(const QString& s, int n);
QString Mid(const QString& s, int start1, int length = -1);  // 1-based start

// ---- Code page 950: Big5 as a Traditional-Chinese Windows reads and writes it -------------
// Every reader and writer of Big5 in the program goes through these (Access 97 files, text
// files, the settings file, byte widths).  The table is Windows' own, ICU's "windows-950-2000":
// Big5 with Microsoft's additions (the euro sign at A3E1, row F9's ETEN characters) and the
// user-defined rows (造字) in the Private Use Area, as every Windows and Jet reader gives them:
//     FA40-FEFE -> U+E000-U+E310    8E40-A0FE -> U+E311-U+EEB7
//     8140-8DFE -> U+EEB8-U+F6B0    C6A1-C8FE -> U+F6B1-U+F848
// (157 codes to a lead byte, trail bytes 40-7E then A1-FE).  The single bytes 80 and FF are no
// character, as Microsoft's published table has them.

// Length in bytes of code page 950 (a character 950 cannot hold counts 1).
int ByteLen(const QString& s);
// Longest prefix of s whose CP950 byte length is <= maxBytes (never splits a character).
QString LeftBytes(const QString& s, int maxBytes);
QByteArray ToCp950(const QString& s);   // unmappable characters become "?"
// Bytes to text.  A sequence the code page has no character for becomes one U+FFFD: a lead byte
// with a trail byte after it stands for one character, a lead byte without one for itself, and
// the byte after it is read on its own.
QString FromCp950(const QByteArray& bytes);
// The same, refusing a sequence that is no character of code page 950: nullopt then, and the
// offset of that sequence's first byte in *badAt.
std::optional<QString> FromCp950Exact(const QByteArray& bytes, qsizetype* badAt = nullptr);
bool IsValidUtf8(const QByteArray& bytes);
// Whether b can follow a lead byte (40-7E, A1-FE).
bool IsCp950TrailByte(quint8 b);

// VB's Nz, in the two forms the program uses.  Nz gives the value as text, Null (or no value)
// as ""; NzValue keeps the value as it is (a number stays a number) and gives "" for Null.
// A recordset field that may not be readable at all goes through db::Nz / db::NzValue.
QString Nz(const QVariant& v);
QVariant NzValue(const QVariant& v);

// Format for the patterns in use: "yyyy/mm/dd", "YYYYMMDD", "mmdd", "yyyy", "mm", "dd", "hh:nn:ss".
QString Format(const QDate& d, const QString& pattern);
QString Format(const QDateTime& d, const QString& pattern);
// Number yyyymmdd for a date.
int DateNumber(const QDate& d);

// VB CInt/CLng: banker's rounding.
long long CLng(double v);
int CInt(double v);

// 15 twips = 1 pixel at 96 dpi.
int TwipsToPixels(int twips);
int PixelsToTwips(int pixels);
// The same, short, for layout code written in twips.
inline int Px(int twips) { return TwipsToPixels(twips); }
inline int Tw(int pixels) { return PixelsToTwips(pixels); }

}  // namespace vb
