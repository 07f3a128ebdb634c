// The program on databases of 10,000, 100,000 and 1,000,000 customers: each piece of work done by
// the program next to the same work done the best way with raw sqlite3 calls in the same run, on
// the same database file opened with the same flags.  Every benchmark checks, on both sides, that
// its work was done (rows counted, values read back); a failed check ends the run.  Prints the
// median of the repetitions of each side, their ratio, the growth of the windows' actions with the
// size of the table, and the start-up of the real program.
//
// A database is made as the program makes one (base tables, then the start-up upgrade), filled
// through sqlite3 in one transaction with every column of every row holding a value, and kept in
// the build folder under its size: a later run copies it and takes the copy through the start-up
// passes again (as an upgraded program does with a user's file).
#include "core/Globals.h"
#include "core/SettingKeys.h"
#include "core/Settings.h"
#include "core/numbering/Numbering.h"
#include "core/schema/SchemaCheck.h"
#include "contacts/OtherFrm.h"
#include "staff/PersonnelFrm.h"
#include "vendors/FactorFrm.h"
#include "customers/CustomFrom.h"
#include "customers/CustomerDetailGrids.h"
#include "output/BulkMail.h"
#include "output/CustomLabelPrtFrm1.h"
#include "output/ListPicker.h"
#include "output/CustomPrintMsgFrm.h"
#include "customers/CustomerListRpt.h"
#include "output/frmListPickerTemplate1.h"
#include "platform/db/Db.h"
#include "platform/db/TextOrder.h"
#include "platform/report/Paint.h"
#include "platform/report/Report.h"
#include "platform/report/ReportWindow.h"
#include "platform/ui/Ui.h"
#include "records/DetailGrid.h"
#include "shell/ImportText.h"
#include "shell/MDIForm1.h"
#include "shell/frmImpDB2.h"
#include "output/frm客戶批次發信1.h"
#include "platform/dbmodel/RecordsetModel.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QComboBox>
#include <QCryptographicHash>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QBuffer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTableView>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPainter>
#include <QPdfWriter>
#include <QTest>
#include <QTimer>
#include <QAction>
#include <benchmark/benchmark.h>
#include <algorithm>
#include <malloc.h>
#include <cmath>
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <random>
#include <sqlite3.h>
#include <string>
#include <strings.h>
#include <vector>

namespace {

constexpr int kBase = 100000;                      // the size of the main table's pairs
const std::vector<int> kSizes = {10000, 100000, 1000000};
constexpr int kContactsPerCustomer = 2;
constexpr int kDeliveriesPerCustomer = 2;
constexpr int kMembers = 100000;
constexpr int kPersonal = 100000;
constexpr int kVendors = 10000;
constexpr int kEmployees = 5000;
constexpr int kImportLines = 100000;
constexpr int kPicks = 1000;
// Repetitions of every benchmark (TESS_BENCH_REPETITIONS for a quick look; the tables want 15).
const int kRepetitions = std::max(1, qEnvironmentVariableIntValue("TESS_BENCH_REPETITIONS") > 0
                                         ? qEnvironmentVariableIntValue("TESS_BENCH_REPETITIONS") : 15);
constexpr int kStarts = 5;
// Raised whenever what the filler writes changes, so that a kept database is made again.
constexpr int kFillerVersion = 4;
const char* kListSql = "Select RV12.* From RV12 Order by RV121";
// The salesperson list the customer window offers.
const char* kSalesSql = "SELECT RV17A.RV17A2 FROM RV17, RV17A WHERE RV17.RV171 LIKE '業務%' AND (RV17A.RV17A13 IS NULL OR "
                        "RV17A.RV17A13 = '') AND RV17.RV170 = RV17A.RV17A0 ORDER BY RV17A.RV17A2 COLLATE STROKE";

// ---- checks ------------------------------------------------------------------------------------

std::string gRunning;  // the benchmark running, for the message of a failed check

// A benchmark whose work was not done would give a figure for nothing: the run ends here.
void require(bool ok, const QString& what)
{
    if (ok)
        return;
    std::fflush(stdout);
    std::fprintf(stderr, "\n*** check failed in %s: %s\n*** the run is ended: its figures would not be for the work named.\n",
                 gRunning.c_str(), qPrintable(what));
    std::fflush(stderr);
    std::_Exit(2);
}

// ---- raw sqlite3 -------------------------------------------------------------------------------

QString connectionText(const QString& path) { return QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + path; }

// The same flags and settings the data layer opens its file with.
sqlite3* openRaw(const QString& path)
{
    sqlite3* raw = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    sqlite3_busy_timeout(raw, 2000);
    sqlite3_exec(raw, "PRAGMA journal_mode=DELETE; PRAGMA foreign_keys=OFF; PRAGMA cache_size=-65536;", nullptr, nullptr, nullptr);
    db::RegisterStrokeCollation(raw);  // lists are in stroke order, kept by indexes in it
    return raw;
}

class Stmt {
public:
    Stmt(sqlite3* raw, const char* sql)
    {
        if (sqlite3_prepare_v2(raw, sql, -1, &s_, nullptr) != SQLITE_OK)
            require(false, QStringLiteral("raw statement %1: %2").arg(QString::fromUtf8(sql), QString::fromUtf8(sqlite3_errmsg(raw))));
    }
    ~Stmt() { sqlite3_finalize(s_); }
    Stmt(const Stmt&) = delete;
    Stmt& operator=(const Stmt&) = delete;
    operator sqlite3_stmt*() const { return s_; }
    bool step() { return sqlite3_step(s_) == SQLITE_ROW; }
    void reset() { sqlite3_reset(s_); }
    void text(int i, const QByteArray& b) { sqlite3_bind_text(s_, i, b.constData(), int(b.size()), SQLITE_TRANSIENT); }
    void integer(int i, qint64 v) { sqlite3_bind_int64(s_, i, v); }
    QByteArray col(int i) const
    {
        return QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(s_, i)), sqlite3_column_bytes(s_, i));
    }
    qint64 num(int i) const { return sqlite3_column_int64(s_, i); }

private:
    sqlite3_stmt* s_ = nullptr;
};

// Every cell of the current row read as a caller would; returns the bytes seen.
size_t readRow(sqlite3_stmt* s)
{
    size_t bytes = 0;
    const int n = sqlite3_column_count(s);
    for (int c = 0; c < n; ++c) {
        switch (sqlite3_column_type(s, c)) {
        case SQLITE_INTEGER: bytes += size_t(sqlite3_column_int64(s, c) & 1); break;
        case SQLITE_FLOAT: bytes += size_t(sqlite3_column_double(s, c) > 0); break;
        case SQLITE_TEXT: sqlite3_column_text(s, c); bytes += size_t(sqlite3_column_bytes(s, c)); break;
        default: break;
        }
    }
    return bytes;
}

// Steps through every cell of the statement; returns the rows.
long rawScan(sqlite3* raw, const char* sql)
{
    Stmt s(raw, sql);
    long rows = 0;
    size_t bytes = 0;
    while (s.step()) {
        bytes += readRow(s);
        ++rows;
    }
    benchmark::DoNotOptimize(bytes);
    return rows;
}

qint64 rawNumber(sqlite3* raw, const char* sql)
{
    Stmt s(raw, sql);
    return s.step() ? s.num(0) : -1;
}

// ---- making the databases -------------------------------------------------------------------------

const QString kHan = QString::fromUtf8("台北市中正區忠孝東路信義大安松山內湖南港士林北投萬華文山新竹桃園台中高雄"
                                       "股份有限公司企業社工業商行貿易電子科技實業國際建設開發王李陳林黃張吳劉蔡楊");
const QString kDigits = QStringLiteral("0123456789");

QString pick(std::mt19937& rng, const QString& pool, int minLen, int maxLen)
{
    std::uniform_int_distribution<int> len(minLen, maxLen), at(0, int(pool.size()) - 1);
    QString s;
    const int n = len(rng);
    for (int i = 0; i < n; ++i)
        s += pool[at(rng)];
    return s;
}

// Texts made ahead, many per width, picked at random for each cell: a million rows are filled in
// the time it takes to write them.  A text fits its column as the program counts it (a Chinese
// character takes two of the column's width), as the rows a user saves do.
class TextPool {
public:
    explicit TextPool(std::mt19937& rng) : rng_(rng) {}
    const QByteArray& han(int width)
    {
        auto& v = han_[width];
        if (v.empty())
            for (int i = 0; i < kPool; ++i)
                v.push_back(pick(rng_, kHan, std::max(1, width / 4), std::max(1, width / 2)).toUtf8());
        return v[rng_() % kPool];
    }
    const QByteArray& digits(int width)
    {
        auto& v = digits_[width];
        if (v.empty())
            for (int i = 0; i < kPool; ++i)
                v.push_back(pick(rng_, kDigits, width, width).toUtf8());
        return v[rng_() % kPool];
    }

private:
    static constexpr int kPool = 16384;
    std::mt19937& rng_;
    std::map<int, std::vector<QByteArray>> han_, digits_;
};

QByteArray codeOf(long r) { return QString::number(r).rightJustified(6, '0').toUtf8(); }

// Every row of a table but its identity column: `rows` codes, `perCode` rows for each.  A column
// named like a code (ending in 0 or 編號) takes the code; the customer's short name is made
// unique (two characters and the row's number), as the bulk mail looks customers up by it.
// What a real file holds where random texts would not do: customers and personal contacts in
// kCategories categories, employees in departments (the first three sales departments, holding
// kSalespeople of them, none left the company).
constexpr int kCategories = 40;
constexpr int kDepartments = 20;
constexpr int kSalesDepartments = 3;
constexpr int kSalespeople = 1500;

QByteArray departmentOf(long employee)
{
    const long d = employee <= kSalespeople ? 1 + (employee - 1) % kSalesDepartments
                                            : kSalesDepartments + 1 + employee % (kDepartments - kSalesDepartments);
    return QString::number(d).rightJustified(4, '0').toUtf8();
}

// The value a column of a row takes in a real file, or an empty optional for a random one.
std::optional<QByteArray> realValue(const QString& table, const QString& column, long r, std::mt19937& rng)
{
    static const QStringList categories = [] {
        QStringList c;
        std::mt19937 g(11);
        while (c.size() < kCategories) {
            const QString t = pick(g, kHan, 2, 4);
            if (!c.contains(t))
                c << t;
        }
        return c;
    }();
    if ((table == QStringLiteral("RV12") || table == QStringLiteral("RV18A")) && column == QStringLiteral("類別"))
        return categories[int(rng() % kCategories)].toUtf8();
    if (table == QStringLiteral("RV17") && column == QStringLiteral("RV170"))
        return QString::number(r).rightJustified(4, '0').toUtf8();
    if (table == QStringLiteral("RV17") && column == QStringLiteral("RV171"))
        return (r <= kSalesDepartments ? QStringLiteral("業務%1部").arg(QString(QStringLiteral("一二三")[int(r) - 1]))
                                       : QStringLiteral("部門%1").arg(r)).toUtf8();
    if (table == QStringLiteral("RV17A") && column == QStringLiteral("RV17A0"))
        return departmentOf(r);
    if (table == QStringLiteral("RV17A") && column == QStringLiteral("RV17A2"))
        return (pick(rng, kHan, 2, 2) + QString::number(r)).toUtf8();
    if (table == QStringLiteral("RV17A") && column == QStringLiteral("RV17A13"))
        return QByteArray("");
    return std::nullopt;
}

void fillTable(sqlite3* raw, const QString& table, const QVector<db::ColumnInfo>& all, long rows, int perCode,
               std::mt19937& rng, TextPool& pool)
{
    QVector<db::ColumnInfo> cols;
    for (const db::ColumnInfo& c : all)
        if (!c.identity)
            cols << c;
    QStringList names, marks;
    for (const db::ColumnInfo& c : cols) {
        names << QStringLiteral("\"%1\"").arg(c.name);
        marks << QStringLiteral("?");
    }
    const QByteArray sql = QStringLiteral("INSERT INTO \"%1\" (%2) VALUES (%3)").arg(table, names.join(','), marks.join(',')).toUtf8();
    Stmt ins(raw, sql.constData());
    const bool customers = table == QStringLiteral("RV12");
    for (long r = 1; r <= rows; ++r) {
        const QByteArray code = codeOf(r);
        for (int k = 0; k < perCode; ++k) {
            for (int i = 0; i < cols.size(); ++i) {
                const db::ColumnInfo& c = cols[i];
                const int at = i + 1;
                switch (c.adoType) {
                case db::adSmallInt:
                case db::adUnsignedTinyInt: ins.integer(at, qint64(rng() % 31)); continue;
                case db::adInteger: ins.integer(at, 20261209); continue;
                case db::adDouble:
                case db::adCurrency:
                case db::adSingle: sqlite3_bind_double(ins, at, double(rng() % 100000) / 100.0); continue;
                case db::adDate: sqlite3_bind_text(ins, at, "2026-12-09 00:00:00", -1, SQLITE_STATIC); continue;
                case db::adBoolean: ins.integer(at, -1); continue;
                case db::adLongVarWChar: {
                    const QByteArray& t = pool.han(40);
                    sqlite3_bind_text(ins, at, t.constData(), int(t.size()), SQLITE_STATIC);
                    continue;
                }
                default: break;
                }
                const int width = std::max(1, c.definedSize);
                if (const auto real = realValue(table, c.name, r, rng)) {
                    sqlite3_bind_text(ins, at, real->constData(), int(real->size()), SQLITE_TRANSIENT);
                } else if (c.name.endsWith(QLatin1String("0")) || c.name.endsWith(QStringLiteral("編號"))) {
                    sqlite3_bind_text(ins, at, code.constData(), int(code.size()), SQLITE_TRANSIENT);
                } else if (customers && c.name.compare(QLatin1String("RV121"), Qt::CaseInsensitive) == 0) {
                    const QByteArray name = (pick(rng, kHan, 2, 2) + QString::number(r % 1000000).rightJustified(6, '0')).toUtf8();
                    sqlite3_bind_text(ins, at, name.constData(), int(name.size()), SQLITE_TRANSIENT);
                } else {
                    const QByteArray& t = width <= 4 ? pool.digits(width) : pool.han(width);
                    sqlite3_bind_text(ins, at, t.constData(), int(t.size()), SQLITE_STATIC);
                }
            }
            if (sqlite3_step(ins) != SQLITE_DONE)
                require(false, QStringLiteral("filling %1: %2").arg(table, QString::fromUtf8(sqlite3_errmsg(raw))));
            ins.reset();
        }
    }
}

// The start-up passes, as the program runs them on every start.
void startupPasses()
{
    checkfilever();
    CheckFactoryTables();
    CheckMemberTable();
}

// A database as the program makes it: base tables, then the start-up passes; left open in gConn.
void makeProgramDatabase(const QString& folder)
{
    QFile script(QStringLiteral(":/schema/base_tables.sql"));
    script.open(QIODevice::ReadOnly);
    const QString path = folder + QStringLiteral("/Tessarine.mdb");
    QFile::remove(path);
    db::Connection::CreateDatabase(path, QString::fromUtf8(script.readAll()));
    gProgramPath = folder + QStringLiteral("/");
    gDataPath = gProgramPath;
    gConn.Open(connectionText(path));
    startupPasses();
    gConn.Execute(QStringLiteral("Delete From RV12A"));  // the sample rows
    gConn.Execute(QStringLiteral("Delete From RV12B"));
}

QString dataFolder()
{
    const QString folder = qEnvironmentVariable("TESS_BENCH_DATA", QCoreApplication::applicationDirPath() + QStringLiteral("/../bench-data"));
    QDir().mkpath(folder);
    return QDir(folder).absolutePath();
}

// The kept file's name: the size, and what made it (the base tables and the filler).
QString keptName(int customers)
{
    QFile script(QStringLiteral(":/schema/base_tables.sql"));
    script.open(QIODevice::ReadOnly);
    QCryptographicHash h(QCryptographicHash::Sha1);
    h.addData(script.readAll());
    h.addData(QByteArray::number(kFillerVersion));
    return QStringLiteral("customers-%1-%2.mdb").arg(customers).arg(QString::fromLatin1(h.result().toHex().left(10)));
}

// The kept database of that many customers (made now when missing): 2 contacts and 2 deliveries
// per customer, 100,000 members and personal contacts, 10,000 vendors, 5,000 employees.
QString keptDatabase(int customers)
{
    const QString kept = dataFolder() + QStringLiteral("/") + keptName(customers);
    if (QFileInfo::exists(kept))
        return kept;
    QElapsedTimer t;
    t.start();
    std::fprintf(stderr, "making the database of %d customers (kept as %s)...\n", customers, qPrintable(kept));
    const QString folder = dataFolder() + QStringLiteral("/making");
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    makeProgramDatabase(folder);
    std::map<QString, QVector<db::ColumnInfo>> columns;
    for (const char* table : {"RV12", "RV12A", "RV12B", "RV11", "RV17", "RV17A", "RV18A", "會員管理"})
        columns[QString::fromUtf8(table)] = gConn.Columns(QString::fromUtf8(table));
    gConn.Close();
    std::mt19937 rng(42);
    TextPool pool(rng);
    sqlite3* raw = openRaw(folder + QStringLiteral("/Tessarine.mdb"));
    sqlite3_exec(raw, "PRAGMA cache_size=-200000", nullptr, nullptr, nullptr);
    sqlite3_exec(raw, "BEGIN", nullptr, nullptr, nullptr);
    fillTable(raw, QStringLiteral("RV12"), columns[QStringLiteral("RV12")], customers, 1, rng, pool);
    fillTable(raw, QStringLiteral("RV12A"), columns[QStringLiteral("RV12A")], customers, kContactsPerCustomer, rng, pool);
    fillTable(raw, QStringLiteral("RV12B"), columns[QStringLiteral("RV12B")], customers, kDeliveriesPerCustomer, rng, pool);
    fillTable(raw, QStringLiteral("RV11"), columns[QStringLiteral("RV11")], kVendors, 1, rng, pool);
    sqlite3_exec(raw, "DELETE FROM RV17; DELETE FROM RV17A", nullptr, nullptr, nullptr);  // the sample rows
    fillTable(raw, QStringLiteral("RV17"), columns[QStringLiteral("RV17")], kDepartments, 1, rng, pool);
    fillTable(raw, QStringLiteral("RV17A"), columns[QStringLiteral("RV17A")], kEmployees, 1, rng, pool);
    fillTable(raw, QStringLiteral("RV18A"), columns[QStringLiteral("RV18A")], kPersonal, 1, rng, pool);
    fillTable(raw, QStringLiteral("會員管理"), columns[QStringLiteral("會員管理")], kMembers, 1, rng, pool);
    require(sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK, QStringLiteral("filling: the commit failed"));
    require(rawNumber(raw, "SELECT count(*) FROM RV12") == customers, QStringLiteral("filling: customers counted"));
    sqlite3_close_v2(raw);
    QFile::rename(folder + QStringLiteral("/Tessarine.mdb"), kept);
    QDir(folder).removeRecursively();
    std::fprintf(stderr, "made in %.1f s\n", double(t.elapsed()) / 1000);
    return kept;
}

