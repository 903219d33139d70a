// RegistryAccess: registry keys addressed by textual key paths ("HKEY_CURRENT_USER\Software\X").
//
// The object has no state: every operation opens the key it needs, acts and closes it before
// returning. Failures are reported only through the result: false, 0, -1 (key cannot be
// opened) or an empty Text/Bytes. The operations are virtual and declared in table order.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/registry_api.h"
#include "platform/text.h"
#include "registry/registry_logic.h"

namespace registry {

using rt::Bytes;
using rt::BytesList;
using rt::IntList;
using rt::Text;
using rt::TextList;

class RegistryAccess final {
public:
    // Does nothing; called before the object is released.
    virtual void destroy();
    // A new object sharing this one's table.
    virtual RegistryAccess* copy();
    // The key named by `path`, opened (and with `create` true created with every missing key on
    // the way), or an empty key. Path: root name, "\", sub-key passed on unchanged.
    virtual rt::reg::Key openKey(const Text& path, std::optional<bool> create = std::nullopt);
    // Sub-key names into `names` (emptied first); their count, or -1 when the key can't open.
    virtual int listSubKeys(const Text& path, TextList& names);
    // Value names, data and types (all emptied first); count, -1 when the key can't open, 0
    // when its information can't be read. Each data element is the data followed by one zero
    // byte; a value whose name needs 256 bytes or more is left out.
    virtual int listValues(const Text& path, TextList& names, BytesList& data, IntList& types);
    // Descriptive text of a value's type followed by the type number, or the empty Text (a
    // type without a text, or no value of that name, compared case-sensitively). A key without
    // values or one that can't open gives the REG_NONE text and "0".
    virtual Text describeValueType(const Text& path, const Text& name);
    // Whether the key opens and, given a name (the empty Text: the default value), whether
    // that value can be read into 256 bytes: longer data gives false.
    virtual bool hasValue(const Text& path, std::optional<Text> name = std::nullopt);
    // Flushes the key to permanent storage; false when it can't open or the flush fails.
    virtual bool flushKey(const Text& path);
    // Writes raw data with `type` (omitted: REG_NONE), creating the key when missing.
    virtual bool writeValue(const Text& path, const Text& name, const Bytes& data,
                            std::optional<int> type = std::nullopt);
    // A value's raw data (empty on failure); its type into `type` when given.
    virtual Bytes readValue(const Text& path, const Text& name, int* type = nullptr);
    // Writes under a numeric root (1 HKCR, 2 HKCC, 3 HKCU, 4 HKLM, 5 HKU; anything else is a
    // fatal error 9); type omitted: REG_SZ.
    virtual bool writeValueUnderRoot(int root, const Text& subKey, const Text& name, const Bytes& data,
                                     std::optional<int> type = std::nullopt);
    // Typed writes create the key when missing; typed reads convert whatever value bears the
    // name, whatever its type, and give 0 or the empty Text/Bytes on failure.
    virtual bool writeInteger(const Text& path, const Text& name, std::int32_t value);
    virtual std::int32_t readNumber(const Text& path, const Text& name);
    virtual bool writeBinary(const Text& path, const Text& name, const Bytes& data);
    virtual Bytes readBinary(const Text& path, const Text& name);
    virtual bool writeText(const Text& path, const Text& name, const Text& text);
    virtual Text readText(const Text& path, const Text& name);
    virtual bool writeMultiText(const Text& path, const Text& name, const Text& text);
    virtual Text readMultiText(const Text& path, const Text& name);
    virtual bool writeExpandText(const Text& path, const Text& name, const Text& text);
    virtual Text readExpandText(const Text& path, const Text& name);
    // Deletes the key after its sub-keys, depth first; true when the key itself went. A path
    // whose last byte is a backslash is refused, and so is one without a parent key: a root is
    // never deleted. Below the key the same holds for each sub-key's path (the path, "\", its
    // name): a sub-key whose name ends in the byte 0x5C stays with everything below it, while
    // its siblings go. Registry links are deleted as links, never followed, so nothing outside
    // the named tree is touched; keys more than 512 levels below it are not reached. A sub-key
    // left behind keeps the keys above it, and the result is then false.
    virtual bool deleteKeyTree(const Text& path);
    // Deletes one value (the default value for the empty name); false when it isn't there.
    virtual bool deleteValue(const Text& path, const Text& name);
};

// The one program-wide object, set by createRegistryAccess.
extern RegistryAccess* g_registryAccess;

// Creates the object, stores it in g_registryAccess and returns it.
RegistryAccess* createRegistryAccess();

}  // namespace registry
