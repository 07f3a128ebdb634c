/*
 * Starts a private Xvfb display and jwm window manager once per test process, drives the program
 * under test with xdotool, and reads back what it shows. Display::Start fills the shared server
 * record that later calls rely on. Run takes DISPLAY from it, and BlinkingArea and ColourAt write
 * screenshots into its temporary directory, so those calls belong between Start and Stop.
 * Program::Start launches the program on that display with a state file, then waits for its main
 * window. Read asks the program for its account by SIGUSR1 and hands the file to Parse. WaitFor
 * repeats Read until a condition holds or time runs out.
 */
#include "replay/Replay.h"

#include <cstdio>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <csignal>
#include <sys/prctl.h>

namespace replay {

namespace {

// One record for the whole process: the two server processes, the display name ":N" and a scratch
// directory for the jwm configuration and screenshots. An empty display name means nothing is
// running, and Display::Start checks it as its started flag.
struct Shared {
    QProcess xvfb;
    QProcess wm;
    QString display;
    std::unique_ptr<QTemporaryDir> dir;
};
Shared& shared()
{
    static Shared s;
    return s;
}

// Runs a tool of the X side on the replay display; its standard output.
QString Run(const QString& program, const QStringList& args, int ms = 15000, int* exitCode = nullptr)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), shared().display);
    p.setProcessEnvironment(env);
    p.start(program, args);
    // A tool still running after ms is killed and reaped; whatever it printed before that is still
    // returned.
    if (!p.waitForFinished(ms)) {
        p.kill();
        p.waitForFinished();
    }
    if (exitCode)
        *exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return QString::fromUtf8(p.readAllStandardOutput());
}

void Pause(int ms) { QThread::msleep(ms); }

// A process of the replay ends with the test binary, even when the binary is killed.
void EndWithUs(QProcess& p)
{
    // The modifier runs in the child before exec. PR_SET_PDEATHSIG has the kernel send it SIGTERM
    // when the thread that started it ends, so no Xvfb, jwm or program outlives a killed test run.
    p.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
}

QRect ParseRect(const QStringList& t, int at)
{
    // Reads four tokens from at on as x, y, width and height. A missing or non-numeric token reads
    // as 0, so a short line gives a partial or empty rect instead of an error.
    return QRect(t.value(at).toInt(), t.value(at + 1).toInt(), t.value(at + 2).toInt(), t.value(at + 3).toInt());
}

// Ends a server process that did not come up, and reaps it.
void Halt(QProcess& p)
{
    if (p.state() == QProcess::NotRunning)
        return;
    // SIGTERM first, then SIGKILL if the process is still there after three seconds.
    p.terminate();
    if (!p.waitForFinished(3000)) {
        p.kill();
        p.waitForFinished(3000);
    }
}

// A server is ready when it says so: Xvfb writes its display number once it takes
// connections, the window manager names its check window on the root window once it manages
// windows.  A busy machine (builds and other suites beside the replay) can take many seconds to
// get there, so each waits up to a minute, ends early when the process dies, and is tried twice.
constexpr int kServerStartMs = 60000;

bool StartXvfb(Shared& s, QString* why)
{
    EndWithUs(s.xvfb);
    // Xvfb picks a free display itself and writes its number on the descriptor given.
    s.xvfb.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                                          QStringLiteral("0"), QStringLiteral("1600x1000x24"), QStringLiteral("-nolisten"),
                                          QStringLiteral("tcp")});
    QElapsedTimer t;
    t.start();
    QByteArray out;
    // Output can arrive in pieces, so reading goes on until a whole line is in, the minute is up
    // or Xvfb has exited.
    while (!out.contains('\n') && t.elapsed() < kServerStartMs && s.xvfb.state() != QProcess::NotRunning) {
        s.xvfb.waitForReadyRead(200);
        out += s.xvfb.readAllStandardOutput();
    }
    const QString number = QString::fromLatin1(out).trimmed();
    // Both checks are needed: a bare newline still names no display.
    if (!out.contains('\n') || number.isEmpty()) {
        *why = QStringLiteral("Xvfb did not start within %1 s: ").arg(t.elapsed() / 1000) +
               QString::fromLocal8Bit(s.xvfb.readAllStandardError());
        Halt(s.xvfb);
        return false;
    }
    // For example, Xvfb writing "7\n" gives ":7", the DISPLAY used by every later tool and by the
    // program.
    s.display = QLatin1Char(':') + number;
    return true;
}

