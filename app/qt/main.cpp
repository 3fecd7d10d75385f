/*
 * Builds the application, then the window, and runs the event loop; an exception on the way ends
 * in ReportStartupFailure, whose result becomes the exit code.
 */
#include "Application.h"
#include "Startup.h"
#include "Unit1.h"

#include <optional>

int main(int argc, char* argv[]) {
    InstallStartupFatalHandler();
    // The toolkit gets the program's name alone: the program takes no arguments.
    int toolkitArgc = argc > 0 ? 1 : 0;
    char* toolkitArgv[] = {argc > 0 ? argv[0] : nullptr, nullptr};

    // Outside the try, so that an application already made still exists in the handler.
    std::optional<Application> app;
    try {
        BeginOpeningDisplay();
        app.emplace(toolkitArgc, toolkitArgv);
        DisplayOpened();
        QApplication::setWindowIcon(ApplicationIcon());
        TForm1 form;
        form.show();
        MarkEventLoopStarted();
        return app->exec();
    } catch (...) {
        return ReportStartupFailure();
    }
}
