#include "ScenarioText.h"

#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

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
    if (atLineStart) {
        cursor.insertText(line);
        cursor.insertBlock();
    } else {
        cursor.insertBlock();
        cursor.insertText(line);
    }
    doc->setUndoRedoEnabled(undo);

    // Drops any selection, puts the caret after the new text and scrolls to it.
    memo_.setTextCursor(cursor);
}

void ScenarioText::ClearAll() {
    // clear() also empties the undo history and puts the caret at the start.
    memo_.clear();
}

QByteArray ScenarioText::FullText() const {
    // Built from the raw blocks: toPlainText() would turn non-breaking spaces into blanks.
    const QTextDocument* doc = memo_.document();
    QByteArray out;
    out.reserve(doc->characterCount() + doc->blockCount());
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        if (block != doc->begin())
            out.append("\r\n", 2);
        out.append(block.text().toUtf8());
    }
    return out;
}
