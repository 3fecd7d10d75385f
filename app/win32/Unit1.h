#pragma once

#include "ControlTable.h"
#include "Vessels.h"

#include <windows.h>

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

class EditTextArea;
class ScenarioText;
enum class FocusKind;

// The program's one window, straight on the Windows API. Its controls come from the control
// table; each button's handler reads the controls and runs one command.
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
    // The keys that the window takes before the focused control sees them: Tab, Enter,
    // Escape, and Space with modifiers on a button. True when the message is done with.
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
    struct Control {
        const ControlSpec* spec;
        HWND hwnd;
        Rect placed; // in the window's content, before scrolling
    };
    // The window's device context with the window's font chosen, for measuring labels.
    class FontDC {
    public:
        FontDC(HWND hwnd, HFONT font);
        ~FontDC();
        FontDC(const FontDC&) = delete;
        FontDC& operator=(const FontDC&) = delete;
        HDC get() const { return dc_; }

    private:
        HWND hwnd_;
        HDC dc_;
        HGDIOBJ previous_;
    };
    struct Subclass;
    struct FontDeleter {
        void operator()(HFONT font) const { DeleteObject(font); }
    };

    static LRESULT CALLBACK FormProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK ControlProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT handleControl(Subclass& sub, UINT message, WPARAM wParam, LPARAM lParam);

    void build();
    HWND create(const ControlSpec& spec, int id, const FontDC& dc);
    void subclass(HWND hwnd, FocusKind kind);
    void makeFont();
    Rect placeOf(const ControlSpec& spec, const FontDC& dc) const;
    int windowHeightOf(const ControlSpec& spec, const Rect& r) const;
    void layout();       // places every control anew, after a change of density
    void finishLayout(); // the pad's arrows, the scroll range and a repaint
    void fitSelector(HWND combo, int closedHeight);
    void updateScrollBars();
    void scrollTo(int x, int y);
    void scrollBy(int bar, WPARAM request);
    void setDpi(int dpi);

    const Control* controlOf(HWND hwnd) const;
    void click(int id);
    template <typename Command> void run(Command command);
    void showFailure();
    // The failure text as far as the box shows it whole on the window's screen.
    std::string boxText(const std::string& text) const;
    void stepPad(int steps);
    void pasteIntoMemo();

    HINSTANCE instance_;
    std::string title_;
    HWND hwnd_ = nullptr;
    int dpi_ = 96;
    std::unique_ptr<std::remove_pointer_t<HFONT>, FontDeleter> font_;
    std::vector<Control> controls_;
    std::vector<std::unique_ptr<Subclass>> subclasses_;
    HWND lastFocus_ = nullptr;
    int scrollX_ = 0;
    int scrollY_ = 0;
    int extentWidth_ = 0;
    int extentHeight_ = 0;
    bool updatingScroll_ = false;
    int ownEdits_ = 0; // the program's own edits of a text control under way
    bool shown_ = false;

    std::unique_ptr<EditTextArea> area_;
    std::unique_ptr<ScenarioText> text_;
    VesselCounters counters_;
};

// The window while it exists; set before the window is built, cleared when building fails.
extern TForm1* Form1;
