#include "installer/shortcut_paths.h"

#include "installer/constants.h"

namespace installer {

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// Byte position of the file name: behind the last "\", "/" or ":" that is followed by a byte
// that is neither the end nor another separator (so "C:\a\b\" names "b\").
std::size_t FileNameStart(const rt::Text& path) {
    std::size_t start = 0;
    for (std::size_t at = 0; at < path.size();) {
        const char c = path[at];
        if (rt::IsLeadByte(static_cast<unsigned char>(c))) {
            at += 2;
            continue;
        }
        if ((IsSeparator(c) || c == ':') && at + 1 < path.size() && !IsSeparator(path[at + 1])) start = at + 1;
        ++at;
    }
    return start;
}

// Byte position of the "." that begins the extension, or the end: a "\" or a blank after the
// last "." cancels it.
std::size_t ExtensionStart(const rt::Text& path) {
    std::size_t dot = rt::Text::npos;
    for (std::size_t at = 0; at < path.size();) {
        const char c = path[at];
        if (rt::IsLeadByte(static_cast<unsigned char>(c))) {
            at += 2;
            continue;
        }
        if (c == '\\' || c == ' ') dot = rt::Text::npos;
        else if (c == '.') dot = at;
        ++at;
    }
    return dot == rt::Text::npos ? path.size() : dot;
}

}  // namespace

rt::Text fileNameOf(const rt::Text& path, std::optional<bool> withExtension) {
    const rt::Text name = path.substr(FileNameStart(path));
    if (withExtension.value_or(false)) return name;
    return rt::TextLeft(name, rt::TextLength(name) - rt::TextLength(fileExtensionOf(name)));
}

rt::Text fileExtensionOf(const rt::Text& path) {
    const std::size_t start = ExtensionStart(path);
    return start < path.size() ? path.substr(start) : rt::Text();
}

rt::Text desktopLinkPath(const rt::Text& desktopFolder, const rt::Text& name) {
    const rt::Text base = rt::FindText(name, "\\") != -1 ? fileNameOf(name) : name;
    if (rt::FindText(base, ".lnk", 1, true) == -1) return desktopFolder + base + ".lnk";
    return desktopFolder + base;
}

std::optional<rt::Text> shortcutWorkingFolder(const rt::Text& target) {
    const rt::TextList pieces = rt::SplitText(target, "\\");
    if (pieces.count() < 2) return std::nullopt;
    rt::Text folder;
    for (int i = 1; i < pieces.count(); ++i) folder += pieces[i] + "\\";
    return folder;
}

rt::Text shortcutIconLocation(const rt::Text& target, const std::optional<rt::Text>& icon) {
    if (icon) return *icon;
    if (fileExtensionOf(target).empty()) return kNoExtensionIcon;
    return target + ",0";
}

}  // namespace installer
