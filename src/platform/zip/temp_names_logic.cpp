#include "platform/zip/temp_names.h"

namespace zip {

namespace {

// Skips a run of one or more decimal digits from `at`; npos when there is none.
std::size_t SkipDigits(const std::string& text, std::size_t at) {
    const std::size_t end = text.find_first_not_of("0123456789", at);
    const std::size_t stop = end == std::string::npos ? text.size() : end;
    return stop == at ? std::string::npos : stop;
}

}  // namespace

bool IsExtractorTempName(const std::string& name) {
    const std::string prefix = kTempNamePrefix;
    if (name.compare(0, prefix.size(), prefix) != 0) return false;
    const std::size_t afterId = SkipDigits(name, prefix.size());
    if (afterId == std::string::npos || afterId >= name.size() || name[afterId] != '-') return false;
    return SkipDigits(name, afterId + 1) == name.size();
}

}  // namespace zip
