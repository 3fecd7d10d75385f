/*
 * Turns Enter on a watched button into a click before the button sees the key; everything else
 * returns false and goes on to the watched object as usual.
 */
#include "WindowKeys.h"

#include "KeyRules.h"

#include <QAbstractButton>
#include <QKeyEvent>

bool WindowKeys::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress)
        return false;
    // Null when the watched object is no button; the test below then lets the key pass.
    auto* button = qobject_cast<QAbstractButton*>(watched);
    const auto* key = static_cast<QKeyEvent*>(event);
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    const Qt::KeyboardModifiers held = key->modifiers();
    const Modifiers modifiers{held.testFlag(Qt::ShiftModifier), held.testFlag(Qt::ControlModifier),
                              held.testFlag(Qt::AltModifier)};
    // The button does nothing of its own with the keys that the rule leaves it.
    if (!button || !enter ||
        ActionForKey(Key::Enter, modifiers, FocusKind::Button, false) != KeyAction::ClickButton)
        return false;
    button->click();
    return true;
}