// The window named by the root window's _NET_SUPPORTING_WM_CHECK names itself the same way
// while its window manager runs; the root's property alone may be left by one that ended.
bool ManagerChecks()
{
    static const QRegularExpression id(QStringLiteral("window id # (0x[0-9a-fA-F]+)"));
    const QString check = QStringLiteral("_NET_SUPPORTING_WM_CHECK");
    // xprop prints the property as text ending in "window id # 0x…"; the regex captures that hex
    // id.
    const QRegularExpressionMatch onRoot = id.match(Run(QStringLiteral("xprop"), {QStringLiteral("-root"), check}));
    if (!onRoot.hasMatch())
        return false;
    const QString window = onRoot.captured(1);
    const QRegularExpressionMatch onWindow = id.match(Run(QStringLiteral("xprop"), {QStringLiteral("-id"), window, check}));
    // The check window must carry the same property naming itself. A property left on the root by
    // an ended manager points at a window that is gone or lacks it, so there is no match.
    return onWindow.hasMatch() && onWindow.captured(1) == window;
}

bool StartWindowManager(Shared& s, const QString& rc, QString* why)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), s.display);
    EndWithUs(s.wm);
    s.wm.setProcessEnvironment(env);
    s.wm.start(QStringLiteral("jwm"), {QStringLiteral("-f"), rc});
    QElapsedTimer t;
    t.start();
    // Polls every 200 ms. waitForFinished serves as the sleep and returns at once if jwm exits.
    while (t.elapsed() < kServerStartMs && s.wm.state() != QProcess::NotRunning) {
        if (ManagerChecks())
            return true;
        s.wm.waitForFinished(200);
    }
    *why = s.wm.state() == QProcess::NotRunning
               ? QStringLiteral("the window manager ended at start: ") + QString::fromLocal8Bit(s.wm.readAllStandardError())
               : QStringLiteral("the window manager did not start within %1 s").arg(t.elapsed() / 1000);
    Halt(s.wm);
    return false;
}

}  // namespace

// ---- Display -------------------------------------------------------------------------------------

bool Display::Start(QString* why)
{
    Shared& s = shared();
    // Once a display exists, a second Start in the same process does nothing.
    if (!s.display.isEmpty())
        return true;
    // All four tools are checked before anything starts, so a missing one fails at once with its
    // name instead of as a timeout.
    for (const char* tool : {"Xvfb", "jwm", "xdotool", "xprop"}) {
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty()) {
            *why = QStringLiteral("%1 is not installed (scripts/setup installs it)").arg(QString::fromLatin1(tool));
            return false;
        }
    }
    s.dir = std::make_unique<QTemporaryDir>();
    // Each server gets two tries. A failed StartXvfb has already halted Xvfb, so the second try
    // can reuse the same QProcess.
    if (!StartXvfb(s, why) && !StartXvfb(s, why))
        return false;

    // A window manager as on any desktop: it gives the focus to the window that is shown or
    // clicked, and back to the main window when a dialog closes.
    const QString rc = s.dir->filePath(QStringLiteral("jwmrc"));
    QFile f(rc);
    f.open(QIODevice::WriteOnly);
    // A single desktop, so no window can land on a virtual desktop other than the one shown.
    f.write("<?xml version=\"1.0\"?>\n<JWM>\n<FocusModel>click</FocusModel>\n<Desktops width=\"1\" height=\"1\"/>\n</JWM>\n");
    f.close();
    if (!StartWindowManager(s, rc, why) && !StartWindowManager(s, rc, why)) {
        // Stop also halts Xvfb and clears the display name, so a later Start begins from scratch.
        Stop();
        return false;
    }
    return true;
}

void Display::Stop()
{
    Shared& s = shared();
    // The window manager goes before the X server it is connected to.
    for (QProcess* p : {&s.wm, &s.xvfb})
        Halt(*p);
    s.display.clear();
    // Deleting the QTemporaryDir removes the jwm configuration and the screenshots.
    s.dir.reset();
}

