// Inside the kit only (Win32 and GDI+ types): owners of the GDI and GDI+ objects the kit
// uses, and the resources embedded in the program (layout text, skin pictures, the font).
#pragma once

#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

#include <map>
#include <memory>
#include <optional>
#include <string>

namespace kit {

// GDI+ started once for the process; it stays up until the process ends, because pictures
// live as long as the kit's state.
bool StartGdiplus();

// Owns a GDI object (font, brush) and deletes it.
template <class Handle>
class GdiObject {
public:
    GdiObject() = default;
    explicit GdiObject(Handle handle) : handle_(handle) {}
    GdiObject(const GdiObject&) = delete;
    GdiObject& operator=(const GdiObject&) = delete;
    GdiObject& operator=(GdiObject&& other) noexcept {
        if (this != &other) {
            reset();
            handle_ = other.handle_;
            other.handle_ = nullptr;
        }
        return *this;
    }
    ~GdiObject() { reset(); }
    Handle get() const { return handle_; }
    void reset() {
        if (handle_) DeleteObject(handle_);
        handle_ = nullptr;
    }

private:
    Handle handle_ = nullptr;
};

// Owns an icon made from a picture.
class OwnedIcon {
public:
    OwnedIcon() = default;
    explicit OwnedIcon(HICON icon) : icon_(icon) {}
    OwnedIcon(const OwnedIcon&) = delete;
    OwnedIcon& operator=(const OwnedIcon&) = delete;
    OwnedIcon& operator=(OwnedIcon&& other) noexcept {
        if (this != &other) {
            reset();
            icon_ = other.icon_;
            other.icon_ = nullptr;
        }
        return *this;
    }
    ~OwnedIcon() { reset(); }
    void reset() {
        if (icon_) DestroyIcon(icon_);
        icon_ = nullptr;
    }
    HICON get() const { return icon_; }

private:
    HICON icon_ = nullptr;
};

// The bytes of an RCDATA resource of the program; nothing when it is missing.
std::optional<std::string> LoadResourceText(const wchar_t* name);

// Decodes the PNG resource `name` into a premultiplied 32-bit picture; null when it is missing
// or cannot be decoded.
std::unique_ptr<Gdiplus::Bitmap> LoadPicture(const std::wstring& name);

// A skin picture from a PNG resource: its size is read from the PNG header at once, its pixels
// are decoded the first time they are drawn, so the window shows without decoding skins of
// states it is not in.
class SkinPicture {
public:
    // The picture of resource `name`; null when the resource is missing or holds no PNG.
    static std::unique_ptr<SkinPicture> Find(const std::wstring& name);

    int width() const { return width_; }
    int height() const { return height_; }
    // The decoded picture (premultiplied 32-bit); null when it cannot be decoded, which is
    // tried once.
    Gdiplus::Bitmap* Pixels();

private:
    SkinPicture() = default;
    std::wstring name_;
    int width_ = 0;
    int height_ = 0;
    bool decoded_ = false;
    std::unique_ptr<Gdiplus::Bitmap> pixels_;
};

// The font the kit draws text with: the system's font of the asked name when it is installed,
// else the CJK font bundled with the program (registered for GDI and GDI+ once).
class FontSource {
public:
    // A GDI+ font of `pixels` height for family `name` (empty: the kit's default).
    std::unique_ptr<Gdiplus::Font> MakeFont(const std::wstring& name, int pixels);
    // The family name GDI should use for `name` (for the edit box).
    std::wstring GdiFamily(const std::wstring& name);

private:
    bool LoadBundled();
    bool bundledTried_ = false;
    HANDLE gdiFont_ = nullptr;  // kept registered for the process's life
    std::unique_ptr<Gdiplus::PrivateFontCollection> collection_;
    std::wstring bundledFamily_;
    std::map<std::wstring, bool> installed_;
    bool Installed(const std::wstring& name);
};

// Names the layout uses for the default font and its size.
inline constexpr wchar_t kDefaultFontName[] = L"宋体";
inline constexpr int kDefaultFontPixels = 12;

}  // namespace kit
