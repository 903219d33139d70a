// The skinned installer window: loading the layout into the kit's state, creating the
// caption-less popup with its native edit box, and the window procedure that hands painting
// and mouse input to their own files.
#include <windows.h>

#include <memory>
#include <optional>
#include <string>

#include "platform/kit/kit_state.h"
#include "platform/runtime.h"
#include "platform/wide.h"

namespace kit {

namespace detail {

// Set only by LoadStartWindow. The old state is deleted there only after its window has been
// quietly destroyed, so a handler that returns into window code still finds valid memory.
Kit* g_kit = nullptr;

FontSource& Fonts() {
    // Allocated on first use and never deleted, so fonts made from it stay usable until the
    // process ends, whatever order static objects are torn down in.
    static FontSource* fonts = new FontSource();  // lives as long as the process
    return *fonts;
}

// g_kit outlives its window because WM_NCDESTROY only clears hwnd. A state with a null hwnd
// therefore counts as no window.
Kit* Live() { return g_kit && g_kit->hwnd ? g_kit : nullptr; }

// A linear search in layout order that returns the first match. It compares against the narrowed
// names that BuildKit stores.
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

// Each Rect (left, top, width, height) becomes a RECT corner pair; for example {10, 20, 30, 5}
// becomes {10, 20, 40, 25}. It is invalidated without erasing, and UpdateWindow then paints at
// once rather than waiting for the message loop.
void Redraw(Kit& k, const std::vector<Rect>& areas) {
    if (!k.hwnd) return;
    for (const Rect& r : areas) {
        RECT rc{r.left, r.top, r.left + r.width, r.top + r.height};
        InvalidateRect(k.hwnd, &rc, FALSE);
    }
    UpdateWindow(k.hwnd);
}

HBRUSH PrepareEditColour(Kit& k) {
    // Computed only once. A brush already made is returned as is, and with no edit unit nothing is
    // made and null comes back.
    if (k.editBrush.get() || k.editIndex < 0) return k.editBrush.get();
    const Control& c = k.controls[static_cast<std::size_t>(k.editIndex)];
    // The box's colour is the background picture's under its middle, so it sits in the skin.
    Gdiplus::Bitmap* background = k.background ? k.background->Pixels() : nullptr;
    if (background) {
        Gdiplus::Color under;
        // The box's centre is sampled; for example left 100, width 200, top 40, height 24 gives
        // pixel (200, 52). If that point lies past the picture's right or bottom edge, or reading
        // fails, editBack keeps its white default.
        const int cx = c.rect.left + c.rect.width / 2;
        const int cy = c.rect.top + c.rect.height / 2;
        if (cx < static_cast<int>(background->GetWidth()) && cy < static_cast<int>(background->GetHeight()) &&
            background->GetPixel(cx, cy, &under) == Gdiplus::Ok) {
            k.editBack = RGB(under.GetR(), under.GetG(), under.GetB());
        }
    }
    // The brush is made even when no colour could be read, so the box still gets a solid
    // background.
    k.editBrush = GdiObject<HBRUSH>(CreateSolidBrush(k.editBack));
    return k.editBrush.get();
}

void PlaceEditBox(Kit& k) {
    if (!k.edit || k.editIndex < 0) return;
    const Control& c = k.controls[static_cast<std::size_t>(k.editIndex)];
    RECT now;
    GetWindowRect(k.edit, &now);
    // Only the height of the native control is used, so it does not matter that GetWindowRect
    // reports screen coordinates.
    const int height = now.bottom - now.top;
    // The control keeps its size and is centred vertically in the unit. For example, unit top 40
    // and height 24 with a 16-pixel box gives y 44.
    SetWindowPos(k.edit, nullptr, c.rect.left + kEditInset, c.rect.top + (c.rect.height - height) / 2, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace detail

namespace {

using namespace detail;

constexpr wchar_t kWindowClass[] = L"DecorelleKitWindow";
constexpr char kLayoutUnreadable[] = "载入窗口模板数据段出错!";
constexpr char kWindowFailed[] = "载入启动窗口失败";

// Set by SetLayoutTextForTests. When present, it replaces the KIT_LAYOUT resource text.
std::optional<std::string> g_layoutOverride;

// Empty input returns early because the API fails on a zero length. Otherwise the first call
// measures and the second fills. MB_ERR_INVALID_CHARS makes invalid UTF-8 fail the measuring call,
// which returns false and leaves out empty.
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

LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // Messages that arrive before WM_NCCREATE find zero user data and go to DefWindowProcW.
    Kit* k = reinterpret_cast<Kit*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (message == WM_NCCREATE) {
        // The Kit is passed as the creation parameter, so hwnd is stored before CreateWindowExW
        // returns and Live() already sees the window during creation.
        k = static_cast<Kit*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(k));
        k->hwnd = hwnd;
        rt::NoteWindowCreated();
    }
    if (!k) return DefWindowProcW(hwnd, message, wParam, lParam);
    // The signed casts keep coordinates left of or above the client area negative while the mouse
    // is captured.
    const int x = static_cast<short>(LOWORD(lParam));
    const int y = static_cast<short>(HIWORD(lParam));
    switch (message) {
    case WM_ERASEBKGND:
        // Claims the background is erased, so no erase happens and drawing is left wholly to
        // WM_PAINT.
        return 1;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        Paint(*k, dc, ps.rcPaint);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_PRINTCLIENT: {
        RECT client;
        GetClientRect(hwnd, &client);
        Paint(*k, reinterpret_cast<HDC>(wParam), client);
        return 0;
    }
    case WM_MOUSEMOVE:
        OnMouseMove(*k, x, y);
        return 0;
    case WM_MOUSELEAVE:
        // Clears the flag so that it records no leave notice is pending any more.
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
        // lParam names the window gaining capture. The window taking capture itself is not a loss.
        if (reinterpret_cast<HWND>(lParam) != hwnd) OnCaptureLost(*k);
        return 0;
    case WM_SETFOCUS:
        // Focus that reaches the window is handed to the edit box only when the box can take
        // input.
        if (k->edit && IsWindowVisible(k->edit) && IsWindowEnabled(k->edit)) SetFocus(k->edit);
        return 0;
    case WM_CTLCOLOREDIT:
    // A disabled or read-only edit control asks with WM_CTLCOLORSTATIC instead, so both messages
    // are answered alike. Other children get the default colours.
    case WM_CTLCOLORSTATIC:
        if (reinterpret_cast<HWND>(lParam) == k->edit) {
            HDC dc = reinterpret_cast<HDC>(wParam);
            HBRUSH brush = PrepareEditColour(*k);
            SetTextColor(dc, k->editInk);
            SetBkColor(dc, k->editBack);
            return reinterpret_cast<LRESULT>(brush);
        }
        break;
    case WM_DESTROY:
        // The handler is skipped for quiet destroys and while the runtime is ending.
        if (!k->quietDestroy && !rt::IsEnding() && k->handlers.windowDestroyed) k->handlers.windowDestroyed();
        return 0;
    case WM_NCDESTROY:
        // Detaching the state here sends any later messages to DefWindowProcW, while the Kit
        // itself stays in g_kit until the next load.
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

SkinPicture* Picture(Kit& k, const std::string& name) {
    // An empty name means no picture. Results are cached by name, so units that share a skin share
    // one SkinPicture. Whatever Find returns for an unknown name is cached too, so it is not
    // looked up again.
    if (name.empty()) return nullptr;
    // Byte-by-byte widening is correct here because ParseWord admits only ASCII letters, digits,
    // '_' and '.'.
    std::wstring wide(name.begin(), name.end());  // resource names are ASCII
    auto it = k.pictures.find(wide);
    if (it == k.pictures.end()) it = k.pictures.emplace(wide, SkinPicture::Find(wide)).first;
    return it->second.get();
}

// Builds the kit's state from the layout; false when a text is not valid UTF-8.
bool BuildKit(Kit& k, const Layout& layout) {
    // Any text that is not valid UTF-8 stops the build part-way, and LoadStartWindow then raises a
    // fatal error.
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
        // Layout colours carry no alpha, so text is opaque. A unit's transparency is kept
        // separately in alpha.
        c.colour = Gdiplus::Color(255, unit.textColour.red, unit.textColour.green, unit.textColour.blue);
        for (int i = 0; i < kSlotCount; ++i) {
            c.skins[static_cast<std::size_t>(i)] = Picture(k, unit.skins[static_cast<std::size_t>(i)]);
        }
        if (c.kind == UnitKind::WindowElement) {
            // When several window-element units exist, the last one's pictures and rectangles win.
            k.background = Picture(k, unit.background);
            k.extra = Picture(k, unit.extra);
            for (int i = 0; i < 2; ++i) {
                k.minimizeSkins[static_cast<std::size_t>(i)] = Picture(k, unit.minimizeSkins[static_cast<std::size_t>(i)]);
                k.closeSkins[static_cast<std::size_t>(i)] = Picture(k, unit.closeSkins[static_cast<std::size_t>(i)]);
            }
            k.minimizeRect = unit.minimizeRect;
            k.closeRect = unit.closeRect;
        }
        // Only these kinds get a GDI+ font; every other control keeps a null font.
        if (c.kind == UnitKind::Label || c.kind == UnitKind::Button || c.kind == UnitKind::ChoiceBox) {
            c.font = Fonts().MakeFont(fontName, unit.fontSize);
        }
        // Only the first edit_box unit gets the native control. Later ones stay plain controls.
        if (c.kind == UnitKind::EditBox && k.editIndex < 0) {
            k.editIndex = static_cast<int>(k.controls.size());
            k.editFamily = Fonts().GdiFamily(fontName);
            // A size of 0 (the layout's default) falls back to kDefaultFontPixels. The negative
            // height asks GDI for character height rather than cell height.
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
    // Registered once per process. A failure is remembered as well, so later loads fail without
    // retrying.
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
    // The box is a fixed 16 pixels high, which PlaceEditBox keeps. For a unit at top 40 and height
    // 24 it sits at y 44, with its width shrunk by kEditInset on each side.
    const int lineHeight = 16;
    DWORD style = WS_CHILD | WS_TABSTOP | ES_AUTOHSCROLL | ES_LEFT;
    if (c.visible) style |= WS_VISIBLE;
    if (!c.enabled) style |= WS_DISABLED;
    k.edit = CreateWindowExW(0, L"EDIT", c.text.c_str(), style, c.rect.left + kEditInset,
                             c.rect.top + (c.rect.height - lineHeight) / 2, c.rect.width - 2 * kEditInset, lineHeight,
                             k.hwnd, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (k.edit && k.editFont.get()) SendMessageW(k.edit, WM_SETFONT, reinterpret_cast<WPARAM>(k.editFont.get()), FALSE);
    // Zero margins put the text exactly kEditInset from the box's edge.
    if (k.edit) SendMessageW(k.edit, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, 0);
    if (k.edit) {
        // Subclasses the control. The previous procedure is kept in editProc for EditBoxProc to
        // pass messages on to.
        k.editProc = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrW(k.edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(EditBoxProc)));
    }
}

// The window's icon (taskbar, task switcher) made from the layout's extra picture.
void SetWindowIcon(Kit& k) {
    Gdiplus::Bitmap* extra = k.extra ? k.extra->Pixels() : nullptr;
    HICON icon = nullptr;
    // GetHICON makes a new icon, which OwnedIcon takes over. The same icon is set for both the big
    // and small sizes.
    if (!k.hwnd || !extra || extra->GetHICON(&icon) != Gdiplus::Ok || !icon) return;
    k.icon = OwnedIcon(icon);
    SendMessageW(k.hwnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(k.icon.get()));
    SendMessageW(k.hwnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(k.icon.get()));
}

void DestroyQuietly(Kit* k) {
    if (k && k->hwnd) {
        // Suppresses the windowDestroyed handler in WM_DESTROY.
        k->quietDestroy = true;
        DestroyWindow(k->hwnd);
    }
}

}  // namespace

void LoadStartWindow(const Handlers& handlers) {
    // The steps run in order: text, parse, GDI+ and class, build, replace the old state, create.
    // Each failure raises one of two fatal messages.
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
    // WS_CLIPCHILDREN keeps the window's painting off the edit box.
    const HWND hwnd = CreateWindowExW(WS_EX_APPWINDOW, kWindowClass, k->title.c_str(),
                                      WS_POPUP | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN, left, top, width,
                                      height, nullptr, nullptr, GetModuleHandleW(nullptr), k);
    if (!hwnd) rt::RaiseFatalError(0, kWindowFailed);
    CreateEditBox(*k);

    // The created event runs while the window is still hidden.
    if (!rt::IsEnding() && handlers.windowCreated) handlers.windowCreated();
    // The created handler may destroy the window or load another; either way this call must stop
    // touching it.
    if (g_kit != k || !k->hwnd) return;
    ShowWindow(k->hwnd, SW_SHOW);
    UpdateWindow(k->hwnd);
    SetForegroundWindow(k->hwnd);
    if (k->edit && IsWindowVisible(k->edit) && IsWindowEnabled(k->edit)) SetFocus(k->edit);
    // Decoding the picture waits until the window shows: the icon changes nothing inside it.
    SetWindowIcon(*k);
}

bool WindowExists() { return Live() != nullptr; }

void SetLayoutTextForTests(std::optional<std::string> utf8) { g_layoutOverride = std::move(utf8); }

Text TextFontFamilyForTests() { return rt::Narrow(Fonts().GdiFamily(std::wstring())); }

void DestroyWindowForTests() { DestroyQuietly(Live()); }

}  // namespace kit
