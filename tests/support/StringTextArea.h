#pragma once

#include "LineBreaks.h"
#include "TextArea.h"

#include <cstddef>
#include <string>
#include <string_view>

// A text area over a plain string, with a caret, a selection and an undo flag, for what
// needs the rules without a window: tests, the model test and the fuzz targets. What is
// typed into it is stored with its line breaks as CR LF, as the windows store them.
class StringTextArea : public TextArea {
public:
    explicit StringTextArea(Charset charset = Charset::Utf8) : charset_(charset) {}

    std::string Tail(std::size_t count) const override;
    void AppendAtEnd(std::string_view text) override;
    void Clear() override;
    std::string Text() const override { return text_; }

    // Replaces the selection with what the user typed or pasted, the caret after it.
    void Type(std::string_view typed);
    // Selects from `anchor` to `caret`, both limited to the text.
    void Select(std::size_t anchor, std::size_t caret);

    std::size_t Caret() const { return caret_; }
    bool HasSelection() const { return anchor_ != caret_; }
    bool CanUndo() const { return undoable_; }
    // Undoes the last typing, if it can still be undone.
    void Undo();
    // Where the view last scrolled to: the caret after an append.
    std::size_t ScrolledTo() const { return scrolledTo_; }

private:
    Charset charset_;
    std::string text_;
    std::size_t caret_ = 0;
    std::size_t anchor_ = 0;
    std::size_t scrolledTo_ = 0;
    std::string undoText_; // the text before the last typing
    bool undoable_ = false;
};
