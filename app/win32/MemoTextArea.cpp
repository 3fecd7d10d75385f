#include "MemoTextArea.h"

#include <algorithm>
#include <cstring>
#include <new>

std::string MemoTextArea::Tail(std::size_t count) const {
    // Only the last display line is read where that tells, so that an append costs the same on
    // any length of text. The control's only break is CR LF, and a wrapped line ends in no
    // character of its own, so an empty last line follows a line break or nothing.
    const LRESULT lines = SendMessageA(edit_, EM_GETLINECOUNT, 0, 0);
    const LRESULT start = SendMessageA(edit_, EM_LINEINDEX, static_cast<WPARAM>(lines - 1), 0);
    const LRESULT length = SendMessageA(edit_, EM_LINELENGTH, static_cast<WPARAM>(start), 0);
    if (start >= 0 && length == 0 && (start == 0 || count <= 2))
        return start == 0 ? std::string() : std::string("\r\n").substr(2 - count);
    if (start >= 0 && static_cast<std::size_t>(length) >= count) {
        // A character may take two bytes in the code page; the first WORD gives the room.
        std::string line(static_cast<std::size_t>(length) * 2 + sizeof(WORD), '\0');
        const WORD room = static_cast<WORD>(std::min<std::size_t>(line.size(), 0xFFFF));
        std::memcpy(line.data(), &room, sizeof room);
        const LRESULT copied = SendMessageA(edit_, EM_GETLINE, static_cast<WPARAM>(lines - 1),
                                            reinterpret_cast<LPARAM>(line.data()));
        if (copied >= static_cast<LRESULT>(count) && copied < room) {
            line.resize(static_cast<std::size_t>(copied));
            return line.substr(line.size() - count);
        }
    }
    std::string text = Text();
    if (text.size() > count)
        text.erase(0, text.size() - count);
    return text;
}

bool ReplaceSelection(HWND edit, const std::string& text, bool undoable) {
    DWORD start = 0, end = 0;
    SendMessageA(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    const std::size_t expected =
        static_cast<std::size_t>(GetWindowTextLengthA(edit)) - (end - start) + text.size();
    SendMessageA(edit, EM_REPLACESEL, undoable, reinterpret_cast<LPARAM>(text.c_str()));
    return static_cast<std::size_t>(GetWindowTextLengthA(edit)) >= expected;
}

void MemoTextArea::AppendAtEnd(std::string_view text) {
    const int end = GetWindowTextLengthA(edit_);
    SendMessageA(edit_, EM_SETSEL, end, end);
    // Not an undoable edit.
    const bool whole = ReplaceSelection(edit_, std::string(text), false);
    SendMessageA(edit_, EM_EMPTYUNDOBUFFER, 0, 0);
    SendMessageA(edit_, EM_SCROLLCARET, 0, 0);
    if (!whole)
        throw std::bad_alloc();
}

void MemoTextArea::Clear() {
    SetWindowTextA(edit_, "");
    SendMessageA(edit_, EM_EMPTYUNDOBUFFER, 0, 0);
    SendMessageA(edit_, EM_SETSEL, 0, 0);
}

std::string WindowText(HWND hwnd) {
    const int length = GetWindowTextLengthA(hwnd);
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    const int copied = GetWindowTextA(hwnd, text.data(), length + 1);
    text.resize(static_cast<std::size_t>(copied > 0 ? copied : 0));
    return text;
}

std::string MemoTextArea::Text() const {
    return WindowText(edit_);
}
