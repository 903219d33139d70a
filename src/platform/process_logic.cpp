#include "platform/process_logic.h"

namespace rt {

bool IsBatchFilePath(const Text& path) {
    const std::size_t dot = path.find_last_of('.');
    if (dot == Text::npos || path.find_first_of("\\/", dot) != Text::npos) return false;
    const Text extension = ToLowerCase(path.substr(dot));
    return extension == ".bat" || extension == ".cmd";
}

Text QuotedForCommandLine(const Text& path) { return "\"" + path + "\""; }

Text BatchInterpreterArguments(const Text& path) {
    // /s: the interpreter drops exactly the outer pair of quotes, keeping the quoted path whole.
    return "/s /c \"" + QuotedForCommandLine(path) + "\"";
}

}  // namespace rt
