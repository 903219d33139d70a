// What the installer's code sees of the skinned window: loading it with its handlers, and the
// properties of its units by name and role. All calls are made on the window's thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/kit/layout.h"
#include "platform/text.h"

namespace kit {

using rt::Text;

// The property roles that handlers read and write.
enum class Role {
    Text,      // Text: the edit box's text (labels and check boxes too)
    Tick,      // bool: a check box's tick
    Visible,   // bool: a control's (or, with kWindow, the window's) visibility
    Disabled,  // bool: whether a control is disabled
    Left,      // int: left position in window pixels; writing moves horizontally only
    Progress,  // int: progress position; shown clamped to 0..100
};

// The unit name that addresses the window itself (for Role::Visible).
inline const Text kWindow = "";

// Events that run handlers.
struct Handlers {
    void (*windowCreated)() = nullptr;    // after every unit exists, before the window shows
    void (*windowDestroyed)() = nullptr;  // the window is being destroyed
    // A unit's clicked event (buttons, picture button) or, for labels, left button released.
    void (*unitEvent)(const Text& unit) = nullptr;
};

// Loads the installer window from the embedded layout: created hidden and centred, units
// created with their initial states, windowCreated run, moved/resized raised, shown, focus.
// A layout that cannot be read ends through the fatal box "载入窗口模板数据段出错!"; a window
// that cannot be created through "载入启动窗口失败" (both exit code -1).
void LoadStartWindow(const Handlers& handlers);

// Whether the window exists (false before loading and once it has been destroyed). Handlers
// that pump messages check this before touching units again.
bool WindowExists();

// Reads a bool or integer property (bools as 0/1). 0 for an unknown unit or when the window
// is gone.
int ReadUnitProperty(const Text& unit, Role role);
// Reads the text property; the empty Text for an unknown unit or when the window is gone.
Text ReadUnitText(const Text& unit);

// Writes a property; the control redraws at once. Ignored when the window is gone.
void WriteUnitProperty(const Text& unit, Role role, int value);
void WriteUnitText(const Text& unit, const Text& text);

// ---- For tests ----

// The window's handle (an HWND) as an opaque pointer; null when there is no window.
void* WindowHandleForTests();

// A unit's current rectangle in window pixels; nothing for an unknown unit or no window.
std::optional<Rect> UnitRectForTests(const Text& unit);

// The rectangles of the skin's minimize and close buttons in window pixels.
Rect MinimizeButtonRectForTests();
Rect CloseButtonRectForTests();

// The layout text (UTF-8) the next LoadStartWindow reads instead of the embedded one; nothing
// restores the embedded layout.
void SetLayoutTextForTests(std::optional<std::string> utf8);

// The whole client area drawn afresh from the units' current states, without anything kept from
// earlier paints: rows from the top, each pixel 0xRRGGBB; empty when there is no window.
std::vector<std::uint32_t> PaintFromScratchForTests();

// The font family the kit's text is drawn with (for the edit box: the GDI family).
Text TextFontFamilyForTests();

// Destroys the window without running the will-be-destroyed handler, so a test can load a
// fresh one; the message loop's window count drops as for any destroyed window.
void DestroyWindowForTests();

}  // namespace kit
