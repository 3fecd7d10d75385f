#include "Failures.h"

#include "FailureLines.h"
#include "FailureText.h"
#include "Title.h"

#include <QApplication>
#include <QFontMetrics>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QString>
#include <QStyle>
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

// The text laid out for the box on its screen. A box's text grows to about 1,000 pixels wide
// at most (the screen's width on a small screen) and wraps after blanks only, so a long name
// with no blank in it would run off at the right: it is broken into lines here. The box keeps
// within half the screen's height, the lines that it may break again after blanks included.
std::string BoxText(const QWidget& box, const std::string& text) {
    const QScreen* screen = box.screen();
    if (!screen)
        return text;
    const QRect room = screen->availableGeometry();
    const int boxWidth = room.width() <= 1024 ? room.width() : std::min(room.width() - 480, 1000);
    const int width = boxWidth * 3 / 4; // less the icon and the margins
    const QFontMetrics metrics(box.font());
    const int spacing = std::max(metrics.lineSpacing(), 1);
    FailureBoxRoom lines;
    lines.lines = static_cast<std::size_t>(std::max(room.height() / 2 / spacing, 1));
    lines.fitsLine = [&](std::string_view line) {
        return metrics.horizontalAdvance(
                   QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size()))) <= width;
    };
    return FailureLines(text, Charset::Utf8, lines);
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
