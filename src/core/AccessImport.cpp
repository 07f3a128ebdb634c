#include "core/AccessImport.h"

#include "core/ErrorText.h"
#include "core/Paths.h"
#include "platform/access/AccessFile.h"
#include "platform/db/Db.h"
#include "platform/ui/Ui.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <cstdio>
#include <unistd.h>

namespace {

const QString kConvertingName = QStringLiteral("Tessarine.mdb.converting");

QString formatName(accessdb::FileKind kind)
{
    switch (kind) {
    case accessdb::FileKind::Jet3: return QStringLiteral("Access 97 格式");
    case accessdb::FileKind::Jet4: return QStringLiteral("Access 2000-2003 格式");
    default: return QStringLiteral("Access 2007 以後的格式");
    }
}

QString unreadableText(const QString& path, accessdb::FileKind kind)
{
    const QString file = QDir::toNativeSeparators(path);
    if (kind == accessdb::FileKind::Ace)
        return QStringLiteral("資料庫檔案 %1 是%2的 Access 資料庫檔案，本程式無法讀取。\n"
                              "檔案沒有被更動。請在 Windows 上用 Access 把它另存為「Access 2002-2003 資料庫 (*.mdb)」，"
                              "再把存好的檔案複製到資料夾 %3。")
            .arg(file, formatName(kind), QDir::toNativeSeparators(QFileInfo(path).absolutePath()));
    return QStringLiteral("資料庫檔案 %1 是 Windows 版的 Access 資料庫檔案（%2），但是無法完整讀取：檔案可能已經損壞、"
                          "加了密或者不完整。\n"
                          "檔案沒有被更動。請在 Windows 上用 Access 的「壓縮及修復資料庫」修復它後再複製過來，"
                          "或者改用最近一次備份的資料庫檔案。")
        .arg(file, formatName(kind));
}

// The Access file under a second name: a hard link where the file system has them, else a copy.
bool keepBeside(const QString& path, const QString& kept)
{
    if (::link(QFile::encodeName(path).constData(), QFile::encodeName(kept).constData()) == 0)
        return true;
    return QFile::copy(path, kept);
}

}  // namespace

bool IsAccessFile(const QString& path)
{
    return accessdb::KindOf(path) != accessdb::FileKind::Other;
}

QString KeptAccessFileName(const QString& folder)
{
    const QString stem = QStringLiteral("Tessarine-Access-") + ui::Today().toString(QStringLiteral("yyyyMMdd"));
    QString name = stem + QStringLiteral(".mdb");
    for (int n = 2; QFileInfo::exists(JoinPath(folder, name)); ++n)
        name = QStringLiteral("%1-%2.mdb").arg(stem).arg(n);
    return name;
}

QString BringOverAccessFile(const QString& path, const std::function<void(const QString&)>& progress)
{
    const accessdb::FileKind kind = accessdb::KindOf(path);
    const QString folder = FolderText(QFileInfo(path).absolutePath());
    const QString converting = JoinPath(folder, kConvertingName);
    QFile::remove(converting);  // what an earlier start that never finished left behind
    const QLocale numbers(QLocale::Chinese, QLocale::Taiwan);
    try {
        accessdb::ConvertToDatabase(path, converting, [&](const QString& table, long done, long total) {
            if (progress)
                progress(QStringLiteral("轉換 Access 資料庫,資料表 %1: %2/%3 筆...")
                             .arg(table, numbers.toString(qlonglong(done)), numbers.toString(qlonglong(total))));
        });
    } catch (const accessdb::ReadError& e) {
        std::fprintf(stderr, "tessarine: %s cannot be read: %s\n", qPrintable(path), e.what());
        QFile::remove(converting);
        return unreadableText(path, kind);
    } catch (const std::exception& e) {
        QFile::remove(converting);
        return QStringLiteral("無法在資料夾 %1 寫入轉換後的資料庫檔案，Access 資料庫檔案 %2 沒有被更動。\n%3")
            .arg(QDir::toNativeSeparators(folder), QDir::toNativeSeparators(path), ErrorText(e));
    }
    const QString kept = JoinPath(folder, KeptAccessFileName(folder));
    if (!keepBeside(path, kept)) {
        QFile::remove(converting);
        return QStringLiteral("無法把 Access 資料庫檔案另存為 %1，檔案沒有被更動。請確認資料夾可以寫入，再重新執行本程式。")
            .arg(QDir::toNativeSeparators(kept));
    }
    // One step puts the new file in place: the name holds the Access file or the whole new one.
    if (std::rename(QFile::encodeName(converting).constData(), QFile::encodeName(path).constData()) != 0) {
        QFile::remove(converting);
        QFile::remove(kept);
        return QStringLiteral("無法把轉換後的資料庫檔案放到 %1，Access 資料庫檔案沒有被更動。請確認資料夾可以寫入，再重新執行本程式。")
            .arg(QDir::toNativeSeparators(path));
    }
    if (progress)
        progress(QStringLiteral("Access 資料庫已轉換,原來的檔案保留為 %1").arg(QFileInfo(kept).fileName()));
    return {};
}
