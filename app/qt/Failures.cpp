#include "Failures.h"

#include "FailureLines.h"
#include "FailureText.h"
#include "Title.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEventLoop>
#include <QFont>
#include <QFontMetrics>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QSpacerItem>
#include <QString>
#include <QStyle>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>
#include <vector>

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

// The text laid out for the box within `room` (its screen's, or its window's where it is shown
// inside one). A box's text grows to about 1,000 pixels wide at most (the room's width when
// smaller) and wraps after blanks only, so a long name with no blank in it would run off at the
// right: it is broken into lines here. The box keeps within half the room's height, the lines
// that it may break again after blanks included.
std::string boxText(const QWidget& box, const QRect& room, const std::string& text) {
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

// Puts the text into the box, laid out for `room`. The box makes its text as wide as it likes
// between about half the screen and the room, and breaks again any line wider than that: where
// lines were broken here, the box is made as wide as the widest of them.
void setBoxText(QMessageBox& box, const QRect& room, const std::string& text) {
    box.setTextFormat(Qt::PlainText); // a typed path may look like markup
    const QString shown = QString::fromStdString(room.isValid() ? boxText(box, room, text) : text);
    box.setText(shown);
    if (shown.count(u'\n') == static_cast<qsizetype>(std::count(text.begin(), text.end(), '\n')))
        return;
    const QFontMetrics metrics(box.font());
    int widest = 0;
    for (const QString& line : shown.split(u'\n'))
        widest = std::max(widest, metrics.horizontalAdvance(line));
    const QStyle* style = box.style();
    const int icon = style->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, &box);
    const int gap = style->pixelMetric(QStyle::PM_LayoutHorizontalSpacing, nullptr, &box);
    // The box's own layout takes a spacer across its columns (owned by the layout).
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
        grid->addItem(new QSpacerItem(widest + icon + 4 * std::max(gap, 6), 0, QSizePolicy::Minimum,
                                      QSizePolicy::Fixed),
                      grid->rowCount(), 0, 1, grid->columnCount());
}

} // namespace

namespace {

// On Wayland the compositor places every window itself, a box as often as not away from the
// window it belongs to (Weston at random), the toolkit draws no frame, and so no caption, around
// a window-modal box, and a key typed right after the box goes may find the window not yet
// focused again. There the box is shown inside the window instead: over its middle, under a
// caption of its own, while the window's controls take no input, and the keys go on to the
// window's own surface as before.
void showInWindow(QWidget& window, const QString& title, const std::string& text) {
    QFrame panel(&window);
    panel.setObjectName(QStringLiteral("FailurePanel"));
    panel.setFrameShape(QFrame::Panel);
    panel.setFrameShadow(QFrame::Raised);
    panel.setLineWidth(2);
    panel.setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(&panel); // owned by the panel, as are the widgets below
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(0);
    auto* caption = new QLabel(title, &panel);
    caption->setObjectName(QStringLiteral("FailureCaption"));
    caption->setTextFormat(Qt::PlainText);
    caption->setAutoFillBackground(true);
    caption->setForegroundRole(QPalette::HighlightedText);
    caption->setBackgroundRole(QPalette::Highlight);
    caption->setContentsMargins(6, 3, 6, 3);
    QFont bold = caption->font();
    bold.setBold(true);
    caption->setFont(bold);
    layout->addWidget(caption);
    auto* box = new QMessageBox(QMessageBox::Critical, title, QString(), QMessageBox::Ok, &panel);
    box->setWindowFlags(Qt::Widget);
    setBoxText(*box, window.rect(), text);
    layout->addWidget(box);

    // The window's controls take no input while the box is up; those that did before take it
    // again after, and the focus goes back where it was.
    const QPointer<QWidget> focused = window.focusWidget();
    std::vector<QPointer<QWidget>> disabled;
    for (QWidget* child : window.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (child != &panel && child->isEnabled()) {
            child->setEnabled(false);
            disabled.emplace_back(child);
        }
    // The box takes its size once shown; the panel then fits around it.
    panel.show();
    box->show();
    panel.adjustSize();
    panel.move(std::max(0, (window.width() - panel.width()) / 2),
               std::max(0, (window.height() - panel.height()) / 2));
    panel.raise();
    QEventLoop loop;
    QObject::connect(box, &QDialog::finished, &loop, &QEventLoop::quit);
    if (QAbstractButton* ok = box->button(QMessageBox::Ok))
        ok->setFocus(Qt::OtherFocusReason);
    loop.exec(QEventLoop::DialogExec);
    panel.hide();
    for (const QPointer<QWidget>& child : disabled)
        if (child)
            child->setEnabled(true);
    if (focused)
        focused->setFocus(Qt::OtherFocusReason);
}

} // namespace

void ShowCommandFailure(QWidget* window, const std::string& message) {
    // A control that still holds the mouse would keep it through the box.
    if (QWidget* grabber = QWidget::mouseGrabber())
        grabber->releaseMouse();
    const QString title = QString::fromStdString(ApplicationTitle());
    if (window && QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
        showInWindow(*window->window(), title, WithFullStop(message));
        return;
    }
    const QPointer<QWidget> wasActive = QApplication::activeWindow();
    QMessageBox box(QMessageBox::Critical, title, QString(), QMessageBox::Ok, window);
    const QScreen* screen = box.screen();
    setBoxText(box, screen ? screen->availableGeometry() : QRect(), WithFullStop(message));
    box.setWindowModality(Qt::WindowModal);
    box.exec();
    // Not every window system hands the activation back when the box goes.
    if (wasActive && wasActive->isVisible())
        wasActive->activateWindow();
}
