// The skinned installer window: a caption-less popup drawn with GDI+ from the layout's skins,
// its controls as kit objects (the edit box wraps a native EDIT control), mouse input turned
// into the units' events, and the property access of window_api.h.
#include <windows.h>

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/kit/kit_resources.h"
#include "platform/kit/layout.h"
#include "platform/kit/window_api.h"
#include "platform/runtime.h"
#include "platform/wide.h"

namespace kit {

namespace {

constexpr wchar_t kWindowClass[] = L"DecorelleKitWindow";
constexpr char kLayoutUnreadable[] = "载入窗口模板数据段出错!";
constexpr char kWindowFailed[] = "载入启动窗口失败";
constexpr int kBoxTextGap = 4;  // between a check box's picture and its text
constexpr int kEditInset = 4;   // the edit text's distance from the box's left edge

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
    std::array<Gdiplus::Bitmap*, kSlotCount> skins{};  // owned by Kit::pictures
    std::unique_ptr<Gdiplus::Font> font;
};

struct Kit {
    HWND hwnd = nullptr;
    Handlers handlers;
    std::wstring title;
    Rect windowRect;
    std::vector<Control> controls;
    std::map<std::wstring, std::unique_ptr<Gdiplus::Bitmap>> pictures;
    Gdiplus::Bitmap* background = nullptr;
    Gdiplus::Bitmap* extra = nullptr;
    std::array<Gdiplus::Bitmap*, 2> minimizeSkins{};
    std::array<Gdiplus::Bitmap*, 2> closeSkins{};
    Rect minimizeRect;
    Rect closeRect;

    int editIndex = -1;
    HWND edit = nullptr;
    GdiObject<HFONT> editFont;
    GdiObject<HBRUSH> editBrush;
    COLORREF editBack = RGB(255, 255, 255);
    COLORREF editInk = RGB(0, 0, 0);
    std::wstring editFamily;
    OwnedIcon icon;
    std::unique_ptr<Gdiplus::Bitmap> backBuffer;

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
Kit* g_kit = nullptr;
std::optional<std::string> g_layoutOverride;

FontSource& Fonts() {
    static FontSource* fonts = new FontSource();  // lives as long as the process
    return *fonts;
}

bool Utf8ToWide(const std::string& utf8, std::wstring* out) {
    out->clear();
    if (utf8.empty()) return true;
    const int n = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), static_cast<int>(utf8.size()),
                                      nullptr, 0);
    if (n <= 0) return false;
    out->resize(static_cast<std::size_t>(n));
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), static_cast<int>(utf8.size()), out->data(), n);
    return true;
}

Kit* Live() { return g_kit && g_kit->hwnd ? g_kit : nullptr; }

Control* FindControl(Kit* k, const Text& name) {
    if (!k) return nullptr;
    for (Control& c : k->controls) {
        if (c.name == name) return &c;
    }
    return nullptr;
}

bool Drawn(const Control& c) {
    return c.kind != UnitKind::Archive && c.kind != UnitKind::WindowElement;
}

// Controls that take the mouse (the edit box takes it itself, as a child window).
bool TakesMouse(const Control& c) { return Drawn(c) && c.kind != UnitKind::EditBox; }

int HitControl(const Kit& k, int x, int y) {
    for (int i = static_cast<int>(k.controls.size()) - 1; i >= 0; --i) {
        const Control& c = k.controls[static_cast<std::size_t>(i)];
        if (c.visible && TakesMouse(c) && c.rect.Contains(x, y)) return i;
    }
    return -1;
}

Frame HitFrame(const Kit& k, int x, int y) {
    if (k.closeRect.Contains(x, y)) return kFrameClose;
    if (k.minimizeRect.Contains(x, y)) return kFrameMinimize;
    return kFrameNone;
}

void Redraw(Kit& k, const Rect& r) {
    if (!k.hwnd) return;
    RECT rc{r.left, r.top, r.left + r.width, r.top + r.height};
    InvalidateRect(k.hwnd, &rc, FALSE);
    UpdateWindow(k.hwnd);
}

void RedrawAll(Kit& k) {
    if (!k.hwnd) return;
    InvalidateRect(k.hwnd, nullptr, FALSE);
    UpdateWindow(k.hwnd);
}

// ---- Drawing ----

