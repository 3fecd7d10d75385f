#pragma once

#include <QObject>

class QComboBox;

// Once a selector's list closes, no item of it stays the list's current one: assistive
// technology would go on reporting that item as focused while the list is not even shown.
// Opening the list makes the selector's item current again, as the toolkit does anyway.
class ClosedListKeepsNoFocus : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // Watches the selector's list.
    void watch(QComboBox* box);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
