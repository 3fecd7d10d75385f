#include "Application.h"

#include "Failures.h"
#include "Startup.h"
#include "Unit1.h"

#include <QFont>
#include <QFontInfo>
#include <QString>

#include <string>

namespace {

// On Wayland the toolkit draws the window's frame itself, the caption in the application's
// default font family at 14 pixels, centred over the window and clipped before the frame's
// buttons: in a common family the caption (the title, 30 blanks and the credit line) runs under
// them and is cut. The frame gets a narrow family of the same look; every widget keeps the
// usual font.
void narrowFrameFont() {
    const QFont usual = QApplication::font();
    QFont narrow(QStringLiteral("Liberation Sans Narrow"));
    narrow.setPixelSize(14);
    if (QFontInfo(narrow).family() != narrow.family())
        return; // not installed: the caption stays as the toolkit draws it
    QApplication::setFont(narrow);
    QApplication::setFont(usual, "QWidget");
}

} // namespace

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {
    if (platformName().startsWith(QLatin1String("wayland")))
        narrowFrameFont();
}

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
