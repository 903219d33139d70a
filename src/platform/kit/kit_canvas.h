// Inside the kit only: a window-sized picture in memory that GDI+ draws into and GDI copies
// to the screen from, so painting a part of the window copies only that part.
#pragma once

#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

#include <cstdint>
#include <memory>

#include "platform/kit/kit_resources.h"

namespace kit {

class Canvas {
public:
    // Makes a width x height canvas of 32-bit premultiplied pixels, all zero; null when the
    // memory or the DIB section cannot be had.
    static std::unique_ptr<Canvas> Make(int width, int height);

    int width() const { return width_; }
    int height() const { return height_; }
    // The GDI+ view of the pixels (draw into it with a Graphics).
    Gdiplus::Bitmap* bitmap() const { return bitmap_.get(); }

    // Copies `area` (clipped to both canvases) from `source` into the same place here.
    void CopyFrom(const Canvas& source, const RECT& area);
    // Copies `area` (clipped to the canvas) to the same place of `dc`.
    void CopyTo(HDC dc, const RECT& area) const;
    // The pixel at (x, y) as 0xAARRGGBB (premultiplied); 0 outside the canvas.
    std::uint32_t Pixel(int x, int y) const;

private:
    Canvas() = default;
    RECT Clip(const RECT& area) const;

    int width_ = 0;
    int height_ = 0;
    std::uint32_t* bits_ = nullptr;  // top-down rows of width_ pixels, owned by dib_
    GdiObject<HBITMAP> dib_;
    std::unique_ptr<Gdiplus::Bitmap> bitmap_;
};

}  // namespace kit
