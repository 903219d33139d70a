// Drawing the skinned window: the background picture, the controls in their states and the
// skin's minimize and close buttons, composed in a back buffer and copied to the screen.
#include <windows.h>

#include "platform/kit/kit_state.h"

namespace kit::detail {

namespace {

constexpr int kBoxTextGap = 4;  // between a check box's picture and its text

void DrawPicture(Gdiplus::Graphics& g, Gdiplus::Bitmap* picture, const Gdiplus::Rect& dest, int srcWidth,
                 int alpha) {
    if (!picture || dest.Width <= 0 || dest.Height <= 0) return;
    const INT srcHeight = static_cast<INT>(picture->GetHeight());
    if (alpha >= 255) {
        g.DrawImage(picture, dest, 0, 0, srcWidth, srcHeight, Gdiplus::UnitPixel);
        return;
    }
    Gdiplus::ColorMatrix m = {{{1, 0, 0, 0, 0}, {0, 1, 0, 0, 0}, {0, 0, 1, 0, 0}, {0, 0, 0, alpha / 255.0f, 0},
                               {0, 0, 0, 0, 1}}};
    Gdiplus::ImageAttributes attributes;
    attributes.SetColorMatrix(&m);
    g.DrawImage(picture, dest, 0, 0, srcWidth, srcHeight, Gdiplus::UnitPixel, &attributes);
}

void DrawWholePicture(Gdiplus::Graphics& g, Gdiplus::Bitmap* picture, int x, int y, int width, int height,
                      int alpha) {
    if (!picture) return;
    DrawPicture(g, picture, Gdiplus::Rect(x, y, width, height), static_cast<int>(picture->GetWidth()), alpha);
}

Gdiplus::Bitmap* SkinFor(const Control& c, int slot) {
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

void DrawText(Gdiplus::Graphics& g, const Control& c, const Gdiplus::RectF& box, bool centred, bool wrap,
              bool vCentre) {
    if (c.text.empty() || !c.font) return;
    Gdiplus::StringFormat format(Gdiplus::StringFormat::GenericTypographic());
    INT flags = Gdiplus::StringFormatFlagsNoClip;
    if (!wrap) flags |= Gdiplus::StringFormatFlagsNoWrap;
    format.SetFormatFlags(flags);
    format.SetAlignment(centred ? Gdiplus::StringAlignmentCenter : Gdiplus::StringAlignmentNear);
    format.SetLineAlignment(vCentre ? Gdiplus::StringAlignmentCenter : Gdiplus::StringAlignmentNear);
    Gdiplus::SolidBrush brush(Gdiplus::Color(static_cast<BYTE>(c.alpha), c.colour.GetR(), c.colour.GetG(),
                                             c.colour.GetB()));
    g.DrawString(c.text.c_str(), static_cast<INT>(c.text.size()), c.font.get(), box, &format, &brush);
}

void DrawControl(Gdiplus::Graphics& g, const Kit& k, int index) {
    const Control& c = k.controls[static_cast<std::size_t>(index)];
    const Rect& r = c.rect;
    const Gdiplus::RectF box(static_cast<Gdiplus::REAL>(r.left), static_cast<Gdiplus::REAL>(r.top),
                             static_cast<Gdiplus::REAL>(r.width), static_cast<Gdiplus::REAL>(r.height));
    switch (c.kind) {
    case UnitKind::Button:
    case UnitKind::ImageButton:
        DrawWholePicture(g, SkinFor(c, StateSlot(k, index)), r.left, r.top, r.width, r.height, c.alpha);
        DrawText(g, c, box, true, false, true);
        break;
    case UnitKind::Label:
        DrawText(g, c, box, c.align == Align::Centre, c.wrap, c.align == Align::Centre);
        break;
    case UnitKind::ChoiceBox: {
        Gdiplus::Bitmap* picture = SkinFor(c, StateSlot(k, index));
        int boxWidth = r.height;
        if (picture) {
            boxWidth = static_cast<int>(picture->GetWidth());
            const int h = static_cast<int>(picture->GetHeight());
            DrawWholePicture(g, picture, r.left, r.top + (r.height - h) / 2, boxWidth, h, c.alpha);
        }
        const Gdiplus::REAL textLeft = static_cast<Gdiplus::REAL>(r.left + boxWidth + kBoxTextGap);
        DrawText(g, c, Gdiplus::RectF(textLeft, box.Y, box.GetRight() - textLeft, box.Height), false, false, true);
        break;
    }
    case UnitKind::ProgressBar: {
        Gdiplus::Bitmap* fill = SkinFor(c, kSlotNormal);
        const int filled = ProgressFillWidth(r.width, c.position, c.maximum);
        if (fill && filled > 0) {
            const int srcWidth = static_cast<int>(static_cast<long long>(fill->GetWidth()) * filled / r.width);
            DrawPicture(g, fill, Gdiplus::Rect(r.left, r.top, filled, r.height), srcWidth > 0 ? srcWidth : 1,
                        c.alpha);
        }
        break;
    }
    case UnitKind::EditBox: {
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

}  // namespace

void Paint(Kit& k, HDC dc) {
    RECT client;
    GetClientRect(k.hwnd, &client);
    const INT width = client.right > 0 ? client.right : 1;
    const INT height = client.bottom > 0 ? client.bottom : 1;
    if (!k.backBuffer || static_cast<INT>(k.backBuffer->GetWidth()) != width ||
        static_cast<INT>(k.backBuffer->GetHeight()) != height) {
        k.backBuffer = std::make_unique<Gdiplus::Bitmap>(width, height, PixelFormat32bppPARGB);
    }
    {
        Gdiplus::Graphics g(k.backBuffer.get());
        g.SetTextRenderingHint(Gdiplus::TextRenderingHintAntiAliasGridFit);
        g.SetInterpolationMode(Gdiplus::InterpolationModeHighQualityBicubic);
        g.SetPixelOffsetMode(Gdiplus::PixelOffsetModeHalf);
        g.Clear(Gdiplus::Color(255, 244, 247, 251));
        if (k.background) DrawWholePicture(g, k.background, 0, 0, width, height, 255);
        for (int i = 0; i < static_cast<int>(k.controls.size()); ++i) {
            const Control& c = k.controls[static_cast<std::size_t>(i)];
            if (c.visible && Drawn(c)) DrawControl(g, k, i);
        }
        auto frameButton = [&](const std::array<Gdiplus::Bitmap*, 2>& skins, const Rect& r, Frame which) {
            const bool lit = k.hoverFrame == which || k.pressedFrame == which;
            Gdiplus::Bitmap* picture = lit && skins[1] ? skins[1] : skins[0];
            DrawWholePicture(g, picture, r.left, r.top, r.width, r.height, 255);
        };
        frameButton(k.minimizeSkins, k.minimizeRect, kFrameMinimize);
        frameButton(k.closeSkins, k.closeRect, kFrameClose);
    }
    Gdiplus::Graphics screen(dc);
    screen.DrawImage(k.backBuffer.get(), 0, 0, width, height);
}

}  // namespace kit::detail
