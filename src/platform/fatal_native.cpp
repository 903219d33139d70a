// The fatal-error end of the portable build: the box's text on stderr, exit code -1.
#include <cstdio>
#include <cstdlib>

#include "platform/runtime.h"

namespace rt {

void RaiseFatalError(int code, const Text& message) {
    const Text text = FatalErrorText(code, message);
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
    std::_Exit(-1);
}

}  // namespace rt