QString Display::Name() { return shared().display; }

// ---- xdotool -------------------------------------------------------------------------------------

void Keys(const QStringList& keys)
{
    for (const QString& k : keys) {
        // One xdotool call per key, each followed by 120 ms so the program handles it before the
        // next one. A chord such as "alt+d" counts as one key.
        Run(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("30"), k});
        Pause(120);
    }
}

void Key(const QString& key) { Keys({key}); }

void Type(const QString& text)
{
    // The whole text goes in one call, 40 ms per character. The fixture's typeShown explains how
    // characters the keymap lacks can be lost on the way.
    Run(QStringLiteral("xdotool"), {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("40"), text});
    Pause(150);
}

void Click(const QPoint& at)
{
    Run(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
                                    QStringLiteral("click"), QStringLiteral("1")});
    Pause(200);
}

void DoubleClick(const QPoint& at)
{
    // Two clicks 80 ms apart, close enough together to count as a double click.
    Run(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
                                    QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("2"),
                                    QStringLiteral("--delay"), QStringLiteral("80"), QStringLiteral("1")});
    Pause(300);
}

void MoveMouseAway()
{
    // The bottom-right pixel of the 1600x1000 screen that Xvfb was started with.
    Run(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QStringLiteral("1599"), QStringLiteral("999")});
    Pause(100);
}

QRect BlinkingArea()
{
    const QString dir = shared().dir->path();
    QStringList shots;
    // A text cursor blinks every half second: four shots over more than a second see it change.
    for (int i = 0; i < 4; ++i) {
        const QString file = QStringLiteral("%1/blink%2.ppm").arg(dir).arg(i);
        Run(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), file});
        shots << file;
        Pause(250);
    }
    QRect area;
    for (int i = 1; i < shots.size(); ++i) {
        // Compares the first shot with each later one. The difference is turned grey and
        // thresholded at 0.5%, and "%@" prints the bounding box of what is left as "WxH+X+Y".
        // Splitting on x and + gives width, height, x, y.
        const QStringList box = Run(QStringLiteral("convert"), {shots[0], shots[i], QStringLiteral("-compose"),
                                                                QStringLiteral("difference"), QStringLiteral("-composite"),
                                                                QStringLiteral("-colorspace"), QStringLiteral("gray"),
                                                                QStringLiteral("-threshold"), QStringLiteral("0.5%"),
                                                                QStringLiteral("-format"), QStringLiteral("%@"),
                                                                QStringLiteral("info:")})
                                    .trimmed()
                                    .split(QRegularExpression(QStringLiteral("[x+]")));
        if (box.size() != 4)
            continue;
        // Reordered into QRect's x, y, width, height: "12x20+300+400" gives QRect(300, 400, 12,
        // 20).
        const QRect r(box[2].toInt(), box[3].toInt(), box[0].toInt(), box[1].toInt());
        if (r.isEmpty())  // an unchanged pair has no box
            continue;
        // Unites the changed boxes, so cursors blinking in two places give one rect covering both.
        area |= r;
    }
    return area;
}

QString ColourAt(const QPoint& at)
{
    const QString file = shared().dir->path() + QStringLiteral("/pixel.ppm");
    // Captures only the one pixel at the point.
    Run(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), QStringLiteral("-crop"),
                                   QStringLiteral("1x1+%1+%2").arg(at.x()).arg(at.y()), file});
    // "%[hex:p{0,0}]" prints the pixel's hex value. left(7) keeps "#" and six digits and drops
    // anything after them, and lower case makes string comparisons exact.
    return Run(QStringLiteral("convert"), {file, QStringLiteral("-format"), QStringLiteral("#%[hex:p{0,0}]"),
                                           QStringLiteral("info:")})
        .trimmed()
        .left(7)
        .toLower();
}

QStringList VisibleWindowTitles()
{
    QStringList titles;
    // The pattern "." needs at least one character, so windows with an empty name are left out.
    const QStringList ids = Run(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                                            QStringLiteral("--name"), QStringLiteral(".")})
                                .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString& id : ids)
        titles << Run(QStringLiteral("xdotool"), {QStringLiteral("getwindowname"), id}).trimmed();
    return titles;
}

