// Saves the bytes of a file as a scenario: save_probe <filename text> <content file>.
// Prints the failure message, if any, and exits 0 on success, 1 on failure, 2 on misuse.
#include "SaveScenario.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3)
        return 2;
    QFile content(args[2]);
    if (!content.open(QIODevice::ReadOnly))
        return 2;
    const QByteArray bytes = content.readAll();
    try {
        SaveScenario(args[1], [&bytes] { return bytes; });
    } catch (const CommandError& e) {
        std::fputs(e.message().toUtf8().constData(), stdout);
        return 1;
    }
    return 0;
}
