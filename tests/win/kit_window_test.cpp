// The skinned window under Wine: loading order, real mouse messages turned into unit events,
// properties, drawing of the progress bar, the edit box, and the fatal boxes of a bad layout.
#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/kit/window_api.h"
#include "platform/runtime.h"
#include "platform/wide.h"
#include "support/window_pixels.h"

namespace {

using kit::Role;
using rt::Text;

// Each test looks up units by these names in the loaded layout. A name the layout lacks acts as a
// missing unit: InitialStatesFollowTheLayout reads 0 for its Visible role and empty text for it.
const Text kInstall = "按钮EX_安装按钮";
const Text kFinish = "按钮EX_立即体验";
const Text kBrowse = "图片按钮EX_浏览";
const Text kCredit = "标签EX5";
const Text kDesktopBox = "选择框EX_系统桌面";
const Text kStartMenuBox = "选择框EX_开始菜单";
const Text kDesktopCaption = "标签EX3";
const Text kStartMenuCaption = "标签EX4";
const Text kViewerBox = "选择框EX_看图王";
const Text kBrowserBox = "选择框EX_安装2345浏览器";
const Text kProgress = "进度条EX1";
const Text kEdit = "编辑框EX_安装路径";

// What the handlers saw.
struct Record {
    // Unit names in the order the unitEvent handler received them. Tests clear this before each
    // case and compare the whole vector, so an extra, doubled or reordered event fails.
    std::vector<Text> events;
    bool createdRan = false;
    // Starts true, so a created handler that never runs leaves it true and fails the
    // hidden-while-created check.
    bool visibleWhileCreated = true;
    bool windowVisibleRole = true;
    // A count rather than a flag, so CloseButtonDestroysTheWindowOnce can tell a single destroyed
    // run from two.
    int destroyedRuns = 0;
    Text editTextInCreated;
};
// The handlers are free functions and report here. SetUp resets it before each load, because
// OnCreated already runs inside LoadStartWindow.
Record g_record;

// Runs during LoadStartWindow. It checks the window's visibility before and after pumping events,
// reads the layout's placeholder from the edit box, and then writes a path. That lets the test
// check that the written text, not the placeholder, is what shows once loading ends.
void OnCreated() {
    g_record.createdRan = true;
    HWND hwnd = static_cast<HWND>(kit::WindowHandleForTests());
    g_record.visibleWhileCreated = hwnd && IsWindowVisible(hwnd);
    g_record.windowVisibleRole = kit::ReadUnitProperty(kit::kWindow, Role::Visible) != 0;
    g_record.editTextInCreated = kit::ReadUnitText(kEdit);
    rt::ProcessEvents();  // pumping keeps it hidden
    // The OR keeps a visible window seen before the pump, so visibility at either moment fails the
    // test.
    g_record.visibleWhileCreated = g_record.visibleWhileCreated || IsWindowVisible(hwnd);
    kit::WriteUnitText(kEdit, "C:\\目标\\velcore26.5\\");
}
void OnDestroyed() { ++g_record.destroyedRuns; }
void OnUnit(const Text& unit) { g_record.events.push_back(unit); }

HWND Window() { return static_cast<HWND>(kit::WindowHandleForTests()); }

// Centre of a unit's rectangle in client coordinates, with integer halves. For example, left 233
// and width 100 give x 283. A unit without a rectangle fails the current test and yields (0, 0),
// so the caller still gets a point.
POINT CentreOf(const Text& unit) {
    const auto r = kit::UnitRectForTests(unit);
    EXPECT_TRUE(r.has_value()) << unit;
    return r ? POINT{r->left + r->width / 2, r->top + r->height / 2} : POINT{0, 0};
}

// Posts the message straight to the window rather than through real input, then pumps so the kit's
// handling and any unit event finish before returning. Only the button-up carries no key state.
// Down and move carry MK_LBUTTON, so a move reads as a drag with the button held.
void Mouse(UINT message, POINT p) {
    const WPARAM keys = message == WM_LBUTTONUP ? 0 : MK_LBUTTON;
    PostMessageW(Window(), message, keys, MAKELPARAM(p.x, p.y));
    rt::ProcessEvents();
}

// A mouse message to the edit box's native control at window point `p`, as the control gets
// it while it holds the mouse capture (in its own coordinates).
void EditMouse(UINT message, POINT p) {
    // The first child window of class EDIT is taken as the edit box's native control.
    HWND edit = FindWindowExW(Window(), nullptr, L"EDIT", nullptr);
    ASSERT_TRUE(edit);
    // Window client coordinates are converted into the control's own, because a message posted to
    // the control is read relative to it.
    MapWindowPoints(Window(), edit, &p, 1);
    const WPARAM keys = message == WM_LBUTTONUP ? 0 : MK_LBUTTON;
    PostMessageW(edit, message, keys, MAKELPARAM(p.x, p.y));
    rt::ProcessEvents();
}

// Overload for the minimize and close button rectangles, which are not units and have no names.
POINT CentreOf(const kit::Rect& r) { return POINT{r.left + r.width / 2, r.top + r.height / 2}; }

// A press and a release at the same point, each pumped on its own.
void Click(POINT p) {
    Mouse(WM_LBUTTONDOWN, p);
    Mouse(WM_LBUTTONUP, p);
}

// A point of the background that no control covers.
const POINT kBackground{20, 200};

// Each test starts from a fresh Record and a freshly loaded window with all three handlers. SetUp
// pumps once so pending show and paint messages are handled before the test reads anything.
// TearDown destroys the window and pumps, so destruction is fully processed before the next load.
class KitWindow : public testing::Test {
protected:
    void SetUp() override {
        g_record = Record();
        kit::Handlers handlers;
        handlers.windowCreated = OnCreated;
        handlers.windowDestroyed = OnDestroyed;
        handlers.unitEvent = OnUnit;
        kit::LoadStartWindow(handlers);
        ASSERT_TRUE(kit::WindowExists());
        rt::ProcessEvents();
    }
    void TearDown() override {
        kit::DestroyWindowForTests();
        rt::ProcessEvents();
    }