// ---- State ---------------------------------------------------------------------------------------

bool State::FocusIn(const QString& name) const
{
    // focus is "Class:objectName", so the ":"+name suffix matches only the object name; the chain
    // holds bare names.
    return focus.endsWith(QLatin1Char(':') + name) || focusChain.contains(name);
}

State Parse(const QString& text)
{
    State s;
    // Each line starts with a keyword. Lines with unknown keywords stay only in lines.
    s.lines = text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString& line : s.lines) {
        const QStringList t = line.split(QLatin1Char(' '));
        const QString& kind = t.value(0);
        if (kind == QLatin1String("focus")) {
            s.focus = t.value(1);
            // The line is "focus - chain…" when nothing has the focus and "focus Class:name
            // x,y,w,h chain…" otherwise, so the chain starts one token later in the second case.
            s.focusChain = t.mid(s.focus == QLatin1String("-") ? 2 : 3);
            if (s.focus != QLatin1String("-"))
                s.focusRect = ParseRect(t.value(2).split(QLatin1Char(',')), 0);
        } else if (kind == QLatin1String("focustext")) {
            // mid(10) skips "focustext " and keeps the text's own spaces; message and modal do the
            // same with 8 and 6.
            s.focusText = line.mid(10);
        } else if (kind == QLatin1String("popup")) {
            s.popup = t.value(1);
            s.popupTitle = t.mid(2).join(QLatin1Char(' '));
        } else if (kind == QLatin1String("message")) {
            s.message = line.mid(8);
        } else if (kind == QLatin1String("modal")) {
            s.modal = line.mid(6);
        } else if (kind == QLatin1String("active")) {
            s.active = t.value(1);
        } else if (kind == QLatin1String("window")) {
            State::Window w;
            // A window line holds the name at token 1, geometry at 2–5, the screen rect at 6–9 and
            // the state at 10, with the title from 12 on; token 11 is not read.
            w.geometry = ParseRect(t, 2);
            w.screen = ParseRect(t, 6);
            w.state = t.value(10);
            w.title = t.mid(12).join(QLatin1Char(' '));
            s.windows[t.value(1)] = w;
        } else if (kind == QLatin1String("widget")) {
            // Keys drop the class part: "QLineEdit:Text1" is stored as "Text1".
            s.widgets[t.value(1).section(QLatin1Char(':'), 1)] = ParseRect(t, 2);
        } else if (kind == QLatin1String("view")) {
            State::View v;
            v.current = t.value(8).toInt();
            v.selected = t.value(10).toInt();
            // The view's name is token 2; its current and selected values are tokens 8 and 10.
            s.views[t.value(2).section(QLatin1Char(':'), 1)] = v;
        }
    }
    return s;
}

// ---- Program -------------------------------------------------------------------------------------

Program::Program(const QString& folder) : folder_(folder)
{
    stateFile_ = QDir(folder).filePath(QStringLiteral("replay-state.txt"));
}

Program::~Program()
{
    // SIGKILL outright, so no exit handling of the program runs when a test is torn down.
    if (process_.state() != QProcess::NotRunning) {
        process_.kill();
        process_.waitForFinished(5000);
    }
}

qint64 Program::Pid() const { return process_.processId(); }

bool Program::EndBy(int signal, int ms)
{
    if (process_.state() != QProcess::Running)
        return false;
    ::kill(pid_t(process_.processId()), signal);
    // True only for a crash exit, which is how QProcess reports an end by an unhandled signal. A
    // normal exit within ms still returns false.
    return process_.waitForFinished(ms) && process_.exitStatus() == QProcess::CrashExit;
}

bool Program::EndsWithin(int signal, int ms)
{
    if (process_.state() != QProcess::Running)
        return false;
    ::kill(pid_t(process_.processId()), signal);
    const bool finished = process_.waitForFinished(ms);
    // Anything other than a normal exit in time is written to stderr with the signal, the state
    // and both codes.
    if (!finished || process_.exitStatus() != QProcess::NormalExit)
        std::fprintf(stderr, "signal %d: %s, exit status %d, code %d\n", signal, finished ? "ended" : "still running",
                     int(process_.exitStatus()), process_.exitCode());
    return finished && process_.exitStatus() == QProcess::NormalExit;
}

