#include <vector>

#include "installer/constants.h"
#include "installer/folder_guard.h"

namespace installer {

namespace {

struct ParsedFolder {
    rt::Text root;
    std::vector<rt::Text> components;
};

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

bool IsForbiddenInName(unsigned char c) {
    return c < 0x20 || c == '<' || c == '>' || c == ':' || c == '"' || c == '|' || c == '?' || c == '*';
}

// Splits at "\" and "/", stepping over two-byte characters.
std::vector<rt::Text> SplitPath(const rt::Text& text) {
    std::vector<rt::Text> parts(1);
    for (std::size_t at = 0; at < text.size(); ++at) {
        const unsigned char c = static_cast<unsigned char>(text[at]);
        if (rt::IsLeadByte(c) && at + 1 < text.size()) {
            parts.back() += text.substr(at, 2);
            ++at;
        } else if (IsSeparator(text[at])) {
            parts.emplace_back();
        } else {
            parts.back() += text[at];
        }
    }
    return parts;
}

bool HasForbiddenByte(const rt::Text& name) {
    for (std::size_t at = 0; at < name.size(); ++at) {
        const unsigned char c = static_cast<unsigned char>(name[at]);
        if (rt::IsLeadByte(c)) {
            ++at;  // a trail byte is part of a character, never one of these
            continue;
        }
        if (IsForbiddenInName(c)) return true;
    }
    return false;
}

// A component as the system reads it: trailing dots and blanks dropped. Empty when nothing is left.
rt::Text TrimComponent(const rt::Text& name) {
    std::size_t end = name.size();
    while (end > 0 && (name[end - 1] == '.' || name[end - 1] == ' ')) {
        // A trailing byte may be the second byte of a two-byte character; "." and " " never are.
        --end;
    }
    return name.substr(0, end);
}

bool IsValidRootPiece(const rt::Text& piece) {
    return !piece.empty() && piece != "." && piece != "?" && !HasForbiddenByte(piece);
}

std::optional<ParsedFolder> Parse(const rt::Text& folder) {
    const std::size_t first = folder.find_first_not_of(' ');
    if (first == rt::Text::npos) return std::nullopt;
    const std::vector<rt::Text> parts = SplitPath(folder.substr(first));
    ParsedFolder parsed;
    std::size_t next = 0;
    if (parts.size() >= 4 && parts[0].empty() && parts[1].empty()) {
        // "\\server\share\..."; device paths ("\\?\", "\\.\") are refused.
        if (!IsValidRootPiece(parts[2]) || !IsValidRootPiece(parts[3])) return std::nullopt;
        parsed.root = rt::ToLowerCase("\\\\" + parts[2] + "\\" + parts[3]);
        next = 4;
    } else {
        const rt::Text& drive = parts[0];
        const bool letter = drive.size() == 2 && drive[1] == ':' &&
                            ((drive[0] >= 'A' && drive[0] <= 'Z') || (drive[0] >= 'a' && drive[0] <= 'z'));
        if (!letter) return std::nullopt;                          // relative, or rooted on the current drive
        if (parts.size() == 1) return std::nullopt;                // "C:" alone is that drive's current folder
        parsed.root = rt::ToLowerCase(drive);
        next = 1;
    }
    for (std::size_t i = next; i < parts.size(); ++i) {
        const rt::Text& part = parts[i];
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            if (!parsed.components.empty()) parsed.components.pop_back();
            continue;
        }
        if (HasForbiddenByte(part)) return std::nullopt;
        const rt::Text trimmed = TrimComponent(part);
        if (trimmed.empty()) return std::nullopt;  // "...", " ." and the like: refuse what is unclear
        parsed.components.push_back(rt::ToLowerCase(trimmed));
    }
    return parsed;
}

rt::Text Join(const ParsedFolder& parsed) {
    rt::Text joined = parsed.root;
    for (const rt::Text& component : parsed.components) joined += "\\" + component;
    return joined;
}

}  // namespace

std::optional<rt::Text> canonicalFolder(const rt::Text& folder) {
    const std::optional<ParsedFolder> parsed = Parse(folder);
    if (!parsed) return std::nullopt;
    return Join(*parsed);
}

