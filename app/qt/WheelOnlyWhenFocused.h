#pragma once

#include <QObject>

// Lets the mouse wheel change a selector or the pad field only while it has the keyboard
// focus; otherwise the turn goes on to the window, which scrolls. The watched controls must not
// take the focus by the wheel (Qt::StrongFocus), or they would have it by the time the turn
// arrives.
class WheelOnlyWhenFocused : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // Watches the control and keeps the wheel from giving it the focus.
    void watch(QWidget* control);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
