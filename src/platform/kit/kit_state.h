// Inside the kit only: the window's state, shared by its painting, input, property and
// loading code, and the few entry points each of those offers the others.
#pragma once

#include <windows.h>

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/kit/kit_canvas.h"
#include "platform/kit/kit_resources.h"
#include "platform/kit/layout.h"
#include "platform/kit/window_api.h"

namespace kit::detail {

constexpr int kEditInset = 4;  // the edit text's distance from the box's left edge

enum Frame { kFrameNone, kFrameMinimize, kFrameClose };

struct Control {
    UnitKind kind = UnitKind::Label;
    Text name;  // code page 936, as the installer names it
    std::wstring text;
    Rect rect;
    bool tick = false;
    bool visible = true;
    bool enabled = true;
    int alpha = 255;
    int position = 0;
    int maximum = 100;
    Align align = Align::TopLeft;
    bool wrap = false;
    Gdiplus::Color colour;
    std::array<SkinPicture*, kSlotCount> skins{};  // owned by Kit::pictures
    std::unique_ptr<Gdiplus::Font> font;
    std::optional<Rect> ink;  // where its drawing may reach in any state; found when first needed
    bool inLayer = false;     // drawn into the kit's layer, not over it
};

struct Kit {
    HWND hwnd = nullptr;
    Handlers handlers;
    std::wstring title;
    Rect windowRect;
    std::vector<Control> controls;
    std::map<std::wstring, std::unique_ptr<SkinPicture>> pictures;
    SkinPicture* background = nullptr;
    SkinPicture* extra = nullptr;
    std::array<SkinPicture*, 2> minimizeSkins{};
    std::array<SkinPicture*, 2> closeSkins{};
    Rect minimizeRect;
    Rect closeRect;

    int editIndex = -1;
    HWND edit = nullptr;
    WNDPROC editProc = nullptr;  // the native control's own procedure, which EditBoxProc calls first
    GdiObject<HFONT> editFont;
    GdiObject<HBRUSH> editBrush;
    COLORREF editBack = RGB(255, 255, 255);
    COLORREF editInk = RGB(0, 0, 0);
    std::wstring editFamily;
    OwnedIcon icon;
    std::unique_ptr<Canvas> layer;  // the background and the labels
    bool layerStale = true;
    std::unique_ptr<Canvas> backBuffer;

    int hover = -1;
    int pressed = -1;
    Frame hoverFrame = kFrameNone;
    Frame pressedFrame = kFrameNone;
    bool dragging = false;
    POINT dragStart{};
    POINT windowStart{};
    bool trackingLeave = false;
    bool quietDestroy = false;  // destroyed by a test: no will-be-destroyed event
};

// One window per process. A destroyed window's state stays until the next load, so code that
// returns from a handler never touches freed memory.
extern Kit* g_kit;

// The font source every control's font comes from; lives as long as the process.
FontSource& Fonts();

// The window's state while the window exists; null otherwise.
Kit* Live();

// The control named `name`; null when there is none or no state.
Control* FindControl(Kit* k, const Text& name);

// Whether the kit draws this kind of unit (the archive and window-element units are not drawn).
bool Drawn(const Control& c);

// Repaints `areas` (window pixels) at once; nothing without a window.
void Redraw(Kit& k, const std::vector<Rect>& areas);

// The edit box's colour (editBack) and brush, taken from the background picture under the box
// the first time they are needed; the brush, null without an edit box or when none can be made.
HBRUSH PrepareEditColour(Kit& k);

// Moves the native edit control to follow its unit's rectangle.
void PlaceEditBox(Kit& k);

// kit_paint.cpp: draws the part `area` (client pixels) of the window into the same place of
// `dc`; nothing when the pictures cannot be had.
void Paint(Kit& k, HDC dc, const RECT& area);
// Draws the whole window as it stands into a new canvas without the layer; null when the canvas
// cannot be had.
std::unique_ptr<Canvas> PaintFromScratch(Kit& k, int width, int height);
// Every pixel control `index` may touch in any of its states (its rectangle, pictures and text).
const Rect& InkOf(Kit& k, int index);
// Notes that control `c` changed: `shape` when its text or place did. The layer is composed
// again when the change can show in it.
void NoteChanged(Kit& k, Control& c, bool shape);

// kit_input.cpp: the mouse messages of the window, in client coordinates.
void OnMouseMove(Kit& k, int x, int y);
void OnButtonDown(Kit& k, int x, int y);
void OnButtonUp(Kit* k, int x, int y);
// The mouse capture went to another window: a press or drag in progress ends without effect.
void OnCaptureLost(Kit& k);
// The edit box's native control, seen first by the kit: a release that ends outside the
// control after a press in it reaches the window's units like any other release.
LRESULT CALLBACK EditBoxProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam);
// Sets the control (-1 none) and frame button under the mouse, redrawing when they change.
void SetHover(Kit& k, int hover, Frame frame);

}  // namespace kit::detail