FolderKind classifyFolder(const rt::Text& folder, const rt::TextList& protectedFolders) {
    const std::optional<ParsedFolder> parsed = Parse(folder);
    if (!parsed || parsed->components.empty()) return FolderKind::Refused;
    const rt::Text canonical = Join(*parsed);
    const rt::Text asParent = canonical + "\\";
    for (const rt::Text& guarded : protectedFolders) {
        const std::optional<rt::Text> other = canonicalFolder(guarded);
        if (!other) continue;
        // The folder itself, or one that holds it.
        if (*other == canonical || other->compare(0, asParent.size(), asParent) == 0) return FolderKind::Refused;
    }
    const rt::Text product = rt::ToLowerCase(kProductFolderName);
    const std::vector<rt::Text>& c = parsed->components;
    if (c.back() == product) return FolderKind::ProductOwn;
    if (c.size() >= 2 && c.back() == kCompanionFolderName && c[c.size() - 2] == product)
        return FolderKind::ProductOwn;
    return FolderKind::Foreign;
}

FolderKind classifyFolderOnDisk(const rt::Text& folder, const FolderOnDisk& disk,
                                const rt::TextList& protectedFolders) {
    const FolderKind typed = classifyFolder(folder, protectedFolders);
    if (typed == FolderKind::Refused || !disk.exists) return typed;
    // The name as the system spells it in full: a short name or a "." says nothing of its own.
    const FolderKind named = disk.longPath.empty() ? typed : classifyFolder(disk.longPath, protectedFolders);
    // Another name for a guarded folder (a junction, a link, a short name) is refused as well.
    const FolderKind real =
        disk.finalPath.empty() ? FolderKind::Foreign : classifyFolder(disk.finalPath, protectedFolders);
    if (named == FolderKind::Refused || real == FolderKind::Refused) return FolderKind::Refused;
    // Only where it really is can make a folder the product's own, never a link.
    if (named == FolderKind::ProductOwn && real == FolderKind::ProductOwn && !disk.linked)
        return FolderKind::ProductOwn;
    return FolderKind::Foreign;
}

bool isBatchSafeText(const rt::Text& text) {
    // Every byte is looked at, trail bytes too: the interpreter may read the file in another
    // code page, where they stand alone.
    for (const char ch : text) {
        const unsigned char c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c == 0x7F || c == '"' || c == '%' || c == '^' || c == '&' || c == '|' || c == '<' ||
            c == '>')
            return false;
    }
    return true;
}

bool isSafeMemberName(const rt::Text& name) {
    if (name.empty() || IsSeparator(name[0])) return false;
    std::vector<rt::Text> parts = SplitPath(name);
    if (parts.size() > 1 && parts.back().empty()) parts.pop_back();  // "folder/"
    for (const rt::Text& part : parts) {
        if (part.empty() || part == "." || part == ".." || HasForbiddenByte(part)) return false;
        if (TrimComponent(part).empty()) return false;
    }
    return true;
}

namespace {

// Iterative wild-card match with back-tracking to the last "*", on names already in one case.
template <class String>
bool MatchesLowered(const String& name, const String& pattern) {
    std::size_t i = 0, j = 0, star = String::npos, mark = 0;
    while (i < name.size()) {
        if (j < pattern.size() && (pattern[j] == '?' || pattern[j] == name[i])) {
            ++i;
            ++j;
        } else if (j < pattern.size() && pattern[j] == '*') {
            star = j++;
            mark = i;
        } else if (star != String::npos) {
            j = star + 1;
            i = ++mark;
        } else {
            return false;
        }
    }
    while (j < pattern.size() && pattern[j] == '*') ++j;
    return j == pattern.size();
}

std::wstring LowerAscii(std::wstring text) {
    for (wchar_t& c : text)
        if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c - L'A' + L'a');
    return text;
}

}  // namespace

bool matchesFilePattern(const rt::Text& name, const rt::Text& pattern) {
    return MatchesLowered(rt::ToLowerCase(name), rt::ToLowerCase(pattern));
}

bool matchesFilePattern(const std::wstring& name, const std::wstring& pattern) {
    return MatchesLowered(LowerAscii(name), LowerAscii(pattern));
}

rt::TextList membersMatching(const rt::TextList& members, const rt::Text& pattern) {
    rt::TextList matching;
    for (const rt::Text& member : members) {
        if (!isSafeMemberName(member) || SplitPath(member).size() != 1) continue;
        if (matchesFilePattern(member, pattern)) matching.append(member);
    }
    return matching;
}

}  // namespace installer
