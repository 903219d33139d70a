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

// Opens the root key itself with read and write access (RegOpenKeyEx, empty sub-key).
Key OpenRootForWriting(Root root);

// Opens or creates `subKey` below `parent`, with every missing key on its path, non-volatile,
// with read and write access (RegCreateKeyEx). Empty Key on any failure.
Key CreateSubKeyForWriting(const Key& parent, const Text& subKey);

// Opens the direct sub-key `name` of `parent` as the key itself: a registry link is opened as
// the link, never followed (REG_OPTION_OPEN_LINK), with the rights to list its sub-keys and to
// delete it, or to delete it only when listing is not granted. Empty Key on any failure.
Key OpenSubKeyAsItself(const Key& parent, const Text& name);

// Result codes of the calls below: the platform's error numbers, 0 on success.
constexpr long kSuccess = 0;
constexpr long kMoreData = 234;
constexpr long kNoMoreItems = 259;

// The calls below answer as the ANSI registry functions do, whatever the system's ANSI code
// page: names cross as Text (code page 936), and the data of the string types (REG_SZ,
// REG_EXPAND_SZ, REG_MULTI_SZ) is seen as code page 936 bytes, with sizes in those bytes. Data
// is written with exactly the bytes given (no NUL is added) and read back exactly as stored.
// Other types pass unchanged.

// RegQueryValueEx: without `data`, the data size into `*size`; with `data` and a capacity in
// `*size`, the data and its size, or kMoreData and the size needed when it does not fit. The
// type goes to `*type` when given. Non-zero for a missing value or an unusable key.
long QueryValue(const Key& key, const Text& name, int* type, std::uint8_t* data, std::uint32_t* size);

// RegSetValueEx: creates or replaces the value with exactly `size` bytes of `data` (none when
// `size` is 0) and `type`.
long SetValue(const Key& key, const Text& name, int type, const std::uint8_t* data, std::uint32_t size);

// RegQueryInfoKey, the number of values only.
long QueryValueCount(const Key& key, std::uint32_t* count);

// RegEnumKey: the name of the sub-key at `index` (from 0); kMoreData when the name with its
// NUL would need more than `capacity` bytes; kNoMoreItems past the last one.
long EnumKey(const Key& key, std::uint32_t index, std::uint32_t capacity, Text* name);

// RegEnumValue: the name, type and data of the value at `index` (from 0); `nameCapacity` in
// bytes, room for the NUL included; data as in QueryValue. kMoreData when the name or the
// data does not fit (the size needed is reported for data); kNoMoreItems past the last one.
long EnumValue(const Key& key, std::uint32_t index, std::uint32_t nameCapacity, Text* name, int* type,
               std::uint8_t* data, std::uint32_t* size);

// RegFlushKey.
long FlushKey(const Key& key);

// Deletes the open key itself (NtDeleteKey): a key opened by OpenSubKeyAsItself goes as the
// link or key it is, and nothing it points at is touched. Fails while it has sub-keys.
long DeleteOpenedKey(const Key& key);

// RegDeleteValue: the value `name` (the default value for the empty Text).
long DeleteValue(const Key& key, const Text& name);

// How many platform registry calls this process has made (tests check that refused paths
// make none).
std::uint64_t PlatformCallCount();

}  // namespace rt::reg