bool Program::Start(QString* why, const QString& saidAtStart)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), Display::Name());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("TESSARINE_HOME"), folder_);
    // The program writes its state account to this file when it gets SIGUSR1.
    env.insert(QStringLiteral("TESSARINE_REPLAY_STATE"), stateFile_);
    env.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
    const QString runtime = QDir(folder_).filePath(QStringLiteral("run"));
    QDir().mkpath(runtime);
    // Owner-only permissions, as Qt expects of XDG_RUNTIME_DIR.
    QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    // Dropping WAYLAND_DISPLAY and forcing xcb keeps the program on the Xvfb display even when the
    // tests run from a Wayland desktop.
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.remove(QStringLiteral("QT_LOGGING_RULES"));
    process_.setProcessEnvironment(env);
    EndWithUs(process_);
    // The program's stderr goes to the test's stderr; its stdout is thrown away.
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_.setStandardOutputFile(QProcess::nullDevice());
    process_.start(QStringLiteral(TESS_PROGRAM), {});
    if (!process_.waitForStarted(10000)) {
        *why = QStringLiteral("the program did not start");
        return false;
    }
    // The main window comes after the splash; until then the program may not take signals.
    // A search can end early when a window (the splash) goes while xdotool reads it: search
    // again until the main window shows or the time is up.
    QString id;
    QElapsedTimer waited;
    waited.start();
    // Searches until a visible window whose name starts with the main title appears, 30 s pass or
    // the program exits.
    while (id.isEmpty() && waited.elapsed() < 30000 && process_.state() == QProcess::Running) {
        id = Run(QStringLiteral("xdotool"),
                 {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                  QStringLiteral("^Tessarine 捷錄")},
                 5000)
                 .split(QLatin1Char('\n'), Qt::SkipEmptyParts)
                 .value(0);
        if (id.isEmpty())
            Pause(200);
    }
    if (id.isEmpty()) {
        *why = QStringLiteral("the main window did not appear");
        return false;
    }
    // --sync waits until the window is active, so the first keys reach it.
    Run(QStringLiteral("xdotool"), {QStringLiteral("windowactivate"), QStringLiteral("--sync"), id}, 5000);
    const State s = WaitFor([&](const State& s) {
        if (!saidAtStart.isEmpty())
            return s.modal.contains(saidAtStart);
        // With nothing expected at start, ready means no modal window and MDIForm1 as the active
        // window.
        return s.modal == QLatin1String("-") && s.lines.contains(QStringLiteral("activewindow MDIForm1:MDIForm1"));
    });
    // WaitFor returns its last reading even when time ran out, so the condition is checked again
    // here.
    if (saidAtStart.isEmpty() ? s.modal != QLatin1String("-") : !s.modal.contains(saidAtStart)) {
        *why = QStringLiteral("the main window is not ready: ") + s.lines.join(QStringLiteral(" | "));
        return false;
    }
    return true;
}

State Program::Read()
{
    // The old file is removed first, so a file found below comes from this signal.
    QFile::remove(stateFile_);
    if (process_.state() != QProcess::Running)
        return {};
    ::kill(pid_t(process_.processId()), SIGUSR1);
    QElapsedTimer t;
    t.start();
    // Polls every 20 ms for up to 5 s. An empty State means the program is not running or did not
    // answer.
    while (t.elapsed() < 5000) {
        QFile f(stateFile_);
        if (f.open(QIODevice::ReadOnly))
            return Parse(QString::fromUtf8(f.readAll()));
        Pause(20);
    }
    return {};
}

State Program::WaitFor(const std::function<bool(const State&)>& ok, int ms)
{
    QElapsedTimer t;
    t.start();
    State s = Read();
    // The first reading comes before any pause, and each failed check waits 100 ms. Each Read can
    // take up to 5 s, so the whole wait can run past ms.
    while (!ok(s) && t.elapsed() < ms) {
        Pause(100);
        s = Read();
    }
    return s;
}

}  // namespace replay
