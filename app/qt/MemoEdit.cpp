#include "MemoEdit.h"

#include <QMimeData>
#include <QTextDocumentFragment>

#include <memory>

namespace {

bool hasAnyFormat(const QMimeData* source) {
    return source && !source->formats().isEmpty();
}

} // namespace

MemoEdit::MemoEdit(QWidget* parent) : QPlainTextEdit(parent) {
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTabChangesFocus(true);
}

QMimeData* MemoEdit::createMimeDataFromSelection() const {
    QString text = textCursor().selection().toRawText();
    text.replace(QChar::ParagraphSeparator, u'\n');
    // The caller (the clipboard or the drag) takes ownership.
    auto data = std::make_unique<QMimeData>();
    data->setText(text);
    return data.release();
}

bool MemoEdit::canInsertFromMimeData(const QMimeData* source) const {
    return hasAnyFormat(source) && QPlainTextEdit::canInsertFromMimeData(source);
}

void MemoEdit::insertFromMimeData(const QMimeData* source) {
    if (hasAnyFormat(source))
        QPlainTextEdit::insertFromMimeData(source);
}
