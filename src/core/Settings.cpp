#include "core/Settings.h"

#include "core/DataFile.h"
#include "core/Globals.h"
#include "core/Paths.h"
#include "platform/files/WholeFile.h"
#include "platform/text/TextEncoding.h"
#include "platform/text/VbText.h"
#include "platform/ui/Ui.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <sys/stat.h>
#include <vector>

namespace {

struct Record {
    QString key;
    QString value;
    bool readable = true;
    QString raw;         // an unreadable line as it stands in the file
    QByteArray bytes;    // a line of no text at all (control bytes, no encoding reads it), kept byte for byte
};

SettingsRenameFn& renameOverride()
{
    static SettingsRenameFn fn;
    return fn;
}

QString folderFor(int location, const QString& folder)
{
    if (!folder.isEmpty())
        return FolderText(folder);
    if (location == 2 && !gDataPath.isEmpty())
        return FolderText(gDataPath);
    if (!gProgramPath.isEmpty())
        return FolderText(gProgramPath);
    return DefaultProgramFolder();
}

bool isBlank(QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); }
bool isLineEnd(QChar c) { return c == QLatin1Char('\r') || c == QLatin1Char('\n'); }

// One field at text[i] the way sequential-file input reads it: quoted (ends at the closing
// quote, which may be lines further on; a doubled quote stands for one) or unquoted (runs to
// the next comma or line end, surrounding blanks dropped).  False for a quote never closed.
bool readField(const QString& text, int& i, QString* field)
{
    const int n = text.size();
    field->clear();
    if (i < n && text[i] == QLatin1Char('"')) {
        for (++i; i < n; ++i) {
            if (text[i] != QLatin1Char('"')) {
                *field += text[i];
            } else if (i + 1 < n && text[i + 1] == QLatin1Char('"')) {
                *field += QLatin1Char('"');
                ++i;
            } else {
                ++i;
                return true;
            }
        }
        return false;
    }
    const int start = i;
    while (i < n && text[i] != QLatin1Char(',') && !isLineEnd(text[i]))
        ++i;
    *field = text.mid(start, i - start).trimmed();
    return true;
}

// One record from a line start: key, comma, value, then nothing but blanks up to the line end,
// which is consumed.  False when the text there is not such a record.
bool readRecord(const QString& text, int& i, Record* r)
{
    const int n = text.size();
    auto blanks = [&] {
        while (i < n && isBlank(text[i]))
            ++i;
    };
    blanks();
    if (!readField(text, i, &r->key))
        return false;
    blanks();
    if (i >= n || text[i] != QLatin1Char(','))
        return false;
    ++i;
    blanks();
    if (!readField(text, i, &r->value))
        return false;
    blanks();
    if (i < n && !isLineEnd(text[i]))
        return false;
    if (i < n && text[i] == QLatin1Char('\r'))
        ++i;
    if (i < n && text[i] == QLatin1Char('\n'))
        ++i;
    return true;
}

// The file's records in order.  A line that holds no readable record (garbage, a quote
// out of place, a key without a value) is kept as it is, as an unreadable record of its own,
// and reading goes on at the next line: one bad line never shifts the keys after it.
std::vector<Record> parseRecords(const QString& text)
{
    std::vector<Record> records;
    const int n = text.size();
    int i = 0;
    while (i < n) {
        int lineEnd = i;
        while (lineEnd < n && !isLineEnd(text[lineEnd]))
            ++lineEnd;
        int next = lineEnd;
        if (next < n && text[next] == QLatin1Char('\r'))
            ++next;
        if (next < n && text[next] == QLatin1Char('\n'))
            ++next;
        if (text.mid(i, lineEnd - i).trimmed().isEmpty()) {
            i = next;
            continue;
        }
        Record r;
        int j = i;
        if (readRecord(text, j, &r)) {
            records.push_back(std::move(r));
            i = j;
        } else {
            Record bad;
            bad.readable = false;
            bad.raw = text.mid(i, lineEnd - i);
            records.push_back(std::move(bad));
            i = next;
        }
    }
    return records;
}

