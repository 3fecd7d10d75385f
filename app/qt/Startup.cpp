#include "Startup.h"

#include "FailureText.h"

#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <QPixmap>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "scenario-composer.xpm"

// A fatal message of the toolkit before the event loop, reported as a failure of this type.
class ToolkitStartupError : public std::runtime_error {
    using std::runtime_error::runtime_error;
};

namespace {

QtMessageHandler previousHandler = nullptr;
std::atomic<bool> loopStarted{false};

std::string moduleName() {
    if (QCoreApplication::instance())
        return QFileInfo(QCoreApplication::applicationFilePath()).fileName().toStdString();
    // Only before the application object exists; the C library keeps the name it started as.
    return program_invocation_short_name;
}

void writeToStderr(const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fputc('\n', stderr);
    std::fflush(stderr);
}

void handleMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type == QtFatalMsg && !loopStarted.load()) {
        // The toolkit ends some messages with a line break, which would push the full stop
        // onto a line of its own.
        writeToStderr(StartupFailureText(ReadableTypeName(typeid(ToolkitStartupError)),
                                         moduleName(), 0, message.trimmed().toStdString()));
        std::_Exit(1);
    }
    if (previousHandler)
        previousHandler(type, context, message);
    else
        writeToStderr(qFormatLogMessage(type, context, message).toStdString());
}

} // namespace

QIcon ApplicationIcon() {
    // Compiled in and read by the toolkit's built-in XPM reader: loading it as a resource
    // file would load every image format plugin at start-up.
    return QIcon(QPixmap(scenario_composer));
}

void InstallStartupFatalHandler() {
    previousHandler = qInstallMessageHandler(handleMessage);
}

void MarkEventLoopStarted() {
    loopStarted.store(true);
}

bool EventLoopStarted() {
    return loopStarted.load();
}

int ReportStartupFailure() noexcept {
    try {
        const std::string text =
            StartupFailureText(CurrentFailureTypeName(), moduleName(), 0, CurrentFailureMessage());
        writeToStderr(text);
        if (qobject_cast<QApplication*>(QCoreApplication::instance())) {
            QMessageBox box(QMessageBox::Critical, QStringLiteral("Application Error"),
                            QString::fromStdString(text), QMessageBox::Ok);
            box.setTextFormat(Qt::PlainText);
            box.setWindowModality(Qt::ApplicationModal);
            box.exec();
        }
    } catch (...) {
        // Nothing more can be shown; the exit code still tells.
    }
    return 1;
}
