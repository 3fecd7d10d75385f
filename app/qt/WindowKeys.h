#pragma once

#include <QObject>

// The keys that the window takes before the focused control sees them (ActionForKey), where
// the toolkit does not do so already: Tab, Escape and Space it handles as the rules say, but
// Enter (Return or the keypad's Enter) clicks a push button only as a dialog's default button,
// and this window has none. Watching a button, this makes Enter without Shift, Ctrl or Alt
// click it.
class WindowKeys : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
