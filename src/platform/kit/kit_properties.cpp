// Property access of window_api.h: the units' states read and written by name and role,
// redrawn at once, and the accessors tests use.
#include <windows.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/kit/kit_state.h"
#include "platform/wide.h"

namespace kit {

using detail::Control;
using detail::FindControl;
using detail::InkOf;
using detail::NoteChanged;
using detail::g_kit;
using detail::Kit;
using detail::Live;
using detail::PlaceEditBox;
using detail::Redraw;

// Returns 0 when there is no live kit, the unit is unknown, or the role is Text. The window unit
// answers only Visible, and flags come back as 0 or 1.
int ReadUnitProperty(const Text& unit, Role role) {
    Kit* k = Live();
    if (!k) return 0;
    if (unit == kWindow) return role == Role::Visible ? IsWindowVisible(k->hwnd) != FALSE : 0;
    const Control* c = FindControl(k, unit);
    if (!c) return 0;
    switch (role) {
    case Role::Tick: return c->tick;
    case Role::Visible: return c->visible;
    // Stored as enabled, so this role reads the inverse.
    case Role::Disabled: return !c->enabled;
    case Role::Left: return c->rect.left;
    case Role::Progress: return c->position;
    // Texts have no integer value; ReadUnitText returns them.
    case Role::Text: return 0;
    }
    return 0;
}

Text ReadUnitText(const Text& unit) {
    Kit* k = Live();
    const Control* c = FindControl(k, unit);
    if (!c) return Text();
    // Compares addresses to check this control is the one backed by the native edit control, whose
    // current text is read instead of the stored copy.
    if (c->kind == UnitKind::EditBox && k->edit &&
        &k->controls[static_cast<std::size_t>(k->editIndex)] == c) {
        const int length = GetWindowTextLengthW(k->edit);
        // The buffer has room for the terminator; resizing to the count actually copied leaves it
        // empty when the read fails and returns 0.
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
    // The area is taken before the change so that the redraw covers both old and new places. For
    // example, moving Left from 10 to 50 repaints both spots.
    const Rect before = InkOf(*k, index);
    switch (role) {
    case Role::Tick:
        c->tick = value != 0;
        break;
    case Role::Visible:
        c->visible = value != 0;
        // SW_SHOWNA shows the native control without activating it.
        if (isEdit) ShowWindow(k->edit, c->visible ? SW_SHOWNA : SW_HIDE);
        break;
    case Role::Disabled:
        // Any nonzero value disables the control.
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
        // Text is written through WriteUnitText, so nothing changes here and nothing is redrawn.
        return;
    }
    // A control that is hidden or disabled keeps no hover or press.
    if (!c->visible || !c->enabled) {
        if (k->hover == index) k->hover = -1;
        if (k->pressed == index) k->pressed = -1;
    }
    // Only a move counts as a shape change and drops the cached area; a label still marks the
    // layer stale.
    NoteChanged(*k, *c, role == Role::Left);
    Redraw(*k, {before, InkOf(*k, index)});
}

void WriteUnitText(const Text& unit, const Text& text) {
    Kit* k = Live();
    Control* c = FindControl(k, unit);
    if (!c) return;
    const int index = static_cast<int>(c - k->controls.data());
    const Rect before = InkOf(*k, index);
    c->text = rt::Wide(text);
    if (c->kind == UnitKind::EditBox && k->edit && &k->controls[static_cast<std::size_t>(k->editIndex)] == c) {
        SetWindowTextW(k->edit, c->text.c_str());
    }
    // New text can change the measured area, so it always counts as a shape change.
    NoteChanged(*k, *c, true);
    Redraw(*k, {before, InkOf(*k, index)});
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

std::vector<std::uint32_t> PaintFromScratchForTests() {
    Kit* k = Live();
    if (!k) return {};
    RECT client;
    GetClientRect(k->hwnd, &client);
    const auto canvas = detail::PaintFromScratch(*k, client.right, client.bottom);
    if (!canvas) return {};
    std::vector<std::uint32_t> pixels;
    pixels.reserve(static_cast<std::size_t>(canvas->width()) * static_cast<std::size_t>(canvas->height()));
    for (int y = 0; y < canvas->height(); ++y) {
        // The mask keeps the low 24 bits, dropping alpha so that only colours are compared, row by
        // row from the top.
        for (int x = 0; x < canvas->width(); ++x) pixels.push_back(canvas->Pixel(x, y) & 0xFFFFFFu);
    }
    return pixels;
}

// These read g_kit directly and give an empty Rect when there is none.
Rect MinimizeButtonRectForTests() { return g_kit ? g_kit->minimizeRect : Rect{}; }
Rect CloseButtonRectForTests() { return g_kit ? g_kit->closeRect : Rect{}; }

}  // namespace kit
