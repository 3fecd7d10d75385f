#pragma once

#include "ControlTable.h"
#include "Failures.h"
#include "Vessels.h"

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

class MemoTextArea;
class FieldFocus;
class MemoEdit;
class PadField;
class ScenarioText;
class ScrolledClient;
class WindowKeys;

// The program's one window, straight on the Windows API. Its controls come from the control
// table, each kept in its member as it is made, from one checked binding table; a click comes
// back by the control's id to its button's handler, which reads the controls and runs one
// command. The client area, the pad field, the text area and the focus keep their
// own state in objects of their own.
class TForm1 {
public:
    // Builds the window hidden. Throws when the system refuses a window or a control.
    TForm1(HINSTANCE instance, std::string title);
    ~TForm1();
    TForm1(const TForm1&) = delete;
    TForm1& operator=(const TForm1&) = delete;

    HWND Handle() const { return hwnd_; }
    // Shows the window for the start request (WinMain's show command): maximised, minimised
    // and inactive, or for any other request in the normal state.
    void Show(int showRequest);
    // The keys that the window takes before the focused control sees them (WindowKeys). True
    // when the message is done with.
    bool PreTranslateMessage(const MSG& msg);

    void Button1Click();
    void Button2Click();
    void Button3Click();
    void Button4Click();
    void Button5Click();
    void Button6Click();
    void Button7Click();

    HWND Memo1 = nullptr;
    HWND Button1 = nullptr;
    HWND Edit1 = nullptr;
    HWND Button2 = nullptr;
    HWND Edit2 = nullptr;
    HWND Button3 = nullptr;
    HWND Label1 = nullptr;
    HWND Label4 = nullptr;
    HWND ComboBox1 = nullptr;
    HWND SpinEdit1 = nullptr; // the number box; its arrows are SpinEdit1Arrows
    HWND Label2 = nullptr;
    HWND ComboBox2 = nullptr;
    HWND Button4 = nullptr;
    HWND Button5 = nullptr;
    HWND Label3 = nullptr;
    HWND Label5 = nullptr;
    HWND Label6 = nullptr;
    HWND Label7 = nullptr;
    HWND Label8 = nullptr;
    HWND Button6 = nullptr;
    HWND Button7 = nullptr;
    HWND Label9 = nullptr;
    HWND filename = nullptr;
    HWND Label10 = nullptr;
    HWND Label11 = nullptr;
    HWND Label12 = nullptr;
    HWND Label13 = nullptr;
    HWND SpinEdit1Arrows = nullptr;

private:
    static LRESULT CALLBACK formProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);

    void build();
    void buildControls();
    void setDpi(int dpi);
    void finishLayout(); // the pad's arrows, the scroll range and a repaint

    // Runs a button's handler, the one catch point around it.
    void click(ControlId id);
    // The window's failure box, for RunShowingFailure.
    auto failureBox() {
        return [this](const std::string& message) { ShowCommandFailure(hwnd_, title_, message); };
    }

    HINSTANCE instance_;
    std::string title_;
    HWND hwnd_ = nullptr;
    std::unique_ptr<ScrolledClient> client_;
    std::vector<std::unique_ptr<FieldFocus>> focus_;
    std::unique_ptr<MemoEdit> memo_;
    std::unique_ptr<PadField> pad_;
    std::unique_ptr<WindowKeys> keys_;
    HWND lastFocus_ = nullptr;
    bool shown_ = false;

    std::unique_ptr<MemoTextArea> area_;
    std::unique_ptr<ScenarioText> text_;
    VesselCounters counters_;
};

// The window while it exists; set before the window is built, cleared when building fails.
extern TForm1* Form1;
