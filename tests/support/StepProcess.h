// A copy of the running test binary that runs one disabled test (the "step") as a program of
// its own, so that a test can kill it, or let it die, without taking the test with it.  The
// step reads what it needs from the environment given here.  Header only.
//
//     TEST(Thing, DISABLED_Step) { if (qEnvironmentVariableIsEmpty("MY_STEP")) GTEST_SKIP(); ... }
//     QProcess p;
//     StartStep(p, "Thing.DISABLED_Step", {{"MY_STEP", "1"}});
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <map>
#include <sys/types.h>

namespace testsupport {

inline void StartStep(QProcess& program, const QString& filter, const std::map<QString, QString>& vars)
{
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    for (const auto& [name, value] : vars)
        e.insert(name, value);
    e.insert(QStringLiteral("GTEST_FILTER"), filter);
    e.remove(QStringLiteral("GTEST_TOTAL_SHARDS"));
    e.remove(QStringLiteral("GTEST_SHARD_INDEX"));
    e.insert(QStringLiteral("GTEST_ALSO_RUN_DISABLED_TESTS"), QStringLiteral("1"));
    e.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    program.setProcessEnvironment(e);
    program.setProgram(QCoreApplication::applicationFilePath());
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start();
    program.waitForStarted();
}

// True once the process is gone (or a zombie nobody reaps) within `withinMs`.
inline bool ProcessEnded(pid_t pid, int withinMs = 2000)
{
    QElapsedTimer waited;
    waited.start();
    do {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            return true;
        const QByteArray line = stat.readAll();
        if (line.mid(line.lastIndexOf(')') + 2, 1) == "Z")
            return true;
        QThread::msleep(10);
    } while (waited.elapsed() < withinMs);
    return false;
}

// Waits until the file exists (or `withinMs` has passed, or the program has ended).
inline bool WaitForFile(const QString& path, const QProcess& program, int withinMs = 60000)
{
    QElapsedTimer clock;
    clock.start();
    while (!QFile::exists(path) && clock.elapsed() < withinMs && program.state() == QProcess::Running)
        QThread::msleep(10);
    return QFile::exists(path);
}

}  // namespace testsupport
