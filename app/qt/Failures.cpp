#include "Failures.h"

#include "FailureText.h"
#include "Title.h"

#include <QApplication>
#include <QFontMetrics>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QString>
#include <QWidget>

#include <algorithm>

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

namespace {

// The text as far as the box shows it on its screen. A box's text grows to about 1,000 pixels
// wide at most (the screen's width on a small screen) and wraps between words only, so a long
// name with no break in it would be cut off at the right; the box also keeps within half the
// screen's height.
std::string BoxText(const QWidget& box, const std::string& text) {
    const QScreen* screen = box.screen();
    if (!screen)
        return text;
    const QRect room = screen->availableGeometry();
    const int boxWidth = room.width() <= 1024 ? room.width() : std::min(room.width() - 480, 1000);
    const int width = boxWidth * 3 / 4; // less the icon and the margins
    const QFontMetrics metrics(box.font());
    return FittedFailureText(text, text.size(), Charset::Utf8, [&](const std::string& shown) {
        const QRect needed = metrics.boundingRect(QRect(0, 0, width, room.height()),
                                                  Qt::TextWordWrap, QString::fromStdString(shown));
        return needed.width() <= width && needed.height() <= room.height() / 2;
    });
}

} // namespace

void ShowCommandFailure(QWidget* window, const std::string& message) {
    // A control that still holds the mouse would keep it through the box.
    if (QWidget* grabber = QWidget::mouseGrabber())
        grabber->releaseMouse();
    const QPointer<QWidget> wasActive = QApplication::activeWindow();
    QMessageBox box(QMessageBox::Critical, QString::fromStdString(ApplicationTitle()), QString(),
                    QMessageBox::Ok, window);
    box.setTextFormat(Qt::PlainText); // a typed path may look like markup
    box.setText(QString::fromStdString(BoxText(box, WithFullStop(message))));
    box.setWindowModality(Qt::WindowModal);
    box.exec();
    // Not every window system hands the activation back when the box goes.
    if (wasActive && wasActive->isVisible())
        wasActive->activateWindow();
}
