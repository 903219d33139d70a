// Mouse input of the skinned window: hover and press states, the skin's frame buttons,
// dragging by the background, and the units' events raised through the handlers.
#include <windows.h>

#include "platform/kit/kit_state.h"
#include "platform/runtime.h"

namespace kit::detail {

namespace {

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


// What the mouse changes in the window's look.
struct MouseLook {
    int hover;
    int pressed;
    Frame hoverFrame;
    Frame pressedFrame;
};

MouseLook LookOf(const Kit& k) { return MouseLook{k.hover, k.pressed, k.hoverFrame, k.pressedFrame}; }

// Repaints the controls and frame buttons whose look may have changed since `before`: a
// control's picture depends on both the hovered and the pressed control.
void RedrawMouseChanges(Kit& k, const MouseLook& before) {
    std::vector<Rect> areas;
    for (int index : {before.hover, before.pressed, k.hover, k.pressed}) {
        if (index >= 0 && index < static_cast<int>(k.controls.size())) areas.push_back(InkOf(k, index));
    }
    for (Frame frame : {before.hoverFrame, before.pressedFrame, k.hoverFrame, k.pressedFrame}) {
        if (frame == kFrameMinimize) areas.push_back(k.minimizeRect);
        if (frame == kFrameClose) areas.push_back(k.closeRect);
    }
    if (!areas.empty()) Redraw(k, areas);
}

bool RaiseUnitEvent(Kit* k, const Text& name) {
    if (!rt::IsEnding() && k->handlers.unitEvent) {
        const Text unit = name;  // the handler may change the unit's state
        k->handlers.unitEvent(unit);
    }
    return g_kit == k && k->hwnd;  // whether the window is still there afterwards
}

}  // namespace

void SetHover(Kit& k, int hover, Frame frame) {
    if (k.hover == hover && k.hoverFrame == frame) return;
    const MouseLook before = LookOf(k);
    k.hover = hover;
    k.hoverFrame = frame;
    RedrawMouseChanges(k, before);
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
    const MouseLook before = LookOf(k);
    const Frame frame = HitFrame(k, x, y);
    if (frame != kFrameNone) {
        k.pressedFrame = frame;
        SetCapture(k.hwnd);
        RedrawMouseChanges(k, before);
        return;
    }
    const int hit = HitControl(k, x, y);
    if (hit >= 0) {
        // A disabled control takes no mouse events at all.
        if (!k.controls[static_cast<std::size_t>(hit)].enabled) return;
        k.pressed = hit;
        k.hover = hit;
        SetCapture(k.hwnd);
        RedrawMouseChanges(k, before);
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
    const MouseLook before = LookOf(*k);
    const int pressed = k->pressed;
    const Frame pressedFrame = k->pressedFrame;
    k->pressed = -1;
    k->pressedFrame = kFrameNone;
    k->dragging = false;
    if (GetCapture() == k->hwnd) ReleaseCapture();

    const Frame frame = HitFrame(*k, x, y);
    if (frame != kFrameNone) {
        if (frame == pressedFrame) {
            if (frame == kFrameClose) {
                PostMessageW(k->hwnd, WM_CLOSE, 0, 0);
            } else {
                ShowWindow(k->hwnd, SW_MINIMIZE);
            }
        }
        RedrawMouseChanges(*k, before);
        return;
    }
    // Released off the frame buttons: a label under the mouse gets its release wherever the
    // press began (a frame button, a control, the background or the edit box).
    const int hit = HitControl(*k, x, y);
    if (hit < 0) {
        RedrawMouseChanges(*k, before);
        return;
    }
    Control& c = k->controls[static_cast<std::size_t>(hit)];
    if (!c.enabled) {
        RedrawMouseChanges(*k, before);
        return;
    }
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
    RedrawMouseChanges(*k, before);
}

void OnCaptureLost(Kit& k) {
    if (k.pressed < 0 && k.pressedFrame == kFrameNone && !k.dragging) return;
    const MouseLook before = LookOf(k);
    k.pressed = -1;
    k.pressedFrame = kFrameNone;
    k.dragging = false;
    RedrawMouseChanges(k, before);
}

LRESULT CALLBACK EditBoxProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam) {
    HWND parent = GetParent(edit);
    Kit* k = parent ? reinterpret_cast<Kit*>(GetWindowLongPtrW(parent, GWLP_USERDATA)) : nullptr;
    if (!k || !k->editProc) return DefWindowProcW(edit, message, wParam, lParam);
    const LRESULT result = CallWindowProcW(k->editProc, edit, message, wParam, lParam);
    if (message != WM_LBUTTONUP) return result;
    // The control held the mouse since the press in it; a release outside it belongs to the
    // window underneath, where a label takes it.
    POINT p{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    RECT own;
    GetClientRect(edit, &own);
    if (PtInRect(&own, p)) return result;
    MapWindowPoints(edit, parent, &p, 1);
    if (k->hwnd == parent) OnButtonUp(k, p.x, p.y);
    return result;
}

}  // namespace kit::detail
