// Property access of window_api.h: the units' states read and written by name and role,
// redrawn at once, and the accessors tests use.
#include <windows.h>

#include <optional>

#include "platform/kit/kit_state.h"
#include "platform/wide.h"

namespace kit {

using detail::Control;
using detail::FindControl;
using detail::g_kit;
using detail::Kit;
using detail::Live;
using detail::PlaceEditBox;
using detail::Redraw;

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

}  // namespace kit