void DrawPicture(Gdiplus::Graphics& g, Gdiplus::Bitmap* picture, const Gdiplus::Rect& dest, int srcWidth,
                 int alpha) {
    if (!picture || dest.Width <= 0 || dest.Height <= 0) return;
    const INT srcHeight = static_cast<INT>(picture->GetHeight());
    if (alpha >= 255) {
        g.DrawImage(picture, dest, 0, 0, srcWidth, srcHeight, Gdiplus::UnitPixel);
        return;
    }
    Gdiplus::ColorMatrix m = {{{1, 0, 0, 0, 0}, {0, 1, 0, 0, 0}, {0, 0, 1, 0, 0}, {0, 0, 0, alpha / 255.0f, 0},
                               {0, 0, 0, 0, 1}}};
    Gdiplus::ImageAttributes attributes;
    attributes.SetColorMatrix(&m);
    g.DrawImage(picture, dest, 0, 0, srcWidth, srcHeight, Gdiplus::UnitPixel, &attributes);
}

void DrawWholePicture(Gdiplus::Graphics& g, Gdiplus::Bitmap* picture, int x, int y, int width, int height,
                      int alpha) {
    if (!picture) return;
    DrawPicture(g, picture, Gdiplus::Rect(x, y, width, height), static_cast<int>(picture->GetWidth()), alpha);
}

Gdiplus::Bitmap* SkinFor(const Control& c, int slot) {
    std::array<bool, kSlotCount> present{};
    for (int i = 0; i < kSlotCount; ++i) present[static_cast<std::size_t>(i)] = c.skins[static_cast<std::size_t>(i)];
    const int shown = ResolveSkinSlot(present, slot);
    return shown < 0 ? nullptr : c.skins[static_cast<std::size_t>(shown)];
}

int StateSlot(const Kit& k, int index) {
    const Control& c = k.controls[static_cast<std::size_t>(index)];
    int slot = kSlotNormal;
    if (!c.enabled) {
        slot = kSlotDisabled;
    } else if (k.pressed == index) {
        slot = k.hover == index ? kSlotPressed : kSlotNormal;  // pressed, and the mouse still over it
    } else if (k.hover == index && k.pressed < 0) {
        slot = kSlotHover;
    }
    if (c.kind == UnitKind::ChoiceBox && c.tick) slot += kSlotTickedNormal;
    return slot;
}

void DrawText(Gdiplus::Graphics& g, const Control& c, const Gdiplus::RectF& box, bool centred, bool wrap,
              bool vCentre) {
    if (c.text.empty() || !c.font) return;
    Gdiplus::StringFormat format(Gdiplus::StringFormat::GenericTypographic());
    INT flags = Gdiplus::StringFormatFlagsNoClip;
    if (!wrap) flags |= Gdiplus::StringFormatFlagsNoWrap;
    format.SetFormatFlags(flags);
    format.SetAlignment(centred ? Gdiplus::StringAlignmentCenter : Gdiplus::StringAlignmentNear);
    format.SetLineAlignment(vCentre ? Gdiplus::StringAlignmentCenter : Gdiplus::StringAlignmentNear);
    Gdiplus::SolidBrush brush(Gdiplus::Color(static_cast<BYTE>(c.alpha), c.colour.GetR(), c.colour.GetG(),
                                             c.colour.GetB()));
    g.DrawString(c.text.c_str(), static_cast<INT>(c.text.size()), c.font.get(), box, &format, &brush);
}

