/*
 * Parses the line-based layout text into a Layout and supplies small helpers used when drawing it.
 * ParseLayout reads a `window` section and `unit <name>` sections of `key = value` lines, sending
 * each setting through ApplyWindowKey or ApplyUnitKey to the typed Parse* helpers. The first error
 * stops parsing, and Parser writes it with its line number. ResolveSkinSlot picks a present
 * picture for a state, and the progress functions turn a position into a fill width.
 */
#include "platform/kit/layout.h"

#include <cstddef>
#include <set>

namespace kit {

namespace {

struct Parser {
    // Optional; when null, Fail only returns. Fail returns nullopt so callers can return its
    // result directly as an empty optional<Layout>.
    std::string* error;
    int line = 0;

    std::nullopt_t Fail(const std::string& what) {
        if (error) *error = "line " + std::to_string(line) + ": " + what;
        return std::nullopt;
    }
};

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// Carriage returns count as blanks, so CRLF line ends trim away.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

// A decimal integer, optionally negative, within -1000000..1000000.
bool ParseInt(std::string_view s, int* out) {
    s = Trim(s);
    bool negative = false;
    if (!s.empty() && s.front() == '-') {
        negative = true;
        s.remove_prefix(1);
    }
    // Seven digits bound the value before the loop, so it cannot overflow. A lone "-" or a "+"
    // sign fails. For example "-1000001" passes the length check but fails the range check.
    if (s.empty() || s.size() > 7) return false;
    int value = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    if (value > 1000000) return false;
    *out = negative ? -value : value;
    return true;
}

// Requires exactly count comma-separated values. For a count of 4, "1,2,3" fails at the third
// value for lack of a comma, and "1,2,3,4,5" fails because the fourth value still has one.
bool ParseInts(std::string_view s, std::size_t count, int* out) {
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t comma = s.find(',');
        const bool last = i + 1 == count;
        if (last != (comma == std::string_view::npos)) return false;
        if (!ParseInt(last ? s : s.substr(0, comma), &out[i])) return false;
        if (!last) s.remove_prefix(comma + 1);
    }
    return true;
}

bool ParseRect(std::string_view s, Rect* rect) {
    int v[4];
    // Width and height must not be negative; left and top may be.
    if (!ParseInts(s, 4, v) || v[2] < 0 || v[3] < 0) return false;
    *rect = Rect{v[0], v[1], v[2], v[3]};
    return true;
}

bool ParseByte(std::string_view s, int* out) { return ParseInt(s, out) && *out >= 0 && *out <= 255; }

bool ParseColour(std::string_view s, Colour* colour) {
    int v[3];
    if (!ParseInts(s, 3, v)) return false;
    for (int c : v) {
        if (c < 0 || c > 255) return false;
    }
    *colour = Colour{static_cast<std::uint8_t>(v[0]), static_cast<std::uint8_t>(v[1]), static_cast<std::uint8_t>(v[2])};
    return true;
}

bool ParseBool(std::string_view s, bool* out) {
    s = Trim(s);
    if (s == "1" || s == "yes") {
        *out = true;
    } else if (s == "0" || s == "no") {
        *out = false;
    } else {
        return false;
    }
    return true;
}

// A quoted text; nothing but blanks may follow the closing quote.
bool ParseQuoted(std::string_view s, std::string* out) {
    s = Trim(s);
    if (s.size() < 2 || s.front() != '"') return false;
    std::string text;
    std::size_t i = 1;
    for (; i < s.size(); ++i) {
        const char c = s[i];
        if (c == '"') break;
        if (c == '\\') {
            if (i + 1 >= s.size() || (s[i + 1] != '"' && s[i + 1] != '\\')) return false;
            text += s[++i];
        } else if (static_cast<unsigned char>(c) < 0x20 && c != '\t') {
            return false;
        } else {
            text += c;
        }
    }
    // An index i at the end means there was no closing quote.
    if (i >= s.size() || !Trim(s.substr(i + 1)).empty()) return false;
    *out = std::move(text);
    return true;
}

// A bare word: a resource name or keyword, letters, digits, '_' and '.' only.
bool ParseWord(std::string_view s, std::string* out) {
    s = Trim(s);
    if (s.empty()) return false;
    for (char c : s) {
        const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
                        c == '.';
        if (!ok) return false;
    }
    *out = std::string(s);
    return true;
}

bool ParseKind(std::string_view s, UnitKind* kind) {
    static const struct {
        const char* word;
        UnitKind kind;
    } kKinds[] = {
        {"window_element", UnitKind::WindowElement}, {"button", UnitKind::Button},
        {"label", UnitKind::Label},                  {"image_button", UnitKind::ImageButton},
        {"choice_box", UnitKind::ChoiceBox},         {"progress_bar", UnitKind::ProgressBar},
        {"edit_box", UnitKind::EditBox},             {"archive", UnitKind::Archive},
    };
    for (const auto& k : kKinds) {
        if (Trim(s) == k.word) {
            *kind = k.kind;
            return true;
        }
    }
    return false;
}

// "宋体", 12  or  default
bool ParseFont(std::string_view s, std::string* name, int* size) {
    s = Trim(s);
    if (s == "default") {
        name->clear();
        *size = 0;
        return true;
    }
    // The last quote closes the name, so escaped quotes inside it survive. A close of 0 means the
    // only quote is the opening one. An empty name is rejected, so the default font can only be
    // written as `default`, which gives an empty name and size 0.
    const std::size_t close = s.rfind('"');
    if (close == std::string_view::npos || close == 0) return false;
    std::string_view rest = Trim(s.substr(close + 1));
    if (rest.empty() || rest.front() != ',') return false;
    int value = 0;
    if (!ParseInt(rest.substr(1), &value) || value < 1 || value > 200) return false;
    std::string text;
    if (!ParseQuoted(s.substr(0, close + 1), &text) || text.empty()) return false;
    *name = std::move(text);
    *size = value;
    return true;
}

int SlotOf(std::string_view key) {
    // Slots 0–3 are the plain states and 4–7 the ticked ones. ResolveSkinSlot relies on these
    // groups of four.
    static const char* const kSlots[kSlotCount] = {
        "skin.normal",        "skin.hover",        "skin.pressed",        "skin.disabled",
        "skin.ticked.normal", "skin.ticked.hover", "skin.ticked.pressed", "skin.ticked.disabled",
    };
    for (int i = 0; i < kSlotCount; ++i) {
        if (key == kSlots[i]) return i;
    }
    return -1;
}

bool ApplyWindowKey(std::string_view key, std::string_view value, WindowRecord* w) {
    if (key == "title") return ParseQuoted(value, &w->title);
    if (key == "rect") return ParseRect(value, &w->rect);
    return false;
}

// Applies one setting; false when the key is unknown or the value malformed.
bool ApplyUnitKey(std::string_view key, std::string_view value, UnitLayout* u) {
    if (key == "kind") return ParseKind(value, &u->kind);
    if (key == "rect") return ParseRect(value, &u->rect);
    if (key == "text") return ParseQuoted(value, &u->text);
    if (key == "tick") return ParseBool(value, &u->tick);
    if (key == "visible") return ParseBool(value, &u->visible);
    if (key == "enabled") return ParseBool(value, &u->enabled);
    if (key == "alpha") return ParseByte(value, &u->alpha);
    if (key == "colour") return ParseColour(value, &u->textColour);
    if (key == "font") return ParseFont(value, &u->fontName, &u->fontSize);
    if (key == "wrap") return ParseBool(value, &u->wrap);
    if (key == "position") return ParseInt(value, &u->position);
    // Maximum must not be negative. Position is only held to ParseInt's range; ClampProgress
    // bounds it later.
    if (key == "maximum") return ParseInt(value, &u->maximum) && u->maximum >= 0;
    if (key == "align") {
        const std::string_view v = Trim(value);
        if (v == "top_left") {
            u->align = Align::TopLeft;
        } else if (v == "centre") {
            u->align = Align::Centre;
        } else {
            return false;
        }
        return true;
    }
    const int slot = SlotOf(key);
    if (slot >= 0) return ParseWord(value, &u->skins[static_cast<std::size_t>(slot)]);
    if (key == "skin.background") return ParseWord(value, &u->background);
    if (key == "skin.extra") return ParseWord(value, &u->extra);
    if (key == "skin.minimize.normal") return ParseWord(value, &u->minimizeSkins[0]);
    if (key == "skin.minimize.hover") return ParseWord(value, &u->minimizeSkins[1]);
    if (key == "skin.close.normal") return ParseWord(value, &u->closeSkins[0]);
    if (key == "skin.close.hover") return ParseWord(value, &u->closeSkins[1]);
    if (key == "minimize.rect") return ParseRect(value, &u->minimizeRect);
    if (key == "close.rect") return ParseRect(value, &u->closeRect);
    return false;
}

}  // namespace

