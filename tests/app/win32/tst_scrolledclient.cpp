// The scrolled client area over a real window: every control of the table at its place at the
// window's density, and the whole scrolled by the window's bars when the window is smaller.
#include "ControlTable.h"
#include "FormRules.h"
#include "ScrolledClient.h"
#include "TestWindow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

// Where a control stands in its parent's client area.
Rect ShownPlace(HWND control) {
    RECT r{};
    GetWindowRect(control, &r);
    MapWindowPoints(nullptr, GetParent(control), reinterpret_cast<POINT*>(&r), 2);
    return {r.left, r.top, r.right - r.left, r.bottom - r.top};
}

// The controls of the table in a window of their own, at a density.
class Client {
public:
    explicit Client(int dpi) {
        client_ = std::make_unique<ScrolledClient>(window_.get(), GetModuleHandleA(nullptr), dpi);
        const FontDC dc(window_.get(), client_->Font());
        for (const ControlSpec& spec : Controls())
            controls_.push_back(client_->Add(spec, WindowIdOf(spec.id), dc));
        Resize(Scaled(MainWindow.clientWidth, dpi), Scaled(MainWindow.clientHeight, dpi));
        client_->Finish();
    }

    HWND Window() const { return window_.get(); }
    ScrolledClient& Get() { return *client_; }

    // The window's client area made `width` by `height` without scroll bars.
    void Resize(int width, int height) {
        const RECT frame = FrameForClient(width, height, Style, client_->Dpi());
        SetWindowPos(window_.get(), nullptr, 0, 0, frame.right - frame.left,
                     frame.bottom - frame.top, SWP_NOMOVE | SWP_NOZORDER);
        client_->UpdateScrollBars();
    }

    // Each control at the table's place at the client's density, less the scroll; a label
    // grown to its text.
    void ExpectPlaces(int scrollX, int scrollY) const {
        const int dpi = client_->Dpi();
        for (std::size_t i = 0; i < controls_.size(); ++i) {
            const ControlSpec& spec = Controls()[i];
            SCOPED_TRACE(std::string(spec.name) + " at " + std::to_string(dpi));
            const Rect expected = Scaled(spec.rect, dpi);
            const Rect shown = ShownPlace(controls_[i]);
            EXPECT_EQ(shown.top, expected.top - scrollY);
            if (spec.kind == ControlKind::Label) {
                EXPECT_GE(shown.width, expected.width);
                EXPECT_GE(shown.height, expected.height);
                EXPECT_TRUE(shown.left == expected.left - scrollX ||
                            shown.left + shown.width == expected.left + expected.width - scrollX);
                continue;
            }
            EXPECT_EQ(shown.left, expected.left - scrollX);
            EXPECT_EQ(shown.width, expected.width);
            EXPECT_EQ(shown.height, expected.height);
        }
    }

    // How far the controls reach down, as shown now.
    int Bottom() const {
        int bottom = 0;
        for (HWND control : controls_) {
            const Rect r = ShownPlace(control);
            bottom = std::max(bottom, r.top + r.height);
        }
        return bottom;
    }

    bool HasBar(DWORD bar) const { return (GetWindowLongA(window_.get(), GWL_STYLE) & bar) != 0; }

private:
    static constexpr DWORD Style = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
    TestWindow window_{700, 450, Style};
    std::unique_ptr<ScrolledClient> client_;
    std::vector<HWND> controls_;
};

TEST(ScrolledClient, PlacesEveryControlAtEachDensity) {
    Client client(96);
    ASSERT_TRUE(client.Window());
    client.ExpectPlaces(0, 0);
    EXPECT_FALSE(client.HasBar(WS_VSCROLL));
    EXPECT_FALSE(client.HasBar(WS_HSCROLL));
    // Moved to a screen of another density: every control anew, in a font of that density.
    client.Get().SetDpi(144);
    client.Resize(Scaled(MainWindow.clientWidth, 144), Scaled(MainWindow.clientHeight, 144));
    client.Get().Finish();
    EXPECT_EQ(client.Get().Dpi(), 144);
    client.ExpectPlaces(0, 0);
    LOGFONTA font{};
    ASSERT_TRUE(GetObjectA(client.Get().Font(), sizeof font, &font));
    EXPECT_EQ(font.lfHeight, -Scaled(11, 144));
}

// A window smaller than the controls' extent scrolls them all together and none against
// another; grown again, it shows them where they were.
TEST(ScrolledClient, ASmallerWindowScrollsEveryControlTogether) {
    for (const int dpi : {96, 144}) {
        SCOPED_TRACE(dpi);
        Client client(dpi);
        ASSERT_TRUE(client.Window());
        const int bottom = client.Bottom();
        client.Resize(Scaled(300, dpi), Scaled(150, dpi));
        EXPECT_TRUE(client.HasBar(WS_VSCROLL));
        EXPECT_TRUE(client.HasBar(WS_HSCROLL));
        client.ExpectPlaces(0, 0);

        RECT shown{};
        GetClientRect(client.Window(), &shown);
        client.Get().ScrollBy(SB_VERT, SB_BOTTOM);
        client.Get().ScrollBy(SB_HORZ, SB_LINEDOWN);
        const int scrollY = bottom - shown.bottom;
        const int scrollX = Scaled(8, dpi);
        EXPECT_EQ(GetScrollPos(client.Window(), SB_VERT), scrollY);
        EXPECT_EQ(GetScrollPos(client.Window(), SB_HORZ), scrollX);
        client.ExpectPlaces(scrollX, scrollY);
        // No further than the end.
        client.Get().ScrollBy(SB_VERT, SB_PAGEDOWN);
        EXPECT_EQ(GetScrollPos(client.Window(), SB_VERT), scrollY);

        // Grown back to just its size, where each bar it had would leave room only for the
        // other; and with room to spare.
        for (const int more : {0, 40}) {
            client.Resize(Scaled(300, dpi), Scaled(150, dpi));
            client.Get().ScrollBy(SB_VERT, SB_BOTTOM);
            client.Resize(Scaled(MainWindow.clientWidth, dpi) + more,
                          Scaled(MainWindow.clientHeight, dpi) + more);
            EXPECT_FALSE(client.HasBar(WS_VSCROLL)) << more;
            EXPECT_FALSE(client.HasBar(WS_HSCROLL)) << more;
            client.ExpectPlaces(0, 0);
        }
    }
}

} // namespace
