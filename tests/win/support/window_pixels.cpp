/*
 * Copies the kit window's client area off the screen into a top-down 32-bit DIB and compares it,
 * pixel by pixel, with the kit's own full repaint of the same size. ShownWindowPixels supplies the
 * screen side. ShownDiffersFromFullPaint adds the full paint, skips pixels under any visible child
 * window, and reports how many pixels differ and where the first one is.
 */
#include "support/window_pixels.h"

#include <windows.h>

#include "platform/kit/window_api.h"

namespace testsupport {

std::vector<std::uint32_t> ShownWindowPixels() {
    HWND hwnd = static_cast<HWND>(kit::WindowHandleForTests());
    if (!hwnd) return {};
    RECT client;
    GetClientRect(hwnd, &client);
    // A client rect always starts at 0,0, so right and bottom are the width and height.
    const int width = client.right;
    const int height = client.bottom;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    // A negative height makes the DIB top-down, so row 0 is the window's top row, as the index y *
    // width + x in the comparison needs.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HDC screen = GetDC(hwnd);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    std::vector<std::uint32_t> pixels;
    if (bitmap && bits) {
        HGDIOBJ old = SelectObject(memory, bitmap);
        BitBlt(memory, 0, 0, width, height, screen, 0, 0, SRCCOPY);
        // Makes sure GDI has finished writing into bits before they are read.
        GdiFlush();
        const auto* p = static_cast<const std::uint32_t*>(bits);
        pixels.assign(p, p + static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
        // Clears the top byte so that only the colour channels take part in comparisons.
        for (auto& pixel : pixels) pixel &= 0xFFFFFFu;
        SelectObject(memory, old);
    }
    if (bitmap) DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(hwnd, screen);
    return pixels;
}

std::string ShownDiffersFromFullPaint() {
    HWND hwnd = static_cast<HWND>(kit::WindowHandleForTests());
    if (!hwnd) return "no window";
    const std::vector<std::uint32_t> shown = ShownWindowPixels();
    const std::vector<std::uint32_t> full = kit::PaintFromScratchForTests();
    // If the window changed size between the two captures, the sizes differ and the result is
    // reported instead of compared.
    if (shown.empty() || shown.size() != full.size()) return "no pixels to compare";
    RECT client;
    GetClientRect(hwnd, &client);
    // The child windows (the edit box) in client coordinates.
    std::vector<RECT> children;
    for (HWND child = GetWindow(hwnd, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        if (!IsWindowVisible(child)) continue;
        RECT r;
        GetWindowRect(child, &r);
        // Maps the two corners of the screen-coordinate rect into client coordinates.
        MapWindowPoints(nullptr, hwnd, reinterpret_cast<POINT*>(&r), 2);
        children.push_back(r);
    }
    int differing = 0;
    int firstX = -1;
    int firstY = -1;
    for (int y = 0; y < client.bottom; ++y) {
        for (int x = 0; x < client.right; ++x) {
            const std::size_t i = static_cast<std::size_t>(y) * static_cast<std::size_t>(client.right) +
                                  static_cast<std::size_t>(x);
            if (shown[i] == full[i]) continue;
            bool underChild = false;
            for (const RECT& r : children) {
                underChild = underChild || (x >= r.left && x < r.right && y >= r.top && y < r.bottom);
            }
            if (underChild) continue;
            // Counts every uncovered difference but keeps only the first one found in row order;
            // differences at 5,2 and 1,3 report 5,2.
            if (differing++ == 0) {
                firstX = x;
                firstY = y;
            }
        }
    }
    if (differing == 0) return std::string();
    return std::to_string(differing) + " pixels differ, the first at " + std::to_string(firstX) + "," +
           std::to_string(firstY);
}

}  // namespace testsupport
