#include "Failures.h"

#include "FailureText.h"
#include "Title.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QString>
#include <QWidget>

std::string QtLowerAfterFirst(std::string_view name) {
    const QString text = QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
    // The first character may be a surrogate pair.
    const qsizetype first = !text.isEmpty() && text.front().isHighSurrogate() ? 2 : 1;
    if (text.size() <= first)
        return std::string(name);
    return (text.left(first) + text.mid(first).toLower()).toStdString();
}

std::string ApplicationTitle() {
    return TitleFromPath(QCoreApplication::applicationFilePath().toStdString(), "/",
                         QtLowerAfterFirst);
}

void ShowCommandFailure(QWidget* window, const std::string& message) {
    // A control that still holds the mouse would keep it through the box.
    if (QWidget* grabber = QWidget::mouseGrabber())
        grabber->releaseMouse();
    const QPointer<QWidget> wasActive = QApplication::activeWindow();
    QMessageBox box(QMessageBox::Critical, QString::fromStdString(ApplicationTitle()),
                    QString::fromStdString(WithFullStop(message)), QMessageBox::Ok, window);
    box.setTextFormat(Qt::PlainText); // a typed path may look like markup
    box.setWindowModality(Qt::WindowModal);
    box.exec();
    // Not every window system hands the activation back when the box goes.
    if (wasActive && wasActive->isVisible())
        wasActive->activateWindow();
}