    // The window as drawn, one pixel row.
    std::vector<COLORREF> Row(int y) {
        // Renders the client area into a memory bitmap with WM_PRINTCLIENT rather than reading the
        // screen, so covering windows do not matter. It returns one colour per client column of
        // row y.
        HWND hwnd = Window();
        RECT client;
        GetClientRect(hwnd, &client);
        HDC screen = GetDC(hwnd);
        HDC memory = CreateCompatibleDC(screen);
        HBITMAP bitmap = CreateCompatibleBitmap(screen, client.right, client.bottom);
        HGDIOBJ old = SelectObject(memory, bitmap);
        SendMessageW(hwnd, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(memory), PRF_CLIENT);
        std::vector<COLORREF> row;
        for (int x = 0; x < client.right; ++x) row.push_back(GetPixel(memory, x, y));
        // The old bitmap is selected back before the new one is deleted, since a bitmap still
        // selected into a DC should not be deleted. Objects are then freed in reverse order of
        // creation.
        SelectObject(memory, old);
        DeleteObject(bitmap);
        DeleteDC(memory);
        ReleaseDC(hwnd, screen);
        return row;
    }
};

// While the created handler ran, the window was hidden both to Win32 and through its Visible role,
// and the edit box held the layout's placeholder. Afterwards both report it shown.
TEST_F(KitWindow, IsHiddenWhileTheCreatedHandlerRunsThenShown) {
    EXPECT_TRUE(g_record.createdRan);
    EXPECT_FALSE(g_record.visibleWhileCreated);
    EXPECT_FALSE(g_record.windowVisibleRole);
    EXPECT_EQ(g_record.editTextInCreated, "安装路径");
    EXPECT_TRUE(IsWindowVisible(Window()));
    EXPECT_EQ(kit::ReadUnitProperty(kit::kWindow, Role::Visible), 1);
    // What the created handler wrote is what shows; the placeholder never did.
    EXPECT_EQ(kit::ReadUnitText(kEdit), "C:\\目标\\velcore26.5\\");
}

// The outer size must be 615 by 475 and centred by integer division. On a 1024-wide screen, for
// example, left is (1024 - 615) / 2 = 204.
TEST_F(KitWindow, HasTheTitleSizeFrameAndCentredPlace) {
    HWND hwnd = Window();
    wchar_t title[64] = {};
    GetWindowTextW(hwnd, title, 64);
    EXPECT_EQ(std::wstring(title), L"Decorelle安装");
    RECT r;
    GetWindowRect(hwnd, &r);
    EXPECT_EQ(r.right - r.left, 615);
    EXPECT_EQ(r.bottom - r.top, 475);
    EXPECT_EQ(r.left, (GetSystemMetrics(SM_CXSCREEN) - 615) / 2);
    EXPECT_EQ(r.top, (GetSystemMetrics(SM_CYSCREEN) - 475) / 2);
    const LONG_PTR style = GetWindowLongPtrW(hwnd, GWL_STYLE);
    const LONG_PTR exStyle = GetWindowLongPtrW(hwnd, GWL_EXSTYLE);
    // No caption, resizing frame or maximize box, but a minimize box and a taskbar entry, and not
    // topmost.
    EXPECT_EQ(style & WS_CAPTION, 0);
    EXPECT_EQ(style & WS_THICKFRAME, 0);
    EXPECT_EQ(style & WS_MAXIMIZEBOX, 0);
    EXPECT_NE(style & WS_MINIMIZEBOX, 0);
    EXPECT_NE(exStyle & WS_EX_APPWINDOW, 0);
    EXPECT_EQ(exStyle & WS_EX_TOPMOST, 0);
    // The icon from the layout's extra picture, big and small.
    EXPECT_NE(SendMessageW(hwnd, WM_GETICON, ICON_BIG, 0), 0);
    EXPECT_NE(SendMessageW(hwnd, WM_GETICON, ICON_SMALL, 0), 0);
}

TEST_F(KitWindow, InitialStatesFollowTheLayout) {
    // Rows of unit, role and expected value. The unknown name shows that reading a missing unit
    // gives 0 rather than failing.
    const struct {
        const Text& unit;
        Role role;
        int value;
    } cases[] = {
        {kDesktopBox, Role::Tick, 1},   {kStartMenuBox, Role::Tick, 1}, {kViewerBox, Role::Tick, 0},
        {kBrowserBox, Role::Tick, 0},   {kViewerBox, Role::Visible, 0}, {kBrowserBox, Role::Visible, 0},
        {kFinish, Role::Visible, 0},    {kInstall, Role::Visible, 1},   {kInstall, Role::Disabled, 0},
        {kInstall, Role::Left, 233},    {kProgress, Role::Progress, 0}, {kEdit, Role::Visible, 1},
        {"没有这个", Role::Visible, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(kit::ReadUnitProperty(c.unit, c.role), c.value) << c.unit;
    EXPECT_EQ(kit::ReadUnitText(kCredit), "Quellant旗下产品");
    EXPECT_EQ(kit::ReadUnitText(kViewerBox), "安装可看PSD、CDR、AI、CAD缩图的2345看图软件");
    EXPECT_EQ(kit::ReadUnitText("没有这个"), "");
}

// Mouse sequences (press point, move point, release point) and the events they raise. A press
// in the edit box goes to its native control, which then takes the mouse until the release.
TEST_F(KitWindow, MouseSequencesRaiseTheUnitsEvents) {
    const POINT install = CentreOf(kInstall);
    const POINT credit = CentreOf(kCredit);
    const POINT browse = CentreOf(kBrowse);
    const POINT minimize = CentreOf(kit::MinimizeButtonRectForTests());
    const POINT close = CentreOf(kit::CloseButtonRectForTests());
    const POINT edit = CentreOf(kEdit);
    const struct {
        const char* what;
        POINT press;
        POINT release;
        std::vector<Text> events;
        // Set for presses that land in the edit box. Those messages go to the native control,
        // which holds the capture until the release.
        bool inEdit = false;
    } cases[] = {
        {"install clicked", install, install, {kInstall}},
        {"install pressed, released elsewhere", install, kBackground, {}},
        {"pressed elsewhere, released on install", kBackground, install, {}},
        {"browse clicked", browse, browse, {kBrowse}},
        {"credit label clicked", credit, credit, {kCredit}},
        {"credit label released after a press on the background", kBackground, credit, {kCredit}},
        {"credit label released after a press on install", install, credit, {kCredit}},
        {"credit label released after a press on the minimize button", minimize, credit, {kCredit}},
        {"credit label released after a press on the close button", close, credit, {kCredit}},
        {"credit label released after a press in the edit box", edit, credit, {kCredit}, true},
        {"install released after a press in the edit box", edit, install, {}, true},
        {"edit box pressed and released", edit, edit, {}, true},
        {"hidden finish button", CentreOf(kFinish), CentreOf(kFinish), {}},
    };
    // Each case sends a press, one move to the release point and a release. The table shows that
    // buttons raise an event only when pressed and released on them, while the credit label raises
    // one on any release over it. After each case the window must still exist and not be
    // minimized, even when the press landed on the close or minimize button.
    for (const auto& c : cases) {
        g_record.events.clear();
        if (c.inEdit) {
            EditMouse(WM_LBUTTONDOWN, c.press);
            EditMouse(WM_MOUSEMOVE, c.release);
            EditMouse(WM_LBUTTONUP, c.release);
        } else {
            Mouse(WM_LBUTTONDOWN, c.press);
            Mouse(WM_MOUSEMOVE, c.release);
            Mouse(WM_LBUTTONUP, c.release);
        }
        EXPECT_EQ(g_record.events, c.events) << c.what;
        EXPECT_TRUE(kit::WindowExists()) << c.what;
        EXPECT_FALSE(IsIconic(Window())) << c.what;
    }
}

// The pressed unit is remembered across moves, so leaving the button and coming back before the
// release still clicks.
TEST_F(KitWindow, PressMoveOffAndBackStillClicks) {
    const POINT install = CentreOf(kInstall);
    Mouse(WM_LBUTTONDOWN, install);
    Mouse(WM_MOUSEMOVE, kBackground);
    Mouse(WM_MOUSEMOVE, install);
    Mouse(WM_LBUTTONUP, install);
    EXPECT_EQ(g_record.events, std::vector<Text>{kInstall});
}

// A disabled button, a disabled label and a hidden button each raise nothing. Re-enabling install
// restores its click, so the disabled state is read at click time.
TEST_F(KitWindow, DisabledAndHiddenControlsRaiseNothing) {
    kit::WriteUnitProperty(kInstall, Role::Disabled, 1);
    EXPECT_EQ(kit::ReadUnitProperty(kInstall, Role::Disabled), 1);
    Click(CentreOf(kInstall));
    kit::WriteUnitProperty(kCredit, Role::Disabled, 1);
    Click(CentreOf(kCredit));
    kit::WriteUnitProperty(kBrowse, Role::Visible, 0);
    Click(CentreOf(kBrowse));
    EXPECT_TRUE(g_record.events.empty());

    kit::WriteUnitProperty(kInstall, Role::Disabled, 0);
    Click(CentreOf(kInstall));
    EXPECT_EQ(g_record.events, std::vector<Text>{kInstall});
}

// One pixel row through the install button, drawn in three states. Each state must draw
// differently, so disabled has its own picture and hidden leaves the background.
TEST_F(KitWindow, DisabledButtonShowsAnotherPictureAndHiddenOneNone) {
    const int y = CentreOf(kInstall).y;
    const auto normal = Row(y);
    kit::WriteUnitProperty(kInstall, Role::Disabled, 1);
    const auto disabled = Row(y);
    EXPECT_NE(normal, disabled);
    kit::WriteUnitProperty(kInstall, Role::Visible, 0);
    const auto hidden = Row(y);
    EXPECT_NE(hidden, disabled);
    EXPECT_NE(hidden, normal);
}

// Install is hidden as it is at the end of an installation; the shown finish button then raises
// its own event.
TEST_F(KitWindow, ShownFinishButtonClicks) {
    kit::WriteUnitProperty(kFinish, Role::Visible, 1);
    kit::WriteUnitProperty(kInstall, Role::Visible, 0);
    Click(CentreOf(kFinish));
    EXPECT_EQ(g_record.events, std::vector<Text>{kFinish});
}

// A check box toggles only when pressed and released on it. The captions beside the desktop and
// Start-menu boxes are separate units that raise events but change no tick.
TEST_F(KitWindow, ClickTogglesTheTickButCaptionsDoNot) {
    const POINT desktop = CentreOf(kDesktopBox);
    Click(desktop);
    EXPECT_EQ(kit::ReadUnitProperty(kDesktopBox, Role::Tick), 0);
    Click(desktop);
    EXPECT_EQ(kit::ReadUnitProperty(kDesktopBox, Role::Tick), 1);

    // Pressed on the box, released off it: no click, no toggle.
    Mouse(WM_LBUTTONDOWN, CentreOf(kStartMenuBox));
    Mouse(WM_LBUTTONUP, kBackground);
    EXPECT_EQ(kit::ReadUnitProperty(kStartMenuBox, Role::Tick), 1);

    Click(CentreOf(kDesktopCaption));
    Click(CentreOf(kStartMenuCaption));
    EXPECT_EQ(kit::ReadUnitProperty(kDesktopBox, Role::Tick), 1);
    EXPECT_EQ(kit::ReadUnitProperty(kStartMenuBox, Role::Tick), 1);

    // The offer boxes toggle once shown; their caption is part of the box.
    kit::WriteUnitProperty(kViewerBox, Role::Visible, 1);
    // Dereferenced unchecked. The point 100 pixels in and 8 down lies in the viewer box's caption
    // area, which still counts as the box.
    const auto viewer = kit::UnitRectForTests(kViewerBox);
    Click(POINT{viewer->left + 100, viewer->top + 8});
    EXPECT_EQ(kit::ReadUnitProperty(kViewerBox, Role::Tick), 1);
    kit::WriteUnitProperty(kViewerBox, Role::Disabled, 1);
    Click(POINT{viewer->left + 100, viewer->top + 8});
    // The disabled box keeps its tick of 1 after the click.
    EXPECT_EQ(kit::ReadUnitProperty(kViewerBox, Role::Tick), 1);
    // Check boxes raise no unit events; captions do (the installer binds none of them).
    EXPECT_EQ(g_record.events, (std::vector<Text>{kDesktopCaption, kStartMenuCaption}));
}

TEST_F(KitWindow, LeftPositionMovesHorizontallyOnly) {
    const auto before = *kit::UnitRectForTests(kFinish);
    // Copies install's Left (233) onto finish. Only the horizontal position changes; top, width
    // and height stay.
    kit::WriteUnitProperty(kFinish, Role::Left, kit::ReadUnitProperty(kInstall, Role::Left));
    const auto after = *kit::UnitRectForTests(kFinish);
    EXPECT_EQ(after, (kit::Rect{233, before.top, before.width, before.height}));
    EXPECT_EQ(kit::ReadUnitProperty(kFinish, Role::Left), 233);

    // The edit box's native control moves with it.
    HWND edit = FindWindowExW(Window(), nullptr, L"EDIT", nullptr);
    ASSERT_TRUE(edit);
    RECT r0, r1;
    GetWindowRect(edit, &r0);
    // The native control follows by the same delta. The expected shift of 10 holds when the layout
    // places the edit box's Left at 50.
    kit::WriteUnitProperty(kEdit, Role::Left, 60);
    GetWindowRect(edit, &r1);
    EXPECT_EQ(r1.left - r0.left, 10);
    EXPECT_EQ(r1.top, r0.top);
    EXPECT_EQ(r1.right - r1.left, r0.right - r0.left);
}

// The progress bar is drawn filled from the left to the clamped position's share.
TEST_F(KitWindow, ProgressIsDrawnClampedFromTheLeft) {
    const auto bar = *kit::UnitRectForTests(kProgress);
    // A row through the bar's vertical middle.
    const int y = bar.top + bar.height / 2;
    kit::WriteUnitProperty(kProgress, Role::Progress, 0);
    const auto empty = Row(y);
    // Writes the position, renders the row, and returns the last column that differs from the
    // empty bar. For example, a bar at left 100 with width 200 at position 50 should end near
    // column 100 + 100 - 1 = 199, within a tolerance of 2. Positions below 0 draw as 0, and
    // positions above 100 draw as full.
    auto filledTo = [&](int position) {
        kit::WriteUnitProperty(kProgress, Role::Progress, position);
        const auto row = Row(y);
        int right = -1;
        for (int x = 0; x < static_cast<int>(row.size()); ++x) {
            if (row[static_cast<std::size_t>(x)] != empty[static_cast<std::size_t>(x)]) right = x;
        }
        return right;  // the last column that differs from the empty bar; -1 for none
    };
    const struct {
        int position;
        int right;  // expected last filled column, -1 for none
    } cases[] = {
        {-20, -1}, {0, -1}, {50, bar.left + bar.width / 2 - 1}, {100, bar.left + bar.width - 1},
        {250, bar.left + bar.width - 1},
    };
    for (const auto& c : cases) {
        const int right = filledTo(c.position);
        if (c.right < 0) {
            EXPECT_EQ(right, -1) << c.position;
        } else {
            EXPECT_NEAR(right, c.right, 2) << c.position;
        }
    }
    // The property keeps 250 as written; only the drawing is clamped.
    EXPECT_EQ(kit::ReadUnitProperty(kProgress, Role::Progress), 250);
}

// Painting only what changed leaves the window as a full paint of the same state draws it.
TEST_F(KitWindow, ShowsWhatAFullPaintDrawsAfterEachChange) {
    const POINT install = CentreOf(kInstall);
    const struct {
        const char* what;
        std::function<void()> change;
    } steps[] = {
        {"at start", [] {}},
        {"progress 1", [] { kit::WriteUnitProperty(kProgress, Role::Progress, 1); }},
        {"progress 37", [] { kit::WriteUnitProperty(kProgress, Role::Progress, 37); }},
        {"progress 100", [] { kit::WriteUnitProperty(kProgress, Role::Progress, 100); }},
        {"hover on install", [&] { Mouse(WM_MOUSEMOVE, install); }},
        {"install pressed", [&] { Mouse(WM_LBUTTONDOWN, install); }},
        {"install released off it", [] { Mouse(WM_LBUTTONUP, kBackground); }},
        {"hover on the close button", [] { Mouse(WM_MOUSEMOVE, POINT{590, 17}); }},
        {"hover gone", [] { Mouse(WM_MOUSEMOVE, kBackground); }},
        {"install disabled", [] { kit::WriteUnitProperty(kInstall, Role::Disabled, 1); }},
        {"desktop box unticked", [] { Click(CentreOf(kDesktopBox)); }},
        {"finish moved and shown", [] {
             kit::WriteUnitProperty(kFinish, Role::Visible, 1);
             kit::WriteUnitProperty(kFinish, Role::Left, 233);
         }},
        {"install hidden", [] { kit::WriteUnitProperty(kInstall, Role::Visible, 0); }},
        {"offer boxes shown", [] {
             kit::WriteUnitProperty(kViewerBox, Role::Visible, 1);
             kit::WriteUnitProperty(kBrowserBox, Role::Visible, 1);
         }},
        {"offer box ticked", [] { Click(CentreOf(kViewerBox)); }},
        {"credit label longer", [] { kit::WriteUnitText(kCredit, "Quellant旗下产品 Quellant旗下产品 Quellant"); }},
        {"credit label shorter", [] { kit::WriteUnitText(kCredit, "Q"); }},
        {"caption hidden", [] { kit::WriteUnitProperty(kDesktopCaption, Role::Visible, 0); }},
        {"caption moved onto its box", [] { kit::WriteUnitProperty(kStartMenuCaption, Role::Left, 230); }},
        {"edit box moved", [] { kit::WriteUnitProperty(kEdit, Role::Left, 70); }},
        {"progress back to 0", [] { kit::WriteUnitProperty(kProgress, Role::Progress, 0); }},
    };
    // Steps build on one another: install is pressed in one step and released off it in the next,
    // so no click happens. After each change and a pump, ShownDiffersFromFullPaint must return
    // empty text, meaning the partial repaints left the same pixels a full paint of that state
    // draws.
    for (const auto& step : steps) {
        step.change();
        rt::ProcessEvents();
        EXPECT_EQ(testsupport::ShownDiffersFromFullPaint(), "") << step.what;
    }
}

TEST_F(KitWindow, EditBoxIsANativeControlWithTheLayoutsColourAndFont) {
    HWND edit = FindWindowExW(Window(), nullptr, L"EDIT", nullptr);
    ASSERT_TRUE(edit);
    // Typing goes through the native control and shows in the text property.
    SetWindowTextW(edit, L"");
    for (wchar_t ch : std::wstring(L"D:\\软件")) SendMessageW(edit, WM_CHAR, ch, 0);
    EXPECT_EQ(kit::ReadUnitText(kEdit), "D:\\软件");
    kit::WriteUnitText(kEdit, "E:\\安装");
    wchar_t shown[32] = {};
    GetWindowTextW(edit, shown, 32);
    EXPECT_EQ(std::wstring(shown), L"E:\\安装");

    HDC dc = GetDC(edit);
    // Sent by hand so the window's colour handler sets the text colour on this DC, which is then
    // read back.
    SendMessageW(Window(), WM_CTLCOLOREDIT, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(edit));
    EXPECT_EQ(GetTextColor(dc), RGB(58, 58, 58));
    ReleaseDC(edit, dc);

    HFONT font = reinterpret_cast<HFONT>(SendMessageW(edit, WM_GETFONT, 0, 0));
    ASSERT_TRUE(font);
    LOGFONTW lf{};
    GetObjectW(font, sizeof lf, &lf);
    // In GDI a negative height selects by character height, so this is a 12-unit character height,
    // not a 12-unit cell.
    EXPECT_EQ(lf.lfHeight, -12);
    EXPECT_EQ(rt::Narrow(lf.lfFaceName), kit::TextFontFamilyForTests());
    // 宋体 where the system has it, else the bundled CJK font; never the last-resort face.
    EXPECT_FALSE(kit::TextFontFamilyForTests().empty());
    EXPECT_NE(kit::TextFontFamilyForTests(), "Tahoma");
}

// After the close click the destroyed handler has run exactly once. Reads then give defaults
// (Visible 0, empty text), and a later write is ignored without a crash. No unit event is raised.
TEST_F(KitWindow, CloseButtonDestroysTheWindowOnce) {
    const auto close = kit::CloseButtonRectForTests();
    ASSERT_GT(close.width, 0);
    Click(POINT{close.left + close.width / 2, close.top + close.height / 2});
    rt::ProcessEvents();
    EXPECT_FALSE(kit::WindowExists());
    EXPECT_EQ(g_record.destroyedRuns, 1);
    EXPECT_EQ(kit::ReadUnitProperty(kInstall, Role::Visible), 0);
    EXPECT_EQ(kit::ReadUnitText(kEdit), "");
    kit::WriteUnitProperty(kInstall, Role::Visible, 1);  // ignored, no crash
    EXPECT_TRUE(g_record.events.empty());
}

// Minimizing leaves the window existing and iconic, and raises no unit event.
TEST_F(KitWindow, MinimizeButtonMinimizes) {
    const auto minimize = kit::MinimizeButtonRectForTests();
    ASSERT_GT(minimize.width, 0);
    Click(POINT{minimize.left + minimize.width / 2, minimize.top + minimize.height / 2});
    EXPECT_TRUE(IsIconic(Window()));
    EXPECT_TRUE(kit::WindowExists());
    EXPECT_TRUE(g_record.events.empty());
}

// A drag on uncovered background moves the window by the mouse delta (30, 20), keeps the width of
// 615, and raises no event.
TEST_F(KitWindow, DraggingTheBackgroundMovesTheWindow) {
    RECT before, after;
    GetWindowRect(Window(), &before);
    Mouse(WM_LBUTTONDOWN, kBackground);
    Mouse(WM_MOUSEMOVE, POINT{kBackground.x + 30, kBackground.y + 20});
    Mouse(WM_LBUTTONUP, POINT{kBackground.x + 30, kBackground.y + 20});
    GetWindowRect(Window(), &after);
    EXPECT_EQ(after.left - before.left, 30);
    EXPECT_EQ(after.top - before.top, 20);
    EXPECT_EQ(after.right - after.left, 615);
    EXPECT_TRUE(g_record.events.empty());
}

// Writing 0 to the window's Visible role hides it without destroying it.
TEST_F(KitWindow, HidingTheWindowKeepsItAlive) {
    kit::WriteUnitProperty(kit::kWindow, Role::Visible, 0);
    EXPECT_FALSE(IsWindowVisible(Window()));
    EXPECT_TRUE(kit::WindowExists());
}

// A bad layout ends through the fatal box with code -1 (in a child process).
void LoadWithLayout(const std::string& utf8) {
    // Runs in the death-test child. The hook prints which box was shown to stderr, where
    // EXPECT_EXIT matches it, and answers the box with 1. If loading returns instead, "loaded" is
    // printed and the exit code 0 fails the expected -1.
    rt::SetMessageBoxHook([](const Text& text, const Text& caption, unsigned) {
        const bool layoutBox = text == rt::FatalErrorText(0, "载入窗口模板数据段出错!") && caption == "错误";
        fprintf(stderr, layoutBox ? "layout-box\n" : "other-box\n");
        return 1;
    });
    // Replaces the layout text before loading, so LoadStartWindow parses this instead of the
    // bundled layout.
    kit::SetLayoutTextForTests(utf8);
    kit::LoadStartWindow(kit::Handlers());
    fprintf(stderr, "loaded\n");
    std::exit(0);
}

TEST(KitLayoutFaults, UnreadableLayoutEndsThroughTheFatalBox) {
    // Empty text, a header alone, an unknown word, and a title whose bytes are not valid UTF-8.
    // Each must end with code -1 and the layout box.
    const char* layouts[] = {
        "", "window\n", "garbage\n",
        "window\n title = \"\xff\xfe\"\n rect = 0, 0, 10, 10\n",  // not UTF-8
    };
    for (const char* layout : layouts) {
        EXPECT_EXIT(LoadWithLayout(layout), testing::ExitedWithCode(-1), "layout-box") << layout;
    }
}

// Once the program has begun to end, no event reaches a handler (in a child process).
void ClickWhileEnding() {
    // In the child, RunCleanUp starts the program's end after loading. The clicks on install, the
    // credit label and the close button that follow must reach no handler. The expected output
    // also requires the window to be gone without the destroyed handler having run.
    g_record = Record();
    kit::Handlers handlers;
    handlers.windowDestroyed = OnDestroyed;
    handlers.unitEvent = OnUnit;
    kit::LoadStartWindow(handlers);
    rt::RunCleanUp();
    Click(CentreOf(kInstall));
    Click(CentreOf(kCredit));
    const auto close = kit::CloseButtonRectForTests();
    // Pressed one pixel inside the close button's top-left corner.
    Click(POINT{close.left + 1, close.top + 1});
    rt::ProcessEvents();
    fprintf(stderr, "events=%d destroyed=%d exists=%d\n", static_cast<int>(g_record.events.size()),
            g_record.destroyedRuns, kit::WindowExists() ? 1 : 0);
    std::exit(0);
}

TEST(KitEnding, NoEventReachesAHandlerOnceTheProgramEnds) {
    // The pattern is matched against the child's stderr, so the counts printed by ClickWhileEnding
    // decide the result.
    EXPECT_EXIT(ClickWhileEnding(), testing::ExitedWithCode(0), "events=0 destroyed=0 exists=0");
}

}  // namespace
