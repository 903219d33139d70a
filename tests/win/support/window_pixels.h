// Comparing what the installer window shows with a full paint of its current state, so tests
// can tell that painting only the changed parts leaves the same picture.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

// The client area of the kit's window as it stands on the screen: rows from the top, each
// pixel 0xRRGGBB; empty when there is no window.
std::vector<std::uint32_t> ShownWindowPixels();

// Empty when the window shows exactly what a full paint of its current state draws (outside
// its child windows, which paint themselves); else where and how many pixels differ.
std::string ShownDiffersFromFullPaint();

}  // namespace testsupport
