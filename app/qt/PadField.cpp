#include "PadField.h"

#include "PadNumber.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

#include <algorithm>

PadField::PadField(QWidget* parent) : QAbstractSpinBox(parent) {
    setValue(PadMin);
}

int PadField::value() const {
    return PadValue(text());
}

void PadField::setValue(int value) {
    lineEdit()->setText(QString::number(ClampPad(value)));
}

void PadField::stepBy(int steps) {
    // Wide enough that no step count can overflow before the bounds apply.
    const long long next = static_cast<long long>(value()) + steps;
    setValue(static_cast<int>(std::clamp<long long>(next, PadMin, PadMax)));
    selectAll();
}

QAbstractSpinBox::StepEnabled PadField::stepEnabled() const {
    // At a bound an arrow still works and simply writes the bound again.
    return StepUpEnabled | StepDownEnabled;
}

bool PadField::isAllowedText(const QString& typed) const {
    const QString decimalPoint = locale().decimalPoint();
    for (const QChar c : typed) {
        const bool allowed =
            (c >= u'0' && c <= u'9') || c == u'+' || c == u'-' || decimalPoint.contains(c);
        if (!allowed)
            return false;
    }
    return true;
}

void PadField::keyPressEvent(QKeyEvent* event) {
    bool refused = false;
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        refused = true;
        break;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        // Only Up and Down step.
        event->accept();
        return;
    default: {
        // Control keys carry no printable text (Backspace, Delete, Ctrl+V, the arrows).
        const QString typed = event->text();
        refused = !typed.isEmpty() && typed.front().isPrint() &&
                  !(event->modifiers() & Qt::ControlModifier) && !isAllowedText(typed);
        break;
    }
    }
    if (refused) {
        event->accept();
        QApplication::beep();
        emit keyRefused();
        return;
    }
    QAbstractSpinBox::keyPressEvent(event);
}

void PadField::focusOutEvent(QFocusEvent* event) {
    // Only a move of the focus to another control counts, not the window losing activation.
    const Qt::FocusReason reason = event->reason();
    if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
        const std::optional<std::int32_t> number = ParsePadNumber(text());
        if (number && ClampPad(*number) != *number)
            setValue(*number);
    }
    QAbstractSpinBox::focusOutEvent(event);
}
