/*
 * Turns a database error or any other exception into the text the user reads, in the language
 * chosen by gLangOffset. A database error's number picks a string-table text, whose "%1" takes the
 * error's subject, and ErrorText adds the number after a caption in full-width parentheses. Every
 * database error is written to stderr with its engine description before it is turned into a text.
 * Another exception's own message is shown only when it holds Chinese; otherwise it goes to stderr
 * and a general text is shown.
 */
#include "core/ErrorText.h"

#include "core/Globals.h"

#include <QFileInfo>
#include <cstdio>

namespace {

// The string-table text for a Jet number.
int TextId(long number)
{
    // Any number not listed gives ErrorNotDone, so an unknown number still yields a text and never
    // an empty one.
    switch (number) {
    case 3197:
        return str::ErrorChangedElsewhere;  // changed or deleted by another computer
    case 3260:
        return str::ErrorLocked;  // locked by another computer or program
    case 3049:
    case 3343:
        return str::ErrorDamaged;  // damaged or not a database
    case 3024:
        return str::ErrorFileNotFound;
    case 3051:
        return str::ErrorCannotOpen;  // cannot open or write
    case 3204:
        return str::ErrorNameTaken;  // the name is taken (a folder of that name)
    case 3022:
        return str::ErrorDuplicate;
    case 3314:
        return str::ErrorRequiredEmpty;
    case 3163:
        return str::ErrorTooLong;
    case 3421:
    case 3464:
        return str::ErrorWrongType;
    case 3349:
        return str::ErrorOutOfRange;
    case 3021:
    case 3167:
        return str::ErrorNoCurrentRow;
    case 3026:
        return str::ErrorDiskFull;
    case 3043:
    case 30004:       // the engine rolled the transaction back (I/O)
        return str::ErrorDiskIo;
    case 3704:
        return str::ErrorDatabaseClosed;
    case 3274:
        return str::ErrorNotAWorkbook;
    case 3011:
        return str::ErrorNoSuchWorksheet;
    default:
        return str::ErrorNotDone;
    }
}

// One line per call on stderr, in the local 8-bit encoding; nothing is shown to the user.
void Log(const QString& text)
{
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
}

// Any character at or above U+3000 counts, which takes in CJK punctuation, ideographs and
// full-width forms: "磁碟已滿" gives true, "disk full" false.
bool HasChinese(const QString& text)
{
    for (const QChar c : text)
        if (c.unicode() >= 0x3000)
            return true;
    return false;
}

}  // namespace

QString ErrorDescription(const db::DbError& e)
{
    Log(QStringLiteral("database error %1: %2").arg(e.Number()).arg(e.Description()));
    // LoadResString adds gLangOffset, so the same id gives the Traditional or the Simplified text.
    QString text = LoadResString(TextId(e.Number()));
    if (!text.contains(QLatin1String("%1")))
        return text;
    // With no subject, the placeholder is dropped together with the blank after it, so the
    // sentence does not open with a gap.
    if (e.Subject().isEmpty())
        text.remove(QStringLiteral("%1 "));
    else
        text = text.arg(e.Subject());
    return text;
}

QString ErrorText(const db::DbError& e)
{
    // For error 3022 this gives the description, "（", the trimmed caption, a blank, "3022" and
    // "）".
    return ErrorDescription(e) + QStringLiteral("（") + LoadResString(str::ErrorNumberCaption).trimmed() + QLatin1Char(' ')
           + QString::number(e.Number()) + QStringLiteral("）");
}

QString ErrorDescription(const std::exception& e)
{
    // A database error passed as std::exception keeps its number-based text instead of its raw
    // what().
    if (const auto* d = dynamic_cast<const db::DbError*>(&e))
        return ErrorDescription(*d);
    const QString own = QString::fromUtf8(e.what());
    // A message already in Chinese is taken as written for the user and is not logged.
    if (HasChinese(own))
        return own;
    Log(QStringLiteral("error: ") + own);
    return LoadResString(str::ErrorUnexpected);
}

QString ErrorText(const std::exception& e)
{
    if (const auto* d = dynamic_cast<const db::DbError*>(&e))
        return ErrorText(*d);
    return ErrorDescription(e);
}

bool CausedByTypedData(const db::DbError& e)
{
    // These are the numbers whose texts in TextId are duplicate, too long, required but empty, out
    // of range and wrong type: errors that come from the values typed.
    switch (e.Number()) {
    case 3022:
    case 3163:
    case 3314:
    case 3349:
    case 3421:
    case 3464:
        return true;
    default:
        return false;
    }
}
