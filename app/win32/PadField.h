#pragma once

#include "ControlTable.h"
#include "Subclass.h"

#include <windows.h>

#include <string>

class ScrolledClient;

// The landing pad field: an EDIT control with up and down arrows beside it, whose number the
// pad rules keep within bounds. Its text is what the user typed or pasted, of any length; only
// the arrows, the Up and Down keys and leaving the field for another control rewrite it, and
// a key that no number takes is refused with a beep.
class PadField : public Subclass {
public:
    // Over the field of the table's row `spec`, with its arrows made in `window`. Throws when
    // the system refuses them.
    PadField(const ControlSpec& spec, HWND field, HWND window, HINSTANCE instance, int arrowsId,
             FailureBox failureBox);

    HWND Arrows() const { return arrows_; }
    std::string Text() const;

    // The arrows at the right end of the field, inside its place in the table, as wide as a
    // scroll bar at the client's density.
    void Fit(const ScrolledClient& client);
    // A notification that the window got; true when it was the arrows', which then stepped.
    bool Notified(const NMHDR& header);

protected:
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void step(int steps);

    const ControlSpec& spec_;
    HWND window_;
    HWND arrows_;
};