QString quoted(const QString& s)
{
    QString q = s;
    q.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

// The file in UTF-8.  Text whose UTF-8 bytes would be read back as Big5 (Latin-1 letters alone,
// such as "café") gets the UTF-8 byte-order mark in front, which settles the encoding.
QByteArray formatRecords(const std::vector<Record>& records)
{
    QByteArray out, text;
    const QByteArray lineEnd = gCrLf.toUtf8();
    for (const Record& r : records) {
        if (!r.bytes.isEmpty()) {
            out += r.bytes;
        } else {
            const QByteArray line = (r.readable ? quoted(r.key) + QLatin1Char(',') + quoted(r.value) : r.raw).toUtf8();
            out += line;
            text += line + lineEnd;
        }
        out += lineEnd;
    }
    if (vb::GuessTextEncoding(text) != vb::TextEncoding::Utf8)
        out.prepend(vb::kUtf8ByteOrderMark);
    return out;
}

// A line no text encoding can stand for: control bytes other than tab, or bytes that are
// neither UTF-8 nor code page 950.
bool isBinaryLine(const QByteArray& line)
{
    for (char c : line) {
        const auto b = static_cast<unsigned char>(c);
        if ((b < 0x20 && b != '\t') || b == 0x7F)
            return true;
    }
    return !vb::IsValidUtf8(line) && !vb::FromCp950Exact(line).has_value();
}

// The file's records in order.  The file is read in one encoding, decided for its lines of
// text together as for any text file (vb::GuessTextEncoding).  A line of no text at all stands
// as a record of its own holding its bytes, which a rewrite puts back as they were.
std::vector<Record> parseFile(QByteArray bytes)
{
    struct Line {
        QByteArray text;  // with its line end
        bool binary;
    };
    std::vector<Line> lines;
    QByteArray text;  // the mark, if any, and every line of text: what the one encoding is decided on
    if (vb::HasUtf8ByteOrderMark(bytes)) {
        text = bytes.left(3);
        bytes.remove(0, 3);
    }
    for (qsizetype i = 0; i < bytes.size();) {
        qsizetype end = bytes.indexOf('\n', i);
        end = end < 0 ? bytes.size() : end + 1;
        QByteArray whole = bytes.mid(i, end - i);
        QByteArray body = whole;
        while (body.endsWith('\n') || body.endsWith('\r'))
            body.chop(1);
        const bool binary = isBinaryLine(body);
        if (!binary)
            text += whole;
        lines.push_back({binary ? body : whole, binary});
        i = end;
    }
    const vb::TextEncoding encoding = vb::GuessTextEncoding(text);
    std::vector<Record> records;
    QByteArray run;  // consecutive lines of text, parsed together (a value may span lines)
    auto flush = [&] {
        if (run.isEmpty())
            return;
        const QString text = vb::DecodeText(run, encoding);
        for (Record& r : parseRecords(text))
            records.push_back(std::move(r));
        run.clear();
    };
    for (Line& line : lines) {
        if (!line.binary) {
            run += line.text;
            continue;
        }
        flush();
        Record r;
        r.readable = false;
        r.bytes = std::move(line.text);
        records.push_back(std::move(r));
    }
    flush();
    return records;
}

// What the user reads when the settings file cannot be read or written: what happened, the
// file, and what to do.
QString fileErrorText(const QString& path, int errnum, bool writing)
{
    const long number = files::VbFileError(errnum);
    QString what = files::VbFileErrorText(number);
    QString advice = files::VbFileErrorAdvice(number);
    const QString entry = DescribeNonFile(path);
    if (errnum == EISDIR || QFileInfo(path).isDir()) {
        what = QStringLiteral("這個名稱是一個資料夾，不是檔案");
        advice = QStringLiteral("請把這個資料夾移走或改名，再試一次。");
    } else if (!entry.isEmpty()) {
        what = QStringLiteral("這個名稱不是一般的檔案，而是") + entry;
        advice = QStringLiteral("請把它移走或改名，再試一次。");
    } else if (errnum == EFBIG) {
        what = QStringLiteral("檔案超過 1 MB，不是本程式的設定檔（設定檔只有幾十行）");
        advice = QStringLiteral("請把這個檔案移走或改名，再試一次。");
    } else if (errnum == EACCES || errnum == EPERM) {
        what = writing ? what : QStringLiteral("沒有讀取的權限");
        advice = writing ? advice : QStringLiteral("請確認這個檔案可以讀取，再試一次。");
    }
    return (writing ? QStringLiteral("設定檔無法寫入：") : QStringLiteral("設定檔無法讀取："))
           + what + QStringLiteral("。") + gCrLf + path + gCrLf + advice;
}

// Reads the whole file; false with the system's error number when it exists and cannot be read
// whole (a folder, a pipe, a device, a link to nothing, a file over kMostSettingsFileBytes:
// EFBIG).  No more than that many bytes are ever read.
bool readFile(const QString& path, QByteArray* bytes, bool* missing, int* errnum)
{
    *missing = false;
    const QByteArray name = QFile::encodeName(path);
    struct stat st {};
    if (::stat(name.constData(), &st) != 0) {
        // Not there (nor a link to what is not there), or a folder on the way is a file.
        struct stat link {};
        if ((errno == ENOENT || errno == ENOTDIR) && ::lstat(name.constData(), &link) != 0) {
            *missing = true;
            return true;
        }
        *errnum = errno;
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        *errnum = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        return false;
    }
    if (st.st_size > kMostSettingsFileBytes) {
        *errnum = EFBIG;
        return false;
    }
    QFile f(path);
    errno = 0;
    if (!f.open(QIODevice::ReadOnly)) {
        *errnum = errno ? errno : EIO;
        return false;
    }
    *bytes = f.read(kMostSettingsFileBytes + 1);
    if (f.error() != QFileDevice::NoError) {
        *errnum = EIO;
        return false;
    }
    if (bytes->size() > kMostSettingsFileBytes) {
        bytes->clear();
        *errnum = EFBIG;
        return false;
    }
    return true;
}

// Writes the bytes whole over the file: it holds either its old or its new content, never a
// part of either, and keeps its permissions.  As the settings file always was, it is replaced
// by its name even when it cannot itself be written, and not waited onto the disk.  `rename`
// puts the new file in place (empty: the system's rename).
bool writeWhole(const QString& path, const QByteArray& bytes, int* errnum, const SettingsRenameFn& rename = {})
{
    if (QFileInfo(path).isDir()) {
        *errnum = EISDIR;
        return false;
    }
    files::WriteOptions options;
    options.durable = false;
    options.refuseUnwritableTarget = false;
    options.rename = rename;
    return files::WriteWholeFile(path, bytes, errnum, options);
}

enum class Outcome { Done, Abort, Ignore };

// Runs one step of a write on a file; on an error says what happened and asks Abort / Retry /
// Ignore.
template <class Fn>
Outcome runStep(const QString& path, bool writing, Fn step)
{
    for (;;) {
        int errnum = 0;
        if (step(&errnum))
            return Outcome::Done;
        const ui::Answer a = ui::MsgBox(fileErrorText(path, errnum, writing), ui::Buttons::AbortRetryIgnore,
                                        ui::Icon::None, QStringLiteral("環境設定"));
        if (a == ui::Answer::Retry)
            continue;
        return a == ui::Answer::Ignore ? Outcome::Ignore : Outcome::Abort;
    }
}

}  // namespace

