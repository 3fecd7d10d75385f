#include "ScenarioText.h"

#include <QByteArrayMatcher>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

void ScenarioText::AppendLine(const QString& line) {
    QTextDocument* doc = memo_.document();
    // An empty last paragraph means the text is empty or ends with a line break. Looking at
    // the last block only keeps an append independent of the text's length.
    const bool atLineStart = doc->lastBlock().length() <= 1;

    QTextCursor cursor(doc);
    cursor.movePosition(QTextCursor::End);
    // Appends are not undoable; the widget has no way to insert beside its undo stack, so
    // recording is switched off for the insertion, which also drops the earlier history.
    const bool undo = doc->isUndoRedoEnabled();
    doc->setUndoRedoEnabled(false);
    // One edit for the line and its break, so that layout and view catch up only once.
    cursor.beginEditBlock();
    if (atLineStart) {
        cursor.insertText(line);
        cursor.insertBlock();
    } else {
        cursor.insertBlock();
        cursor.insertText(line);
    }
    cursor.endEditBlock();
    doc->setUndoRedoEnabled(undo);

    // Drops any selection, puts the caret after the new text and scrolls to it.
    memo_.setTextCursor(cursor);
}

void ScenarioText::ClearAll() {
    // clear() also empties the undo history and puts the caret at the start.
    memo_.clear();
}

QByteArray ScenarioText::FullText() const {
    // The raw text keeps every character as it stands (toPlainText() would turn non-breaking
    // spaces into blanks), and taking it in one go is many times faster than block by block,
    // which costs tree searches for every line. Its paragraph separators are the line breaks.
    const QString raw = memo_.document()->toRawText();
    QByteArray out;
    out.reserve(raw.size() + memo_.document()->blockCount()); // exact for ASCII
    static const QByteArrayMatcher separator(QByteArrayLiteral("\xE2\x80\xA9"));
    // Converted in slices, so that the whole text is never held in UTF-8 twice.
    for (qsizetype from = 0, to; from < raw.size(); from = to) {
        to = std::min(from + (1 << 16), raw.size());
        if (raw.at(to - 1).isHighSurrogate() && to < raw.size())
            ++to; // keep a surrogate pair in one slice
        const QByteArray bytes = QStringView(raw).sliced(from, to - from).toUtf8();
        qsizetype done = 0;
        for (qsizetype at; (at = separator.indexIn(bytes, done)) >= 0; done = at + 3) {
            out.append(bytes.constData() + done, at - done);
            out.append("\r\n", 2);
        }
        out.append(bytes.constData() + done, bytes.size() - done);
    }
    return out;
}
