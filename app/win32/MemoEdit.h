#pragma once

#include "Subclass.h"

#include <windows.h>

// The scenario text area, a multi-line EDIT control. What it pastes from the clipboard has
// every line break as CR LF, the text's only line break, and a paste that it cannot hold fails
// as memory running out.
//
// It also tells the user's edits of any text control of the window from the program's own: a
// text control that could not grow as the user typed, pasted or dropped into it shows memory
// running out, while the program's own edits check their result themselves.
class MemoEdit : public Subclass {
public:
    MemoEdit(HWND memo, FailureBox failureBox);

    // Counts a span during which the program itself edits a text control.
    class OwnEdit {
    public:
        explicit OwnEdit(int& count) : count_(count) { ++count_; }
        ~OwnEdit() { --count_; }
        OwnEdit(const OwnEdit&) = delete;
        OwnEdit& operator=(const OwnEdit&) = delete;

    private:
        int& count_;
    };
    OwnEdit OwnEdits() { return OwnEdit(ownEdits_); }

    // For a text control's notification to the window: throws std::bad_alloc when the control
    // ran out of room for the user's edit.
    void CheckRoom(WPARAM wParam, LPARAM lParam) const;

protected:
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void paste();

    int ownEdits_ = 0;
};
