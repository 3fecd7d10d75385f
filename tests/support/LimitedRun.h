#pragma once

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

// True in the child that a test starts of itself to run under an address-space limit, which
// cannot be lifted again inside one process.
inline bool InLimitedRun() {
    return qEnvironmentVariableIsSet("SC_MEMORY_LIMITED_RUN");
}

// Runs the test function `name` ("function" or "function:tag") in a child process of this test
// program, where InLimitedRun() holds; empty when it passed, else what it printed.
inline QByteArray RunInLimitedChild(const QString& name) {
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("SC_MEMORY_LIMITED_RUN", "1");
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {name});
    if (!child.waitForFinished(300000))
        return "the child did not finish within five minutes";
    const QByteArray output = child.readAll();
    if (child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0)
        return {};
    return output.isEmpty() ? QByteArray("the child failed without a word") : output;
}
