// A step of a test run in a child process: this test program started again to run only one
// disabled test (`step`, such as "ExportEnded.DISABLED_Step"), with `variable` set to `value`
// for it, so that a kill or a signal reaches the step and never the suite.
#pragma once

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

namespace testsupport {

// True once the child has started.
inline bool StartChildStep(QProcess& child, const QString& step, const char* variable, const QString& value)
{
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    e.insert(QString::fromLatin1(variable), value);
    e.insert(QStringLiteral("GTEST_FILTER"), step);
    e.remove(QStringLiteral("GTEST_TOTAL_SHARDS"));  // the step runs in whichever share of the suite this is
    e.remove(QStringLiteral("GTEST_SHARD_INDEX"));
    e.insert(QStringLiteral("GTEST_ALSO_RUN_DISABLED_TESTS"), QStringLiteral("1"));
    e.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    child.setProcessEnvironment(e);
    child.setProgram(QCoreApplication::applicationFilePath());
    child.start();
    return child.waitForStarted();
}

}  // namespace testsupport