// ---- the world of one size: its database, the main window, the raw connection -------------------

struct World {
    int customers = 0;
    QString folder, path;
    sqlite3* raw = nullptr;
    MDIForm1* main = nullptr;
    std::vector<qint64> orderRowids;        // the customer list's rows in its order (RV121)
    std::vector<QByteArray> orderCodes;     // and their codes
    std::vector<QByteArray> orderNames;     // and their short names
    QString salesName;                      // the first name of the salesperson list
    long categories = 0;                    // distinct non-empty 類別 of the customers
    int shownRows = 30;                     // rows the customer list shows
};
World* w = nullptr;
db::Recordset gList;  // the customer list, as the customer window opens it, every row read

void closeWindows()
{
    if (w && w->main) {
        delete w->main;
        w->main = nullptr;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    }
}

// TESS_BENCH_WARM: the window opens timed as a window opened again is (the window opened once,
// untimed, before its timed opens; raw's reading done once before its timed readings), each size's
// copy of the file kept for the whole run, so that sizes run in turn (interleaved) are each timed
// in the state a second open finds: the file's pages read, the list counted, in the same process.
bool warm()
{
    static const bool on = qEnvironmentVariableIsSet("TESS_BENCH_WARM");
    return on;
}
QStringList gKeptCopies;  // the folders of the copies kept for the run

// `once` run for each timed iteration, and under TESS_BENCH_WARM once before them, untimed.
template <class Once>
void TimedWarm(benchmark::State& state, const Once& once)
{
    if (warm())
        once();
    for (auto _ : state)
        once();
}

void leaveWorld()
{
    if (!w)
        return;
    closeWindows();
    if (gList.IsOpen())
        gList.Close();
    sqlite3_close_v2(w->raw);
    if (gConn.IsOpen())
        gConn.Close();
    if (!warm())
        QDir(w->folder).removeRecursively();  // the copy (the kept file stays)
    delete w;
    w = nullptr;
}

// The empty file of the record windows: the file of no customers with its vendors, their
// contacts, employees and personal contacts taken out too (what each record window costs to
// build, its list empty).
constexpr int kBare = -1;

// The world of that many customers (or kBare), made current: a fresh copy of the kept file,
// taken through the start-up passes, with the main window shown and active.
World& world(int customers)
{
    if (w && w->customers == customers)
        return *w;
    leaveWorld();
    const QString kept = keptDatabase(std::max(customers, 0));
    w = new World;
    w->customers = customers;
    // One folder a run, so that runs side by side (two checkouts sharing the made files) never meet.
    w->folder = dataFolder() + QStringLiteral("/run-%1-%2").arg(customers).arg(QCoreApplication::applicationPid());
    w->path = w->folder + QStringLiteral("/Tessarine.mdb");
    if (!warm() || !gKeptCopies.contains(w->folder)) {
        QDir(w->folder).removeRecursively();
        QDir().mkpath(w->folder);
        std::fprintf(stderr, "copying the database of %d customers...\n", customers);
        require(QFile::copy(kept, w->path), QStringLiteral("copying %1").arg(kept));
        if (warm())
            gKeptCopies << w->folder;
    }
    gProgramPath = w->folder + QStringLiteral("/");
    gDataPath = gProgramPath;
    gConn.Open(connectionText(w->path));
    startupPasses();
    w->raw = openRaw(w->path);
    if (customers == kBare)
        for (const char* table : {"RV11", "廠商聯絡人", "RV17A", "RV18A"}) {
            const QByteArray sql = QByteArray("DELETE FROM ") + table;
            require(sqlite3_exec(w->raw, sql.constData(), nullptr, nullptr, nullptr) == SQLITE_OK,
                    QStringLiteral("emptying %1").arg(QString::fromUtf8(table)));
        }
    Stmt order(w->raw, "SELECT rowid, RV120, RV121 FROM RV12 ORDER BY RV121 COLLATE STROKE");
    while (order.step()) {
        w->orderRowids.push_back(order.num(0));
        w->orderCodes.push_back(order.col(1));
        w->orderNames.push_back(order.col(2));
    }
    Stmt sales(w->raw, kSalesSql);
    require(sales.step() || customers == kBare, QStringLiteral("the file has no salespeople"));
    w->salesName = customers == kBare ? QString() : QString::fromUtf8(sales.col(0));
    require(long(w->orderRowids.size()) == std::max(customers, 0), QStringLiteral("customers counted"));
    w->categories = rawNumber(w->raw, "SELECT count(DISTINCT 類別) FROM RV12 WHERE 類別 <> ''");
    return *w;
}

MDIForm1* mainWindow()
{
    if (!w->main) {
        w->main = new MDIForm1();
        w->main->resize(1280, 900);
        w->main->show();
        QApplication::setActiveWindow(w->main);
        QApplication::processEvents();
    }
    return w->main;
}

// Answers the program's real message boxes as a user does: each box, once shown and modal, is
// found (QApplication::activeModalWidget) and answered with Enter, which presses its default
// button (Yes on a question).  Any box that is not a question fails the check of the benchmark
// it came in.
class Answers : public QObject {
public:
    Answers()
    {
        previous_ = ui::SetResponder(nullptr);  // no test seam: the boxes are shown
        timer_.setInterval(0);
        connect(&timer_, &QTimer::timeout, this, [this] { answer(); });
        timer_.start();
    }
    ~Answers() override { ui::SetResponder(previous_); }
    long answered = 0;
    QString expected;  // a message (not a question) the work shows, answered like the others

private:
    void answer()
    {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible() || box == last_)
            return;
        last_ = box;
        const bool question = box->button(QMessageBox::Yes) != nullptr;
        if (!question && box->text() != expected) {
            const QString text = box->text();
            QTest::keyClick(box, Qt::Key_Return);
            require(false, QStringLiteral("a message nobody expected: ") + text);
        }
        ++answered;
        QTest::keyClick(box, Qt::Key_Return);
    }
    QTimer timer_;
    QPointer<QMessageBox> last_;
    ui::Responder* previous_ = nullptr;
};

// Counts the paintings of a widget.
class PaintCount : public QObject {
public:
    explicit PaintCount(QWidget* watched) : watched_(watched) { watched->installEventFilter(this); }
    ~PaintCount() override
    {
        if (watched_)
            watched_->removeEventFilter(this);
    }
    long count = 0;

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint)
            ++count;
        return false;
    }

private:
    QPointer<QWidget> watched_;
};

// The customer window inside the main window, active, as the menu opens it.
CustomFrom* customerWindow()
{
    if (CustomFrom* f = CustomFrom::Global())
        return f;
    mainWindow()->ShowCustomFrom();
    QApplication::processEvents();
    CustomFrom* f = CustomFrom::Global();
    require(f != nullptr, QStringLiteral("the customer window did not open"));
    if (w->shownRows == 30) {
        QTableView* grid = f->DataGrid1[0];
        const int first = grid->rowAt(0), last = grid->rowAt(grid->viewport()->height() - 1);
        if (first >= 0)
            w->shownRows = (last < 0 ? grid->model()->rowCount() - 1 : last) - first + 1;
    }
    return f;
}

void closeCustomerWindow()
{
    if (CustomFrom* f = CustomFrom::Global()) {
        delete f;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    }
}

// A click on a widget as the mouse gives it (press and release at its middle; a box or button
// that takes the focus on a click gets it, so the box left runs its leave checks), then the
// event loop run.
void click(QWidget* target)
{
    // A click on a window that is not active activates it first, as the window manager does.
    if (QApplication::activeWindow() != target->window()) {
        target->window()->activateWindow();
        QApplication::processEvents();
    }
    QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, target->rect().center());
    QApplication::processEvents();
}

void press(CustomFrom* f, int button) { click(f->Command2[size_t(button)]); }

long listed(CustomFrom* f) { return f->List.ListRs.IsOpen() ? f->List.ListRs.RecordCount() : -1; }

// One character typed: the key of a letter or digit, none for a Chinese character (an input
// method's commit).
void typeKey(QWidget* target, QChar ch)
{
    const int key = ch.unicode() < 128 && ch.isLetterOrNumber() ? ch.toUpper().unicode() : 0;
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(ch));
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(ch));
    QApplication::sendEvent(target, &press);
    QApplication::sendEvent(target, &release);
    QApplication::processEvents();
}

// A box given the focus as a click or Tab gives it (the box left runs its leave checks), then typed
// into: into the box, or into the pick list the box lays over itself when it gets the focus.
void clickBox(CustomFrom* f, int box)
{
    QWidget* b = f->Line(box);
    if (auto* combo = qobject_cast<QComboBox*>(b); combo && combo->lineEdit())
        b = combo->lineEdit();
    click(b);
}

void typeInto(CustomFrom* f, int box, const QString& text)
{
    clickBox(f, box);
    QWidget* e = QApplication::focusWidget();
    require(e != nullptr, QStringLiteral("no control has the focus"));
    // What the box holds is selected (Ctrl+A) so the typing replaces it.
    if (qobject_cast<QLineEdit*>(e) || (qobject_cast<QComboBox*>(e) && static_cast<QComboBox*>(e)->lineEdit()))
        QTest::keyClick(e, Qt::Key_A, Qt::ControlModifier);
    for (const QChar ch : text)
        typeKey(e, ch);
}

// The 存檔 click of every add, from the click to the event loop done (wall seconds), by benchmark:
// what the user waits for once the record is typed.
std::map<std::string, std::vector<double>> gSaveClicks;

// 新增, the required boxes typed in the order a user fills them, 存檔 clicked: the short name's
// leave check (the duplicate check, and the full name filled from it) runs as it does for a user.
void addCustomer(CustomFrom* f, const QString& name)
{
    press(f, 1);
    require(QString(f->EditMode) == QStringLiteral("addnew"), QStringLiteral("新增 did not start an add"));
    typeInto(f, 1, name);
    clickBox(f, 2);
    require(f->BoxText(2) == name, QStringLiteral("leaving the short name did not run its check (full name '%1')").arg(f->BoxText(2)));
    typeInto(f, 2, name + QStringLiteral("股份有限公司"));
    typeInto(f, 3, QStringLiteral("02-1234"));
    typeInto(f, 10, w->salesName);
    QElapsedTimer save;
    save.start();
    press(f, 5);
    gSaveClicks[gRunning].push_back(double(save.nsecsElapsed()) / 1e9);
}

// The newest customer row's short name, read straight from the file.
QString newestName()
{
    Stmt s(w->raw, "SELECT RV121 FROM RV12 WHERE rowid = (SELECT max(rowid) FROM RV12)");
    return s.step() ? QString::fromUtf8(s.col(0)) : QString();
}

// ---- the customer window's actions, at every size --------------------------------------------------

// The distinct non-empty customer categories the best way: one seek down the category index
// from each to the next.
long rawCategories(QStringList* names = nullptr)
{
    long categories = 0;
    Stmt first(w->raw, "SELECT min(類別) FROM RV12"), next(w->raw, "SELECT min(類別) FROM RV12 WHERE 類別 > ?");
    Stmt* s = &first;
    while (s->step() && sqlite3_column_type(*s, 0) != SQLITE_NULL) {
        const QByteArray value = s->col(0);
        if (!value.isEmpty()) {
            ++categories;
            if (names)
                *names << QString::fromUtf8(value);
        }
        next.reset();
        next.text(1, value);
        s = &next;
    }
    return categories;
}

void WindowOpen_ours(benchmark::State& state, int n)
{
    world(n);
    closeCustomerWindow();
    mainWindow();
    // On the empty file the window greets its first use with a message, which the user answers.
    std::optional<Answers> answers;
    if (n == 0) {
        answers.emplace();
        answers->expected = QStringLiteral("第一次使用資料庫");
    }
    if (warm()) {
        mainWindow()->ShowCustomFrom();
        QApplication::processEvents();
        closeCustomerWindow();
    }
    for (auto _ : state) {
        mainWindow()->ShowCustomFrom();
        QApplication::processEvents();
        state.PauseTiming();
        CustomFrom* f = CustomFrom::Global();
        require(f && listed(f) == n, QStringLiteral("the list holds %1 customers, not %2").arg(f ? listed(f) : -1).arg(n));
        const QString last = n > 0 ? QString::fromUtf8(w->orderCodes.back()) : QString();  // the empty file: no customer
        require(f->BoxText(0) == last, QStringLiteral("the window shows %1, not the last customer %2").arg(f->BoxText(0), last));
        require(f->Combo3->count() == w->categories,
                QStringLiteral("the category list holds %1 entries, not %2").arg(f->Combo3->count()).arg(w->categories));
        closeCustomerWindow();
        state.ResumeTiming();
    }
}

// What the window shows, read the best way: the count, the categories down their index, the rows
// the list shows (its last ones) down the short name's index, and the last customer with its
// contacts and deliveries.
void WindowOpen_raw(benchmark::State& state, int n)
{
    world(n);
    customerWindow();  // for the number of rows the list shows
    const int shown = w->shownRows;
    const auto readShown = [&] {
        const qint64 count = rawNumber(w->raw, "SELECT count(*) FROM RV12");
        const long categories = rawCategories();
        Stmt last(w->raw, "SELECT * FROM RV12 ORDER BY RV121 COLLATE STROKE DESC LIMIT ?");
        last.integer(1, shown);
        QByteArray lastCode;
        size_t bytes = 0;
        while (last.step()) {
            bytes += readRow(last);
            if (lastCode.isEmpty())
                lastCode = last.col(0);
        }
        Stmt contacts(w->raw, "SELECT * FROM RV12A WHERE RV12A0 = ?"), deliveries(w->raw, "SELECT * FROM RV12B WHERE RV12B0 = ?");
        contacts.text(1, lastCode);
        deliveries.text(1, lastCode);
        while (contacts.step())
            bytes += readRow(contacts);
        while (deliveries.step())
            bytes += readRow(deliveries);
        benchmark::DoNotOptimize(bytes);
        require(count == n, QStringLiteral("%1 customers counted, not %2").arg(count).arg(n));
        require(categories == w->categories, QStringLiteral("%1 categories, not %2").arg(categories).arg(w->categories));
        require(lastCode == w->orderCodes.back(), QStringLiteral("the last customer read is %1").arg(QString::fromUtf8(lastCode)));
    };
    TimedWarm(state, readShown);
}

void Add_ours(benchmark::State& state, int n)
{
    world(n);
    CustomFrom* f = customerWindow();
    Answers answers;
    int k = 0;
    for (auto _ : state) {
        const long before = listed(f);
        const QString name = QStringLiteral("新客戶%1").arg(++k);
        addCustomer(f, name);
        state.PauseTiming();
        require(f->EditMode.isEmpty(), QStringLiteral("存檔 did not end the add"));
        require(listed(f) == before + 1, QStringLiteral("the list holds %1 customers after the add, not %2").arg(listed(f)).arg(before + 1));
        require(newestName() == name, QStringLiteral("the newest stored customer is '%1', not '%2'").arg(newestName(), name));
        require(f->BoxText(1) == name, QStringLiteral("the window shows '%1' after the add").arg(f->BoxText(1)));
        press(f, 4);  // 刪除 (Yes): the next add starts from the same table
        require(listed(f) == before, QStringLiteral("the added customer was not deleted again"));
        state.ResumeTiming();
    }
}

// The first save of a session: the customer window opened anew, left alone `idleMs` (as a user
// typing the first record leaves it), then a customer added.  Only the add is timed.
void AddFirst_ours(benchmark::State& state, int n, int idleMs)
{
    world(n);
    Answers answers;
    int k = 0;
    for (auto _ : state) {
        state.PauseTiming();
        closeCustomerWindow();
        CustomFrom* f = customerWindow();
        if (idleMs > 0) {
            QEventLoop idle;
            QTimer::singleShot(idleMs, &idle, &QEventLoop::quit);
            idle.exec();
        }
        const long before = listed(f);
        const QString name = QStringLiteral("新客戶%1").arg(++k);
        state.ResumeTiming();
        addCustomer(f, name);
        state.PauseTiming();
        require(f->EditMode.isEmpty(), QStringLiteral("存檔 did not end the add"));
        require(listed(f) == before + 1, QStringLiteral("the list holds %1 customers after the add, not %2").arg(listed(f)).arg(before + 1));
        require(f->BoxText(1) == name, QStringLiteral("the window shows '%1' after the add").arg(f->BoxText(1)));
        press(f, 4);  // 刪除 (Yes): the next add starts from the same table
        require(listed(f) == before, QStringLiteral("the added customer was not deleted again"));
        state.ResumeTiming();
    }
    closeCustomerWindow();
}

