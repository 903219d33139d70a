/*
 * Makes a top-down 32-bit DIB section that GDI+ draws into through a Bitmap sharing the same pixel
 * memory, and copies clipped rectangles of it to another canvas or a device context. dib_ owns the
 * pixels that bits_ and bitmap_ point into; bitmap_ is declared last, so it is destroyed before
 * the DIB.
 */
#include "platform/kit/kit_canvas.h"

#include <algorithm>
#include <cstring>

namespace kit {

namespace {

// A memory device context holding one bitmap for as long as it lives.
class SelectedBitmap {
public:
    // The bitmap is selected only when the DC was made; old_ keeps the DC's former object so the
    // destructor can restore it before deleting the DC.
    SelectedBitmap(HDC like, HBITMAP bitmap) : dc_(CreateCompatibleDC(like)) {
        if (dc_) old_ = SelectObject(dc_, bitmap);
    }
    SelectedBitmap(const SelectedBitmap&) = delete;
    SelectedBitmap& operator=(const SelectedBitmap&) = delete;
    ~SelectedBitmap() {
        if (!dc_) return;
        SelectObject(dc_, old_);
        DeleteDC(dc_);
    }
    HDC dc() const { return dc_; }

private:
    HDC dc_;
    HGDIOBJ old_ = nullptr;
};

}  // namespace

std::unique_ptr<Canvas> Canvas::Make(int width, int height) {
    if (width <= 0 || height <= 0) return nullptr;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // top-down, like GDI+'s rows
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    GdiObject<HBITMAP> dib(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!dib.get() || !bits) return nullptr;
    std::unique_ptr<Canvas> canvas(new Canvas());
    canvas->width_ = width;
    canvas->height_ = height;
    canvas->bits_ = static_cast<std::uint32_t*>(bits);
    canvas->dib_ = std::move(dib);
    // A stride of width * 4 bytes matches unpadded 32-bit rows, and the Bitmap draws straight into
    // bits.
    canvas->bitmap_ = std::make_unique<Gdiplus::Bitmap>(width, height, width * 4, PixelFormat32bppPARGB,
                                                        static_cast<BYTE*>(bits));
    if (canvas->bitmap_->GetLastStatus() != Gdiplus::Ok) return nullptr;
    return canvas;
}

RECT Canvas::Clip(const RECT& area) const {
    // Clamps to the canvas, then collapses inverted sides: {-5,10,3,8} on 10x10 gives {0,10,3,10},
    // empty.
    RECT r{std::max<LONG>(area.left, 0), std::max<LONG>(area.top, 0), std::min<LONG>(area.right, width_),
           std::min<LONG>(area.bottom, height_)};
    if (r.right < r.left) r.right = r.left;
    if (r.bottom < r.top) r.bottom = r.top;
    return r;
}

void Canvas::CopyFrom(const Canvas& source, const RECT& area) {
    // Clipped to both canvases; zero height skips the loop.
    const RECT r = source.Clip(Clip(area));
    const std::size_t count = static_cast<std::size_t>(r.right - r.left);
    if (count == 0) return;
    for (LONG y = r.top; y < r.bottom; ++y) {
        // Each row offset uses its own canvas's width.
        std::memcpy(bits_ + y * width_ + r.left, source.bits_ + y * source.width_ + r.left, count * 4);
    }
}

void Canvas::CopyTo(HDC dc, const RECT& area) const {
    const RECT r = Clip(area);
    if (r.right <= r.left || r.bottom <= r.top) return;
    GdiFlush();  // GDI+ has finished writing the pixels
    SelectedBitmap source(dc, dib_.get());
    if (!source.dc()) return;
    BitBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, source.dc(), r.left, r.top, SRCCOPY);
}

std::uint32_t Canvas::Pixel(int x, int y) const {
    // Coordinates outside the canvas read as 0, never past the buffer.
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
    return bits_[y * width_ + x];
}

}  // namespace kit
