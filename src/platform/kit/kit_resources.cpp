/*
 * Loads what is embedded in the program as RCDATA resources: raw bytes found by name, PNG pictures
 * decoded by GDI+ from a memory stream, and a bundled font. SkinPicture reads only the PNG header
 * when found and decodes its pixels on the first call to Pixels. FontSource tries three fonts in
 * turn: the installed family (the default name may also match under SimSun), then the bundled CJK
 * font, then Tahoma. Family lookups are cached per name, and the bundled font is loaded at most
 * once, so later calls reuse the first outcome.
 */
#include "platform/kit/kit_resources.h"

#include <shlwapi.h>

#include "platform/kit/png_size.h"

namespace kit {

namespace {

// Owns a COM stream.
struct StreamReleaser {
    void operator()(IStream* s) const {
        if (s) s->Release();
    }
};
using OwnedStream = std::unique_ptr<IStream, StreamReleaser>;

struct ResourceBytes {
    const void* data = nullptr;
    DWORD size = 0;
};

// Looks in the running executable's own module under type 10 (RT_RCDATA); the returned pointer
// refers to the loaded resource itself, and nothing is copied. Gives nothing when the resource is
// missing or cannot be locked.
std::optional<ResourceBytes> FindRcData(const wchar_t* name) {
    HMODULE module = GetModuleHandleW(nullptr);
    HRSRC info = FindResourceW(module, name, MAKEINTRESOURCEW(10) /* RT_RCDATA */);
    if (!info) return std::nullopt;
    HGLOBAL loaded = LoadResource(module, info);
    const void* data = loaded ? LockResource(loaded) : nullptr;
    const DWORD size = SizeofResource(module, info);
    if (!data) return std::nullopt;
    return ResourceBytes{data, size};
}

// Enumeration calls this only for families matching the name; it records the match and returns 0
// so enumeration stops at the first one.
int CALLBACK NoteFamily(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found) {
    *reinterpret_cast<bool*>(found) = true;
    return 0;
}

// Whether GDI knows a family of exactly this name (substitutes do not count).
bool GdiHasFamily(const wchar_t* name) {
    HDC dc = GetDC(nullptr);
    LOGFONTW lf{};
    lf.lfCharSet = DEFAULT_CHARSET;
    // lstrcpynW truncates to LF_FACESIZE characters, terminator included, so an overlong name is
    // looked up shortened.
    lstrcpynW(lf.lfFaceName, name, LF_FACESIZE);
    bool found = false;
    EnumFontFamiliesExW(dc, &lf, NoteFamily, reinterpret_cast<LPARAM>(&found), 0);
    ReleaseDC(nullptr, dc);
    return found;
}

}  // namespace

bool StartGdiplus() {
    // The static local runs the startup exactly once, even across threads; the token is not kept,
    // so GDI+ is never shut down.
    static const bool started = [] {
        Gdiplus::GdiplusStartupInput input;
        ULONG_PTR token = 0;
        return Gdiplus::GdiplusStartup(&token, &input, nullptr) == Gdiplus::Ok;
    }();
    return started;
}

std::optional<std::string> LoadResourceText(const wchar_t* name) {
    const auto bytes = FindRcData(name);
    if (!bytes) return std::nullopt;
    // The length is passed explicitly, so bytes after an embedded zero are kept.
    return std::string(static_cast<const char*>(bytes->data), bytes->size);
}

std::unique_ptr<Gdiplus::Bitmap> LoadPicture(const std::wstring& name) {
    if (name.empty()) return nullptr;
    const auto bytes = FindRcData(name.c_str());
    if (!bytes) return nullptr;
    OwnedStream stream(SHCreateMemStream(static_cast<const BYTE*>(bytes->data), bytes->size));
    if (!stream) return nullptr;
    std::unique_ptr<Gdiplus::Bitmap> decoded(Gdiplus::Bitmap::FromStream(stream.get()));
    if (!decoded || decoded->GetLastStatus() != Gdiplus::Ok) return nullptr;
    const INT width = static_cast<INT>(decoded->GetWidth());
    const INT height = static_cast<INT>(decoded->GetHeight());
    // A copy of its own, so nothing depends on the stream afterwards.
    auto picture = std::make_unique<Gdiplus::Bitmap>(width, height, PixelFormat32bppPARGB);
    if (picture->GetLastStatus() != Gdiplus::Ok) return nullptr;
    {
        Gdiplus::Graphics g(picture.get());
        // Source-copy writes the PNG's alpha unchanged instead of blending it onto the empty new
        // picture.
        g.SetCompositingMode(Gdiplus::CompositingModeSourceCopy);
        g.DrawImage(decoded.get(), 0, 0, width, height);
    }
    return picture;
}

std::unique_ptr<SkinPicture> SkinPicture::Find(const std::wstring& name) {
    if (name.empty()) return nullptr;
    const auto bytes = FindRcData(name.c_str());
    if (!bytes) return nullptr;
    // Only the header is parsed here, so a resource that is not a PNG yields null without a
    // decode.
    const auto size = ReadPngSize(static_cast<const unsigned char*>(bytes->data), bytes->size);
    if (!size) return nullptr;
    // Uses plain new because the constructor is private and make_unique cannot reach it.
    std::unique_ptr<SkinPicture> picture(new SkinPicture());
    picture->name_ = name;
    picture->width_ = size->width;
    picture->height_ = size->height;
    return picture;
}

Gdiplus::Bitmap* SkinPicture::Pixels() {
    // The flag is set before decoding, so a failed decode leaves pixels_ null and is not retried.
    if (!decoded_) {
        decoded_ = true;
        pixels_ = LoadPicture(name_);
    }
    return pixels_.get();
}

bool FontSource::Installed(const std::wstring& name) {
    auto it = installed_.find(name);
    // Cached answers include false, so a missing family is enumerated only once per name.
    if (it != installed_.end()) return it->second;
    bool found = GdiHasFamily(name.c_str());
    // 宋体 goes by its English name too.
    if (!found && name == kDefaultFontName) found = GdiHasFamily(L"SimSun");
    installed_[name] = found;
    return found;
}

bool FontSource::LoadBundled() {
    // Later calls return the outcome of the first attempt, even when that attempt failed.
    if (bundledTried_) return !bundledFamily_.empty();
    bundledTried_ = true;
    const auto bytes = FindRcData(L"KIT_FONT_CJK");
    if (!bytes) return false;
    DWORD count = 0;
    // Registers the font for GDI text in this process only; the GDI+ collection below is a
    // separate registration of the same bytes.
    gdiFont_ = AddFontMemResourceEx(const_cast<void*>(bytes->data), bytes->size, nullptr, &count);
    collection_ = std::make_unique<Gdiplus::PrivateFontCollection>();
    if (collection_->AddMemoryFont(bytes->data, static_cast<INT>(bytes->size)) != Gdiplus::Ok) return false;
    if (collection_->GetFamilyCount() < 1) return false;
    Gdiplus::FontFamily family;
    INT found = 0;
    collection_->GetFamilies(1, &family, &found);
    if (found < 1) return false;
    WCHAR name[LF_FACESIZE] = {};
    family.GetFamilyName(name);
    bundledFamily_ = name;
    return !bundledFamily_.empty();
}

std::unique_ptr<Gdiplus::Font> FontSource::MakeFont(const std::wstring& asked, int pixels) {
    // An empty name means the default family, and a non-positive size means 12 pixels.
    const std::wstring name = asked.empty() ? std::wstring(kDefaultFontName) : asked;
    if (pixels <= 0) pixels = kDefaultFontPixels;
    const auto size = static_cast<Gdiplus::REAL>(pixels);
    if (Installed(name)) {
        // SimSun is the second candidate because Installed may have accepted the default name only
        // through its English alias.
        for (const wchar_t* candidate : {name.c_str(), L"SimSun"}) {
            Gdiplus::FontFamily family(candidate);
            if (family.GetLastStatus() != Gdiplus::Ok) continue;
            auto font = std::make_unique<Gdiplus::Font>(&family, size, Gdiplus::FontStyleRegular, Gdiplus::UnitPixel);
            if (font->GetLastStatus() == Gdiplus::Ok) return font;
        }
    }
    if (LoadBundled()) {
        // The family is looked up in the private collection, not among the system fonts.
        Gdiplus::FontFamily family(bundledFamily_.c_str(), collection_.get());
        auto font = std::make_unique<Gdiplus::Font>(&family, size, Gdiplus::FontStyleRegular, Gdiplus::UnitPixel);
        if (font->GetLastStatus() == Gdiplus::Ok) return font;
    }
    // Whatever GDI+ offers, so text still shows.
    Gdiplus::FontFamily generic(L"Tahoma");
    return std::make_unique<Gdiplus::Font>(&generic, size, Gdiplus::FontStyleRegular, Gdiplus::UnitPixel);
}

std::wstring FontSource::GdiFamily(const std::wstring& asked) {
    const std::wstring name = asked.empty() ? std::wstring(kDefaultFontName) : asked;
    // When the name was accepted only through the SimSun alias, GDI is given SimSun instead.
    if (Installed(name)) return GdiHasFamily(name.c_str()) ? name : std::wstring(L"SimSun");
    if (LoadBundled()) return bundledFamily_;
    return L"Tahoma";
}

}  // namespace kit
