/*
 * Offers the base editor's paste and drop only data with at least one format; a null or empty
 * source is turned away first.
 */
#include "MemoEdit.h"

#include <QMimeData>

namespace {

bool hasAnyFormat(const QMimeData* source) {
    return source && !source->formats().isEmpty();
}

} // namespace

bool MemoEdit::canInsertFromMimeData(const QMimeData* source) const {
    return hasAnyFormat(source) && QPlainTextEdit::canInsertFromMimeData(source);
}

void MemoEdit::insertFromMimeData(const QMimeData* source) {
    if (hasAnyFormat(source))
        QPlainTextEdit::insertFromMimeData(source);
}