const UnitLayout* Layout::Find(std::string_view name) const {
    for (const UnitLayout& unit : units) {
        if (unit.name == name) return &unit;
    }
    return nullptr;
}

std::optional<Layout> ParseLayout(std::string_view data, std::string* error) {
    Parser p{error};
    Layout layout;
    enum class Section { None, Window, Unit } section = Section::None;
    bool haveWindow = false;
    // Cleared at every header, so a key may recur across sections but not within one.
    std::set<std::string> keys;  // keys seen in the current section
    std::set<std::string> names;

    // A unit must set both kind and rect. This is checked when the next header arrives or the text
    // ends, and the error names the unit.
    auto closeUnit = [&]() -> bool {
        if (section != Section::Unit) return true;
        const char* missing = !keys.count("kind") ? "kind" : !keys.count("rect") ? "rect" : nullptr;
        if (missing) p.Fail("unit " + layout.units.back().name + " without " + missing);
        return missing == nullptr;
    };

    // A NUL byte anywhere rejects the whole text before any line is read.
    if (data.find('\0') != std::string_view::npos) return p.Fail("NUL byte");
    while (!data.empty()) {
        ++p.line;
        const std::size_t end = data.find('\n');
        std::string_view line = Trim(data.substr(0, end));
        // Drops the line together with its '\n'. A last line without a newline is taken whole.
        data.remove_prefix(end == std::string_view::npos ? data.size() : end + 1);
        // Only whole lines can be comments; a '#' after a value is part of it.
        if (line.empty() || line.front() == '#') continue;

        // Splits at the first '=', so values such as quoted texts may contain '='.
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos) {
            // A section header.
            if (!closeUnit()) return std::nullopt;
            keys.clear();
            if (line == "window") {
                if (haveWindow) return p.Fail("second window record");
                haveWindow = true;
                section = Section::Window;
                continue;
            }
            // A header other than `window` must be `unit` followed by a non-empty name. Names must
            // be unique, and the name is checked only by comparison.
            if (line.substr(0, 5) != "unit " || Trim(line.substr(5)).empty()) {
                return p.Fail("expected 'window', 'unit <name>' or '<key> = <value>'");
            }
            std::string name(Trim(line.substr(5)));
            if (!names.insert(name).second) return p.Fail("duplicate unit " + name);
            layout.units.emplace_back();
            layout.units.back().name = std::move(name);
            section = Section::Unit;
            continue;
        }

        const std::string key(Trim(line.substr(0, equals)));
        const std::string_view value = line.substr(equals + 1);
        if (section == Section::None) return p.Fail("setting outside a section");
        if (!keys.insert(key).second) return p.Fail("repeated key " + key);
        const bool ok = section == Section::Window ? ApplyWindowKey(key, value, &layout.window)
                                                   : ApplyUnitKey(key, value, &layout.units.back());
        if (!ok) return p.Fail("bad setting " + key);
    }
    if (!closeUnit()) return std::nullopt;
    // The `window` record is required and must have a positive size; a window without `rect` keeps
    // a zero size and fails here.
    if (!haveWindow) return p.Fail("no window record");
    if (layout.window.rect.width <= 0 || layout.window.rect.height <= 0) {
        return p.Fail("window without size");
    }
    return layout;
}

