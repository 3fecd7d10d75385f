#include "MemoEdit.h"

#include "LineBreaks.h"
#include "MemoTextArea.h"

#include <new>
#include <optional>
#include <string>
#include <utility>

namespace {

// The clipboard's 8-bit text with every line break as CR LF; nothing when it holds no text.
std::optional<std::string> clipboardText(HWND owner) {
    if (!IsClipboardFormatAvailable(CF_TEXT) || !OpenClipboard(owner))
        return std::nullopt;
    // Closed and unlocked on every way out, a failure included: an open clipboard blocks every
    // other program's copy and paste.
    struct Closer {
        ~Closer() { CloseClipboard(); }
    } closer;
    HANDLE data = GetClipboardData(CF_TEXT);
    const char* locked = data ? static_cast<const char*>(GlobalLock(data)) : nullptr;
    if (!locked)
        return std::nullopt;
    struct Unlocker {
        HANDLE data;
        ~Unlocker() { GlobalUnlock(data); }
    } unlocker{data};
    return WithCrLfBreaks(locked, Charset::Ansi);
}

} // namespace

MemoEdit::MemoEdit(HWND memo, FailureBox failureBox) : Subclass(memo, std::move(failureBox)) {}

void MemoEdit::CheckRoom(WPARAM wParam, LPARAM lParam) const {
    if ((HIWORD(wParam) == EN_ERRSPACE || HIWORD(wParam) == static_cast<WORD>(CBN_ERRSPACE)) &&
        lParam && ownEdits_ == 0)
        throw std::bad_alloc();
}

LRESULT MemoEdit::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
    const bool shiftInsert =
        message == WM_KEYDOWN && wParam == VK_INSERT && GetKeyState(VK_SHIFT) < 0;
    const bool ctrlV = message == WM_CHAR && wParam == 0x16;
    if (message == WM_PASTE || shiftInsert || ctrlV) {
        // Lone CR or LF from the clipboard become CR LF, the text's only line break.
        paste();
        return 0;
    }
    return Default(message, wParam, lParam);
}

void MemoEdit::paste() {
    const std::optional<std::string> pasted = clipboardText(GetParent(Hwnd()));
    if (!pasted)
        return;
    const OwnEdit own(ownEdits_);
    if (!ReplaceSelection(Hwnd(), *pasted, true))
        throw std::bad_alloc();
}