void SetSettingsRenameForTest(SettingsRenameFn rename)
{
    renameOverride() = std::move(rename);
}

QString SettingsFilePath(const QString& section, int location, const QString& folder)
{
    return ResolveFileNoCase(folderFor(location, folder), section + QStringLiteral(".dat"));
}

QString ReadSetting(const QString& key, const QString& section, int location, const QString& folder)
{
    const QString path = SettingsFilePath(section, location, folder);
    QByteArray bytes;
    bool missing = false;
    int errnum = 0;
    if (!readFile(path, &bytes, &missing, &errnum) || missing)
        return {};
    for (const Record& r : parseFile(bytes)) {
        if (r.readable && r.key == key)
            return vb::Trim(r.value);
    }
    return {};
}

SettingsFileCheck CheckSettingsFileReadable(const QString& section, int location, const QString& folder)
{
    const QString path = SettingsFilePath(section, location, folder);
    switch (runStep(path, false, [&](int* e) {
        QByteArray bytes;
        bool missing = false;
        return readFile(path, &bytes, &missing, e);
    })) {
    case Outcome::Done: return SettingsFileCheck::Readable;
    case Outcome::Ignore: return SettingsFileCheck::Ignore;
    default: return SettingsFileCheck::Abort;
    }
}

void WriteSetting(const QString& key, const QString& value, const QString& section, int location,
                  const QString& folder)
{
    const QString dir = folderFor(location, folder);
    const QString datPath = ResolveFileNoCase(dir, section + QStringLiteral(".dat"));
    const QString newPath = ResolveFileNoCase(dir, section + QStringLiteral(".new"));

    QByteArray old;
    bool missing = false;
    // Without the old content nothing can be written safely: Ignore leaves the file as it is.
    if (runStep(datPath, false, [&](int* e) { return readFile(datPath, &old, &missing, e); }) != Outcome::Done)
        return;

    std::vector<Record> records;
    bool found = false;
    for (Record& r : parseFile(old)) {
        if (!r.readable) {
            records.push_back(std::move(r));  // kept as it was
        } else if (r.key == key) {
            found = true;
            r.value = value;
            records.push_back(std::move(r));
        } else if (!vb::Trim(r.key).isEmpty()) {
            records.push_back(std::move(r));
        }
    }
    if (!found) {
        Record added;
        added.key = key;
        added.value = value;
        records.push_back(std::move(added));
    }
    const QByteArray bytes = formatRecords(records);

    if (found) {
        if (runStep(newPath, true, [&](int* e) { return writeWhole(newPath, bytes, e); }) == Outcome::Abort)
            return;
    }
    if (runStep(datPath, true, [&](int* e) { return writeWhole(datPath, bytes, e, renameOverride()); }) == Outcome::Abort)
        return;
    if (!found && QFileInfo::exists(newPath))
        QFile::remove(newPath);
}

bool FileExists(const QString& path)
{
    if (path.isEmpty() || path.endsWith(QLatin1Char('/')))
        return false;
    QString real = path;
    if (!QFileInfo(path).isFile()) {
        const QFileInfo info(path);
        real = FindFileNoCase(info.path(), info.fileName());
        if (real.isEmpty())
            return false;
    }
    const QFileInfo info(real);
    return info.isFile() && !info.isHidden();
}
