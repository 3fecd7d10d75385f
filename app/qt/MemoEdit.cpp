#include "MemoEdit.h"

#include "LongRunLayout.h"

#include <QDropEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextDocumentFragment>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <new>

namespace {

bool hasAnyFormat(const QMimeData* source) {
    return source && !source->formats().isEmpty();
}

// The toolkit shows a line separator as a new line inside the paragraph; stored as a paragraph
// break it is a line of its own in the document, as on the screen.
QString withParagraphBreaks(QString text) {
    text.replace(QChar::LineSeparator, QChar::ParagraphSeparator);
    return text;
}

// Throws std::bad_alloc unless about the memory that inserting `text` into a document of
// `documentChars` characters takes is there now. The toolkit's document is not safe against a
// failure half-way through an insertion, so it must fail here, before anything changed. The
// text is held twice (a fragment, then the document), the document's buffer may move to a
// larger one while the old one is still held, and each line costs some bookkeeping.
void ensureRoomFor(const QString& text, qsizetype documentChars) {
    const auto lines = static_cast<std::size_t>(text.count(u'\n') + text.count(u'\r') +
                                                text.count(QChar::ParagraphSeparator));
    const std::size_t chars = static_cast<std::size_t>(text.size()) * 2 +
                              static_cast<std::size_t>(std::max<qsizetype>(documentChars, 0));
    const std::size_t bytes = chars * sizeof(QChar) + lines * 256;
    // Stored through a volatile pointer so that the compiler keeps the allocation.
    void* volatile probe = std::malloc(bytes);
    if (!probe)
        throw std::bad_alloc();
    std::free(probe);
}

// The text that pasting or dropping `source` inserts, ready to go in.
QString insertableText(const QMimeData& source, const QTextDocument& into) {
    QString text = withParagraphBreaks(source.text());
    ensureRoomFor(text, into.characterCount());
    return text;
}

} // namespace

MemoEdit::MemoEdit(QWidget* parent) : QPlainTextEdit(parent) {
    // Owned by the area, as is the layout by the document.
    auto* doc = new QTextDocument(this);
    layout_ = new LongRunLayout(doc);
    doc->setDocumentLayout(layout_);
    doc->setDefaultFont(font());
    setDocument(doc);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTabChangesFocus(true);
    connect(this, &QPlainTextEdit::cursorPositionChanged, this, &MemoEdit::keepCaretShaping);
}

void MemoEdit::keepCaretShaping() {
    layout_->keepShaping(textCursor().block());
}

void MemoEdit::keyPressEvent(QKeyEvent* event) {
    // Shift+Enter (Shift with the keypad's Enter too) does what Enter does.
    if (event->matches(QKeySequence::InsertLineSeparator)) {
        QKeyEvent enter(event->type(), Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"),
                        event->isAutoRepeat(), static_cast<quint16>(event->count()));
        QPlainTextEdit::keyPressEvent(&enter);
        event->setAccepted(enter.isAccepted());
        return;
    }
    if (event->text().contains(QChar::LineSeparator)) {
        QKeyEvent typed(event->type(), event->key(), event->modifiers(), event->nativeScanCode(),
                        event->nativeVirtualKey(), event->nativeModifiers(),
                        withParagraphBreaks(event->text()), event->isAutoRepeat(),
                        static_cast<quint16>(event->count()));
        QPlainTextEdit::keyPressEvent(&typed);
        event->setAccepted(typed.isAccepted());
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void MemoEdit::inputMethodEvent(QInputMethodEvent* event) {
    if (event->commitString().contains(QChar::LineSeparator)) {
        QInputMethodEvent committed(event->preeditString(), event->attributes());
        committed.setCommitString(withParagraphBreaks(event->commitString()),
                                  event->replacementStart(), event->replacementLength());
        QPlainTextEdit::inputMethodEvent(&committed);
        event->setAccepted(committed.isAccepted());
        return;
    }
    QPlainTextEdit::inputMethodEvent(event);
}

void MemoEdit::dropEvent(QDropEvent* event) {
    // The toolkit removes a moved selection before it asks for the dropped text; reading the
    // text first means a failure there leaves the document alone.
    struct Forget {
        MemoEdit& edit;
        ~Forget() {
            edit.hasDropped_ = false;
            edit.dropped_.clear();
        }
    } forget{*this};
    const QMimeData* source = event->mimeData();
    if (hasAnyFormat(source) && canInsertFromMimeData(source)) {
        dropped_ = insertableText(*source, *document());
        hasDropped_ = true;
    }
    QPlainTextEdit::dropEvent(event);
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
    if (!hasAnyFormat(source))
        return;
    QMimeData ready;
    ready.setText(hasDropped_ ? dropped_ : insertableText(*source, *document()));
    QPlainTextEdit::insertFromMimeData(&ready);
}
