#include "WheelOnlyWhenFocused.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

void WheelOnlyWhenFocused::watch(QWidget* control) {
    control->setFocusPolicy(Qt::StrongFocus);
    control->installEventFilter(this);
}

bool WheelOnlyWhenFocused::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::Wheel)
        return false;
    auto* control = qobject_cast<QWidget*>(watched);
    QWidget* focused = QApplication::focusWidget();
    if (control && (control->hasFocus() || (focused && control->isAncestorOf(focused))))
        return false;
    // Taken from the control and left unaccepted, so that its parents get it.
    event->ignore();
    return true;
}