// The next code one step down the code-order index, the short name's duplicate check, the
// salesperson list read, the row inserted in a transaction and read back.
void Add_raw(benchmark::State& state, int n)
{
    world(n);
    sqlite3* raw = w->raw;
    Stmt greatest(raw, "SELECT RV120 FROM RV12 WHERE RV120 IS NOT NULL ORDER BY Length(LTrim(RV120, '0')) DESC, "
                       "LTrim(RV120, '0') COLLATE NOCASE DESC, RV120 DESC, rowid LIMIT 1");
    Stmt dup(raw, "SELECT count(*) FROM RV12 WHERE RV121 = ? AND rowid <> 0");
    Stmt sales(raw, kSalesSql);
    Stmt ins(raw, "INSERT INTO RV12 (RV120, RV121, 客戶全銜, RV123, RV1210) VALUES (?, ?, ?, '02-1234', ?)");
    Stmt one(raw, "SELECT * FROM RV12 WHERE rowid = ?");
    Stmt del(raw, "DELETE FROM RV12 WHERE rowid = ?");
    int k = 0;
    for (auto _ : state) {
        const QByteArray name = QStringLiteral("新客戶%1").arg(++k).toUtf8();
        greatest.step();
        const QByteArray code = NextCustomerCode(QString::fromUtf8(greatest.col(0))).toUtf8();
        greatest.reset();
        QStringList names;
        while (sales.step())
            names << QString::fromUtf8(sales.col(0));
        sales.reset();
        dup.text(1, name);
        dup.step();
        const qint64 dups = dup.num(0);
        dup.reset();
        sqlite3_exec(raw, "BEGIN", nullptr, nullptr, nullptr);
        ins.text(1, code);
        ins.text(2, name);
        ins.text(3, name + QStringLiteral("股份有限公司").toUtf8());
        ins.text(4, names.value(0).toUtf8());
        const bool inserted = sqlite3_step(ins) == SQLITE_DONE;
        ins.reset();
        const qint64 rowid = sqlite3_last_insert_rowid(raw);
        sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr);
        one.integer(1, rowid);
        QByteArray back;
        while (one.step()) {
            readRow(one);
            back = one.col(sqlite3_column_count(one) > 1 ? 1 : 0);
        }
        one.reset();
        state.PauseTiming();
        require(inserted && dups == 0, QStringLiteral("the insert failed: ") + QString::fromUtf8(sqlite3_errmsg(raw)));
        require(names.size() >= kSalespeople && code == NextCustomerCode(QString::fromUtf8(codeOf(n))).toUtf8(),
                QStringLiteral("%1 salespeople, code %2").arg(names.size()).arg(QString::fromUtf8(code)));
        require(newestName().toUtf8() == name, QStringLiteral("the row read back is not the one inserted"));
        del.integer(1, rowid);
        sqlite3_step(del);
        del.reset();
        state.ResumeTiming();
    }
}

// A customer's rows, its contacts and deliveries kept aside by the raw connection, to be put back
// (with their keys) once a benchmark has deleted them: every size's file stays as it was made.
struct KeptCustomer {
    KeptCustomer(sqlite3* raw, const QByteArray& code) : raw_(raw)
    {
        const QByteArray c = "'" + code + "'";
        sqlite3_exec(raw, "DROP TABLE IF EXISTS temp.k12; DROP TABLE IF EXISTS temp.k12a; DROP TABLE IF EXISTS temp.k12b", nullptr, nullptr, nullptr);
        sqlite3_exec(raw, ("CREATE TEMP TABLE k12 AS SELECT rowid AS tess_rowid, * FROM main.RV12 WHERE RV120 = " + c + "; CREATE TEMP TABLE k12a AS "
                           "SELECT * FROM main.RV12A WHERE RV12A0 = " + c + "; CREATE TEMP TABLE k12b AS SELECT * FROM main.RV12B "
                           "WHERE RV12B0 = " + c).constData(), nullptr, nullptr, nullptr);
        details = rawNumber(raw, "SELECT (SELECT count(*) FROM temp.k12a) + (SELECT count(*) FROM temp.k12b)");
        require(rawNumber(raw, "SELECT count(*) FROM temp.k12") == 1 && details > 0, QStringLiteral("the customer to delete was not kept"));
    }
    ~KeptCustomer()
    {
        QStringList columns;
        {
            Stmt names(raw_, "SELECT name FROM pragma_table_info('RV12')");
            while (names.step())
                columns << QStringLiteral("\"%1\"").arg(QString::fromUtf8(names.col(0)));
        }
        const QByteArray back = QStringLiteral("BEGIN; INSERT INTO main.RV12 (rowid, %1) SELECT tess_rowid, %1 FROM temp.k12; "
                                               "INSERT INTO main.RV12A SELECT * FROM temp.k12a; INSERT INTO main.RV12B SELECT * FROM temp.k12b; COMMIT")
                                    .arg(columns.join(QLatin1Char(',')))
                                    .toUtf8();
        require(sqlite3_exec(raw_, back.constData(), nullptr, nullptr, nullptr) == SQLITE_OK,
                QStringLiteral("the deleted customer was not put back: ") + QString::fromUtf8(sqlite3_errmsg(raw_)));
    }
    qint64 details = 0;

private:
    sqlite3* raw_;
};

// The rows stored for a customer: its own, its contacts' and its deliveries'.
qint64 storedRows(const QByteArray& code)
{
    Stmt s(w->raw, "SELECT (SELECT count(*) FROM RV12 WHERE RV120 = ?1) + (SELECT count(*) FROM RV12A WHERE RV12A0 = ?1) + "
                   "(SELECT count(*) FROM RV12B WHERE RV12B0 = ?1)");
    s.text(1, code);
    return s.step() ? s.num(0) : -1;
}

// The customers deleted: one after another from a third of the list on, each with its contacts
// and deliveries, put back after each delete.
size_t deletedAt(int n, int k) { return size_t(n / 3 + k); }

// 刪除 answered Yes on a customer with its contacts and deliveries.
void Delete_ours(benchmark::State& state, int n)
{
    world(n);
    CustomFrom* f = customerWindow();
    Answers answers;
    static std::map<int, int> deletedBefore;  // by the window, over the repetitions: gone from its list
    int& k = deletedBefore[n];
    for (auto _ : state) {
        state.PauseTiming();
        const QByteArray code = w->orderCodes[deletedAt(n, k++)];
        // The customers deleted before it have left the list (their rows were put back in the file only).
        QTableView* grid = f->DataGrid1[0];
        grid->setCurrentIndex(grid->model()->index(int(deletedAt(n, 0)), 0));
        QApplication::processEvents();
        require(f->BoxText(0).toUtf8() == code, QStringLiteral("the window shows %1 (the list %2), not %3")
                                                    .arg(f->BoxText(0), grid->currentIndex().data().toString(), QString::fromUtf8(code)));
        const long before = listed(f);
        KeptCustomer kept(w->raw, code);
        state.ResumeTiming();
        press(f, 4);
        state.PauseTiming();
        require(listed(f) == before - 1, QStringLiteral("the list holds %1 customers after the delete, not %2").arg(listed(f)).arg(before - 1));
        require(storedRows(code) == 0, QStringLiteral("the deleted customer or its detail rows are still stored"));
        state.ResumeTiming();
    }
}

// The row and its detail rows deleted by key and code in a transaction.
void Delete_raw(benchmark::State& state, int n)
{
    world(n);
    sqlite3* raw = w->raw;
    Stmt del(raw, "DELETE FROM RV12 WHERE rowid = ?");
    Stmt delA(raw, "DELETE FROM RV12A WHERE RV12A0 = ?");
    Stmt delB(raw, "DELETE FROM RV12B WHERE RV12B0 = ?");
    int k = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const size_t at = deletedAt(n, k++);
        const QByteArray code = w->orderCodes[at];
        KeptCustomer kept(raw, code);
        state.ResumeTiming();
        sqlite3_exec(raw, "BEGIN", nullptr, nullptr, nullptr);
        del.integer(1, w->orderRowids[at]);
        sqlite3_step(del);
        const int deleted = sqlite3_changes(raw);
        del.reset();
        int details = 0;
        for (Stmt* s : {&delA, &delB}) {
            s->text(1, code);
            sqlite3_step(*s);
            details += sqlite3_changes(raw);
            s->reset();
        }
        sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr);
        state.PauseTiming();
        require(deleted == 1 && details == kept.details, QStringLiteral("%1 rows and %2 detail rows deleted").arg(deleted).arg(details));
        state.ResumeTiming();
    }
}

// 修改, one letter typed into the short name, 放棄 (Yes): the customer as stored shown again.
void Cancel_ours(benchmark::State& state, int n)
{
    world(n);
    CustomFrom* f = customerWindow();
    Answers answers;
    for (auto _ : state) {
        state.PauseTiming();
        const QString stored = f->BoxText(1);
        const QString changed = stored.left(stored.size() - 1) + QStringLiteral("x");  // the box is full
        state.ResumeTiming();
        press(f, 2);
        typeInto(f, 1, changed);
        press(f, 6);
        state.PauseTiming();
        require(f->EditMode.isEmpty(), QStringLiteral("放棄 did not end the change"));
        require(f->BoxText(1) == stored && changed != stored, QStringLiteral("the window shows '%1', not the stored '%2'").arg(f->BoxText(1), stored));
        state.ResumeTiming();
    }
}

// One customer's row by its key, its contacts and deliveries by its code, every cell read; the
// code read is checked against the list's.
struct RawCustomer {
    explicit RawCustomer(sqlite3* raw)
        : one(raw, "SELECT * FROM RV12 WHERE rowid = ?"), contacts(raw, "SELECT * FROM RV12A WHERE RV12A0 = ?"),
          deliveries(raw, "SELECT * FROM RV12B WHERE RV12B0 = ?")
    {
    }
    void read(size_t at)
    {
        int details = 0;
        const QByteArray code = readRowid(w->orderRowids[at], &details);
        require(code == w->orderCodes[at] && details > 0,
                QStringLiteral("row %1 read as %2 with %3 detail rows").arg(at).arg(QString::fromUtf8(code)).arg(details));
    }
    // The customer of that rowid with its detail rows; its code.
    QByteArray readRowid(qint64 rowid, int* detailRows = nullptr)
    {
        size_t bytes = 0;
        one.integer(1, rowid);
        QByteArray code;
        while (one.step()) {
            bytes += readRow(one);
            code = one.col(0);
        }
        one.reset();
        contacts.text(1, code);
        deliveries.text(1, code);
        int details = 0;
        for (Stmt* s : {&contacts, &deliveries}) {
            while (s->step()) {
                bytes += readRow(*s);
                ++details;
            }
            s->reset();
        }
        benchmark::DoNotOptimize(bytes);
        if (detailRows)
            *detailRows = details;
        return code;
    }
    Stmt one, contacts, deliveries;
};

void Cancel_raw(benchmark::State& state, int n)
{
    world(n);
    RawCustomer c(w->raw);
    const size_t at = w->orderRowids.size() / 2;
    for (auto _ : state)
        c.read(at);
}

// Where the moves start: at the top of the list, in its middle, near its end.
enum class Place { Top, Middle, End };
constexpr int kMoves = 20;  // moves a repetition
int firstRow(int n, Place at) { return at == Place::Top ? 0 : at == Place::Middle ? n / 2 : n - kMoves - 2; }

// Down pressed in the list: the window shows the next customer with its contacts and deliveries
// and repaints (the event loop run, as after a user's key).
void Move_ours(benchmark::State& state, int n, Place at)
{
    world(n);
    CustomFrom* f = customerWindow();
    QTableView* grid = f->DataGrid1[0];
    const int rows = grid->model()->rowCount();
    require(rows >= n - 1000, QStringLiteral("the list shows %1 rows").arg(rows));
    int r = firstRow(n, at);
    click(grid->viewport());
    grid->setCurrentIndex(grid->model()->index(r, 0));
    QApplication::processEvents();
    PaintCount paints(f->Line(CustomFrom::kCode));
    for (auto _ : state) {
        ++r;
        const long painted = paints.count;
        QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
        QApplication::sendEvent(grid, &down);
        QApplication::processEvents();
        const QByteArray listCode = grid->model()->index(r, 0).data().toString().toUtf8();
        if (f->BoxText(0).toUtf8() != listCode || grid->currentIndex().row() != r || paints.count == painted) {
            state.PauseTiming();
            require(false, QStringLiteral("row %1: the window shows %2, the list %3%4")
                               .arg(r)
                               .arg(f->BoxText(0), QString::fromUtf8(listCode),
                                    paints.count == painted ? QStringLiteral(" (and did not repaint)") : QString()));
        }
    }
}

void Move_raw(benchmark::State& state, int n, Place at)
{
    world(n);
    RawCustomer c(w->raw);
    size_t r = size_t(firstRow(n, at));
    for (auto _ : state)
        c.read(++r);
}

// The short name of the customer at `row` of the list typed letter by letter into the window's
// quick-find box (the box clicked first, untimed): after each letter the list moves to the first
// customer it fits; at the end the window shows that customer and the list stands on its row.
void typeFind(benchmark::State& state, CustomFrom* f, size_t row)
{
    const QString name = QString::fromUtf8(w->orderNames[row]);
    const QString code = QString::fromUtf8(w->orderCodes[row]);
    QLineEdit* box = f->DataCombo1[0]->lineEdit();
    click(box);
    state.ResumeTiming();
    for (const QChar ch : name)
        typeKey(box, ch);
    state.PauseTiming();
    require(f->BoxText(0) == code, QStringLiteral("the find shows %1, not %2").arg(f->BoxText(0), code));
    require(f->List.ListRs.AbsolutePosition() == long(row) + 1,
            QStringLiteral("the list stands at %1, not %2").arg(f->List.ListRs.AbsolutePosition()).arg(row + 1));
}

// The find of a customer near the end of the list, in the window kept open.
void Find_ours(benchmark::State& state, int n)
{
    world(n);
    // Opened anew: a window kept open through the deletes before holds a list without the
    // customers put back by the raw connection (another user), whose places it does not count.
    closeCustomerWindow();
    CustomFrom* f = customerWindow();
    for (auto _ : state) {
        state.PauseTiming();
        f->SetQuickFindText(QString());
        f->List.ListRs.MoveFirst();
        typeFind(state, f, size_t(n) - 5);
        state.ResumeTiming();
    }
}

// The same find in a window opened anew (not timed), of the customer in the middle of the list:
// the list has read only the keys at its ends, the place of what is found is counted.
void FindFirst_ours(benchmark::State& state, int n)
{
    world(n);
    for (auto _ : state) {
        state.PauseTiming();
        closeCustomerWindow();
        typeFind(state, customerWindow(), size_t(n) / 2);
        state.ResumeTiming();
    }
    closeCustomerWindow();
}

// After each letter: a code starting with the text down the code's index, else the first short
// name starting with it down the name's index, and that customer read with its detail rows.
void Find_raw(benchmark::State& state, int n, size_t row)
{
    world(n);
    RawCustomer c(w->raw);
    const QString name = QString::fromUtf8(w->orderNames[row]);
    Stmt byCode(w->raw, "SELECT rowid FROM RV12 WHERE RV120 >= ?1 AND RV120 < ?2 ORDER BY RV120 LIMIT 1");
    Stmt byName(w->raw, "SELECT rowid FROM RV12 WHERE RV121 >= ?1 AND RV121 < ?2 ORDER BY RV121 LIMIT 1");
    for (auto _ : state) {
        QByteArray code;
        for (int i = 1; i <= name.size(); ++i) {
            const QByteArray prefix = name.left(i).toUtf8(), end = prefix + "\xf4\x8f\xbf\xbf";
            qint64 rowid = -1;
            for (Stmt* s : {&byCode, &byName}) {
                s->text(1, prefix);
                s->text(2, end);
                if (rowid < 0 && s->step())
                    rowid = s->num(0);
                s->reset();
            }
            if (rowid >= 0)
                code = c.readRowid(rowid);
        }
        require(code == w->orderCodes[row], QStringLiteral("found %1").arg(QString::fromUtf8(code)));
    }
}

// ---- the main table's pairs, at 100,000 customers ------------------------------------------------------

// The list reads its rows' order keys at open and the rest on demand: the raw side reads the
// same keys in the same order.
void ListOpen_ours(benchmark::State& state)
{
    world(kBase);
    for (auto _ : state) {
        db::Recordset rs;
        rs.Open(kListSql, gConn, db::adOpenDynamic, db::adLockOptimistic);
        require(rs.RecordCount() == kBase, QStringLiteral("%1 rows").arg(rs.RecordCount()));
    }
}

void ListOpen_raw(benchmark::State& state)
{
    world(kBase);
    for (auto _ : state)
        require(rawScan(w->raw, "SELECT rowid, RV121 FROM RV12 ORDER BY RV121 COLLATE STROKE") == kBase, QStringLiteral("rows counted"));
}

// Opened and then every row read, as the list does while the program is idle.
void ListReadAll_ours(benchmark::State& state)
{
    world(kBase);
    for (auto _ : state) {
        db::Recordset rs;
        rs.Open(kListSql, gConn, db::adOpenDynamic, db::adLockOptimistic);
        while (rs.ReadAhead(2000)) {
        }
        require(rs.RecordCount() == kBase && rs.RowsToRead() == 0, QStringLiteral("rows read"));
        require(rs.valueAt(kBase - 1, rs.FieldIndex(QStringLiteral("RV120"))).toString().toUtf8() == w->orderCodes.back(),
                QStringLiteral("the last row's code"));
    }
}

