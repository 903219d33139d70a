// Built-in texts of the registry access class (code page 936 once compiled).
#pragma once

namespace registry::texts {

// Root names of a key path. The first four are matched byte for byte; the last ignores case.
inline constexpr char kClassesRoot[] = "HKEY_CLASSES_ROOT";
inline constexpr char kCurrentUser[] = "HKEY_CURRENT_USER";
inline constexpr char kLocalMachine[] = "HKEY_LOCAL_MACHINE";
inline constexpr char kUsers[] = "HKEY_USERS";
inline constexpr char kCurrentConfig[] = "HKEY_CURRENT_CONFIG";

// Descriptions of a value's type; the type number follows them.
inline constexpr char kTypeNone[] = "REG_NONE - 字节集，值为：";
inline constexpr char kTypeSz[] = "REG_SZ - 字符串值，值为：";
inline constexpr char kTypeExpandSz[] = "REG_REG_EXPAND_SZ - 可扩充字符串值，值为：";
inline constexpr char kTypeBinary[] = "REG_BINARY - 二进制，值为：";
inline constexpr char kTypeDword[] = "REG_DWORD - DWORD，值为：";
inline constexpr char kTypeMultiSz[] = "REG_MULTI_SZ - 多字符串值，值为：";

}  // namespace registry::texts
