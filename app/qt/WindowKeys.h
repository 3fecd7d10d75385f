#pragma once

#include <QObject>

// Makes Enter (Return or the keypad's Enter) click the button that has the focus, as the key
// rules say (ActionForKey): without Shift, Ctrl or Alt. Qt's push buttons only do that as
// default buttons of a dialog, and this window has no default button.
class EnterClicksButton : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