void ListReadAll_raw(benchmark::State& state)
{
    world(kBase);
    for (auto _ : state)
        require(rawScan(w->raw, "SELECT RV12.* FROM RV12 ORDER BY RV121 COLLATE STROKE") == kBase, QStringLiteral("rows counted"));
}

db::Recordset& heldList()
{
    world(kBase);
    if (!gList.IsOpen()) {
        gList.Open(kListSql, gConn, db::adOpenDynamic, db::adLockOptimistic);
        while (gList.ReadAhead(2000)) {
        }
    }
    return gList;
}

void Update_ours(benchmark::State& state)
{
    db::Recordset& list = heldList();
    gConn.BeginTrans();
    list.SetAbsolutePosition(kBase / 2);
    const qint64 rowid = w->orderRowids[kBase / 2 - 1];
    long i = 0;
    QString last;
    for (auto _ : state) {
        last = (++i & 1) ? QStringLiteral("odd%1").arg(i & 0xff) : QStringLiteral("even%1").arg(i & 0xff);
        list["RV1212"] = last;
        list.Update();
    }
    gConn.CommitTrans();
    Stmt back(w->raw, "SELECT RV1212 FROM RV12 WHERE rowid = ?");
    back.integer(1, rowid);
    require(back.step() && QString::fromUtf8(back.col(0)) == last, QStringLiteral("the value read back"));
}

// Prepared once, bound again for each write.
void Update_raw(benchmark::State& state)
{
    world(kBase);
    const qint64 rowid = w->orderRowids[kBase / 2 - 1];
    sqlite3_exec(w->raw, "BEGIN", nullptr, nullptr, nullptr);
    Stmt s(w->raw, "UPDATE RV12 SET RV1212 = ? WHERE rowid = ?");
    long i = 0;
    QByteArray last;
    for (auto _ : state) {
        last = ((++i & 1) ? QStringLiteral("odd%1").arg(i & 0xff) : QStringLiteral("even%1").arg(i & 0xff)).toUtf8();
        s.text(1, last);
        s.integer(2, rowid);
        sqlite3_step(s);
        s.reset();
    }
    sqlite3_exec(w->raw, "COMMIT", nullptr, nullptr, nullptr);
    Stmt back(w->raw, "SELECT RV1212 FROM RV12 WHERE rowid = ?");
    back.integer(1, rowid);
    require(back.step() && back.col(0) == last, QStringLiteral("the value read back"));
}

void Requery_ours(benchmark::State& state)
{
    db::Recordset& list = heldList();
    for (auto _ : state) {
        list.Requery();
        require(list.RecordCount() == kBase, QStringLiteral("rows counted"));
    }
    while (list.ReadAhead(2000)) {  // the snapshot after this reads rows held, as before
    }
}

void Requery_raw(benchmark::State& state)
{
    world(kBase);
    for (auto _ : state)
        require(rawScan(w->raw, "SELECT rowid, RV121 FROM RV12 ORDER BY RV121 COLLATE STROKE") == kBase, QStringLiteral("rows counted"));
}

// ---- the text import of a file of 100,000 lines, through the import window ------------------------------

struct ImportData {
    QString file;                  // the text file, written once
    QStringList captions;          // the field each column feeds, as the window offers them
    QStringList columns;           // and their columns, then the code's
    int textColumns = 0;
    QString emptyFolder;
};
ImportData* gImport = nullptr;

// An empty program-made database and the import file: every text column of the customer table
// that the import offers, 100,000 lines, written to disk.
ImportData& importData()
{
    if (gImport)
        return *gImport;
    world(kBase);
    closeWindows();  // they hold lists of the connection closed here
    if (gList.IsOpen())
        gList.Close();
    gImport = new ImportData;
    gImport->emptyFolder = dataFolder() + QStringLiteral("/run-empty");
    QDir(gImport->emptyFolder).removeRecursively();
    QDir().mkpath(gImport->emptyFolder);
    gConn.Close();
    makeProgramDatabase(gImport->emptyFolder);
    const QVector<textimport::ImportField> fields = textimport::GetFields(gConn, QStringLiteral("RV12"));
    gConn.Close();
    gConn.Open(connectionText(w->path));
    std::mt19937 rng(7);
    QVector<int> mapped;
    for (int i = 0; i + 1 < fields.size(); ++i)
        if (fields[i].name.compare(QLatin1String("RV120"), Qt::CaseInsensitive) != 0
            && (fields[i].type == db::adVarWChar || fields[i].type == db::adLongVarWChar)) {
            mapped << i;
            gImport->captions << fields[i].caption;
            gImport->columns << fields[i].name;
        }
    gImport->textColumns = int(mapped.size());
    gImport->columns << QStringLiteral("RV120");
    gImport->file = dataFolder() + QStringLiteral("/import-100000.txt");
    QFile out(gImport->file);
    require(out.open(QIODevice::WriteOnly | QIODevice::Truncate), QStringLiteral("writing the import file"));
    for (int r = 0; r < kImportLines; ++r) {
        QStringList values;
        for (int i : mapped) {
            const int width = fields[i].type == db::adLongVarWChar ? 60 : fields[i].width;
            values << pick(rng, kHan, std::max(1, width / 4), std::max(1, width / 2));
        }
        out.write((values.join(QChar(',')) + QStringLiteral("\r\n")).toUtf8());
    }
    out.close();
    return *gImport;
}

QString importPath(bool full) { return full ? w->path : importData().emptyFolder + QStringLiteral("/Tessarine.mdb"); }

void useFile(const QString& path)
{
    if (gConn.IsOpen() && gConn.DataSource() == path)
        return;
    if (gList.IsOpen())
        gList.Close();
    if (gConn.IsOpen())
        gConn.Close();
    gConn.Open(connectionText(path));
}

qint64 countOf(const QString& path)
{
    sqlite3* raw = openRaw(path);
    const qint64 n = rawNumber(raw, "SELECT count(*) FROM RV12");
    sqlite3_close_v2(raw);
    return n;
}

void removeImported(const QString& path, qint64 serial)
{
    sqlite3* raw = openRaw(path);
    Stmt del(raw, "DELETE FROM RV12 WHERE rowid > ?");
    del.integer(1, serial);
    sqlite3_step(del);
    sqlite3_reset(del);
    sqlite3_close_v2(raw);
}

qint64 greatestRowid(const QString& path)
{
    sqlite3* raw = openRaw(path);
    const qint64 n = rawNumber(raw, "SELECT coalesce(max(rowid), 0) FROM RV12");
    sqlite3_close_v2(raw);
    return n;
}

// The import window's user: the file chooser given the file, the run's closing message read.
class ImportUser : public ui::Responder {
public:
    explicit ImportUser(QString file) : file_(std::move(file)) { previous_ = ui::SetResponder(this); }
    ~ImportUser() override { ui::SetResponder(previous_); }
    QStringList messages;
    ui::Answer onMessage(const ui::MessageCall& call) override
    {
        messages << call.text;
        return call.buttons == ui::Buttons::YesNo || call.buttons == ui::Buttons::YesNoCancel ? ui::Answer::Yes : ui::Answer::OK;
    }
    QString onOpenFile(const QString&, const QString&, const QString&) override { return file_; }

private:
    QString file_;
    ui::Responder* previous_ = nullptr;
};

// The import window as a user drives it: the file chosen with "...", 步驟二, 讀入對應欄位 (the
// file read, its first line shown in columns), each column's field picked from the chooser laid
// over its box, 開始轉換 clicked (the file read again and imported), the closing message answered
// and the imported table shown.  The window is open before the timing starts.
void Import_ours(benchmark::State& state, bool full)
{
    ImportData& data = importData();
    closeWindows();  // the windows hold the connection's lists
    const QString path = importPath(full);
    useFile(path);
    const qint64 serial = greatestRowid(path), before = countOf(path);
    const QString done = QStringLiteral("新增 %1 筆記錄。失敗0 筆記錄。").arg(kImportLines);
    for (auto _ : state) {
        state.PauseTiming();
        auto* win = new frmImpDB2();
        win->show();
        QApplication::setActiveWindow(win);
        QApplication::processEvents();
        ImportUser user(data.file);
        state.ResumeTiming();
        win->TabStrip1->setCurrentIndex(1);  // 步驟一
        win->Command4->click();
        win->TabStrip1->setCurrentIndex(2);  // 步驟二
        QApplication::processEvents();
        win->Command1->click();
        QApplication::processEvents();
        QApplication::setActiveWindow(win);  // a click on a column's box brings the window back from the progress window
        for (int k = 0; k < data.textColumns && k < int(win->Text2.size()); ++k) {
            win->Text2[size_t(k)]->setFocus(Qt::MouseFocusReason);  // the chooser laid over the box takes the focus
            win->Combo1->setCurrentIndex(win->Combo1->findText(data.captions[k]));
        }
        win->cmdImport->click();
        QApplication::processEvents();
        state.PauseTiming();
        require(win->Text2.size() == size_t(data.textColumns), QStringLiteral("the preview shows %1 columns").arg(win->Text2.size()));
        for (int k = 0; k < data.textColumns; ++k)
            require(win->Text2[size_t(k)]->text() == data.captions[k],
                    QStringLiteral("column %1 feeds '%2', not '%3'").arg(k + 1).arg(win->Text2[size_t(k)]->text(), data.captions[k]));
        require(user.messages == QStringList{done}, QStringLiteral("the window said: ") + user.messages.join(QStringLiteral(" / ")));
        require(win->Pages->currentIndex() == 3 && win->DataGrid2->model() && win->DataGrid2->model()->rowCount() == before + kImportLines,
                QStringLiteral("the table after the run is not shown with every row"));
        delete win;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
        require(countOf(path) == before + kImportLines, QStringLiteral("%1 customers after the import, not %2").arg(countOf(path)).arg(before + kImportLines));
        removeImported(path, serial);
        state.ResumeTiming();
    }
    useFile(w->path);
    state.SetItemsProcessed(state.iterations() * kImportLines);
}

// The same file read and split, the same rows, codes included (numbered on from the greatest
// code), inserted with one prepared statement in one transaction.
void Import_raw(benchmark::State& state, bool full)
{
    ImportData& data = importData();
    const QString path = importPath(full);
    const qint64 serial = greatestRowid(path), before = countOf(path);
    sqlite3* raw = full ? w->raw : openRaw(path);
    QStringList names, marks;
    for (const QString& c : data.columns) {
        names << QStringLiteral("\"%1\"").arg(c);
        marks << QStringLiteral("?");
    }
    const QByteArray sql = QStringLiteral("INSERT INTO RV12 (%1) VALUES (%2)").arg(names.join(','), marks.join(',')).toUtf8();
    for (auto _ : state) {
        QFile in(data.file);
        require(in.open(QIODevice::ReadOnly), QStringLiteral("reading the import file"));
        const QByteArray bytes = in.readAll();
        sqlite3_exec(raw, "BEGIN", nullptr, nullptr, nullptr);
        bool ok = true;
        long lines = 0;
        {
            Stmt last(raw, "SELECT RV120 FROM RV12 WHERE RV120 IS NOT NULL ORDER BY Length(LTrim(RV120, '0')) DESC, "
                           "LTrim(RV120, '0') COLLATE NOCASE DESC, RV120 DESC, rowid LIMIT 1");
            QString code = last.step() ? QString::fromUtf8(last.col(0)) : QString();
            Stmt ins(raw, sql.constData());
            for (const QByteArray& line : bytes.split('\n')) {
                const QByteArray text = line.endsWith('\r') ? line.chopped(1) : line;
                if (text.isEmpty())
                    continue;
                const QList<QByteArray> values = text.split(',');
                int k = 1;
                for (const QByteArray& v : values)
                    sqlite3_bind_text(ins, k++, v.constData(), int(v.size()), SQLITE_STATIC);
                code = NextCustomerCode(code);
                const QByteArray c = code.toUtf8();
                sqlite3_bind_text(ins, k, c.constData(), int(c.size()), SQLITE_STATIC);
                ok = values.size() == data.textColumns && sqlite3_step(ins) == SQLITE_DONE && ok;
                ins.reset();
                ++lines;
            }
        }
        sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr);
        state.PauseTiming();
        require(ok && lines == kImportLines, QStringLiteral("an insert failed: ") + QString::fromUtf8(sqlite3_errmsg(raw)));
        require(rawNumber(raw, "SELECT count(*) FROM RV12") == before + kImportLines, QStringLiteral("customers counted after the import"));
        Stmt del(raw, "DELETE FROM RV12 WHERE rowid > ?");
        del.integer(1, serial);
        sqlite3_step(del);
        state.ResumeTiming();
    }
    if (!full)
        sqlite3_close_v2(raw);
    state.SetItemsProcessed(state.iterations() * kImportLines);
}

// ---- a save that changes one contact of 20,000 -------------------------------------------------------------

constexpr int kManyContacts = 20000;
const char* kManyCode = "000777";

void addManyContacts()
{
    sqlite3* raw = w->raw;
    sqlite3_exec(raw, "BEGIN", nullptr, nullptr, nullptr);
    // The filled rows hold any text in the e-mail column and texts as wide as their columns in
    // characters, which the save's checks refuse: the customer gets values it accepts.
    sqlite3_exec(raw, "UPDATE RV12A SET RV12A6 = 'a@b.tw' WHERE RV12A0 = '000777'", nullptr, nullptr, nullptr);
    QStringList sets;
    for (const db::ColumnInfo& c : gConn.Columns(QStringLiteral("RV12")))
        if ((c.adoType == db::adVarWChar || c.adoType == db::adWChar) && c.name.compare(QLatin1String("RV120"), Qt::CaseInsensitive) != 0)
            sets << QStringLiteral("\"%1\" = '1'").arg(c.name);
    sqlite3_exec(raw, QStringLiteral("UPDATE RV12 SET %1 WHERE RV120 = '000777'").arg(sets.join(',')).toUtf8().constData(), nullptr,
                 nullptr, nullptr);
    {
        Stmt ins(raw, "INSERT INTO RV12A (RV12A0, RV12A1, 稱謂, RV12A2, RV12A3, RV12A4, RV12A5, RV12A6, 備註) "
                      "VALUES (?, ?, '先生', '經理', '123', 'skype', '0912-345678', 'a@b.tw', '備註')");
        for (int i = kContactsPerCustomer; i < kManyContacts; ++i) {
            sqlite3_bind_text(ins, 1, kManyCode, -1, SQLITE_STATIC);
            ins.text(2, QStringLiteral("聯絡人%1").arg(i).toUtf8());
            sqlite3_step(ins);
            ins.reset();
        }
    }
    sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr);
}

void removeManyContacts()
{
    sqlite3_exec(w->raw, "DELETE FROM RV12A WHERE RV12A0 = '000777' AND (RV12A1 LIKE '聯絡人%' OR RV12A1 LIKE '改名%')", nullptr, nullptr, nullptr);
}

// The contact names stored for the customer with 20,000 contacts that begin with the text.
qint64 storedContacts(const QString& name)
{
    Stmt s(w->raw, "SELECT count(*) FROM RV12A WHERE RV12A0 = '000777' AND RV12A1 = ?");
    s.text(1, name.toUtf8());
    return s.step() ? s.num(0) : -1;
}

// The window on the customer with 20,000 contacts, 修改, one contact's name changed, then 存檔
// (timed): the one row written, the window back to browsing on the customer.
void SaveOneContact_ours(benchmark::State& state)
{
    world(kBase);
    CustomFrom* f = customerWindow();
    addManyContacts();
    Answers answers;
    f->List.ShowRow(QStringLiteral("RV120"), QString::fromLatin1(kManyCode));
    f->List.Rs.Resync();  // the values just given
    f->DataGrid1_RowColChange();
    require(f->Grids->ManRowCount() >= kManyContacts, QStringLiteral("the grid shows %1 contacts").arg(f->Grids->ManRowCount()));
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        press(f, 2);
        DetailGrid* grid = f->Grids->Man();
        grid->Place(kManyContacts / 2, 1);
        const QString name = QStringLiteral("改名%1").arg(++n);
        grid->Editor()->setText(name);
        grid->EditorChange();
        state.ResumeTiming();
        press(f, 5);
        state.PauseTiming();
        require(f->EditMode.isEmpty(), QStringLiteral("the save did not end"));
        require(storedContacts(name) == 1, QStringLiteral("the changed contact is not stored"));
        state.ResumeTiming();
    }
    removeManyContacts();
}

// One contact row and the customer row updated by their keys in one transaction.
void SaveOneContact_raw(benchmark::State& state)
{
    world(kBase);
    addManyContacts();
    sqlite3* raw = w->raw;
    const qint64 serial = rawNumber(raw, "SELECT 序號 FROM RV12A WHERE RV12A0 = '000777' ORDER BY 序號 LIMIT 1 OFFSET 10000");
    Stmt contact(raw, "UPDATE RV12A SET RV12A1 = ?, 稱謂 = '先生', RV12A2 = '經理', RV12A3 = '123', RV12A4 = 'skype', "
                      "RV12A5 = '0912-345678', RV12A6 = 'a@b.tw', 備註 = '備註', RV12A0 = '000777' WHERE 序號 = ?");
    Stmt customer(raw, "UPDATE RV12 SET 修改者 = '', 修改日期 = 20261211 WHERE RV120 = '000777'");
    int n = 0;
    for (auto _ : state) {
        const QString name = QStringLiteral("改名%1").arg(++n);
        sqlite3_exec(raw, "BEGIN", nullptr, nullptr, nullptr);
        contact.text(1, name.toUtf8());
        contact.integer(2, serial);
        sqlite3_step(contact);
        const int changed = sqlite3_changes(raw);
        contact.reset();
        sqlite3_step(customer);
        customer.reset();
        sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr);
        state.PauseTiming();
        require(changed == 1 && storedContacts(name) == 1, QStringLiteral("the changed contact is not stored"));
        state.ResumeTiming();
    }
    removeManyContacts();
}

