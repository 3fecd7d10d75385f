// The start-up floor: a bare Qt window of the main window's size, shown, and closed like it.
// With --text it shows one line of text, for which the toolkit loads the fonts, as any window
// with text must.
#include <QApplication>
#include <QLabel>
#include <QWidget>

#include <cstring>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("bare window"));
    window.setGeometry(235, 106, 692, 426);
    if (argc > 1 && std::strcmp(argv[1], "--text") == 0)
        new QLabel(QStringLiteral("1. enter descr.:"), &window); // owned by the window
    window.show();
    return app.exec();
}
