#pragma once

#include <QApplication>

// The application object. Once the event loop runs, a failure that leaves the handling of any
// event (memory running out in a paste, a drop, typing) is shown in the failure box where the
// event was dispatched, and the program goes on with what it has. Before that, failures go on
// to the start-up report.
class Application : public QApplication {
    Q_OBJECT

public:
    Application(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;
};
