// Drawing the skinned window: the background picture, the controls in their states and the
// skin's minimize and close buttons. The parts that do not change (the background and the
// labels) are composed once into a layer; a paint copies only the asked area from the layer,
// draws the controls that reach into it and copies that area to the screen.
#include <windows.h>

#include <algorithm>

#include "platform/kit/kit_state.h"

namespace kit::detail {

namespace {

constexpr int kBoxTextGap = 4;  // between a check box's picture and its text
constexpr int kInkMargin = 3;   // anti-aliased glyphs reach a little past their measured box
const Gdiplus::Color kBackdrop(255, 244, 247, 251);  // under the background picture

void Prepare(Gdiplus::Graphics& g) {
    g.SetTextRenderingHint(Gdiplus::TextRenderingHintAntiAliasGridFit);
    g.SetInterpolationMode(Gdiplus::InterpolationModeHighQualityBicubic);
    g.SetPixelOffsetMode(Gdiplus::PixelOffsetModeHalf);
}

Rect Union(const Rect& a, const Rect& b) {
    if (a.width <= 0 || a.height <= 0) return b;
    if (b.width <= 0 || b.height <= 0) return a;
    const int left = std::min(a.left, b.left);
    const int top = std::min(a.top, b.top);
    const int right = std::max(a.left + a.width, b.left + b.width);
    const int bottom = std::max(a.top + a.height, b.top + b.height);
    return Rect{left, top, right - left, bottom - top};
}

bool Meets(const Rect& a, const RECT& b) {
    return a.width > 0 && a.height > 0 && a.left < b.right && b.left < a.left + a.width && a.top < b.bottom &&
           b.top < a.top + a.height;
}

bool Meets(const Rect& a, const Rect& b) { return Meets(a, RECT{b.left, b.top, b.left + b.width, b.top + b.height}); }

void DrawPicture(Gdiplus::Graphics& g, SkinPicture* picture, const Gdiplus::Rect& dest, int srcWidth, int alpha) {
    Gdiplus::Bitmap* pixels = picture && dest.Width > 0 && dest.Height > 0 ? picture->Pixels() : nullptr;
    if (!pixels) return;
    const INT srcHeight = static_cast<INT>(pixels->GetHeight());
    // A picture shown at its own size is copied pixel for pixel, not resampled.
    const bool ownSize = dest.Width == srcWidth && dest.Height == srcHeight &&
                         static_cast<INT>(pixels->GetWidth()) == srcWidth;
    const Gdiplus::InterpolationMode mode = g.GetInterpolationMode();
    if (ownSize) g.SetInterpolationMode(Gdiplus::InterpolationModeNearestNeighbor);
    if (alpha >= 255) {
        g.DrawImage(pixels, dest, 0, 0, srcWidth, srcHeight, Gdiplus::UnitPixel);
    } else {
        Gdiplus::ColorMatrix m = {{{1, 0, 0, 0, 0}, {0, 1, 0, 0, 0}, {0, 0, 1, 0, 0}, {0, 0, 0, alpha / 255.0f, 0},
                                   {0, 0, 0, 0, 1}}};
        Gdiplus::ImageAttributes attributes;
        attributes.SetColorMatrix(&m);
        g.DrawImage(pixels, dest, 0, 0, srcWidth, srcHeight, Gdiplus::UnitPixel, &attributes);
    }
    if (ownSize) g.SetInterpolationMode(mode);
}

SkinPicture* SkinFor(const Control& c, int slot) {
    std::array<bool, kSlotCount> present{};
    for (int i = 0; i < kSlotCount; ++i) present[static_cast<std::size_t>(i)] = c.skins[static_cast<std::size_t>(i)];
    const int shown = ResolveSkinSlot(present, slot);
    return shown < 0 ? nullptr : c.skins[static_cast<std::size_t>(shown)];
}

int StateSlot(const Kit& k, int index) {
    const Control& c = k.controls[static_cast<std::size_t>(index)];
    int slot = kSlotNormal;
    if (!c.enabled) {
        slot = kSlotDisabled;
    } else if (k.pressed == index) {
        slot = k.hover == index ? kSlotPressed : kSlotNormal;  // pressed, and the mouse still over it
    } else if (k.hover == index && k.pressed < 0) {
        slot = kSlotHover;
    }
    if (c.kind == UnitKind::ChoiceBox && c.tick) slot += kSlotTickedNormal;
    return slot;
}

// Where a text goes and how it is laid out.
struct TextPlace {
    Gdiplus::RectF box;
    bool centred = false;
    bool wrap = false;
    bool vCentre = false;
};

// Draws the control's text at `place`; with `ink`, only adds the area the text covers to it.
void PlaceText(Gdiplus::Graphics& g, const Control& c, const TextPlace& place, Rect* ink) {
    if (c.text.empty() || !c.font) return;
    Gdiplus::StringFormat format(Gdiplus::StringFormat::GenericTypographic());
    INT flags = Gdiplus::StringFormatFlagsNoClip;
    if (!place.wrap) flags |= Gdiplus::StringFormatFlagsNoWrap;
    format.SetFormatFlags(flags);
    format.SetAlignment(place.centred ? Gdiplus::StringAlignmentCenter : Gdiplus::StringAlignmentNear);
    format.SetLineAlignment(place.vCentre ? Gdiplus::StringAlignmentCenter : Gdiplus::StringAlignmentNear);
    const INT length = static_cast<INT>(c.text.size());
    if (ink) {
        // The text's own size, measured without a box to stop it, then put where the
        // alignment puts it: text is drawn without clipping and may leave its box.
        constexpr Gdiplus::REAL kUnbounded = 1 << 20;
        Gdiplus::StringFormat measuring(&format);
        measuring.SetAlignment(Gdiplus::StringAlignmentNear);
        measuring.SetLineAlignment(Gdiplus::StringAlignmentNear);
        const Gdiplus::RectF free(0, 0, place.wrap ? place.box.Width : kUnbounded, kUnbounded);
        Gdiplus::RectF size;
        if (g.MeasureString(c.text.c_str(), length, c.font.get(), free, &measuring, &size) != Gdiplus::Ok) {
            size = Gdiplus::RectF(0, 0, place.box.Width, place.box.Height);
        }
        const Gdiplus::REAL x = place.centred ? place.box.X + (place.box.Width - size.Width) / 2 : place.box.X;
        const Gdiplus::REAL y = place.vCentre ? place.box.Y + (place.box.Height - size.Height) / 2 : place.box.Y;
        const int left = static_cast<int>(x) - kInkMargin;
        const int top = static_cast<int>(y) - kInkMargin;
        *ink = Union(*ink, Rect{left, top, static_cast<int>(size.Width) + 2 * kInkMargin + 2,
                                static_cast<int>(size.Height) + 2 * kInkMargin + 2});
        return;
    }
    Gdiplus::SolidBrush brush(Gdiplus::Color(static_cast<BYTE>(c.alpha), c.colour.GetR(), c.colour.GetG(),
                                             c.colour.GetB()));
    g.DrawString(c.text.c_str(), length, c.font.get(), place.box, &format, &brush);
}

// Draws a picture; with `ink`, only adds its place to it.
void PlacePicture(Gdiplus::Graphics& g, SkinPicture* picture, const Gdiplus::Rect& dest, int srcWidth, int alpha,
                  Rect* ink) {
    if (!picture || dest.Width <= 0 || dest.Height <= 0) return;
    if (ink) {
        *ink = Union(*ink, Rect{dest.X, dest.Y, dest.Width, dest.Height});
        return;
    }
    DrawPicture(g, picture, dest, srcWidth, alpha);
}

void PlaceWholePicture(Gdiplus::Graphics& g, SkinPicture* picture, int x, int y, int width, int height, int alpha,
                       Rect* ink) {
    if (!picture) return;
    PlacePicture(g, picture, Gdiplus::Rect(x, y, width, height), picture->width(), alpha, ink);
}

// Draws control `index` with the skin of `slot`; with `ink`, draws nothing and adds the area
// that drawing touches to `ink` instead.
void PlaceControl(Gdiplus::Graphics& g, const Kit& k, int index, int slot, Rect* ink) {
    const Control& c = k.controls[static_cast<std::size_t>(index)];
    const Rect& r = c.rect;
    const Gdiplus::RectF box(static_cast<Gdiplus::REAL>(r.left), static_cast<Gdiplus::REAL>(r.top),
                             static_cast<Gdiplus::REAL>(r.width), static_cast<Gdiplus::REAL>(r.height));
    if (ink) *ink = Union(*ink, r);
    switch (c.kind) {
    case UnitKind::Button:
    case UnitKind::ImageButton:
        PlaceWholePicture(g, SkinFor(c, slot), r.left, r.top, r.width, r.height, c.alpha, ink);
        PlaceText(g, c, TextPlace{box, true, false, true}, ink);
        break;
    case UnitKind::Label:
        PlaceText(g, c, TextPlace{box, c.align == Align::Centre, c.wrap, c.align == Align::Centre}, ink);
        break;
    case UnitKind::ChoiceBox: {
        SkinPicture* picture = SkinFor(c, slot);
        int boxWidth = r.height;
        if (picture) {
            boxWidth = picture->width();
            const int h = picture->height();
            PlaceWholePicture(g, picture, r.left, r.top + (r.height - h) / 2, boxWidth, h, c.alpha, ink);
        }
        const Gdiplus::REAL textLeft = static_cast<Gdiplus::REAL>(r.left + boxWidth + kBoxTextGap);
        PlaceText(g, c, TextPlace{Gdiplus::RectF(textLeft, box.Y, box.GetRight() - textLeft, box.Height), false, false,
                                  true},
                  ink);
        break;
    }
    case UnitKind::ProgressBar: {
        SkinPicture* fill = SkinFor(c, kSlotNormal);
        const int filled = ProgressFillWidth(r.width, c.position, c.maximum);
        if (fill && filled > 0) {
            const int srcWidth = static_cast<int>(static_cast<long long>(fill->width()) * filled / r.width);
            PlacePicture(g, fill, Gdiplus::Rect(r.left, r.top, filled, r.height), srcWidth > 0 ? srcWidth : 1,
                         c.alpha, ink);
        }
        break;
    }
    case UnitKind::EditBox: {
        if (ink) break;
        // The native control covers the inner part; the rest of the box in its colour.
        Gdiplus::SolidBrush brush(Gdiplus::Color(255, GetRValue(k.editBack), GetGValue(k.editBack),
                                                 GetBValue(k.editBack)));
        g.FillRectangle(&brush, r.left, r.top, r.width, r.height);
        break;
    }
    case UnitKind::Archive:
    case UnitKind::WindowElement:
        break;
    }
}

void DrawControl(Gdiplus::Graphics& g, const Kit& k, int index) {
    PlaceControl(g, k, index, StateSlot(k, index), nullptr);
}

}  // namespace

const Rect& InkOf(Kit& k, int index) {
    Control& c = k.controls[static_cast<std::size_t>(index)];
    if (!c.ink) {
        // Texts are measured on a picture like the ones they are drawn on.
        Gdiplus::Bitmap probe(1, 1, PixelFormat32bppPARGB);
        Gdiplus::Graphics g(&probe);
        Prepare(g);
        Rect ink;
        for (int slot = 0; slot < kSlotCount; ++slot) PlaceControl(g, k, index, slot, &ink);
        c.ink = ink;
    }
    return *c.ink;
}

namespace {

void DrawFrameButtons(Gdiplus::Graphics& g, const Kit& k, const RECT& area) {
    auto frameButton = [&](const std::array<SkinPicture*, 2>& skins, const Rect& r, Frame which) {
        if (!Meets(r, area)) return;
        const bool lit = k.hoverFrame == which || k.pressedFrame == which;
        SkinPicture* picture = lit && skins[1] ? skins[1] : skins[0];
        PlaceWholePicture(g, picture, r.left, r.top, r.width, r.height, 255, nullptr);
    };
    frameButton(k.minimizeSkins, k.minimizeRect, kFrameMinimize);
    frameButton(k.closeSkins, k.closeRect, kFrameClose);
}

void DrawBackground(Gdiplus::Graphics& g, const Kit& k, int width, int height) {
    g.Clear(kBackdrop);
    PlaceWholePicture(g, k.background, 0, 0, width, height, 255, nullptr);
}

// A label joins the layer when it shows and nothing drawn before it outside the layer can
// reach it, so drawing the rest over the layer keeps the order of a full paint.
void BuildLayer(Kit& k, int width, int height) {
    if (!k.layer || k.layer->width() != width || k.layer->height() != height) k.layer = Canvas::Make(width, height);
    if (!k.layer) return;
    Gdiplus::Graphics g(k.layer->bitmap());
    Prepare(g);
    DrawBackground(g, k, width, height);
    for (int i = 0; i < static_cast<int>(k.controls.size()); ++i) {
        Control& c = k.controls[static_cast<std::size_t>(i)];
        c.inLayer = false;
        if (c.kind != UnitKind::Label || !c.visible) continue;
        bool reached = false;
        for (int j = 0; j < i && !reached; ++j) {
            const Control& before = k.controls[static_cast<std::size_t>(j)];
            reached = Drawn(before) && !before.inLayer && Meets(InkOf(k, j), InkOf(k, i));
        }
        if (reached) continue;
        c.inLayer = true;
        DrawControl(g, k, i);
    }
    k.layerStale = false;
}

}  // namespace

void Paint(Kit& k, HDC dc, const RECT& asked) {
    PrepareEditColour(k);
    RECT client;
    GetClientRect(k.hwnd, &client);
    const int width = client.right > 0 ? client.right : 1;
    const int height = client.bottom > 0 ? client.bottom : 1;
    if (!k.backBuffer || k.backBuffer->width() != width || k.backBuffer->height() != height) {
        k.backBuffer = Canvas::Make(width, height);
    }
    if (k.layerStale || !k.layer || k.layer->width() != width || k.layer->height() != height) {
        BuildLayer(k, width, height);
    }
    if (!k.backBuffer || !k.layer) return;  // no memory for the pictures: nothing can be drawn
    const RECT area{std::max<LONG>(asked.left, 0), std::max<LONG>(asked.top, 0), std::min<LONG>(asked.right, width),
                    std::min<LONG>(asked.bottom, height)};
    if (area.right <= area.left || area.bottom <= area.top) return;
    k.backBuffer->CopyFrom(*k.layer, area);
    {
        Gdiplus::Graphics g(k.backBuffer->bitmap());
        Prepare(g);
        g.SetClip(Gdiplus::Rect(area.left, area.top, area.right - area.left, area.bottom - area.top));
        for (int i = 0; i < static_cast<int>(k.controls.size()); ++i) {
            const Control& c = k.controls[static_cast<std::size_t>(i)];
            if (c.visible && Drawn(c) && !c.inLayer && Meets(InkOf(k, i), area)) DrawControl(g, k, i);
        }
        DrawFrameButtons(g, k, area);
    }
    k.backBuffer->CopyTo(dc, area);
}

void NoteChanged(Kit& k, Control& c, bool shape) {
    if (shape) c.ink.reset();
    if (shape || c.kind == UnitKind::Label) k.layerStale = true;
}

std::unique_ptr<Canvas> PaintFromScratch(Kit& k, int width, int height) {
    PrepareEditColour(k);
    std::unique_ptr<Canvas> canvas = Canvas::Make(width, height);
    if (!canvas) return nullptr;
    Gdiplus::Graphics g(canvas->bitmap());
    Prepare(g);
    DrawBackground(g, k, width, height);
    for (int i = 0; i < static_cast<int>(k.controls.size()); ++i) {
        const Control& c = k.controls[static_cast<std::size_t>(i)];
        if (c.visible && Drawn(c)) DrawControl(g, k, i);
    }
    DrawFrameButtons(g, k, RECT{0, 0, width, height});
    return canvas;
}

}  // namespace kit::detail
