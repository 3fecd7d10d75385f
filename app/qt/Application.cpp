#include "Application.h"

#include "Failures.h"
#include "Startup.h"
#include "Unit1.h"

#include <string>

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {}

bool Application::notify(QObject* receiver, QEvent* event) {
    if (!EventLoopStarted())
        return QApplication::notify(receiver, event);
    try {
        std::string message;
        try {
            return QApplication::notify(receiver, event);
        } catch (...) {
            message = CurrentFailureMessage();
        }
        // Shown once the exception is gone, so that what it held is free again.
        ShowCommandFailure(Form1 ? static_cast<QWidget*>(Form1) : activeWindow(), message);
    } catch (...) {
        // Not even the box could be shown; the window goes on as it is.
    }
    return true;
}
