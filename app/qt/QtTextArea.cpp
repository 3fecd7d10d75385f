#include "QtTextArea.h"

#include "LineBreaks.h"

#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

namespace {

// Converts UTF-16 to UTF-8 with every break as CR LF, in slices, so that the whole text is
// never held in UTF-8 twice.
std::string crLfUtf8(QStringView text) {
    std::string out;
    out.reserve(static_cast<std::size_t>(text.size()) + 16);
    CrLfWriter writer(out, Charset::Utf8);
    for (qsizetype from = 0, to; from < text.size(); from = to) {
        to = std::min(from + (qsizetype{1} << 16), text.size());
        if (text.at(to - 1).isHighSurrogate() && to < text.size())
            ++to; // keep a surrogate pair in one slice
        const QByteArray bytes = text.sliced(from, to - from).toUtf8();
        writer.Write(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    }
    return out;
}

} // namespace

std::string QtTextArea::Tail(std::size_t count) const {
    // Only the last paragraph, so that the cost does not grow with the text. A character
    // is at most four bytes, and a break before the paragraph stands for the rest.
    const QTextDocument* doc = edit_.document();
    const QString last = doc->lastBlock().text();
    QString tail = last.right(static_cast<qsizetype>(std::min<std::size_t>(count, 1 << 20)));
    if (tail.size() == last.size() && doc->blockCount() > 1)
        tail.prepend(QChar::ParagraphSeparator);
    const std::string bytes = crLfUtf8(tail);
    return bytes.substr(bytes.size() - std::min(count, bytes.size()));
}

void QtTextArea::AppendAtEnd(std::string_view text) {
    QTextDocument* doc = edit_.document();
    QTextCursor cursor(doc);
    cursor.movePosition(QTextCursor::End);
    // Appends are not undoable; the widget has no way to insert beside its undo stack, so
    // recording is switched off for the insertion, which also drops the earlier history.
    const bool undo = doc->isUndoRedoEnabled();
    doc->setUndoRedoEnabled(false);
    // One edit, so that layout and view catch up only once. The cursor makes a paragraph
    // break of every CR LF, CR and LF.
    cursor.beginEditBlock();
    cursor.insertText(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
    cursor.endEditBlock();
    doc->setUndoRedoEnabled(undo);

    // Drops any selection, puts the caret after the new text and scrolls to it.
    edit_.setTextCursor(cursor);
}

void QtTextArea::Clear() {
    // clear() also empties the undo history and puts the caret at the start.
    edit_.clear();
}

std::string QtTextArea::Text() const {
    // The raw text keeps every character as it stands (toPlainText() would turn non-breaking
    // spaces into blanks), and taking it in one go is many times faster than block by block.
    return crLfUtf8(edit_.document()->toRawText());
}
