#include "EditTextAreaWin32.h"

#include <new>

std::string EditTextArea::Tail(std::size_t count) const {
    std::string text = Text();
    if (text.size() > count)
        text.erase(0, text.size() - count);
    return text;
}

void EditTextArea::AppendAtEnd(std::string_view text) {
    const std::string added(text);
    const int end = GetWindowTextLengthA(edit_);
    SendMessageA(edit_, EM_SETSEL, end, end);
    // FALSE: the addition is not an undoable edit.
    SendMessageA(edit_, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(added.c_str()));
    SendMessageA(edit_, EM_EMPTYUNDOBUFFER, 0, 0);
    SendMessageA(edit_, EM_SCROLLCARET, 0, 0);
    // The control reports a text it could not grow to hold only by leaving it short.
    if (GetWindowTextLengthA(edit_) < end + static_cast<int>(added.size()))
        throw std::bad_alloc();
}

void EditTextArea::Clear() {
    SetWindowTextA(edit_, "");
    SendMessageA(edit_, EM_EMPTYUNDOBUFFER, 0, 0);
    SendMessageA(edit_, EM_SETSEL, 0, 0);
}

std::string EditTextArea::Text() const {
    const int length = GetWindowTextLengthA(edit_);
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    const int copied = GetWindowTextA(edit_, text.data(), length + 1);
    text.resize(static_cast<std::size_t>(copied > 0 ? copied : 0));
    return text;
}