void DrawControl(Gdiplus::Graphics& g, const Kit& k, int index) {
    const Control& c = k.controls[static_cast<std::size_t>(index)];
    const Rect& r = c.rect;
    const Gdiplus::RectF box(static_cast<Gdiplus::REAL>(r.left), static_cast<Gdiplus::REAL>(r.top),
                             static_cast<Gdiplus::REAL>(r.width), static_cast<Gdiplus::REAL>(r.height));
    switch (c.kind) {
    case UnitKind::Button:
    case UnitKind::ImageButton:
        DrawWholePicture(g, SkinFor(c, StateSlot(k, index)), r.left, r.top, r.width, r.height, c.alpha);
        DrawText(g, c, box, true, false, true);
        break;
    case UnitKind::Label:
        DrawText(g, c, box, c.align == Align::Centre, c.wrap, c.align == Align::Centre);
        break;
    case UnitKind::ChoiceBox: {
        Gdiplus::Bitmap* picture = SkinFor(c, StateSlot(k, index));
        int boxWidth = r.height;
        if (picture) {
            boxWidth = static_cast<int>(picture->GetWidth());
            const int h = static_cast<int>(picture->GetHeight());
            DrawWholePicture(g, picture, r.left, r.top + (r.height - h) / 2, boxWidth, h, c.alpha);
        }
        const Gdiplus::REAL textLeft = static_cast<Gdiplus::REAL>(r.left + boxWidth + kBoxTextGap);
        DrawText(g, c, Gdiplus::RectF(textLeft, box.Y, box.GetRight() - textLeft, box.Height), false, false, true);
        break;
    }
    case UnitKind::ProgressBar: {
        Gdiplus::Bitmap* fill = SkinFor(c, kSlotNormal);
        const int filled = ProgressFillWidth(r.width, c.position, c.maximum);
        if (fill && filled > 0) {
            const int srcWidth = static_cast<int>(static_cast<long long>(fill->GetWidth()) * filled / r.width);
            DrawPicture(g, fill, Gdiplus::Rect(r.left, r.top, filled, r.height), srcWidth > 0 ? srcWidth : 1,
                        c.alpha);
        }
        break;
    }
    case UnitKind::EditBox: {
        // The native control covers the inner part; the rest of the box in its colour.
        Gdiplus::SolidBrush brush(Gdiplus::Color(255, GetRValue(k.editBack), GetGValue(k.editBack),
                                                 GetBValue(k.editBack)));
        g.FillRectangle(&brush, r.left, r.top, r.width, r.height);
        break;
    }
    case UnitKind::Archive:
    case UnitKind::WindowElement:
        break;
    }
}

void Paint(Kit& k, HDC dc) {
    RECT client;
    GetClientRect(k.hwnd, &client);
    const INT width = client.right > 0 ? client.right : 1;
    const INT height = client.bottom > 0 ? client.bottom : 1;
    if (!k.backBuffer || static_cast<INT>(k.backBuffer->GetWidth()) != width ||
        static_cast<INT>(k.backBuffer->GetHeight()) != height) {
        k.backBuffer = std::make_unique<Gdiplus::Bitmap>(width, height, PixelFormat32bppPARGB);
    }
    {
        Gdiplus::Graphics g(k.backBuffer.get());
        g.SetTextRenderingHint(Gdiplus::TextRenderingHintAntiAliasGridFit);
        g.SetInterpolationMode(Gdiplus::InterpolationModeHighQualityBicubic);
        g.SetPixelOffsetMode(Gdiplus::PixelOffsetModeHalf);
        g.Clear(Gdiplus::Color(255, 244, 247, 251));
        if (k.background) DrawWholePicture(g, k.background, 0, 0, width, height, 255);
        for (int i = 0; i < static_cast<int>(k.controls.size()); ++i) {
            const Control& c = k.controls[static_cast<std::size_t>(i)];
            if (c.visible && Drawn(c)) DrawControl(g, k, i);
        }
        auto frameButton = [&](const std::array<Gdiplus::Bitmap*, 2>& skins, const Rect& r, Frame which) {
            const bool lit = k.hoverFrame == which || k.pressedFrame == which;
            Gdiplus::Bitmap* picture = lit && skins[1] ? skins[1] : skins[0];
            DrawWholePicture(g, picture, r.left, r.top, r.width, r.height, 255);
        };
        frameButton(k.minimizeSkins, k.minimizeRect, kFrameMinimize);
        frameButton(k.closeSkins, k.closeRect, kFrameClose);
    }
    Gdiplus::Graphics screen(dc);
    screen.DrawImage(k.backBuffer.get(), 0, 0, width, height);
}

// ---- Events ----

bool RaiseUnitEvent(Kit* k, const Text& name) {
    if (!rt::IsEnding() && k->handlers.unitEvent) {
        const Text unit = name;  // the handler may change the unit's state
        k->handlers.unitEvent(unit);
    }
    return g_kit == k && k->hwnd;  // whether the window is still there afterwards
}

void SetHover(Kit& k, int hover, Frame frame) {
    if (k.hover == hover && k.hoverFrame == frame) return;
    k.hover = hover;
    k.hoverFrame = frame;
    RedrawAll(k);
}

