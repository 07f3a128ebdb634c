/*
 * Keeps each note as one file in the program folder, under a name the caller gives. While
 * gProgramPath is empty every path is empty: writes report failure, reads give none and removal
 * does nothing. KeepAside moves a note to a time-stamped name so that the next note written does
 * not replace it.
 */
#include "core/LeftNotes.h"

#include "core/Globals.h"
#include "core/Paths.h"
#include "platform/files/WholeFile.h"
#include "platform/ui/Ui.h"

#include <QFile>
#include <QFileInfo>

namespace leftnote {

QString PathOf(const char* name)
{
    return gProgramPath.isEmpty() ? QString() : JoinPath(gProgramPath, QString::fromUtf8(name));
}

bool Write(const char* name, const QByteArray& bytes)
{
    const QString path = PathOf(name);
    return !path.isEmpty() && files::WriteWholeFile(path, bytes);
}

std::optional<QByteArray> Read(const char* name)
{
    const QString path = PathOf(name);
    if (path.isEmpty())
        return std::nullopt;
    QFile note(path);
    // A note that exists but cannot be opened counts as none, the same as a missing one.
    if (!note.open(QIODevice::ReadOnly))
        return std::nullopt;
    return note.readAll();
}

void Remove(const char* name)
{
    const QString path = PathOf(name);
    if (!path.isEmpty())
        QFile::remove(path);
}

QString KeepAside(const char* name)
{
    const QString path = PathOf(name);
    const QFileInfo info(path);
    const QString stamp = ui::Now().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    // The first try has no number and later ones add "-2" up to "-99" after the stamp; when all of
    // them are taken, the note stays where it is.
    for (int n = 1; n < 100; ++n) {
        const QString kept = JoinPath(info.absolutePath(), info.completeBaseName() + QLatin1Char('-') + stamp
                                                              + (n > 1 ? QStringLiteral("-%1").arg(n) : QString())
                                                              + QLatin1Char('.') + info.suffix());
        if (QFileInfo::exists(kept))
            continue;
        // A failed rename returns the note's own path, which tells the caller it did not move.
        return QFile::rename(path, kept) ? kept : path;
    }
    return path;
}

}  // namespace leftnote
