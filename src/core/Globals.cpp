/*
 * Defines the process-wide globals. Every string-table lookup adds gLangOffset to its id, so
 * UseLanguage must run before texts are loaded.
 */
#include "core/Globals.h"

#include "platform/strings/Strings.h"
#include "platform/ui/Ui.h"

QString gDataPath;
QString gDataPathCopy;
QString gProgramPath;
QString gDatabaseFile;
short gLangOffset = 0;
QString gComputerName;
QString gWinUserName;
const QString gCrLf = QStringLiteral("\r\n");
bool gKeyinChinese = false;
QString gUserName;
QString gTableSetName;
QString gOtherFindWhere;
QString gCommandLine;
db::Connection gConn;
db::Connection gOutsideTables;

void UseLanguage(short offset)
{
    gLangOffset = offset;
    // Any nonzero offset selects Simplified for Qt's own texts.
    ui::SetQtLanguage(offset != 0 ? QStringLiteral("zh_CN") : QStringLiteral("zh_TW"));
}

QString LoadResString(int id)
{
    return strings::Caption(id + gLangOffset);
}

void DoNothing() {}
