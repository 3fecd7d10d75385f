/*
 * Focus events and text changes of the watched fields all lead to update(), which sets the
 * application-wide cursor flash time to 0 or puts the saved one back.
 */
#include "SteadyCaret.h"

#include "LongTextShaping.h"

#include <QEvent>
#include <QGuiApplication>
#include <QLineEdit>
#include <QStyleHints>
#include <QWidget>

SteadyCaret::~SteadyCaret() {
    // With no focused field, update() gives back a flash time still held.
    focused_ = nullptr;
    update();
}

void SteadyCaret::watch(QLineEdit* edit, QWidget* control) {
    control->installEventFilter(this);
    connect(edit, &QLineEdit::textChanged, this, [this, edit] {
        if (focused_ == edit)
            update();
    });
}

bool SteadyCaret::eventFilter(QObject* watched, QEvent* event) {
    // A selector and the pad field hand their focus events to their edit directly.
    auto* edit = qobject_cast<QLineEdit*>(watched);
    if (!edit)
        edit = watched->findChild<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly);
    if (edit && event->type() == QEvent::FocusIn) {
        focused_ = edit;
        update();
    } else if (edit && event->type() == QEvent::FocusOut && focused_ == edit) {
        focused_ = nullptr;
        update();
    }
    return false;
}

void SteadyCaret::update() {
    QStyleHints* hints = QGuiApplication::styleHints();
    const bool hold = focused_ && focused_->text().size() > LongFieldText;
    // Saved only on the first of several calls, or the 0 set here would replace the system's
    // value; -1 means nothing is held, so a system value of 0 is restored too.
    if (hold && heldFlashTime_ < 0) {
        heldFlashTime_ = hints->cursorFlashTime();
        hints->setCursorFlashTime(0);
    } else if (!hold && heldFlashTime_ >= 0) {
        hints->setCursorFlashTime(heldFlashTime_);
        heldFlashTime_ = -1;
    }
}
