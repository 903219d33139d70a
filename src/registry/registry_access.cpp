#include "registry/registry_access.h"

namespace registry {

RegistryAccess* g_registryAccess = nullptr;

namespace {

struct RootName {
    const char* name;
    rt::reg::Root root;
};

// Compared byte for byte, in this order; HKEY_CURRENT_CONFIG alone ignores case.
constexpr RootName kExactRoots[] = {
    {"HKEY_CLASSES_ROOT", rt::reg::Root::ClassesRoot},
    {"HKEY_CURRENT_USER", rt::reg::Root::CurrentUser},
    {"HKEY_LOCAL_MACHINE", rt::reg::Root::LocalMachine},
    {"HKEY_USERS", rt::reg::Root::Users},
};

std::optional<rt::reg::Root> RootOf(const Text& rootName) {
    for (const RootName& candidate : kExactRoots) {
        if (rt::CompareText(rootName, candidate.name, true) == 0) return candidate.root;
    }
    if (rt::CompareText(rootName, "HKEY_CURRENT_CONFIG", false) == 0) return rt::reg::Root::CurrentConfig;
    return std::nullopt;
}

}  // namespace

RegistryAccess* createRegistryAccess() {
    g_registryAccess = new RegistryAccess();
    return g_registryAccess;
}

void RegistryAccess::destroy() {}

RegistryAccess* RegistryAccess::copy() { return new RegistryAccess(*this); }

rt::reg::Key RegistryAccess::openKey(const Text& path, std::optional<bool> create) {
    const int slash = rt::FindText(path, "\\");
    const Text rootName = slash > 1 ? rt::TextLeft(path, slash - 1) : Text();
    const std::optional<rt::reg::Root> root = RootOf(rootName);
    if (!root) return rt::reg::Key();
    const Text subKey = rt::TextRight(path, rt::TextLength(path) - slash);
    return create.value_or(false) ? rt::reg::CreateKey(*root, subKey) : rt::reg::OpenKey(*root, subKey);
}

// The value, enumeration and deletion operations report failure until they are built.
int RegistryAccess::listSubKeys(const Text&, TextList& names) { names.clear(); return -1; }
int RegistryAccess::listValues(const Text&, TextList& names, BytesList& data, IntList& types) {
    names.clear(); data.clear(); types.clear(); return -1;
}
Text RegistryAccess::describeValueType(const Text&, const Text&) { return Text(); }
bool RegistryAccess::hasValue(const Text&, std::optional<Text>) { return false; }
bool RegistryAccess::flushKey(const Text&) { return false; }
bool RegistryAccess::writeValue(const Text&, const Text&, const Bytes&, std::optional<int>) { return false; }
Bytes RegistryAccess::readValue(const Text&, const Text&, int*) { return Bytes(); }
bool RegistryAccess::writeValueUnderRoot(int, const Text&, const Text&, const Bytes&, std::optional<int>) { return false; }
bool RegistryAccess::writeInteger(const Text&, const Text&, std::int32_t) { return false; }
std::int32_t RegistryAccess::readNumber(const Text&, const Text&) { return 0; }
bool RegistryAccess::writeBinary(const Text&, const Text&, const Bytes&) { return false; }
Bytes RegistryAccess::readBinary(const Text&, const Text&) { return Bytes(); }
bool RegistryAccess::writeText(const Text&, const Text&, const Text&) { return false; }
Text RegistryAccess::readText(const Text&, const Text&) { return Text(); }
bool RegistryAccess::writeMultiText(const Text&, const Text&, const Text&) { return false; }
Text RegistryAccess::readMultiText(const Text&, const Text&) { return Text(); }
bool RegistryAccess::writeExpandText(const Text&, const Text&, const Text&) { return false; }
Text RegistryAccess::readExpandText(const Text&, const Text&) { return Text(); }
bool RegistryAccess::deleteKeyTree(const Text&) { return false; }
bool RegistryAccess::deleteValue(const Text&, const Text&) { return false; }

}  // namespace registry