// ---- the pickers --------------------------------------------------------------------------------------

void closeLabelWindow()
{
    if (CustomLabelPrtFrm1* l = CustomLabelPrtFrm1::Global()) {
        delete l;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    }
}

template <class Window>
void closeOne()
{
    if (Window* x = Window::Global()) {
        delete x;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    }
}

void closeOutputWindows()
{
    closeLabelWindow();
    closeOne<frm客戶批次發信1>();
    closeOne<frmListPickerTemplate1>();
    closeOne<CustomPrintMsgFrm>();
}

// A menu item of the main window chosen (its action triggered as a click on it does), and the
// event loop run until the window it opens is shown and idle.
void openFromMenu(const char* item)
{
    auto* action = mainWindow()->findChild<QAction*>(QString::fromUtf8(item));
    require(action != nullptr, QStringLiteral("no menu item %1").arg(QString::fromUtf8(item)));
    action->trigger();
    QApplication::processEvents();
}

// The toolbar button of the main window with that caption clicked.
void clickToolbar(const char* caption)
{
    for (QPushButton* b : mainWindow()->findChildren<QPushButton*>())
        if (b->text() == QString::fromUtf8(caption) && b->isVisible()) {
            click(b);
            return;
        }
    require(false, QStringLiteral("no toolbar button %1").arg(QString::fromUtf8(caption)));
}

// The first non-empty text of a raw statement, "" when none.
QString rawFirstText(const char* sql)
{
    Stmt s(w->raw, sql);
    while (s.step())
        if (sqlite3_column_bytes(s, 0) > 0)
            return QString::fromUtf8(s.col(0));
    return QString();
}

enum class OutputWindow { Labels, BatchMail, VendorLabels, ListPrinting };

// An output window opened from the main window as a user opens it (menu item or toolbar button),
// shown and idle; checked: the first row of its list and its category box.
void OutputOpen_ours(benchmark::State& state, int n, OutputWindow which)
{
    world(n);
    closeCustomerWindow();
    closeOutputWindows();
    mainWindow();
    const QString firstName = rawFirstText("SELECT RV121 FROM RV12 ORDER BY RV120 COLLATE STROKE");
    const QString firstContact = rawFirstText("SELECT RV121 FROM RV12 CROSS JOIN RV12A WHERE RV12.RV120 = RV12A.RV12A0 ORDER BY rv120 COLLATE STROKE LIMIT 1");
    const QString firstVendor = rawFirstText("SELECT RV112 FROM RV11 WHERE trim(RV112) <> '' ORDER BY RV111 COLLATE STROKE");
    const QString firstCode = rawFirstText("SELECT RV120 FROM RV12 ORDER BY RV120 COLLATE STROKE");
    const auto open = [which] {
        switch (which) {
        case OutputWindow::Labels: openFromMenu("CustomLabel_item"); break;
        case OutputWindow::BatchMail: openFromMenu("CusMultEmail_ITEM"); break;
        case OutputWindow::VendorLabels: openFromMenu("FactoryLabel_item"); break;
        case OutputWindow::ListPrinting: clickToolbar("報表"); break;
        }
    };
    if (warm()) {
        open();
        closeOutputWindows();
    }
    for (auto _ : state) {
        open();
        state.PauseTiming();
        switch (which) {
        case OutputWindow::Labels: {
            CustomLabelPrtFrm1* l = CustomLabelPrtFrm1::Global();
            require(l && l->isVisible(), QStringLiteral("the label window is not shown"));
            require(l->picker->lstAll->text(0) == firstName,
                    QStringLiteral("the picker shows %1 first, not %2").arg(l->picker->lstAll->text(0), firstName));
            require(l->Combo3->count() == w->categories, QStringLiteral("%1 categories listed").arg(l->Combo3->count()));
            break;
        }
        case OutputWindow::BatchMail: {
            frm客戶批次發信1* m = frm客戶批次發信1::Global();
            require(m && m->isVisible(), QStringLiteral("the batch-mail window is not shown"));
            const QString first = m->DataGrid1[0]->model()->index(0, 0).data().toString();
            require(first == firstContact, QStringLiteral("the candidates show %1 first, not %2").arg(first, firstContact));
            require(m->Combo1[1]->count() == w->categories, QStringLiteral("%1 categories listed").arg(m->Combo1[1]->count()));
            break;
        }
        case OutputWindow::VendorLabels: {
            frmListPickerTemplate1* v = frmListPickerTemplate1::Global();
            require(v && v->isVisible(), QStringLiteral("the vendor label window is not shown"));
            require(v->picker->lstAll->text(0) == firstVendor,
                    QStringLiteral("the picker shows %1 first, not %2").arg(v->picker->lstAll->text(0), firstVendor));
            break;
        }
        case OutputWindow::ListPrinting: {
            CustomPrintMsgFrm* p = CustomPrintMsgFrm::Global();
            require(p && p->isVisible(), QStringLiteral("the list printing window is not shown"));
            require(p->DataCombo1->currentText() == firstCode,
                    QStringLiteral("the code box shows %1, not %2").arg(p->DataCombo1->currentText(), firstCode));
            break;
        }
        }
        closeOutputWindows();
        state.ResumeTiming();
    }
}

// What the window shows, read the best way: the rows its list shows (as many as fit, 30) in its
// order, the categories by seeks; the list printing window its first codes and its small lists.
void OutputOpen_raw(benchmark::State& state, int n, OutputWindow which)
{
    world(n);
    const char* sql = nullptr;
    switch (which) {
    case OutputWindow::Labels: sql = "SELECT RV121 FROM RV12 ORDER BY RV120 COLLATE STROKE LIMIT 30"; break;
    case OutputWindow::BatchMail:
        sql = "SELECT RV121, 級別, 類別, rv12a1, rv12a6 FROM RV12 CROSS JOIN RV12A WHERE RV12.RV120 = RV12A.RV12A0 ORDER BY rv120 COLLATE STROKE LIMIT 30";
        break;
    case OutputWindow::VendorLabels: sql = "SELECT RV112 FROM RV11 ORDER BY RV111 COLLATE STROKE LIMIT 30"; break;
    case OutputWindow::ListPrinting: sql = "SELECT RV120 FROM RV12 ORDER BY RV120 COLLATE STROKE LIMIT 30"; break;
    }
    const long expectedRows = std::min<long>(30, which == OutputWindow::VendorLabels ? kVendors
                                                   : which == OutputWindow::BatchMail ? long(n) * kContactsPerCustomer : n);
    const auto readShown = [&] {
        Stmt rows(w->raw, sql);
        long count = 0;
        size_t bytes = 0;
        while (rows.step()) {
            bytes += readRow(rows);
            ++count;
        }
        long categories = -1;
        if (which == OutputWindow::Labels || which == OutputWindow::BatchMail)
            categories = rawCategories();
        if (which == OutputWindow::VendorLabels || which == OutputWindow::ListPrinting) {
            Stmt vendorCategories(w->raw, "SELECT RV11 FROM RV1 ORDER BY RV11");
            while (vendorCategories.step())
                bytes += readRow(vendorCategories);
        }
        if (which == OutputWindow::ListPrinting) {
            for (const char* small : {"SELECT rv181 FROM RV18 ORDER BY RV181", "SELECT rv171 FROM RV17 ORDER BY RV170"}) {
                Stmt s(w->raw, small);
                while (s.step())
                    bytes += readRow(s);
            }
        }
        benchmark::DoNotOptimize(bytes);
        require(count == expectedRows, QStringLiteral("%1 rows read, not %2").arg(count).arg(expectedRows));
        require(categories < 0 || categories == w->categories, QStringLiteral("%1 categories").arg(categories));
    };
    TimedWarm(state, readShown);
}

// ">" clicked in the customer label window on its 自訂 page, every customer a candidate and both
// lists shown: the candidate moves across and the window is repainted.
void LabelMove_ours(benchmark::State& state, int n, bool allRead = false)
{
    world(n);
    closeCustomerWindow();
    closeOutputWindows();
    Answers answers;
    openFromMenu("CustomLabel_item");
    CustomLabelPrtFrm1* l = CustomLabelPrtFrm1::Global();
    require(l != nullptr, QStringLiteral("the label window did not open"));
    click(l->TabStrip1);  // 自訂 is the middle tab
    if (l->TabStrip1->currentIndex() != 1)
        l->TabStrip1->setCurrentIndex(1);
    PickerList* all = l->picker->lstAll;
    PickerList* chosen = l->picker->lstSelected;
    QApplication::processEvents();
    require(all->count() > 0 && all->isVisible() && chosen->isVisible(), QStringLiteral("the label window offers %1 customers").arg(all->count()));
    if (allRead) {
        // End pressed in the list: every name read (not timed).
        all->setFocus();
        QTest::keyClick(all, Qt::Key_End);
        QApplication::processEvents();
        const long names = rawNumber(w->raw, "SELECT count(*) FROM RV12 WHERE RV121 <> ''");
        require(all->count() == names, QStringLiteral("after End the list holds %1 of %2 names").arg(all->count()).arg(names));
    }
    int k = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const int row = (k++ * 97) % all->count();
        all->setCurrentRow(row);
        const QString text = all->text(row);
        QApplication::processEvents();
        state.ResumeTiming();
        click(l->picker->cmdRightOne);
        state.PauseTiming();
        require(chosen->count() == k && chosen->text(k - 1) == text && (all->count() == 0 || all->text(row) != text),
                QStringLiteral("after %1 moves %2 picked").arg(k).arg(chosen->count()));
        state.ResumeTiming();
    }
    closeLabelWindow();
}

// ">>" clicked in the customer label window on its 自訂 page, every customer a candidate: every
// name moves across, read under the busy pointer and a progress.  Beside its time, the longest
// the event loop went without a turn (a 1 ms timer's longest gap): how long the window did not
// answer.
std::map<int, double> gLongestGap;

void LabelRightAll_ours(benchmark::State& state, int n)
{
    world(n);
    closeCustomerWindow();
    closeOutputWindows();
    Answers answers;
    for (auto _ : state) {
        state.PauseTiming();
        openFromMenu("CustomLabel_item");
        CustomLabelPrtFrm1* l = CustomLabelPrtFrm1::Global();
        require(l != nullptr, QStringLiteral("the label window did not open"));
        l->TabStrip1->setCurrentIndex(1);
        QApplication::processEvents();
        QElapsedTimer sinceTurn;
        double longest = 0;
        QTimer turn;
        turn.setInterval(1);
        QObject::connect(&turn, &QTimer::timeout, [&] {
            longest = std::max(longest, double(sinceTurn.nsecsElapsed()) / 1e6);
            sinceTurn.restart();
        });
        turn.start();
        QApplication::processEvents();
        sinceTurn.start();
        state.ResumeTiming();
        click(l->picker->cmdRightAll);
        state.PauseTiming();
        turn.stop();
        longest = std::max(longest, double(sinceTurn.nsecsElapsed()) / 1e6);
        gLongestGap[n] = std::max(gLongestGap[n], longest);
        const long names = rawNumber(w->raw, "SELECT count(*) FROM RV12 WHERE RV121 <> ''");
        require(l->picker->lstAll->count() == 0 && l->picker->lstSelected->count() == names,
                QStringLiteral("after >> %1 picked of %2").arg(l->picker->lstSelected->count()).arg(names));
        closeOutputWindows();
        state.ResumeTiming();
    }
}

// ">" clicked in the batch-mail window, one candidate per contact, both lists shown: the candidate
// moves across and the window is repainted.
void BatchMailMove_ours(benchmark::State& state, int n, bool allRead = false)
{
    world(n);
    closeCustomerWindow();
    closeOutputWindows();
    Answers answers;
    openFromMenu("CusMultEmail_ITEM");
    frm客戶批次發信1* m = frm客戶批次發信1::Global();
    require(m != nullptr, QStringLiteral("the batch-mail window did not open"));
    QAbstractItemView* all = m->DataGrid1[0];
    QAbstractItemView* chosen = m->DataGrid1[1];
    auto* model = static_cast<dbmodel::RecordsetModel*>(all->model());
    QApplication::processEvents();
    require(all->model()->rowCount() > 0 && all->isVisible() && chosen->isVisible(),
            QStringLiteral("the batch-mail window offers %1 candidates").arg(all->model()->rowCount()));
    auto cell = [](QAbstractItemView* v, int row) {
        return v->model()->index(row, 0).data().toString() + QChar('|') + v->model()->index(row, 1).data().toString();
    };
    if (allRead) {
        // The first candidate moved across and back: it goes after the last candidate, so every
        // candidate is read first (not timed).
        model->moveTo(0);
        click(m->cmdRightOne);
        m->recipients().MoveFirst();
        click(m->cmdLeftOne);
        QApplication::processEvents();
        const long contacts = rawNumber(w->raw, "SELECT count(*) FROM RV12, RV12A WHERE RV12.RV120 = RV12A.RV12A0");
        require(all->model()->rowCount() == contacts && chosen->model()->rowCount() == 0,
                QStringLiteral("after a move across and back %1 of %2 candidates").arg(all->model()->rowCount()).arg(contacts));
    }
    int k = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const int row = (k++ * 97) % all->model()->rowCount();
        model->moveTo(row);
        const QString text = cell(all, row);
        QApplication::processEvents();
        state.ResumeTiming();
        click(m->cmdRightOne);
        state.PauseTiming();
        require(chosen->model()->rowCount() == k && cell(chosen, k - 1) == text,
                QStringLiteral("after %1 moves %2 recipients").arg(k).arg(chosen->model()->rowCount()));
        state.ResumeTiming();
    }
    closeOutputWindows();
}

// In an add, a click on the salesperson box: its list of salespeople over it.
void SalesClick_ours(benchmark::State& state)
{
    world(kBase);
    CustomFrom* f = customerWindow();
    Answers answers;
    press(f, 1);
    require(QString(f->EditMode) == QStringLiteral("addnew"), QStringLiteral("新增 did not start an add"));
    for (auto _ : state) {
        state.PauseTiming();
        clickBox(f, 3);
        state.ResumeTiming();
        clickBox(f, 10);
        state.PauseTiming();
        require(f->DataCombo1[1]->isVisible() && f->DataCombo1[1]->count() == kSalespeople,
                QStringLiteral("the salesperson list shows %1 names").arg(f->DataCombo1[1]->count()));
        state.ResumeTiming();
    }
    press(f, 6);
    require(f->EditMode.isEmpty(), QStringLiteral("放棄 did not end the add"));
}

// The salesperson list read.
void SalesClick_raw(benchmark::State& state)
{
    world(kBase);
    Stmt sales(w->raw, kSalesSql);
    for (auto _ : state) {
        QStringList names;
        while (sales.step())
            names << QString::fromUtf8(sales.col(0));
        sales.reset();
        require(names.size() == kSalespeople, QStringLiteral("%1 salespeople").arg(names.size()));
    }
}

// ---- the bulk registered-mail list of 1,000 customers picked among 100,000 ----------------------------

// The picked short names: every 100th of the label window's list, as the window offers them.
QStringList gPicked;

int gPickedAmong = 0;  // the size of the world the picks were made in

CustomLabelPrtFrm1* labelWindowWithPicks(int n)
{
    world(n);
    closeCustomerWindow();
    if (CustomLabelPrtFrm1* l = CustomLabelPrtFrm1::Global(); l && gPickedAmong == n && l->picker->lstSelected->count() == kPicks)
        return l;
    closeLabelWindow();
    mainWindow()->ShowCustomLabel();
    QApplication::processEvents();
    CustomLabelPrtFrm1* l = CustomLabelPrtFrm1::Global();
    require(l != nullptr, QStringLiteral("the label window did not open"));
    l->TabStrip1->setCurrentIndex(1);  // 自訂
    l->TabStrip1_Click();
    l->picker->lstAll->readAll();  // the picks below reach far down the list (not timed)
    QAbstractItemView* all = l->picker->lstAll;
    require(all->model()->rowCount() == n, QStringLiteral("the label window offers %1 customers").arg(all->model()->rowCount()));
    const int every = n / kPicks;
    for (int i = 0; i < kPicks; ++i) {  // not timed
        // Row i * (every - 1) is the original row i * every: the i rows before it have moved across.
        all->setCurrentIndex(all->model()->index(i * (every - 1), 0));
        l->picker->cmdRightOne_Click();
    }
    gPickedAmong = n;
    QApplication::processEvents();
    gPicked = l->picker->Selected();
    require(gPicked.size() == kPicks, QStringLiteral("%1 customers picked").arg(gPicked.size()));
    l->bulkMail->Text3[2]->setText(QStringLiteral("1"));  // the first registered number
    return l;
}

// The full name stored for the first picked customer.
QString firstPickedFullName()
{
    Stmt s(w->raw, "SELECT 客戶全銜 FROM RV12 WHERE RV121 = ? ORDER BY rowid LIMIT 1");
    s.text(1, vb::Trim(gPicked.value(0)).toUtf8());
    return s.step() ? QString::fromUtf8(s.col(0)) : QString();
}

