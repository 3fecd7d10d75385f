#include "ClosedListKeepsNoFocus.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QEvent>
#include <QItemSelectionModel>

void ClosedListKeepsNoFocus::watch(QComboBox* box) {
    QAbstractItemView* view = box->view();
    view->window()->installEventFilter(this);
    view->window()->setProperty("closedListView", QVariant::fromValue<QObject*>(view));
}

bool ClosedListKeepsNoFocus::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::Hide)
        return false;
    auto* view =
        qobject_cast<QAbstractItemView*>(watched->property("closedListView").value<QObject*>());
    if (!view)
        return false;
    // Later, not now: the selector reads the list's current item as the picked one right after
    // it hides the list.
    QMetaObject::invokeMethod(
        view,
        [view] {
            if (!view->isVisible() && view->selectionModel())
                view->selectionModel()->clearCurrentIndex();
        },
        Qt::QueuedConnection);
    return false;
}
