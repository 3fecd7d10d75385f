#pragma once

#include <QObject>
#include <QPointer>

class QLineEdit;
class QWidget;

// Holds the caret of a one-line field steady, not blinking, while the field has the focus and
// holds a long text (LongFieldText). The toolkit's line edit measures its whole line anew for
// every paint, and the blink paints twice a second: with a megabyte in the field, a third of a
// processor or more while the window is idle. That measuring is out of reach (the field only
// makes it cheaper, FitShaping); a caret that does not blink needs no paint. The blink
// is the system's setting, which is set back as soon as the focus leaves such a field or its
// text becomes short again.
class SteadyCaret : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;
    ~SteadyCaret() override;

    // Watches `edit` through `control`, which takes the focus for it (a selector, the pad
    // field) or is the edit itself.
    void watch(QLineEdit* edit, QWidget* control);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void update();

    QPointer<QLineEdit> focused_; // the watched field that has the focus, if any
    int heldFlashTime_ = -1;      // the system's flash time while the caret is held
};