// 大宗掛號單 clicked: the list of the picked customers built and shown.
void BulkMail_ours(benchmark::State& state, int n)
{
    static std::map<int, double> firstOf;  // the first repetition's list, by size
    double& firstSeconds = firstOf[n];
    if (firstSeconds > 10) {
        state.SkipWithError("the first repetition's list took over 10 s: it stands alone");
        return;
    }
    CustomLabelPrtFrm1* l = labelWindowWithPicks(n);
    Answers answers;
    QElapsedTimer t;
    t.start();
    const QString first = firstPickedFullName();
    for (auto _ : state) {
        l->Command1[3]->click();
        QApplication::processEvents();
        state.PauseTiming();
        db::Recordset sheet = l->bulkMail->sheet();
        require(sheet.IsOpen() && sheet.RecordCount() == kPicks, QStringLiteral("the list holds %1 rows").arg(sheet.IsOpen() ? sheet.RecordCount() : -1));
        sheet.MoveFirst();
        require(sheet.value(QStringLiteral("姓名")).toString() == first,
                QStringLiteral("the first row names '%1', not '%2'").arg(sheet.value(QStringLiteral("姓名")).toString(), first));
        if (report::Report* r = l->bulkMail->report(); r && r->window())
            r->window()->close();
        QApplication::processEvents();
        state.ResumeTiming();
    }
    if (firstSeconds == 0)
        firstSeconds = double(t.elapsed()) / 1000;
}

// The picked customers read in one statement (by the short name's index when there is one, else
// in one pass over the table), the first row of each name kept, the list's rows made in pick order.
void BulkMail_raw(benchmark::State& state, int n)
{
    labelWindowWithPicks(n);
    const QString first = firstPickedFullName();
    QStringList trimmed;
    for (const QString& p : gPicked)
        trimmed << vb::Trim(p);
    const QByteArray names = (QStringLiteral("[\"") + trimmed.join(QStringLiteral("\",\"")) + QStringLiteral("\"]")).toUtf8();
    for (auto _ : state) {
        Stmt s(w->raw, "SELECT rowid, RV121, 客戶全銜, RV128 FROM RV12 WHERE RV121 IN (SELECT value FROM json_each(?))");
        s.text(1, names);
        std::map<QString, std::pair<qint64, std::pair<QString, QString>>> found;
        while (s.step()) {
            const QString name = QString::fromUtf8(s.col(1));
            auto it = found.find(name);
            if (it == found.end() || s.num(0) < it->second.first)
                found[name] = {s.num(0), {QString::fromUtf8(s.col(2)), QString::fromUtf8(s.col(3))}};
        }
        std::vector<QVariantList> rows;
        rows.reserve(size_t(kPicks));
        int k = 0;
        for (const QString& name : trimmed) {
            const auto it = found.find(name);
            if (it != found.end())
                rows.push_back({++k, QString::number(k), it->second.second.first, it->second.second.second});
        }
        require(rows.size() == size_t(kPicks), QStringLiteral("%1 rows").arg(rows.size()));
        require(rows.front()[2].toString() == first, QStringLiteral("the first row's name"));
    }
}

// ---- the customer list report ----------------------------------------------------------------------

// The columns the customer list report prints, as raw reads them.
const char* kReportRowsSql = "SELECT RV120, RV121, 客戶全銜, RV123, RV124, RV126, RV127, RV128, RV129, RV1210, 類別, 級別 "
                             "FROM RV12 ORDER BY RV120 COLLATE STROKE";

// The process's resident memory (VmRSS) or its highest since resetPeakMemory (VmHWM), in kB.
long memoryKb(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(qsizetype(std::strlen(field))).trimmed().split(' ').value(0).toLong();
    return -1;
}

void resetPeakMemory()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    require(refs.open(QIODevice::WriteOnly) && refs.write("5") == 1, QStringLiteral("the peak memory cannot be reset"));
}

// Per benchmark: how far the process's memory rose over what it held when the work began (MB),
// and the pages the report had.
std::map<std::string, std::vector<double>> gPeakMb, gPeakAbsoluteMb;
std::map<int, int> gReportPages;

// The list printing window opened from the toolbar (報表), on its customer tab: every customer,
// by code.
CustomPrintMsgFrm* listPrintingWindow()
{
    clickToolbar("報表");
    CustomPrintMsgFrm* p = CustomPrintMsgFrm::Global();
    require(p && p->isVisible(), QStringLiteral("the list printing window is not shown"));
    require(p->SelectedTab() == CustomPrintMsgFrm::Customers && p->Option5[0]->isChecked(),
            QStringLiteral("the window does not list every customer"));
    return p;
}

void closeReport()
{
    客戶資料管理Rpt::Instance().closeWindow();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
}

// 確定 clicked: the preview of every customer shown, its first page painted.
void ReportFirst_ours(benchmark::State& state, int n)
{
    world(n);
    closeCustomerWindow();
    closeOutputWindows();
    mainWindow();
    Answers answers;
    const QString firstCode = rawFirstText("SELECT RV120 FROM RV12 ORDER BY RV120 COLLATE STROKE");
    for (auto _ : state) {
        state.PauseTiming();
        CustomPrintMsgFrm* p = listPrintingWindow();
        const long before = memoryKb("VmRSS:");
        resetPeakMemory();
        state.ResumeTiming();
        click(p->Command2[CustomPrintMsgFrm::kConfirm]);
        state.PauseTiming();
        gPeakMb[gRunning].push_back(double(memoryKb("VmHWM:") - before) / 1024);
        gPeakAbsoluteMb[gRunning].push_back(double(memoryKb("VmHWM:")) / 1024);
        report::ReportWindow* preview = 客戶資料管理Rpt::Instance().window();
        require(preview && preview->isVisible(), QStringLiteral("no preview shown"));
        const report::Item* code = preview->pages().page(0).find(QStringLiteral("txtRV120"), 0);
        require(code && code->text == firstCode, QStringLiteral("the first page does not begin with %1").arg(firstCode));
        closeReport();
        closeOutputWindows();
        state.ResumeTiming();
    }
}

// The rows of the first page read (24 customers, every printed column).
void ReportFirst_raw(benchmark::State& state, int n)
{
    world(n);
    const QByteArray sql = QByteArray(kReportRowsSql) + " LIMIT 24";
    for (auto _ : state) {
        Stmt rows(w->raw, sql.constData());
        long count = 0;
        size_t bytes = 0;
        while (rows.step()) {
            bytes += readRow(rows);
            ++count;
        }
        benchmark::DoNotOptimize(bytes);
        require(count == std::min(24, n), QStringLiteral("%1 rows read").arg(count));
    }
}

// Answers the save-file dialog with a path, as a user types it and presses 存檔.
class SaveAnswer : public QObject {
public:
    explicit SaveAnswer(QString path) : path_(std::move(path))
    {
        timer_.setInterval(0);
        connect(&timer_, &QTimer::timeout, this, [this] {
            if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget()); dialog && dialog->isVisible()) {
                dialog->selectFile(path_);
                static_cast<QDialog*>(dialog)->accept();  // as 存檔 pressed
                ++answered;
            }
        });
        timer_.start();
    }
    int answered = 0;

private:
    QString path_;
    QTimer timer_;
};

// 確定 clicked, then the preview's 匯出 with the file named in the save dialog: every page
// written to PDF (the pages counted first), the closing message answered.
void ReportPdf_ours(benchmark::State& state, int n)
{
    world(n);
    closeCustomerWindow();
    closeOutputWindows();
    mainWindow();
    const QString pdf = w->folder + QStringLiteral("/客戶資料列表.pdf");
    Answers answers;
    answers.expected = QStringLiteral("報表已匯出成 PDF 檔：\n") + QFileInfo(pdf).absoluteFilePath();  // the box shows CR LF as one break
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(pdf);
        CustomPrintMsgFrm* p = listPrintingWindow();
        SaveAnswer save(pdf);
        const long answeredBefore = answers.answered;
        const long before = memoryKb("VmRSS:");
        resetPeakMemory();
        state.ResumeTiming();
        click(p->Command2[CustomPrintMsgFrm::kConfirm]);
        report::ReportWindow* preview = 客戶資料管理Rpt::Instance().window();
        require(preview != nullptr, QStringLiteral("no preview shown"));
        click(preview->findChild<QWidget*>(QStringLiteral("export")));
        state.PauseTiming();
        gPeakMb[gRunning].push_back(double(memoryKb("VmHWM:") - before) / 1024);
        gPeakAbsoluteMb[gRunning].push_back(double(memoryKb("VmHWM:")) / 1024);
        require(save.answered == 1, QStringLiteral("the save dialog was answered %1 times").arg(save.answered));
        require(answers.answered == answeredBefore + 1, QStringLiteral("the export's closing message was not shown"));
        const int pages = preview->pageCount();
        require(pages >= (n + 24) / 25, QStringLiteral("%1 pages for %2 customers").arg(pages).arg(n));
        gReportPages[n] = pages;
        QFile f(pdf);
        require(f.open(QIODevice::ReadOnly) && f.size() > 1000, QStringLiteral("no PDF written"));
        f.seek(f.size() - 16);
        require(f.readAll().contains("%%EOF"), QStringLiteral("the PDF is not whole"));
        f.close();
        QFile::remove(pdf);
        closeReport();
        closeOutputWindows();
        state.ResumeTiming();
    }
}

// Raw reading of the rows the report prints: every customer, every printed column, in code order.
void ReportPdf_raw(benchmark::State& state, int n)
{
    world(n);
    for (auto _ : state) {
        Stmt rows(w->raw, kReportRowsSql);
        long count = 0;
        size_t bytes = 0;
        while (rows.step()) {
            bytes += readRow(rows);
            ++count;
        }
        benchmark::DoNotOptimize(bytes);
        require(count == n, QStringLiteral("%1 rows read").arg(count));
    }
}

// The PDF writer's own cost: the report's very pages (laid out page by page, not timed) painted
// with QPdfWriter at 1440 dpi, timed page by page (the painting and the page breaks).  The writer
// hands its output over in many small pieces: they go to memory and reach the file in one write
// at the end (timed too), so that what is timed is the writer's work, not a system call a piece.
void ReportPdf_writer(benchmark::State& state, int n)
{
    world(n);
    const QString pdf = w->folder + QStringLiteral("/raw.pdf");
    for (auto _ : state) {
        report::Pager pager(客戶資料管理Rpt::Instance(), report::RecordsetRows(gConn.ExecuteQuery(
                                                            QStringLiteral("Select RV12.* From RV12  Order By RV12.RV120"))));
        pager.measure();
        QFile file(pdf);
        require(file.open(QIODevice::WriteOnly), QStringLiteral("the raw PDF cannot be written"));
        QBuffer memory;
        memory.open(QIODevice::WriteOnly);
        QElapsedTimer clock;
        qint64 painting = 0;
        {
            QPdfWriter writer(&memory);
            writer.setResolution(1440);
            writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
            QPainter painter(&writer);
            for (int i = 0; i < pager.pageCount(); ++i) {
                const report::Page page = pager.page(i);
                clock.start();
                if (i > 0)
                    writer.newPage();
                report::PaintPage(painter, page);
                painting += clock.nsecsElapsed();
            }
            clock.start();
            painter.end();
            require(file.write(memory.data()) == memory.size(), QStringLiteral("the raw PDF was not written whole"));
            painting += clock.nsecsElapsed();
        }
        file.close();
        state.SetIterationTime(double(painting) / 1e9);
        require(pager.pageCount() >= (n + 24) / 25 && QFileInfo(pdf).size() > 1000, QStringLiteral("no pages written"));
        QFile::remove(pdf);
    }
}

// ---- the personal-contact window on 100,000 contacts ---------------------------------------------------

// A record window opened from the main window and closed again, untimed (TESS_BENCH_WARM).
template <class W, class Open>
void openedOnce(Open open)
{
    (mainWindow()->*open)();
    QApplication::processEvents();
    delete W::Global();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
}

void ContactOpen_ours(benchmark::State& state, int n)
{
    world(n);
    mainWindow();
    const long categories = rawNumber(w->raw, "SELECT count(DISTINCT 類別) FROM RV18A WHERE 類別 <> ''");
    const qint64 contacts = rawNumber(w->raw, "SELECT count(*) FROM RV18A");
    if (warm())
        openedOnce<OtherFrm>(&MDIForm1::ShowOtherFrm);
    for (auto _ : state) {
        mainWindow()->ShowOtherFrm();
        QApplication::processEvents();
        state.PauseTiming();
        OtherFrm* f = OtherFrm::Global();
        require(f && f->ListRs().IsOpen() && f->ListRs().RecordCount() == contacts,
                QStringLiteral("the list holds %1 contacts").arg(f && f->ListRs().IsOpen() ? f->ListRs().RecordCount() : -1));
        require(f->Combo2->count() >= categories, QStringLiteral("the category list holds %1 entries, not %2").arg(f->Combo2->count()).arg(categories));
        delete f;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
        state.ResumeTiming();
    }
}

// What the window shows, read the best way: the count, the categories down their index, the
// first rows in name order.
void ContactOpen_raw(benchmark::State& state)
{
    world(kBase);
    const long categories = rawNumber(w->raw, "SELECT count(DISTINCT 類別) FROM RV18A WHERE 類別 <> ''");
    TimedWarm(state, [&] {
        const qint64 count = rawNumber(w->raw, "SELECT count(*) FROM RV18A");
        QStringList texts;
        {
            Stmt distinct(w->raw, "SELECT DISTINCT 類別 FROM RV18A ORDER BY 類別");
            while (distinct.step())
                if (sqlite3_column_bytes(distinct, 0) > 0)
                    texts << QString::fromUtf8(distinct.col(0));
        }
        Stmt first(w->raw, "SELECT * FROM RV18A ORDER BY RV18A2 COLLATE STROKE LIMIT ?");
        first.integer(1, w->shownRows);
        size_t bytes = 0;
        while (first.step())
            bytes += readRow(first);
        benchmark::DoNotOptimize(bytes);
        require(count == kPersonal && texts.size() == categories, QStringLiteral("contacts or categories counted"));
    });
}

// ---- the vendor and employee windows ----------------------------------------------------------------

// A record window opened from the main window `times` over (each closed again untimed) and checked:
// its list holds `listed` rows and the window shows `first` in its key box.
template <class W, class Open, class Listed, class Shown>
void RecordOpen_ours(benchmark::State& state, int n, Open open, Listed rowsOf, Shown shownOf, const char* firstSql, const char* countSql)
{
    world(n);
    closeCustomerWindow();
    mainWindow();
    const qint64 count = rawNumber(w->raw, countSql);
    const QString first = rawFirstText(firstSql);
    if (warm())
        openedOnce<W>(open);
    for (auto _ : state) {
        (mainWindow()->*open)();
        QApplication::processEvents();
        state.PauseTiming();
        W* f = W::Global();
        require(f && f->isVisible(), QStringLiteral("the window is not shown"));
        require(rowsOf(f) == count, QStringLiteral("the list holds %1 rows, not %2").arg(rowsOf(f)).arg(count));
        require(shownOf(f) == first, QStringLiteral("the window shows %1, not %2").arg(shownOf(f), first));
        delete f;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
        state.ResumeTiming();
    }
}

constexpr const char* kVendorCount = "SELECT count(*) FROM RV11";
constexpr const char* kVendorFirst = "SELECT RV111 FROM RV11 ORDER BY RV111 COLLATE STROKE";
constexpr const char* kStaffWhere = " WHERE (RV17A13 IS NULL OR RV17A13 = '')";
const QByteArray kStaffCount = QByteArray("SELECT count(*) FROM RV17A") + kStaffWhere;
const QByteArray kStaffFirst = QByteArray("SELECT RV17A1 FROM RV17A") + kStaffWhere + " ORDER BY RV17A2 COLLATE STROKE";

// The vendor window opens on all vendors in number order, the first one shown.
void VendorOpen_ours(benchmark::State& state, int n)
{
    RecordOpen_ours<FactorFrm>(state, n, &MDIForm1::ShowFactorFrm, [](FactorFrm* f) { return qint64(f->List.ListRs.RecordCount()); },
                               [](FactorFrm* f) { return f->BoxText(FactorFrm::kNumber); }, kVendorFirst, kVendorCount);
}

// What the vendor window shows, read the best way: the count, the categories (every row: both
// category pickers list them), the rows the list shows, the first vendor's contacts and its
// category's name.
void VendorOpen_raw(benchmark::State& state, int n)
{
    world(n);
    customerWindow();  // for the number of rows a list shows
    const int shown = w->shownRows;
    closeCustomerWindow();
    TimedWarm(state, [&] {
        const qint64 count = rawNumber(w->raw, kVendorCount);
        size_t bytes = 0;
        {
            Stmt categories(w->raw, "SELECT * FROM RV1");
            while (categories.step())
                bytes += readRow(categories);
        }
        Stmt rows(w->raw, "SELECT * FROM RV11 ORDER BY RV111 COLLATE STROKE LIMIT ?");
        rows.integer(1, shown);
        QByteArray number, category;
        while (rows.step()) {
            bytes += readRow(rows);
            if (number.isEmpty()) {
                category = rows.col(0);  // RV110, then RV111
                number = rows.col(1);
            }
        }
        Stmt contacts(w->raw, "SELECT * FROM 廠商聯絡人 WHERE 廠商編號 = ?"), name(w->raw, "SELECT RV11 FROM RV1 WHERE RV10 = ?");
        contacts.text(1, number);
        while (contacts.step())
            bytes += readRow(contacts);
        name.text(1, category);
        while (name.step())
            bytes += readRow(name);
        benchmark::DoNotOptimize(bytes);
        require(count > 0 && !number.isEmpty(), QStringLiteral("%1 vendors counted").arg(count));
    });
}

// The employee window opens on the employees still employed, by name, the first one shown.
void StaffOpen_ours(benchmark::State& state, int n)
{
    RecordOpen_ours<PersonnelFrm>(state, n, &MDIForm1::ShowPersonnelFrm, [](PersonnelFrm* f) { return qint64(f->List.ListRs.RecordCount()); },
                                  [](PersonnelFrm* f) { return f->Text(PersonnelFrm::kNumber); }, kStaffFirst.constData(), kStaffCount.constData());
}

