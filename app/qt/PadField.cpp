#include "PadField.h"

#include "PadNumber.h"
#include "PadRules.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

#include <limits>

namespace {

QString fromUtf8(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

PadField::PadField(QWidget* parent) : QAbstractSpinBox(parent) {
    // Any length, as pasted: the toolkit would cut the text at 32767 characters.
    lineEdit()->setMaxLength(std::numeric_limits<int>::max());
    setValue(PadMin);
}

int PadField::value() const {
    return PadValue(text().toStdString());
}

void PadField::setValue(int value) {
    lineEdit()->setText(QString::number(ClampPad(value)));
}

void PadField::stepBy(int steps) {
    lineEdit()->setText(fromUtf8(PadStepped(text().toStdString(), steps)));
    selectAll();
}

QAbstractSpinBox::StepEnabled PadField::stepEnabled() const {
    // At a bound an arrow still works and simply writes the bound again.
    return StepUpEnabled | StepDownEnabled;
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
                  !(event->modifiers() & Qt::ControlModifier) &&
                  !PadTakesTyped(typed.toStdString(), locale().decimalPoint().toStdString());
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
        if (const std::optional<std::string> bounded = PadTextOnLeave(text().toStdString()))
            lineEdit()->setText(fromUtf8(*bounded));
    }
    QAbstractSpinBox::focusOutEvent(event);
}
