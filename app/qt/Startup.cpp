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
#include <utility>
#include <vector>

#include "scenario-composer.xpm"

// A fatal message of the toolkit before the event loop, reported as a failure of this type.
class ToolkitStartupError : public std::runtime_error {
    using std::runtime_error::runtime_error;
};

namespace {

QtMessageHandler previousHandler = nullptr;
std::atomic<bool> loopStarted{false};
// While the application object opens the display: the toolkit's messages meanwhile, held back.
bool openingDisplay = false;
std::vector<std::pair<QtMsgType, QString>> heldMessages;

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

void passOn(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (previousHandler)
        previousHandler(type, context, message);
    else
        writeToStderr(qFormatLogMessage(type, context, message).toStdString());
}

// Whether the toolkit said that it could not reach the Wayland compositor.
bool waylandUnreachable() {
    for (const auto& held : heldMessages)
        if (held.second.contains(QLatin1String("Failed to create wl_display")))
            return true;
    return false;
}

// Whether the display could not be reached at all, as against a toolkit that could not start,
// on whichever platform was asked for.
bool noDisplay() {
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if ((!display || !*display) && (!wayland || !*wayland))
        return true;
    if (waylandUnreachable())
        return true;
    for (const auto& held : heldMessages)
        if (held.second.contains(QLatin1String("could not connect to display")))
            return true;
    return false;
}

std::string noDisplayText() {
    const bool wayland = waylandUnreachable();
    const char* variable = wayland ? "WAYLAND_DISPLAY" : "DISPLAY";
    const char* display = std::getenv(variable);
    std::string text = moduleName() + ": no display could be opened";
    if (display && *display)
        text += std::string(" at ") + variable + "=" + display;
    else
        text += std::string(" (") + variable + " is not set)";
    return text + ".";
}

void handleMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (openingDisplay && type != QtFatalMsg) {
        heldMessages.emplace_back(type, message);
        return;
    }
    if (type == QtFatalMsg && openingDisplay && noDisplay()) {
        // The toolkit would add advice to reinstall, which does not help here.
        writeToStderr(noDisplayText());
        std::_Exit(1);
    }
    if (type == QtFatalMsg && !loopStarted.load()) {
        for (const auto& [heldType, held] : heldMessages)
            passOn(heldType, QMessageLogContext(), held);
        heldMessages.clear();
        // The toolkit ends some messages with a line break, which would push the full stop
        // onto a line of its own.
        writeToStderr(StartupFailureText(ReadableTypeName(typeid(ToolkitStartupError)),
                                         moduleName(), 0, message.trimmed().toStdString()));
        std::_Exit(1);
    }
    passOn(type, context, message);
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

void BeginOpeningDisplay() {
    openingDisplay = true;
}

void DisplayOpened() {
    openingDisplay = false;
    std::vector<std::pair<QtMsgType, QString>> held;
    held.swap(heldMessages);
    for (const auto& [type, message] : held)
        passOn(type, QMessageLogContext(), message);
}

void MarkEventLoopStarted() {
    loopStarted.store(true);
}

bool EventLoopStarted() {
    return loopStarted.load();
}

int ReportStartupFailure() noexcept {
    try {
        if (openingDisplay)
            DisplayOpened(); // what the toolkit said may explain the failure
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