// What the employee window shows, read the best way: the count, the departments (both department
// boxes list them), the rows the list shows and the first employee's department name.
void StaffOpen_raw(benchmark::State& state, int n)
{
    world(n);
    customerWindow();
    const int shown = w->shownRows;
    closeCustomerWindow();
    const QByteArray rowsSql = QByteArray("SELECT * FROM RV17A") + kStaffWhere + " ORDER BY RV17A2 COLLATE STROKE LIMIT ?";
    TimedWarm(state, [&] {
        const qint64 count = rawNumber(w->raw, kStaffCount.constData());
        size_t bytes = 0;
        {
            Stmt departments(w->raw, "SELECT * FROM RV17");
            while (departments.step())
                bytes += readRow(departments);
        }
        Stmt rows(w->raw, rowsSql.constData());
        rows.integer(1, shown);
        QByteArray department;
        bool any = false;
        while (rows.step()) {
            bytes += readRow(rows);
            if (!any)
                department = rows.col(0);
            any = true;
        }
        Stmt name(w->raw, "SELECT RV171 FROM RV17 WHERE RV170 = ?");
        name.text(1, department);
        while (name.step())
            bytes += readRow(name);
        benchmark::DoNotOptimize(bytes);
        require(count > 0 && any, QStringLiteral("%1 employees counted").arg(count));
    });
}

// ---- start-up of the real program, a process of its own ---------------------------------------------------

struct StartFigures {
    std::vector<double> wall, cpu, megabytes;
};
std::map<std::string, StartFigures> gStarts;

// The program (built with the probe that notes when its main window is shown and idle) started on
// a copy of the folder; the figures are those the probe prints when the main window is idle.
void Startup(benchmark::State& state, bool full)
{
    QString source;
    if (full) {
        world(kBase);
        source = w->path;
    } else {
        source = importData().emptyFolder + QStringLiteral("/Tessarine.mdb");
    }
    const QString folder = dataFolder() + (full ? QStringLiteral("/start-full") : QStringLiteral("/start-empty"));
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    require(QFile::copy(source, folder + QStringLiteral("/Tessarine.mdb")), QStringLiteral("copying the database"));
    // Reminded of new versions today, as a user who uses the program daily has been.
    WriteSetting(settings::CheckVerDate, QDate::currentDate().toString(QStringLiteral("yyyy/MM/dd")), settings::kMain, 0, folder);
    const QString program = QCoreApplication::applicationDirPath() + QStringLiteral("/bench_startup");
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TESSARINE_HOME"), folder);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    StartFigures& figures = gStarts[gRunning];
    for (auto _ : state) {
        QProcess p;
        p.setProcessEnvironment(env);
        QElapsedTimer t;
        t.start();
        p.start(program, {});
        QByteArray out;
        while (!out.contains('\n') && p.waitForReadyRead(120000))
            out += p.readAllStandardOutput();
        const double wall = double(t.nsecsElapsed()) / 1e9;
        p.waitForFinished(60000);
        out += p.readAllStandardOutput();
        const QStringList words = QString::fromUtf8(out).trimmed().split(QChar(' '), Qt::SkipEmptyParts);
        require(words.value(0) == QStringLiteral("idle") && words.size() >= 5,
                QStringLiteral("the program said '%1' (errors: %2)").arg(QString::fromUtf8(out), QString::fromUtf8(p.readAllStandardError())));
        require(QFileInfo(words.value(4)) == QFileInfo(folder + QStringLiteral("/Tessarine.mdb")),
                QStringLiteral("the program opened %1").arg(words.value(4)));
        require(words.value(3).toLong() == (full ? kBase : 0), QStringLiteral("the program counted %1 customers").arg(words.value(3)));
        figures.wall.push_back(wall);
        figures.megabytes.push_back(words.value(1).toDouble() / 1048576.0);
        figures.cpu.push_back(words.value(2).toDouble());
        state.SetIterationTime(wall);
    }
}

// ---- the report ----------------------------------------------------------------------------------------

double medianOf(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// Keeps the processor and wall time per iteration of every repetition, for the medians.
class MedianReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, std::vector<double>> cpu, wall;
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& r : runs)
            if (r.iterations > 0 && r.run_type == Run::RT_Iteration && !r.error_occurred) {
                cpu[r.run_name.function_name].push_back(r.cpu_accumulated_time / double(r.iterations));
                wall[r.run_name.function_name].push_back(r.real_accumulated_time / double(r.iterations));
            }
        ConsoleReporter::ReportRuns(runs);
    }
    double median(const std::string& name, bool processor = true) const
    {
        const auto& m = processor ? cpu : wall;
        const auto it = m.find(name);
        return it == m.end() ? 0 : medianOf(it->second);
    }
};

const std::pair<const char*, OutputWindow> kOutputOpens[] = {
    {"LabelsOpen", OutputWindow::Labels},
    {"BatchMailOpen", OutputWindow::BatchMail},
    {"VendorLabelsOpen", OutputWindow::VendorLabels},
    {"ListPrintingOpen", OutputWindow::ListPrinting},
};

// The record windows whose lists are not the customers' (their empty-file open on the file with
// no vendors, employees or personal contacts).
const char* const kRecordOpens[] = {"VendorOpen", "StaffOpen", "ContactOpen"};

std::string sized(const char* work, int n, const char* side) { return std::string(work) + "/" + std::to_string(n) + "/" + side; }

// The growth of a figure over the three sizes: the exponent k of n^k between each pair of sizes.
QString growth(double a, double b, double c)
{
    if (a <= 0 || b <= 0 || c <= 0)
        return QStringLiteral("(not all sizes run)");
    const double k1 = std::log10(b / a), k2 = std::log10(c / b);
    const double worst = std::max(k1, k2);
    QString verdict;
    if (c <= 2.0 * a && worst <= 0.2)
        verdict = QStringLiteral("flat");
    else if (worst <= 1.15)
        verdict = QStringLiteral("n log n");
    else
        verdict = QStringLiteral("worse than n log n");
    return QStringLiteral("%1 (n^%2, n^%3)").arg(verdict).arg(k1, 0, 'f', 2).arg(k2, 0, 'f', 2);
}

void registerAll()
{
    using benchmark::kMillisecond;
    auto reg = [](const std::string& name, auto fn, int iterations, benchmark::TimeUnit unit) {
        auto* b = benchmark::RegisterBenchmark(name.c_str(), [name, fn](benchmark::State& s) {
            gRunning = name;
            fn(s);
        });
        b->Repetitions(kRepetitions)->Unit(unit);
        if (iterations > 0)
            b->Iterations(iterations);
        return b;
    };
    const std::string base = std::to_string(kBase);
    auto pairOf = [&](const char* work, auto ours, auto raw, int iterations, benchmark::TimeUnit unit) {
        reg(std::string(work) + "/" + base + "/ours", ours, iterations, unit);
        reg(std::string(work) + "/" + base + "/raw", raw, iterations, unit);
    };
    // The output windows' opens, at a size or on the empty file (the windows' own building).
    auto outputOpens = [&](int n) {
        for (const auto& [work, which] : kOutputOpens) {
            reg(sized(work, n, "ours"), [n, which](benchmark::State& s) { OutputOpen_ours(s, n, which); }, 2, kMillisecond);
            if (n > 0)
                reg(sized(work, n, "raw"), [n, which](benchmark::State& s) { OutputOpen_raw(s, n, which); }, 2, kMillisecond);
        }
    };
    auto scaled = [&](int n) {
        const bool large = n >= 1000000;
        auto both = [&](const char* work, auto ours, auto raw, int iterations) {
            reg(sized(work, n, "ours"), [n, ours](benchmark::State& s) { ours(s, n); }, iterations, kMillisecond);
            reg(sized(work, n, "raw"), [n, raw](benchmark::State& s) { raw(s, n); }, iterations, kMillisecond);
        };
        both("WindowOpen", WindowOpen_ours, WindowOpen_raw, large ? 1 : 2);
        both("Add", Add_ours, Add_raw, 4);
        // The raw side of a first save is any save: its connection keeps nothing between saves.
        both("AddFirst", [](benchmark::State& s, int m) { AddFirst_ours(s, m, 0); }, Add_raw, 2);
        both("AddFirstIdle", [](benchmark::State& s, int m) { AddFirst_ours(s, m, 1000); }, Add_raw, 2);
        for (const auto& [work, at] : {std::pair{"MoveTop", Place::Top}, std::pair{"MoveMiddle", Place::Middle}, std::pair{"MoveEnd", Place::End}})
            both(work, [at](benchmark::State& s, int m) { Move_ours(s, m, at); }, [at](benchmark::State& s, int m) { Move_raw(s, m, at); }, kMoves);
        both("Cancel", Cancel_ours, Cancel_raw, 4);
        both("Delete", Delete_ours, Delete_raw, 4);
        both("Find", Find_ours, [](benchmark::State& s, int m) { Find_raw(s, m, size_t(m) - 5); }, 2);
        both("FindFirst", FindFirst_ours, [](benchmark::State& s, int m) { Find_raw(s, m, size_t(m) / 2); }, 2);
        outputOpens(n);
        reg(sized("LabelMove", n, "ours"), [n](benchmark::State& s) { LabelMove_ours(s, n); }, 10, kMillisecond);
        reg(sized("BatchMailMove", n, "ours"), [n](benchmark::State& s) { BatchMailMove_ours(s, n); }, 10, kMillisecond);
        reg(sized("LabelRightAll", n, "ours"), [n](benchmark::State& s) { LabelRightAll_ours(s, n); }, 1, kMillisecond);
        if (n >= kBase) {
            // Once every candidate is read, and the registered-mail list of 1,000 picks.
            reg(sized("LabelMoveAllRead", n, "ours"), [n](benchmark::State& s) { LabelMove_ours(s, n, true); }, 10, kMillisecond);
            reg(sized("BatchMailMoveAllRead", n, "ours"), [n](benchmark::State& s) { BatchMailMove_ours(s, n, true); }, 10, kMillisecond);
            both("BulkMail", BulkMail_ours, BulkMail_raw, 1);
        }
    };
    // The 100,000 world first (the main table and its column of the scale table), then the others.
    pairOf("ListOpen", ListOpen_ours, ListOpen_raw, 0, kMillisecond);
    pairOf("ListReadAll", ListReadAll_ours, ListReadAll_raw, 0, kMillisecond);
    pairOf("Update", Update_ours, Update_raw, 0, benchmark::kMicrosecond);
    pairOf("Requery", Requery_ours, Requery_raw, 0, kMillisecond);
    scaled(kBase);
    pairOf("SalesClick", SalesClick_ours, SalesClick_raw, 10, kMillisecond);
    pairOf("SaveOneContact", SaveOneContact_ours, SaveOneContact_raw, 2, kMillisecond);
    pairOf("ContactOpen", [](benchmark::State& s) { ContactOpen_ours(s, kBase); }, ContactOpen_raw, 1, kMillisecond);
    pairOf("VendorOpen", [](benchmark::State& s) { VendorOpen_ours(s, kBase); }, [](benchmark::State& s) { VendorOpen_raw(s, kBase); }, 2, kMillisecond);
    pairOf("StaffOpen", [](benchmark::State& s) { StaffOpen_ours(s, kBase); }, [](benchmark::State& s) { StaffOpen_raw(s, kBase); }, 2, kMillisecond);
    reg("ImportEmpty/" + base + "/ours", [](benchmark::State& s) { Import_ours(s, false); }, 1, kMillisecond);
    reg("ImportEmpty/" + base + "/raw", [](benchmark::State& s) { Import_raw(s, false); }, 1, kMillisecond);
    reg("ImportFull/" + base + "/ours", [](benchmark::State& s) { Import_ours(s, true); }, 1, kMillisecond);
    reg("ImportFull/" + base + "/raw", [](benchmark::State& s) { Import_raw(s, true); }, 1, kMillisecond);
    reg("Startup/" + base + "/ours", [](benchmark::State& s) { Startup(s, true); }, 1, kMillisecond)->UseManualTime();
    reg("Startup/" + base + "/raw", [](benchmark::State& s) { Startup(s, false); }, 1, kMillisecond)->UseManualTime();
    for (int n : kSizes)
        if (n != kBase)
            scaled(n);
    // The customer list report at 100,000 and 1,000,000 customers; the whole report to PDF once a
    // repetition, and at 1,000,000 in one repetition (minutes each).
    for (int n : {100000, 1000000}) {
        reg(sized("ReportFirst", n, "ours"), [n](benchmark::State& s) { ReportFirst_ours(s, n); }, 2, kMillisecond);
        reg(sized("ReportFirst", n, "raw"), [n](benchmark::State& s) { ReportFirst_raw(s, n); }, 2, kMillisecond);
        const int reps = n >= 1000000 ? 1 : std::min(kRepetitions, 3);
        reg(sized("ReportPdf", n, "ours"), [n](benchmark::State& s) { ReportPdf_ours(s, n); }, 1, kMillisecond)->Repetitions(reps);
        reg(sized("ReportPdf", n, "raw"), [n](benchmark::State& s) { ReportPdf_raw(s, n); }, 1, kMillisecond)->Repetitions(reps);
        reg(sized("ReportPdf", n, "writer"), [n](benchmark::State& s) { ReportPdf_writer(s, n); }, 1, kMillisecond)->Repetitions(reps)->UseManualTime();
    }
    outputOpens(0);
    // The customer window on the empty file: its own building, which its goal at 10,000 and
    // 100,000 allows beside 2x raw.
    reg(sized("WindowOpen", 0, "ours"), [](benchmark::State& s) { WindowOpen_ours(s, 0); }, 2, kMillisecond);
    // The record windows on the file with no vendors, employees or personal contacts.
    reg(sized("VendorOpen", 0, "ours"), [](benchmark::State& s) { VendorOpen_ours(s, kBare); }, 2, kMillisecond);
    reg(sized("StaffOpen", 0, "ours"), [](benchmark::State& s) { StaffOpen_ours(s, kBare); }, 2, kMillisecond);
    reg(sized("ContactOpen", 0, "ours"), [](benchmark::State& s) { ContactOpen_ours(s, kBare); }, 2, kMillisecond);
}

