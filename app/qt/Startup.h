#pragma once

#include <QIcon>

// The program's icon, of its own drawing.
QIcon ApplicationIcon();

// Failures before the event loop runs reach no window. A fatal message of the toolkit, as when
// no display can be opened, would abort the process: until the loop runs it is written to
// standard error in the start-up failure text instead, and the process exits with code 1.
void InstallStartupFatalHandler();
// Around the making of the application object, which opens the display. Where none can be
// opened, one line of the program's own says so instead of the toolkit's messages, and the
// process exits with code 1; otherwise the messages held back meanwhile are passed on.
void BeginOpeningDisplay();
void DisplayOpened();
void MarkEventLoopStarted();
bool EventLoopStarted();

// Within a catch block: shows the failure in flight in the "Application Error" box (and on
// standard error) and returns the exit code for it.
int ReportStartupFailure() noexcept;
