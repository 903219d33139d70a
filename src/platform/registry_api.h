// The platform's registry functions, reached with Text names (code page 936) and owned keys.
#pragma once

#include <cstdint>

#include "platform/text.h"

namespace rt::reg {

enum class Root { ClassesRoot, CurrentUser, LocalMachine, Users, CurrentConfig };

// An open registry key; closes it when it goes out of scope. Empty (false) means no key.
class Key {
public:
    Key() = default;
    explicit Key(void* handle) : handle_(handle) {}
    Key(Key&& other) noexcept : handle_(other.handle_) { other.handle_ = nullptr; }
    Key& operator=(Key&& other) noexcept;
    Key(const Key&) = delete;
    Key& operator=(const Key&) = delete;
    ~Key();

    explicit operator bool() const { return handle_ != nullptr; }
    void* get() const { return handle_; }

private:
    void* handle_ = nullptr;
};

// Opens an existing key with the platform's default access (RegOpenKey); an empty sub-key
// names the root itself. Empty Key on any failure.
Key OpenKey(Root root, const Text& subKey);

// Opens the key or creates it with every missing key on its path (RegCreateKey).
Key CreateKey(Root root, const Text& subKey);

// How many platform registry calls this process has made (tests check that refused paths
// make none).
std::uint64_t PlatformCallCount();

}  // namespace rt::reg
