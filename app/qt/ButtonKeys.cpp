/*
 * Clicks a watched button on plain Enter and consumes the key press; other events pass on.
 */
#include "ButtonKeys.h"

#include <QAbstractButton>
#include <QKeyEvent>

bool EnterClicksButton::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress)
        return false;
    auto* button = qobject_cast<QAbstractButton*>(watched);
    const auto* key = static_cast<QKeyEvent*>(event);
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    // The keypad's Enter carries KeypadModifier, which this mask drops so that the key still
    // counts as unmodified.
    const Qt::KeyboardModifiers held =
        key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    if (!button || !enter || held != Qt::NoModifier)
        return false;
    button->click();
    return true;
}