// Example: slot 6 (ticked pressed) with only slots 0 and 5 present tries 6, then 5, and returns 5.
// Asking for slot 0 when only slot 1 is present finds nothing along the way, so it falls to any
// picture of group 0 and returns 1. With none present it returns -1.
int ResolveSkinSlot(const std::array<bool, kSlotCount>& present, int slot) {
    if (slot < 0 || slot >= kSlotCount) return -1;
    // Within a group of four: the state itself, then its fall-backs.
    static const int kOrder[4][3] = {
        {kSlotNormal, -1, -1},
        {kSlotHover, kSlotNormal, -1},
        {kSlotPressed, kSlotHover, kSlotNormal},
        {kSlotDisabled, kSlotNormal, -1},
    };
    const int state = slot % 4;
    const int firstGroup = slot / 4;
    // Ticked states fall back to the same state in the plain group before any wider search.
    for (int group = firstGroup; group >= 0; --group) {
        for (int candidate : kOrder[state]) {
            if (candidate < 0) break;
            const int index = group * 4 + candidate;
            if (present[static_cast<std::size_t>(index)]) return index;
        }
    }
    // Nothing along the way (for example only a hover picture): any picture of the group,
    // then any at all.
    for (int group = firstGroup; group >= 0; --group) {
        for (int i = 0; i < 4; ++i) {
            if (present[static_cast<std::size_t>(group * 4 + i)]) return group * 4 + i;
        }
    }
    for (int i = 0; i < kSlotCount; ++i) {
        if (present[static_cast<std::size_t>(i)]) return i;
    }
    return -1;
}

int ClampProgress(int position, int maximum) {
    // A negative maximum counts as 0. For example (150, 100) gives 100 and (-5, 100) gives 0.
    if (maximum < 0) maximum = 0;
    if (position < 0) return 0;
    return position > maximum ? maximum : position;
}

int ProgressFillWidth(int width, int position, int maximum) {
    if (width <= 0 || maximum <= 0) return 0;
    const long long shown = ClampProgress(position, maximum);
    // The product is taken in long long so that it cannot overflow, and the division truncates.
    // For example width 200, position 30, maximum 120 gives 6000 / 120 = 50.
    return static_cast<int>(static_cast<long long>(width) * shown / maximum);
}

// May be negative when the window is larger than the screen. For example a screen of 1920 and a
// size of 600 gives 660.
int CentredOrigin(int screen, int size) { return (screen - size) / 2; }

}  // namespace kit
