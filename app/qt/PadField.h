#pragma once

#include <QAbstractSpinBox>

// The landing pad field: a text box with up and down arrows whose number stays within
// PadMin..PadMax. Its text is what the user typed or pasted, of any length; only the arrows and
// leaving the field rewrite it.
class PadField : public QAbstractSpinBox {
    Q_OBJECT
    Q_PROPERTY(int value READ value WRITE setValue)

public:
    explicit PadField(QWidget* parent = nullptr);

    // The number the text stands for: an integer limited to the bounds, anything else PadMin.
    int value() const;
    // Writes the number, limited to the bounds, as plain decimal.
    void setValue(int value);

    void stepBy(int steps) override;

signals:
    // A key was refused with the beep.
    void keyRefused();

protected:
    StepEnabled stepEnabled() const override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
};