void printTables(const MedianReporter& rep)
{
    const std::string base = std::to_string(kBase);
    // Wall time is what the user waits for (a commit's disk sync included); processor time follows.
    auto pair = [&](const char* what, const std::string& work, double scale, const char* unit, const char* goal) {
        const std::string ours = work + "/" + base + "/ours", raw = work + "/" + base + "/raw";
        const double a = rep.median(ours, false), b = rep.median(raw, false), ac = rep.median(ours), bc = rep.median(raw);
        if (a <= 0 || b <= 0)
            return;
        std::printf("| %s | %.3f %s | %.3f %s | %.2fx | %.3f / %.3f %s | %s |\n", what, a * scale, unit, b * scale, unit, a / b,
                    ac * scale, bc * scale, unit, goal);
    };
    auto rate = [&](const char* what, const std::string& work, const char* goal) {
        const std::string ours = work + "/" + base + "/ours", raw = work + "/" + base + "/raw";
        const double a = rep.median(ours), b = rep.median(raw), aw = rep.median(ours, false), bw = rep.median(raw, false);
        if (a <= 0 || b <= 0)
            return;
        std::printf("| %s | %.0f lines/s | %.0f lines/s | %.2fx | %.0f / %.0f lines/s | %s |\n", what, kImportLines / a,
                    kImportLines / b, a / b, kImportLines / aw, kImportLines / bw, goal);
    };
    std::printf("\n100,000 customers (every column filled), 200,000 contacts, 200,000 deliveries, 100,000 members, "
                "100,000 personal contacts, 10,000 vendors, 5,000 employees; median of %d repetitions\n\n",
                kRepetitions);
    std::printf("| work | ours (wall) | raw (wall) | ratio | processor: ours / raw | goal |\n|---|---|---|---|---|---|\n");
    pair("open the customer list (order keys; rows on demand)", "ListOpen", 1e3, "ms", "<= 1.5x");
    pair("open the customer list and read every row", "ListReadAll", 1e3, "ms", "<= 1.5x");
    pair("update one field", "Update", 1e6, "us", "<= 2x");
    pair("requery the list", "Requery", 1e3, "ms", "<= 1.5x");
    rate("import a file of 100,000 lines through the window, into an empty table", "ImportEmpty", ">= 25,000 lines/s, <= 3x");
    rate("import a file of 100,000 lines through the window, into 100,000 customers", "ImportFull", ">= 25,000 lines/s, <= 3x");
    pair("open the customer window (count, categories, rows shown, last customer)", "WindowOpen", 1e3, "ms", "<= 2x raw");
    pair("add a customer (新增, typing, Tab, salesperson, 存檔)", "Add", 1e3, "ms", "<= 50 ms");
    pair("of which: a click on the salesperson box (1,500 names)", "SalesClick", 1e3, "ms", "<= 3 ms");
    pair("move one row by key, top of the list (with the repaint)", "MoveTop", 1e3, "ms", "<= 3 ms");
    pair("move one row by key, middle of the list", "MoveMiddle", 1e3, "ms", "<= 3 ms");
    pair("move one row by key, end of the list", "MoveEnd", 1e3, "ms", "<= 3 ms");
    pair("cancel a change (修改, a letter typed, 放棄)", "Cancel", 1e3, "ms", "<= 15 ms");
    pair("delete a customer with its contacts and deliveries (刪除)", "Delete", 1e3, "ms", "<= 15 ms");
    pair("find: a short name of 8 characters typed letter by letter (quick find, all 8)", "Find", 1e3, "ms", "< 20 ms a letter");
    pair("save one changed contact of 20,000", "SaveOneContact", 1e3, "ms", "<= 50 ms");
    pair("bulk registered-mail list, 1,000 picks among 100,000", "BulkMail", 1e3, "ms", "<= 1 s");
    pair("open the personal-contact window, 100,000 contacts", "ContactOpen", 1e3, "ms", "<= 200 ms");
    std::printf("\nOne \">\" clicked in a picker, the window repainted (wall time, median; processor after the slash)\n\n"
                "| picker | 10,000 | 100,000 | 1,000,000 | growth (10k to 100k, 100k to 1M) | goal |\n|---|---|---|---|---|---|\n");
    for (const auto& [what, work] : {std::pair{"label window (customers)", "LabelMove"}, std::pair{"batch-mail window (contacts)", "BatchMailMove"}}) {
        double wall[3] = {};
        QStringList cells;
        for (int i = 0; i < 3; ++i) {
            wall[i] = rep.median(sized(work, kSizes[size_t(i)], "ours"), false);
            const double cpu = rep.median(sized(work, kSizes[size_t(i)], "ours"));
            cells << (wall[i] > 0 ? QStringLiteral("%1 / %2 ms").arg(wall[i] * 1e3, 0, 'f', 2).arg(cpu * 1e3, 0, 'f', 2) : QStringLiteral("-"));
        }
        if (wall[0] > 0 || wall[1] > 0 || wall[2] > 0)
            std::printf("| %s | %s | %s | <= 20 ms, flat |\n", what, qPrintable(cells.join(QStringLiteral(" | "))),
                        qPrintable(growth(wall[0], wall[1], wall[2])));
    }

    std::printf("\nOne \">\" clicked in a picker once every candidate is read (wall time, median; processor after the slash)\n\n"
                "| picker | 100,000 | 1,000,000 | growth (100k to 1M) | goal |\n|---|---|---|---|---|\n");
    for (const auto& [what, work] : {std::pair{"label window (customers)", "LabelMoveAllRead"}, std::pair{"batch-mail window (contacts)", "BatchMailMoveAllRead"}}) {
        const double a = rep.median(sized(work, 100000, "ours"), false), b = rep.median(sized(work, 1000000, "ours"), false);
        if (a <= 0 && b <= 0)
            continue;
        const auto cell = [&](int n, double wall) {
            return wall > 0 ? QStringLiteral("%1 / %2 ms").arg(wall * 1e3, 0, 'f', 2).arg(rep.median(sized(work, n, "ours")) * 1e3, 0, 'f', 2) : QStringLiteral("-");
        };
        const QString k = a > 0 && b > 0 ? QStringLiteral("n^%1").arg(std::log10(b / a), 0, 'f', 2) : QStringLiteral("-");
        std::printf("| %s | %s | %s | %s | <= 20 ms, flat: %s |\n", what, qPrintable(cell(100000, a)), qPrintable(cell(1000000, b)), qPrintable(k),
                    a > 0 && b > 0 ? (b <= 0.02 && b <= 2 * a ? "met" : "not met") : "-");
    }
    {
        std::printf("\n| bulk registered-mail list, 1,000 picks (wall time, median; raw after the slash) | 100,000 | 1,000,000 | goal |\n|---|---|---|---|\n");
        QStringList cells;
        for (int n : {100000, 1000000}) {
            const double a = rep.median(sized("BulkMail", n, "ours"), false), b = rep.median(sized("BulkMail", n, "raw"), false);
            cells << (a > 0 ? QStringLiteral("%1 / %2 ms").arg(a * 1e3, 0, 'f', 1).arg(b * 1e3, 0, 'f', 2) : QStringLiteral("-"));
        }
        std::printf("| the list built and its preview shown | %s | <= 1 s |\n", qPrintable(cells.join(QStringLiteral(" | "))));
    }

    {
        QStringList cells;
        for (int n : kSizes) {
            const double t = rep.median(sized("LabelRightAll", n, "ours"), false);
            cells << (t > 0 ? QStringLiteral("%1 s (longest without answering %2 ms)").arg(t, 0, 'f', 2).arg(gLongestGap[n], 0, 'f', 0)
                            : QStringLiteral("-"));
        }
        std::printf("\n| \">>\" in the label window, every customer a candidate (wall time) | 10,000 | 100,000 | 1,000,000 |\n"
                    "|---|---|---|---|\n| time, and the longest the event loop went without a turn | %s |\n",
                    qPrintable(cells.join(QStringLiteral(" | "))));
    }

    std::printf("\nWindow opens from the main window (menu item or toolbar button) to shown and idle: wall time, median, ours / raw "
                "(raw: the rows the window shows, read the best way); the goal is at most 2x raw plus the window's own "
                "building, its open on the empty file; processor time in brackets\n\n"
                "| window | empty file | 10,000 | 100,000 | 1,000,000 | goal met (wall, processor) |\n|---|---|---|---|---|---|\n");
    auto openRow = [&](const char* work) {
        const double empty = rep.median(sized(work, 0, "ours"), false), emptyCpu = rep.median(sized(work, 0, "ours"));
        QStringList cells, met;
        for (int n : kSizes) {
            const double a = rep.median(sized(work, n, "ours"), false), b = rep.median(sized(work, n, "raw"), false);
            const double ac = rep.median(sized(work, n, "ours")), bc = rep.median(sized(work, n, "raw"));
            if (a <= 0 || b <= 0) {
                cells << QStringLiteral("-");
                continue;
            }
            cells << QStringLiteral("%1 / %2 ms (%3 / %4)").arg(a * 1e3, 0, 'f', 1).arg(b * 1e3, 0, 'f', 2).arg(ac * 1e3, 0, 'f', 1).arg(bc * 1e3, 0, 'f', 2);
            met << QStringLiteral("%1: %2, %3").arg(n).arg(a <= 2 * b + empty ? QStringLiteral("yes") : QStringLiteral("no"))
                       .arg(ac <= 2 * bc + emptyCpu ? QStringLiteral("yes") : QStringLiteral("no"));
        }
        std::printf("| %s | %s | %s | %s |\n", work,
                    empty > 0 ? qPrintable(QStringLiteral("%1 ms (%2)").arg(empty * 1e3, 0, 'f', 1).arg(emptyCpu * 1e3, 0, 'f', 1)) : "-",
                    qPrintable(cells.join(QStringLiteral(" | "))), qPrintable(met.join(QStringLiteral("; "))));
    };
    for (const auto& [work, which] : kOutputOpens)
        openRow(work);
    // The record windows' lists do not grow with the customers: measured in the 100,000 world.
    for (const char* work : kRecordOpens)
        openRow(work);

    const auto full = gStarts.find("Startup/" + base + "/ours"), empty = gStarts.find("Startup/" + base + "/raw");
    if (full != gStarts.end() && empty != gStarts.end()) {
        std::printf("\n| start-up of the program (process start to idle main window) | 100,000 customers | empty database | ratio | goal |\n"
                    "|---|---|---|---|---|\n");
        auto row = [](const char* what, double a, double b, const char* unit, const char* goal) {
            std::printf("| %s | %.3f %s | %.3f %s | %.2fx | %s |\n", what, a, unit, b, unit, a / b, goal);
        };
        row("processor time", medianOf(full->second.cpu), medianOf(empty->second.cpu), "s", "<= 1.5x");
        row("wall time", medianOf(full->second.wall), medianOf(empty->second.wall), "s", "<= 1.5x");
        row("resident memory when idle", medianOf(full->second.megabytes), medianOf(empty->second.megabytes), "MB", "<= 1.2x");
    }

    std::printf("\nThe customer window's actions by the size of the table (wall time, median; raw after the slash)\n\n"
                "| work | 10,000 | 100,000 | 1,000,000 | growth (10k to 100k, 100k to 1M) | goal at 1M |\n|---|---|---|---|---|---|\n");
    auto scaleRow = [&](const char* what, const char* work, const char* goal) {
        double ours[3] = {}, raw[3] = {};
        QStringList cells;
        for (int i = 0; i < 3; ++i) {
            ours[i] = rep.median(sized(work, kSizes[size_t(i)], "ours"), false);
            raw[i] = rep.median(sized(work, kSizes[size_t(i)], "raw"), false);
            cells << (ours[i] > 0 ? QStringLiteral("%1 / %2 ms").arg(ours[i] * 1e3, 0, 'f', 2).arg(raw[i] * 1e3, 0, 'f', 2) : QStringLiteral("-"));
        }
        if (ours[0] <= 0 && ours[1] <= 0 && ours[2] <= 0)
            return;
        std::printf("| %s | %s | %s |\n", what, qPrintable(cells.join(QStringLiteral(" | "))),
                    qPrintable(growth(ours[0], ours[1], ours[2]) + QStringLiteral(" | ") + QString::fromUtf8(goal)));
    };
    scaleRow("open the customer window", "WindowOpen", "<= 100 ms, and 2x raw plus the open on the empty file (below)");
    scaleRow("add a customer", "Add", "<= 50 ms, flat");
    scaleRow("the first add of a session, at once after the open", "AddFirst", "no slower than a later add");
    scaleRow("the first add of a session, a second after the open", "AddFirstIdle", "no slower than a later add");
    scaleRow("move one row by key, top", "MoveTop", "<= 3 ms, flat");
    scaleRow("move one row by key, middle", "MoveMiddle", "<= 3 ms, flat");
    scaleRow("move one row by key, end", "MoveEnd", "<= 3 ms, flat");
    scaleRow("cancel a change", "Cancel", "<= 15 ms, flat");
    scaleRow("delete a customer", "Delete", "<= 15 ms, flat");
    scaleRow("find a short name typed letter by letter", "Find", "flat");
    scaleRow("the same find at once after the open, a customer in the middle", "FindFirst", "flat");

    // The 存檔 click alone: the first save of a session against a later one.
    std::printf("\nThe 存檔 click of an add alone, from the click until the window is idle again (wall time, median of "
                "every add)\n\n| save | 10,000 | 100,000 | 1,000,000 | goal |\n|---|---|---|---|---|\n");
    auto saveClick = [&](const char* work, int n) {
        const auto it = gSaveClicks.find(sized(work, n, "ours"));
        return it == gSaveClicks.end() ? 0.0 : medianOf(it->second);
    };
    for (const auto& [what, work] : {std::pair{"a later add", "Add"}, std::pair{"the first add of a session, at once after the open", "AddFirst"},
                                     std::pair{"the first add of a session, a second after the open", "AddFirstIdle"}}) {
        QStringList cells, met;
        const bool first = std::strcmp(work, "Add") != 0;
        for (int n : kSizes) {
            const double t = saveClick(work, n), later = saveClick("Add", n);
            cells << (t > 0 ? QStringLiteral("%1 ms").arg(t * 1e3, 0, 'f', 2) : QStringLiteral("-"));
            if (first && t > 0 && later > 0)
                met << QStringLiteral("%1: %2").arg(n).arg(t <= later + std::max(0.001, later * 0.1) ? QStringLiteral("yes") : QStringLiteral("no"));
        }
        if (cells.count(QStringLiteral("-")) < cells.size())
            std::printf("| %s | %s | %s |\n", what, qPrintable(cells.join(QStringLiteral(" | "))),
                        first ? qPrintable(QStringLiteral("no slower than a later one (within a tenth, or a millisecond): ") + met.join(QStringLiteral("; ")))
                              : "");
    }

    // The customer list report.
    {
        QStringList first, firstMem, pdf, read, writer, met, pdfMem, pages;
        bool any = false;
        for (int n : {100000, 1000000}) {
            const double f = rep.median(sized("ReportFirst", n, "ours"), false), fr = rep.median(sized("ReportFirst", n, "raw"), false);
            const double a = rep.median(sized("ReportPdf", n, "ours"), false), r = rep.median(sized("ReportPdf", n, "raw"), false);
            const double wr = rep.median(sized("ReportPdf", n, "writer"), false);
            const auto mem = [&](const char* work) {
                const auto it = gPeakMb.find(sized(work, n, "ours"));
                const auto at = gPeakAbsoluteMb.find(sized(work, n, "ours"));
                return it == gPeakMb.end() ? QStringLiteral("-")
                                           : QStringLiteral("%1 MB (process peak %2 MB)").arg(medianOf(it->second), 0, 'f', 0)
                                                 .arg(medianOf(at->second), 0, 'f', 0);
            };
            any = any || f > 0 || a > 0;
            first << (f > 0 ? QStringLiteral("%1 / %2 ms").arg(f * 1e3, 0, 'f', 1).arg(fr * 1e3, 0, 'f', 2) : QStringLiteral("-"));
            firstMem << mem("ReportFirst");
            pdf << (a > 0 ? QStringLiteral("%1 s").arg(a, 0, 'f', 2) : QStringLiteral("-"));
            read << (r > 0 ? QStringLiteral("%1 s").arg(r, 0, 'f', 2) : QStringLiteral("-"));
            writer << (wr > 0 ? QStringLiteral("%1 s").arg(wr, 0, 'f', 2) : QStringLiteral("-"));
            pdfMem << mem("ReportPdf");
            pages << (gReportPages.count(n) ? QString::number(gReportPages[n]) : QStringLiteral("-"));
            if (a > 0 && r > 0 && wr > 0)
                met << QStringLiteral("%1: %2 (%3 s against %4 s)").arg(n).arg(a <= 3 * r + wr ? QStringLiteral("met") : QStringLiteral("not met"))
                           .arg(a, 0, 'f', 2).arg(3 * r + wr, 0, 'f', 2);
            if (f > 0)
                met << QStringLiteral("%1 first page: %2").arg(n).arg(f <= 1.0 ? QStringLiteral("met") : QStringLiteral("not met"));
        }
        if (any) {
            std::printf("\nThe customer list report (報表 → 確定 → preview; every customer, by code; wall time, median)\n\n"
                        "| work | 100,000 | 1,000,000 | goal |\n|---|---|---|---|\n");
            std::printf("| first page shown (確定 until the preview shows page 1) / raw: its 24 rows read | %s | <= 1 s |\n", qPrintable(first.join(QStringLiteral(" | "))));
            std::printf("| memory the process rose by over what it held (peak), first page | %s | a few hundred MB |\n", qPrintable(firstMem.join(QStringLiteral(" | "))));
            std::printf("| whole report to PDF (確定, 匯出, the pages counted and written, message answered) | %s | <= 3x raw read + the writer's own cost |\n", qPrintable(pdf.join(QStringLiteral(" | "))));
            std::printf("| raw: the same rows read (12 columns, code order) | %s | |\n", qPrintable(read.join(QStringLiteral(" | "))));
            std::printf("| the PDF writer's own cost (the report's own pages painted with QPdfWriter, the painting alone timed) | %s | |\n", qPrintable(writer.join(QStringLiteral(" | "))));
            std::printf("| pages | %s | |\n", qPrintable(pages.join(QStringLiteral(" | "))));
            std::printf("| memory the process rose by over what it held (peak), whole report to PDF | %s | a few hundred MB |\n", qPrintable(pdfMem.join(QStringLiteral(" | "))));
            std::printf("\nVerdicts: %s\n", qPrintable(met.join(QStringLiteral("; "))));
        }
    }

    // The customer window's open against its goals: at most 2x raw plus its open on the empty file
    // at every size, and at most 100 ms at 1,000,000.
    const double openEmpty = rep.median(sized("WindowOpen", 0, "ours"), false), openEmptyCpu = rep.median(sized("WindowOpen", 0, "ours"));
    if (openEmpty > 0) {
        QStringList met;
        for (int n : kSizes) {
            const double a = rep.median(sized("WindowOpen", n, "ours"), false), b = rep.median(sized("WindowOpen", n, "raw"), false);
            const double ac = rep.median(sized("WindowOpen", n, "ours")), bc = rep.median(sized("WindowOpen", n, "raw"));
            if (a <= 0 || b <= 0)
                continue;
            // Every size is judged by 2x raw plus the building; 1,000,000 by the 100 ms as well.
            const bool large = n >= 1000000;
            met << QStringLiteral("%1: %2, %3").arg(n).arg(a <= 2 * b + openEmpty && (!large || a <= 0.1) ? QStringLiteral("yes") : QStringLiteral("no"))
                       .arg(ac <= 2 * bc + openEmptyCpu && (!large || ac <= 0.1) ? QStringLiteral("yes") : QStringLiteral("no"));
        }
        std::printf("\n| customer window open on the empty file (its own building) | goal met: 2x raw plus that at every size, and <= 100 ms at 1,000,000 (wall, processor) |\n"
                    "|---|---|\n| %.1f ms (%.1f) | %s |\n", openEmpty * 1e3, openEmptyCpu * 1e3, qPrintable(met.join(QStringLiteral("; "))));
    }
}

// The machine's load average, as /proc/loadavg gives it.
QString loadAverage()
{
    QFile f(QStringLiteral("/proc/loadavg"));
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("(unknown)");
    return QString::fromLatin1(f.readAll()).section(QLatin1Char(' '), 0, 2);
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // A world of a million customers (its tables of keys, its start-up passes) can leave the heap
    // so that each window, opened and closed, gives its memory back to the system and faults it
    // in again on the next open: up to 3 ms more processor time an open, depending on which world
    // ran before, not on the window.  Freed memory stays with the process.
    mallopt(M_TRIM_THRESHOLD, 512 << 20);
    mallopt(M_MMAP_THRESHOLD, 32 << 20);  // fixed once the trim threshold is set: as large as it goes
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    registerAll();
    MedianReporter reporter;
    const QString loadBefore = loadAverage();
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nRun ended %s; machine load (1, 5, 15 min) at the start %s, at the end %s\n",
                qPrintable(QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyy-MM-dd HH:mm 'UTC'"))), qPrintable(loadBefore),
                qPrintable(loadAverage()));
    printTables(reporter);
    if (gList.IsOpen())
        gList.Close();
    leaveWorld();
    for (const QString& folder : std::as_const(gKeptCopies))
        QDir(folder).removeRecursively();
    for (const char* folder : {"/run-empty", "/start-full", "/start-empty"})
        QDir(dataFolder() + QString::fromUtf8(folder)).removeRecursively();
    return 0;
}