void OnMouseMove(Kit& k, int x, int y) {
    if (k.dragging) {
        POINT now{x, y};
        ClientToScreen(k.hwnd, &now);
        SetWindowPos(k.hwnd, nullptr, k.windowStart.x + now.x - k.dragStart.x, k.windowStart.y + now.y - k.dragStart.y,
                     0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        return;
    }
    if (!k.trackingLeave) {
        TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_LEAVE, k.hwnd, 0};
        k.trackingLeave = TrackMouseEvent(&track) != FALSE;
    }
    const Frame frame = HitFrame(k, x, y);
    int hit = frame == kFrameNone ? HitControl(k, x, y) : -1;
    if (hit >= 0 && !k.controls[static_cast<std::size_t>(hit)].enabled) hit = -1;
    SetHover(k, hit, frame);
}

void OnButtonDown(Kit& k, int x, int y) {
    const Frame frame = HitFrame(k, x, y);
    if (frame != kFrameNone) {
        k.pressedFrame = frame;
        SetCapture(k.hwnd);
        RedrawAll(k);
        return;
    }
    const int hit = HitControl(k, x, y);
    if (hit >= 0) {
        // A disabled control takes no mouse events at all.
        if (!k.controls[static_cast<std::size_t>(hit)].enabled) return;
        k.pressed = hit;
        k.hover = hit;
        SetCapture(k.hwnd);
        RedrawAll(k);
        return;
    }
    // The background: the window follows the mouse while the button is held.
    k.dragging = true;
    k.dragStart = POINT{x, y};
    ClientToScreen(k.hwnd, &k.dragStart);
    RECT window;
    GetWindowRect(k.hwnd, &window);
    k.windowStart = POINT{window.left, window.top};
    SetCapture(k.hwnd);
}

void OnButtonUp(Kit* k, int x, int y) {
    const int pressed = k->pressed;
    const Frame pressedFrame = k->pressedFrame;
    k->pressed = -1;
    k->pressedFrame = kFrameNone;
    k->dragging = false;
    if (GetCapture() == k->hwnd) ReleaseCapture();

    const Frame frame = HitFrame(*k, x, y);
    if (pressedFrame != kFrameNone) {
        if (frame == pressedFrame) {
            if (frame == kFrameClose) {
                PostMessageW(k->hwnd, WM_CLOSE, 0, 0);
            } else {
                ShowWindow(k->hwnd, SW_MINIMIZE);
            }
        }
        RedrawAll(*k);
        return;
    }
    if (frame != kFrameNone) return;
    const int hit = HitControl(*k, x, y);
    if (hit < 0) {
        RedrawAll(*k);
        return;
    }
    Control& c = k->controls[static_cast<std::size_t>(hit)];
    if (!c.enabled) return;
    // Clicked (press and release on the same control) comes before the control's own release.
    if (hit == pressed) {
        if (c.kind == UnitKind::ChoiceBox) {
            c.tick = !c.tick;
        } else if (c.kind == UnitKind::Button || c.kind == UnitKind::ImageButton) {
            if (!RaiseUnitEvent(k, c.name)) return;
        }
    }
    if (c.kind == UnitKind::Label) {
        if (!RaiseUnitEvent(k, k->controls[static_cast<std::size_t>(hit)].name)) return;
    }
    RedrawAll(*k);
}

LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    Kit* k = reinterpret_cast<Kit*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (message == WM_NCCREATE) {
        k = static_cast<Kit*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(k));
        k->hwnd = hwnd;
        rt::NoteWindowCreated();
    }
    if (!k) return DefWindowProcW(hwnd, message, wParam, lParam);
    const int x = static_cast<short>(LOWORD(lParam));
    const int y = static_cast<short>(HIWORD(lParam));
    switch (message) {
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        Paint(*k, dc);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_PRINTCLIENT:
        Paint(*k, reinterpret_cast<HDC>(wParam));
        return 0;
    case WM_MOUSEMOVE:
        OnMouseMove(*k, x, y);
        return 0;
    case WM_MOUSELEAVE:
        k->trackingLeave = false;
        SetHover(*k, -1, kFrameNone);
        return 0;
    case WM_LBUTTONDOWN:
        OnButtonDown(*k, x, y);
        return 0;
    case WM_LBUTTONUP:
        OnButtonUp(k, x, y);
        return 0;
    case WM_CAPTURECHANGED:
        if (reinterpret_cast<HWND>(lParam) != hwnd && (k->pressed >= 0 || k->pressedFrame || k->dragging)) {
            k->pressed = -1;
            k->pressedFrame = kFrameNone;
            k->dragging = false;
            RedrawAll(*k);
        }
        return 0;
    case WM_SETFOCUS:
        if (k->edit && IsWindowVisible(k->edit) && IsWindowEnabled(k->edit)) SetFocus(k->edit);
        return 0;
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC:
        if (reinterpret_cast<HWND>(lParam) == k->edit) {
            HDC dc = reinterpret_cast<HDC>(wParam);
            SetTextColor(dc, k->editInk);
            SetBkColor(dc, k->editBack);
            return reinterpret_cast<LRESULT>(k->editBrush.get());
        }
        break;
    case WM_DESTROY:
        if (!k->quietDestroy && !rt::IsEnding() && k->handlers.windowDestroyed) k->handlers.windowDestroyed();
        return 0;
    case WM_NCDESTROY:
        k->hwnd = nullptr;
        k->edit = nullptr;
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        rt::NoteWindowDestroyed();
        return 0;
    default:
        break;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

// ---- Loading ----

Gdiplus::Bitmap* Picture(Kit& k, const std::string& name) {
    if (name.empty()) return nullptr;
    std::wstring wide(name.begin(), name.end());  // resource names are ASCII
    auto it = k.pictures.find(wide);
    if (it == k.pictures.end()) it = k.pictures.emplace(wide, LoadPicture(wide)).first;
    return it->second.get();
}

// Builds the kit's state from the layout; false when a text is not valid UTF-8.
bool BuildKit(Kit& k, const Layout& layout) {
    if (!Utf8ToWide(layout.window.title, &k.title)) return false;
    k.windowRect = layout.window.rect;
    k.controls.reserve(layout.units.size());
    for (const UnitLayout& unit : layout.units) {
        Control c;
        std::wstring name;
        std::wstring fontName;
        if (!Utf8ToWide(unit.name, &name) || !Utf8ToWide(unit.text, &c.text) || !Utf8ToWide(unit.fontName, &fontName)) {
            return false;
        }
        c.kind = unit.kind;
        c.name = rt::Narrow(name);
        c.rect = unit.rect;
        c.tick = unit.tick;
        c.visible = unit.visible;
        c.enabled = unit.enabled;
        c.alpha = unit.alpha;
        c.position = unit.position;
        c.maximum = unit.maximum;
        c.align = unit.align;
        c.wrap = unit.wrap;
        c.colour = Gdiplus::Color(255, unit.textColour.red, unit.textColour.green, unit.textColour.blue);
        for (int i = 0; i < kSlotCount; ++i) {
            c.skins[static_cast<std::size_t>(i)] = Picture(k, unit.skins[static_cast<std::size_t>(i)]);
        }
        if (c.kind == UnitKind::WindowElement) {
            k.background = Picture(k, unit.background);
            k.extra = Picture(k, unit.extra);
            for (int i = 0; i < 2; ++i) {
                k.minimizeSkins[static_cast<std::size_t>(i)] = Picture(k, unit.minimizeSkins[static_cast<std::size_t>(i)]);
                k.closeSkins[static_cast<std::size_t>(i)] = Picture(k, unit.closeSkins[static_cast<std::size_t>(i)]);
            }
            k.minimizeRect = unit.minimizeRect;
            k.closeRect = unit.closeRect;
        }
        if (c.kind == UnitKind::Label || c.kind == UnitKind::Button || c.kind == UnitKind::ChoiceBox) {
            c.font = Fonts().MakeFont(fontName, unit.fontSize);
        }
        if (c.kind == UnitKind::EditBox && k.editIndex < 0) {
            k.editIndex = static_cast<int>(k.controls.size());
            k.editFamily = Fonts().GdiFamily(fontName);
            const int pixels = unit.fontSize > 0 ? unit.fontSize : kDefaultFontPixels;
            k.editFont = GdiObject<HFONT>(CreateFontW(-pixels, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                                                      OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                                                      DEFAULT_PITCH | FF_DONTCARE, k.editFamily.c_str()));
            k.editInk = RGB(unit.textColour.red, unit.textColour.green, unit.textColour.blue);
        }
        k.controls.push_back(std::move(c));
    }
    return true;
}

bool RegisterWindowClass() {
    static const bool registered = [] {
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = WindowProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512) /* IDC_ARROW */);
        wc.lpszClassName = kWindowClass;
        return RegisterClassExW(&wc) != 0;
    }();
    return registered;
}

