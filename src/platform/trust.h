// Authenticode signatures.
#pragma once

#include "platform/text.h"

namespace rt {

// Whether the file at `path` carries a valid Authenticode signature that chains to a trusted
// root (WinVerifyTrust, generic verify policy, no UI, revocation checked as the system's policy
// decides). False for an unsigned, tampered or unreadable file.
bool HasValidSignature(const Text& path);

}  // namespace rt
