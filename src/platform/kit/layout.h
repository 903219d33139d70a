// The window layout as data: the window record and its units with their initial states and
// skins, and the parser of the layout text embedded in the program. Portable: no OS needed.
//
// Layout text (UTF-8, one statement a line; blank lines and lines starting with '#' are
// ignored; leading blanks are ignored):
//
//   window                         starts the window record
//   unit <name>                    starts a unit; names are unique
//   <key> = <value>                a setting of the record or unit begun last
//
// Values are integers, lists of integers joined by ',', bare words, or texts in double quotes
// (inside them \" is a quote and \\ a backslash). Unknown keys, repeated keys, a unit without
// kind or rect, values out of range and trailing garbage make the whole layout unreadable.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kit {

enum class UnitKind { WindowElement, Button, Label, ImageButton, ChoiceBox, ProgressBar, EditBox, Archive };

struct Rect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    bool Contains(int x, int y) const { return x >= left && y >= top && x < left + width && y < top + height; }
    bool operator==(const Rect& o) const {
        return left == o.left && top == o.top && width == o.width && height == o.height;
    }
};

struct Colour {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    bool operator==(const Colour& o) const { return red == o.red && green == o.green && blue == o.blue; }
};

// Picture slots of a control's skin: the four states, then (check boxes) the four ticked.
enum SkinSlot : int {
    kSlotNormal, kSlotHover, kSlotPressed, kSlotDisabled,
    kSlotTickedNormal, kSlotTickedHover, kSlotTickedPressed, kSlotTickedDisabled,
    kSlotCount
};

enum class Align { TopLeft, Centre };

struct UnitLayout {
    std::string name;
    UnitKind kind = UnitKind::Label;
    Rect rect;
    std::string text;
    bool tick = false;
    bool visible = true;
    bool enabled = true;
    int alpha = 255;
    Colour textColour;
    std::string fontName;  // empty: the kit's default font
    int fontSize = 0;      // pixels; 0: the kit's default size
    Align align = Align::TopLeft;
    bool wrap = false;
    int position = 0;   // progress bar
    int maximum = 100;  // progress bar
    std::array<std::string, kSlotCount> skins;  // resource names; empty: no picture of its own
    // The window element only.
    std::string background;
    std::string extra;
    std::array<std::string, 2> minimizeSkins;  // normal, hover
    std::array<std::string, 2> closeSkins;     // normal, hover
    Rect minimizeRect;
    Rect closeRect;
};

struct WindowRecord {
    std::string title;
    Rect rect;
};

struct Layout {
    WindowRecord window;
    std::vector<UnitLayout> units;  // in the layout's order

    const UnitLayout* Find(std::string_view name) const;
};

// Parses layout text. On failure returns nothing and, when `error` is given, describes the
// first fault with its line number.
std::optional<Layout> ParseLayout(std::string_view data, std::string* error = nullptr);

// The picture slot to show for a state, falling back to another slot when the wanted one has
// no picture: pressed -> hover -> normal, hover -> normal, disabled -> normal; a ticked slot
// falls back within the ticked four first, then to the unticked slot of the same state.
// -1 when no slot has a picture.
int ResolveSkinSlot(const std::array<bool, kSlotCount>& present, int slot);

// The progress position as shown: clamped to 0..maximum (maximum below 0 counts as 0).
int ClampProgress(int position, int maximum);
// The filled width of a bar `width` pixels wide at `position` of `maximum`.
int ProgressFillWidth(int width, int position, int maximum);

// The top-left corner that centres a window of `size` on a screen of `screen` (integer halves).
int CentredOrigin(int screen, int size);

}  // namespace kit
