#pragma once

#include <QObject>

#include <QtGlobal>

class QLineEdit;
class QWidget;

// Throws std::bad_alloc unless the memory is there now that `edit` needs to take `inserted`
// characters in place of its selection (a CommandError saying so where that is more than the
// machine's memory in all): the toolkit's line edit changes its text first and
// only then records each character for undo, lays the whole text out and draws it, and a
// failure there cannot be rolled back. So it fails here, before anything changed.
void EnsureRoomToInsert(const QLineEdit& edit, qsizetype inserted);

// Makes typing, pasting (by key or by the context menu), dropping and input-method text into a
// one-line field ask for the room first, so that memory running out changes nothing in the
// field and is shown as "Out of memory." like any failure. A paste with no text on the clipboard
// changes nothing, as in the text area. The field's shaping is fitted to the text it is about
// to hold before it changes (FitShaping), and after every other change.
class FieldRoom : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // Watches `edit`, and `control` where that control takes the keys for it (a selector,
    // the pad field); `control` may be the edit itself.
    void watch(QLineEdit* edit, QWidget* control);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
