#pragma once

#include "TextArea.h"

class QPlainTextEdit;

// The scenario text area over a Qt text widget. Text goes in and out as UTF-8; the widget's
// paragraph and line separators are the line breaks.
class MemoTextArea : public TextArea {
public:
    explicit MemoTextArea(QPlainTextEdit& edit) : edit_(edit) {}

    std::string Tail(std::size_t count) const override;
    void AppendAtEnd(std::string_view text) override;
    void Clear() override;
    std::string Text() const override;

private:
    QPlainTextEdit& edit_;
};