void CreateEditBox(Kit& k) {
    if (k.editIndex < 0) return;
    const Control& c = k.controls[static_cast<std::size_t>(k.editIndex)];
    // The box's colour is the background picture's under its middle, so it sits in the skin.
    if (k.background) {
        Gdiplus::Color under;
        const int cx = c.rect.left + c.rect.width / 2;
        const int cy = c.rect.top + c.rect.height / 2;
        if (cx < static_cast<int>(k.background->GetWidth()) && cy < static_cast<int>(k.background->GetHeight()) &&
            k.background->GetPixel(cx, cy, &under) == Gdiplus::Ok) {
            k.editBack = RGB(under.GetR(), under.GetG(), under.GetB());
        }
    }
    k.editBrush = GdiObject<HBRUSH>(CreateSolidBrush(k.editBack));
    const int lineHeight = 16;
    DWORD style = WS_CHILD | WS_TABSTOP | ES_AUTOHSCROLL | ES_LEFT;
    if (c.visible) style |= WS_VISIBLE;
    if (!c.enabled) style |= WS_DISABLED;
    k.edit = CreateWindowExW(0, L"EDIT", c.text.c_str(), style, c.rect.left + kEditInset,
                             c.rect.top + (c.rect.height - lineHeight) / 2, c.rect.width - 2 * kEditInset, lineHeight,
                             k.hwnd, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (k.edit && k.editFont.get()) SendMessageW(k.edit, WM_SETFONT, reinterpret_cast<WPARAM>(k.editFont.get()), FALSE);
    if (k.edit) SendMessageW(k.edit, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, 0);
}

void PlaceEditBox(Kit& k) {
    if (!k.edit || k.editIndex < 0) return;
    const Control& c = k.controls[static_cast<std::size_t>(k.editIndex)];
    RECT now;
    GetWindowRect(k.edit, &now);
    const int height = now.bottom - now.top;
    SetWindowPos(k.edit, nullptr, c.rect.left + kEditInset, c.rect.top + (c.rect.height - height) / 2, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void DestroyQuietly(Kit* k) {
    if (k && k->hwnd) {
        k->quietDestroy = true;
        DestroyWindow(k->hwnd);
    }
}

}  // namespace

void LoadStartWindow(const Handlers& handlers) {
    std::optional<std::string> text = g_layoutOverride ? g_layoutOverride : LoadResourceText(L"KIT_LAYOUT");
    if (!text) rt::RaiseFatalError(0, kLayoutUnreadable);
    const std::optional<Layout> layout = ParseLayout(*text);
    if (!layout) rt::RaiseFatalError(0, kLayoutUnreadable);
    if (!StartGdiplus() || !RegisterWindowClass()) rt::RaiseFatalError(0, kWindowFailed);

    auto kit = std::make_unique<Kit>();
    kit->handlers = handlers;
    if (!BuildKit(*kit, *layout)) rt::RaiseFatalError(0, kLayoutUnreadable);

    // The previous window (tests load more than one) goes first; its state is freed now that
    // nothing can run inside it any more.
    DestroyQuietly(g_kit);
    delete g_kit;
    g_kit = kit.release();
    Kit* k = g_kit;

    const int width = k->windowRect.width;
    const int height = k->windowRect.height;
    const int left = CentredOrigin(GetSystemMetrics(SM_CXSCREEN), width);
    const int top = CentredOrigin(GetSystemMetrics(SM_CYSCREEN), height);
    const HWND hwnd = CreateWindowExW(WS_EX_APPWINDOW, kWindowClass, k->title.c_str(),
                                      WS_POPUP | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN, left, top, width,
                                      height, nullptr, nullptr, GetModuleHandleW(nullptr), k);
    if (!hwnd) rt::RaiseFatalError(0, kWindowFailed);
    CreateEditBox(*k);
    if (k->extra) {
        HICON icon = nullptr;
        if (k->extra->GetHICON(&icon) == Gdiplus::Ok && icon) {
            k->icon = OwnedIcon(icon);
        }
        if (k->icon.get()) {
            SendMessageW(hwnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(k->icon.get()));
            SendMessageW(hwnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(k->icon.get()));
        }
    }

    // The created event runs while the window is still hidden.
    if (!rt::IsEnding() && handlers.windowCreated) handlers.windowCreated();
    if (g_kit != k || !k->hwnd) return;
    ShowWindow(k->hwnd, SW_SHOW);
    UpdateWindow(k->hwnd);
    SetForegroundWindow(k->hwnd);
    if (k->edit && IsWindowVisible(k->edit) && IsWindowEnabled(k->edit)) SetFocus(k->edit);
}

bool WindowExists() { return Live() != nullptr; }

int ReadUnitProperty(const Text& unit, Role role) {
    Kit* k = Live();
    if (!k) return 0;
    if (unit == kWindow) return role == Role::Visible ? IsWindowVisible(k->hwnd) != FALSE : 0;
    const Control* c = FindControl(k, unit);
    if (!c) return 0;
    switch (role) {
    case Role::Tick: return c->tick;
    case Role::Visible: return c->visible;
    case Role::Disabled: return !c->enabled;
    case Role::Left: return c->rect.left;
    case Role::Progress: return c->position;
    case Role::Text: return 0;
    }
    return 0;
}

Text ReadUnitText(const Text& unit) {
    Kit* k = Live();
    const Control* c = FindControl(k, unit);
    if (!c) return Text();
    if (c->kind == UnitKind::EditBox && k->edit &&
        &k->controls[static_cast<std::size_t>(k->editIndex)] == c) {
        const int length = GetWindowTextLengthW(k->edit);
        std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
        const int got = GetWindowTextW(k->edit, text.data(), length + 1);
        text.resize(static_cast<std::size_t>(got > 0 ? got : 0));
        return rt::Narrow(text);
    }
    return rt::Narrow(c->text);
}

void WriteUnitProperty(const Text& unit, Role role, int value) {
    Kit* k = Live();
    if (!k) return;
    if (unit == kWindow) {
        if (role == Role::Visible) ShowWindow(k->hwnd, value ? SW_SHOW : SW_HIDE);
        return;
    }
    Control* c = FindControl(k, unit);
    if (!c) return;
    const int index = static_cast<int>(c - k->controls.data());
    const bool isEdit = index == k->editIndex && k->edit;
    const Rect before = c->rect;
    switch (role) {
    case Role::Tick:
        c->tick = value != 0;
        break;
    case Role::Visible:
        c->visible = value != 0;
        if (isEdit) ShowWindow(k->edit, c->visible ? SW_SHOWNA : SW_HIDE);
        break;
    case Role::Disabled:
        c->enabled = value == 0;
        if (isEdit) EnableWindow(k->edit, c->enabled);
        break;
    case Role::Left:
        c->rect.left = value;
        if (isEdit) PlaceEditBox(*k);
        break;
    case Role::Progress:
        c->position = value;
        break;
    case Role::Text:
        return;
    }
    // A control that is hidden or disabled keeps no hover or press.
    if (!c->visible || !c->enabled) {
        if (k->hover == index) k->hover = -1;
        if (k->pressed == index) k->pressed = -1;
    }
    Redraw(*k, before);
    Redraw(*k, c->rect);
}

void WriteUnitText(const Text& unit, const Text& text) {
    Kit* k = Live();
    Control* c = FindControl(k, unit);
    if (!c) return;
    c->text = rt::Wide(text);
    if (c->kind == UnitKind::EditBox && k->edit && &k->controls[static_cast<std::size_t>(k->editIndex)] == c) {
        SetWindowTextW(k->edit, c->text.c_str());
    }
    Redraw(*k, c->rect);
}

void* WindowHandleForTests() {
    Kit* k = Live();
    return k ? k->hwnd : nullptr;
}

std::optional<Rect> UnitRectForTests(const Text& unit) {
    const Control* c = FindControl(Live(), unit);
    if (!c) return std::nullopt;
    return c->rect;
}

Rect MinimizeButtonRectForTests() { return g_kit ? g_kit->minimizeRect : Rect{}; }
Rect CloseButtonRectForTests() { return g_kit ? g_kit->closeRect : Rect{}; }

void SetLayoutTextForTests(std::optional<std::string> utf8) { g_layoutOverride = std::move(utf8); }

Text TextFontFamilyForTests() { return rt::Narrow(Fonts().GdiFamily(std::wstring())); }

void DestroyWindowForTests() { DestroyQuietly(Live()); }

}  // namespace kit
