// The start-up floor: a bare Qt window of the main window's size, shown, and closed like it.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("bare window"));
    window.setGeometry(235, 106, 692, 426);
    window.show();
    return app.exec();
}
