// Notes the program leaves beside its settings (in the program folder) when it is ended before
// its work is done - a batch of e-mail under way, a record being typed - and says at the next
// start.  Each note is one file with a name of its own.
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace leftnote {

// Where the note `name` lives; "" while there is no program folder.
QString PathOf(const char* name);
// Writes the note whole (false when it could not be written).
bool Write(const char* name, const QByteArray& bytes);
// The note, none when there is none.
std::optional<QByteArray> Read(const char* name);
void Remove(const char* name);
// Keeps the note under a name of its own time ("<base>-<yyyyMMdd-HHmmss><ext>") so that the next
// note does not take its place; the path it now has ("" when it could not be renamed: then it
// stays where it was, and that path is returned).
QString KeepAside(const char* name);

}  // namespace leftnote
