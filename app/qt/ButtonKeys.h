#pragma once

#include <QObject>

// Makes Enter (Return or the keypad's Enter) without Shift, Ctrl or Alt click the button that
// has the focus. Qt's push buttons only do that as default buttons of a dialog, and this
// window has no default button.
class EnterClicksButton : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
