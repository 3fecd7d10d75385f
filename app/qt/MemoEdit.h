#pragma once

#include <QPlainTextEdit>

class LongRunLayout;

// The scenario text area: it wraps lines at its width, has no scroll bars (the view follows
// the caret) and leaves Tab to move the focus.
//
// Every line break it shows is a paragraph break in its document: Shift+Enter (the toolkit would
// store a line separator, U+2028) makes one as Enter does, and line separators typed, pasted or
// dropped become paragraph breaks, so that the lines on the screen are the lines saved.
//
// It refuses clipboard or drop data that carries no format at all: the toolkit's own paste reads
// the first format without checking that there is one, and an empty clipboard would crash it.
// Pasted or dropped text is read and converted before the document is touched, so that running
// out of memory on the way leaves the text as it was. What it copies or drags keeps every
// character: the toolkit's own copy turns non-breaking spaces into blanks.
class MemoEdit : public QPlainTextEdit {
    Q_OBJECT

public:
    explicit MemoEdit(QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    QMimeData* createMimeDataFromSelection() const override;
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    // Keeps the shaping of a long paragraph while the caret is in it, and of no other.
    void keepCaretShaping();

    LongRunLayout* layout_; // the document's layout, owned by the document
    // Text read from a drop before the toolkit starts changing the document for it.
    QString dropped_;
    bool hasDropped_ = false;
};
