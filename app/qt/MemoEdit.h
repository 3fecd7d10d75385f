#pragma once

#include <QPlainTextEdit>

// The scenario text area: it wraps lines at its width, has no scroll bars (the view follows
// the caret) and leaves Tab to move the focus. It refuses clipboard or drop data that carries no
// format at all: the toolkit's own paste reads the first format without checking that there is one,
// and an empty clipboard would crash it. What it copies or drags keeps every character: the
// toolkit's own copy turns non-breaking spaces into blanks.
class MemoEdit : public QPlainTextEdit {
    Q_OBJECT

public:
    explicit MemoEdit(QWidget* parent = nullptr);

protected:
    QMimeData* createMimeDataFromSelection() const override;
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;
};
