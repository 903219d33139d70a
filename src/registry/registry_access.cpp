#include "registry/registry_access.h"

#include <iterator>

#include "platform/runtime.h"
#include "registry/registry_texts.h"

namespace registry {

RegistryAccess* g_registryAccess = nullptr;

namespace {

namespace reg = rt::reg;

struct RootName {
    const char* name;
    reg::Root root;
};

// Compared byte for byte, in this order; HKEY_CURRENT_CONFIG alone ignores case.
constexpr RootName kExactRoots[] = {
    {texts::kClassesRoot, reg::Root::ClassesRoot},
    {texts::kCurrentUser, reg::Root::CurrentUser},
    {texts::kLocalMachine, reg::Root::LocalMachine},
    {texts::kUsers, reg::Root::Users},
};

// Numeric roots of writeValueUnderRoot, from 1.
constexpr reg::Root kNumberedRoots[] = {reg::Root::ClassesRoot, reg::Root::CurrentConfig, reg::Root::CurrentUser,
                                        reg::Root::LocalMachine, reg::Root::Users};

// Fatal-error code of a numeric root outside 1 to 5.
constexpr int kBadRootError = 9;

// Every name buffer of the enumerations holds 255 bytes and the NUL.
constexpr std::uint32_t kNameCapacity = 256;

// deleteKeyTree walks at most this many levels below the named key, as deep as the registry
// lets keys nest.
constexpr int kMaxTreeDepth = 512;

// hasValue reads the value into a buffer of this size; longer data counts as unreadable.
constexpr std::uint32_t kProbeSize = 256;

std::optional<reg::Root> RootOf(const Text& rootName) {
    for (const RootName& candidate : kExactRoots) {
        if (rt::CompareText(rootName, candidate.name, true) == 0) return candidate.root;
    }
    if (rt::CompareText(rootName, texts::kCurrentConfig, false) == 0) return reg::Root::CurrentConfig;
    return std::nullopt;
}

const std::uint8_t* DataOrNone(const Bytes& data) { return data.empty() ? nullptr : data.data(); }

// Appends the names of the key's direct sub-keys in the platform's order, up to the first one
// that cannot be listed.
void ListNames(const reg::Key& key, TextList& names) {
    for (std::uint32_t index = 0;; ++index) {
        Text name;
        if (reg::EnumKey(key, index, kNameCapacity, &name) != reg::kSuccess) break;
        names.append(std::move(name));
        // Long listings (a whole tree being deleted) keep the window responsive.
        rt::ProcessEvents();
    }
}

// Deletes the key (opened as itself) after everything below it, depth first; true when the key
// itself went. Sub-keys are opened as themselves too, so a link is deleted as a link and what
// it points at is never visited. A sub-key whose path would end in a backslash is refused as
// such a path is: it stays with everything below it. Below `depthLeft` levels nothing is
// visited. Either way the key above keeps a sub-key and is not deleted.
bool DeleteOpenedTree(const reg::Key& key, int depthLeft) {
    if (depthLeft > 0) {
        // The whole list is taken before the first deletion, so no deletion shifts the listing.
        TextList subKeys;
        ListNames(key, subKeys);
        for (const Text& name : subKeys) {
            if (SubKeyPathEndsWithBackslash(name)) continue;
            const reg::Key child = reg::OpenSubKeyAsItself(key, name);
            if (child) DeleteOpenedTree(child, depthLeft - 1);
        }
    }
    return reg::DeleteOpenedKey(key) == reg::kSuccess;
}

}  // namespace

RegistryAccess* createRegistryAccess() {
    g_registryAccess = new RegistryAccess();
    return g_registryAccess;
}

void RegistryAccess::destroy() {}

RegistryAccess* RegistryAccess::copy() { return new RegistryAccess(*this); }

reg::Key RegistryAccess::openKey(const Text& path, std::optional<bool> create) {
    const int slash = rt::FindText(path, "\\");
    const Text rootName = slash > 1 ? rt::TextLeft(path, slash - 1) : Text();
    const std::optional<reg::Root> root = RootOf(rootName);
    if (!root) return reg::Key();
    const Text subKey = rt::TextRight(path, rt::TextLength(path) - slash);
    return create.value_or(false) ? reg::CreateKey(*root, subKey) : reg::OpenKey(*root, subKey);
}

int RegistryAccess::listSubKeys(const Text& path, TextList& names) {
    names.clear();
    const reg::Key key = openKey(path);
    if (!key) return -1;
    ListNames(key, names);
    return names.count();
}

int RegistryAccess::listValues(const Text& path, TextList& names, BytesList& data, IntList& types) {
    names.clear();
    data.clear();
    types.clear();
    const reg::Key key = openKey(path);
    if (!key) return -1;
    std::uint32_t valueCount = 0;
    if (reg::QueryValueCount(key, &valueCount) != reg::kSuccess) return 0;
    std::uint32_t size = 0;
    for (std::uint32_t index = 0; index < valueCount; ++index) {
        Text name;
        int type = 0;
        // The first ask only sizes the data; a failed one leaves the size as it was.
        reg::EnumValue(key, index, kNameCapacity, &name, &type, nullptr, &size);
        // Each element keeps one zero byte beyond the data.
        Bytes buffer = rt::BlankBytes(static_cast<int>(size) + 1);
        if (reg::EnumValue(key, index, kNameCapacity, &name, &type, buffer.data(), &size) != reg::kSuccess) continue;
        names.append(std::move(name));
        data.append(std::move(buffer));
        types.append(type);
    }
    return names.count();
}

Text RegistryAccess::describeValueType(const Text& path, const Text& name) {
    const reg::Key key = openKey(path);
    // A search that ends before its first value leaves the type at 0 (REG_NONE); one that
    // passes a value without a match leaves the "not found" mark -1.
    int type = kRegNone;
    if (key) {
        for (std::uint32_t index = 0;; ++index) {
            Text found;
            int foundType = 0;
            std::uint32_t size = 0;
            if (reg::EnumValue(key, index, kNameCapacity, &found, &foundType, nullptr, &size) != reg::kSuccess) break;
            if (found == name) {
                type = foundType;
                break;
            }
            type = -1;
        }
    }
    return DescribeType(type);
}

bool RegistryAccess::hasValue(const Text& path, std::optional<Text> name) {
    const reg::Key key = openKey(path);
    if (!name) return static_cast<bool>(key);
    Bytes buffer = rt::BlankBytes(static_cast<int>(kProbeSize));
    std::uint32_t size = kProbeSize;
    return reg::QueryValue(key, *name, nullptr, buffer.data(), &size) == reg::kSuccess;
}

bool RegistryAccess::flushKey(const Text& path) {
    const reg::Key key = openKey(path);
    if (!key) return false;
    return reg::FlushKey(key) == reg::kSuccess;
}

bool RegistryAccess::writeValue(const Text& path, const Text& name, const Bytes& data, std::optional<int> type) {
    const reg::Key key = openKey(path, true);
    if (!key) return false;
    return reg::SetValue(key, name, type.value_or(kRegNone), DataOrNone(data),
                         static_cast<std::uint32_t>(data.size())) == reg::kSuccess;
}

Bytes RegistryAccess::readValue(const Text& path, const Text& name, int* type) {
    const reg::Key key = openKey(path);
    if (!key) return Bytes();
    std::uint32_t size = 0;
    reg::QueryValue(key, name, type, nullptr, &size);
    // The data is returned at the first ask's size, whatever the second reports.
    Bytes buffer = rt::BlankBytes(static_cast<int>(size));
    std::uint32_t got = size;
    if (reg::QueryValue(key, name, type, buffer.empty() ? nullptr : buffer.data(), &got) != reg::kSuccess) {
        return Bytes();
    }
    return buffer;
}

bool RegistryAccess::writeValueUnderRoot(int root, const Text& subKey, const Text& name, const Bytes& data,
                                         std::optional<int> type) {
    const int valueType = type.value_or(kRegSz);
    if (root < 1 || root > static_cast<int>(std::size(kNumberedRoots))) rt::RaiseFatalError(kBadRootError);
    const reg::Key rootKey = reg::OpenRootForWriting(kNumberedRoots[root - 1]);
    if (!rootKey) return false;
    const reg::Key key = reg::CreateSubKeyForWriting(rootKey, subKey);
    if (!key) return false;
    return reg::SetValue(key, name, valueType, DataOrNone(data), static_cast<std::uint32_t>(data.size())) ==
           reg::kSuccess;
}

bool RegistryAccess::writeInteger(const Text& path, const Text& name, std::int32_t value) {
    return writeValue(path, name, IntegerToData(value), kRegDword);
}

std::int32_t RegistryAccess::readNumber(const Text& path, const Text& name) {
    int type = 0;
    return DataToNumber(readValue(path, name, &type));
}

bool RegistryAccess::writeBinary(const Text& path, const Text& name, const Bytes& data) {
    return writeValue(path, name, data, kRegBinary);
}

Bytes RegistryAccess::readBinary(const Text& path, const Text& name) {
    int type = 0;
    return readValue(path, name, &type);
}

bool RegistryAccess::writeText(const Text& path, const Text& name, const Text& text) {
    return writeValue(path, name, TextToData(text), kRegSz);
}

Text RegistryAccess::readText(const Text& path, const Text& name) {
    int type = 0;
    return DataToText(readValue(path, name, &type));
}

bool RegistryAccess::writeMultiText(const Text& path, const Text& name, const Text& text) {
    return writeValue(path, name, MultiTextToData(text), kRegMultiSz);
}

Text RegistryAccess::readMultiText(const Text& path, const Text& name) {
    int type = 0;
    return DataToMultiText(readValue(path, name, &type));
}

bool RegistryAccess::writeExpandText(const Text& path, const Text& name, const Text& text) {
    return writeValue(path, name, TextToData(text), kRegExpandSz);
}

Text RegistryAccess::readExpandText(const Text& path, const Text& name) {
    int type = 0;
    return DataToText(readValue(path, name, &type));
}

bool RegistryAccess::deleteKeyTree(const Text& path) {
    // The last byte alone decides: a two-byte character ending in 0x5C is refused too.
    if (rt::EndsWithBackslash(path)) return false;
    const KeyPathParts parts = SplitAtLastBackslash(path);
    const reg::Key parent = openKey(parts.parent);
    if (!parent) return false;
    const reg::Key key = reg::OpenSubKeyAsItself(parent, parts.last);
    if (!key) return false;
    return DeleteOpenedTree(key, kMaxTreeDepth);
}

bool RegistryAccess::deleteValue(const Text& path, const Text& name) {
    const reg::Key key = openKey(path);
    if (!key) return false;
    return reg::DeleteValue(key, name) == reg::kSuccess;
}

}  // namespace registry
