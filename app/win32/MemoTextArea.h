#pragma once

#include "TextArea.h"

#include <windows.h>

#include <string>

// A control's whole text, in the system's ANSI code page.
std::string WindowText(HWND hwnd);

// Replaces the edit control's selection with the text; false when the control could not grow
// to hold it, which it reports only by leaving its text short.
bool ReplaceSelection(HWND edit, const std::string& text, bool undoable);

// The scenario text over a multi-line EDIT control, in the system's ANSI code page. The
// control's text is the only copy.
class MemoTextArea : public TextArea {
public:
    explicit MemoTextArea(HWND edit) : edit_(edit) {}

    std::string Tail(std::size_t count) const override;
    void AppendAtEnd(std::string_view text) override;
    void Clear() override;
    std::string Text() const override;

private:
    HWND edit_;
};
