/*
 * Finds the chosen payload's raw-data resource in the program's own image and hands out its mapped
 * bytes and size.
 */
#include "platform/payload.h"

#include <windows.h>

namespace rt {

EmbeddedBytes GetPayloadArchive(Payload which) {
    // Every value other than Application selects PAYLOAD_TOOL.
    const wchar_t* name = which == Payload::Application ? L"PAYLOAD_APP" : L"PAYLOAD_TOOL";
    // A null module means the executable's own image.
    HRSRC resource = FindResourceW(nullptr, name, MAKEINTRESOURCEW(10) /* RT_RCDATA */);
    if (!resource) return {};
    HGLOBAL loaded = LoadResource(nullptr, resource);  // resources of the image need no release
    const void* bytes = loaded ? LockResource(loaded) : nullptr;
    if (!bytes) return {};
    return {static_cast<const std::uint8_t*>(bytes), static_cast<std::size_t>(SizeofResource(nullptr, resource))};
}

}  // namespace rt
