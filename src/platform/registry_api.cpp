#include "platform/registry_api.h"

#include <windows.h>

#include <atomic>

#include "platform/wide.h"

namespace rt::reg {

namespace {

std::atomic<std::uint64_t> g_calls{0};

HKEY RootKey(Root root) {
    switch (root) {
        case Root::ClassesRoot: return HKEY_CLASSES_ROOT;
        case Root::CurrentUser: return HKEY_CURRENT_USER;
        case Root::LocalMachine: return HKEY_LOCAL_MACHINE;
        case Root::Users: return HKEY_USERS;
        case Root::CurrentConfig: return HKEY_CURRENT_CONFIG;
    }
    return nullptr;
}

}  // namespace

Key& Key::operator=(Key&& other) noexcept {
    if (this != &other) {
        if (handle_) RegCloseKey(static_cast<HKEY>(handle_));
        handle_ = other.handle_;
        other.handle_ = nullptr;
    }
    return *this;
}

Key::~Key() {
    if (handle_) RegCloseKey(static_cast<HKEY>(handle_));
}

Key OpenKey(Root root, const Text& subKey) {
    ++g_calls;
    HKEY key = nullptr;
    if (RegOpenKeyW(RootKey(root), Wide(subKey).c_str(), &key) != ERROR_SUCCESS) return Key();
    return Key(key);
}

Key CreateKey(Root root, const Text& subKey) {
    ++g_calls;
    HKEY key = nullptr;
    if (RegCreateKeyW(RootKey(root), Wide(subKey).c_str(), &key) != ERROR_SUCCESS) return Key();
    return Key(key);
}

std::uint64_t PlatformCallCount() { return g_calls; }

}  // namespace rt::reg
