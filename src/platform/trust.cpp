/*
 * Checks a file's Authenticode signature with WinVerifyTrust, using the generic verify action and
 * no user interface. The verify call leaves state behind in the WINTRUST_DATA, and
 * TrustStateCloser, made right after it, calls WinVerifyTrust again with the close action when the
 * function returns.
 */
#include "platform/trust.h"

#include <windows.h>
#include <softpub.h>
#include <wintrust.h>

#include "platform/wide.h"

namespace rt {
namespace {

// Releases the state WinVerifyTrust keeps for one verification.
class TrustStateCloser {
public:
    // Holds a reference, so it must not outlive the WINTRUST_DATA it closes.
    explicit TrustStateCloser(WINTRUST_DATA& data) : data_(data) {}
    ~TrustStateCloser() {
        GUID action = WINTRUST_ACTION_GENERIC_VERIFY_V2;
        data_.dwStateAction = WTD_STATEACTION_CLOSE;
        WinVerifyTrust(static_cast<HWND>(INVALID_HANDLE_VALUE), &action, &data_);
    }
    TrustStateCloser(const TrustStateCloser&) = delete;
    TrustStateCloser& operator=(const TrustStateCloser&) = delete;

private:
    WINTRUST_DATA& data_;
};

}  // namespace

bool HasValidSignature(const Text& path) {
    // An empty path is refused without asking the system.
    if (path.empty()) return false;
    const std::wstring widePath = Wide(path);
    WINTRUST_FILE_INFO file = {};
    file.cbStruct = sizeof(file);
    file.pcwszFilePath = widePath.c_str();

    WINTRUST_DATA data = {};
    data.cbStruct = sizeof(data);
    data.dwUIChoice = WTD_UI_NONE;
    data.fdwRevocationChecks = WTD_REVOKE_NONE;  // no extra checks: the system's policy applies
    data.dwUnionChoice = WTD_CHOICE_FILE;
    data.pFile = &file;
    data.dwStateAction = WTD_STATEACTION_VERIFY;

    GUID action = WINTRUST_ACTION_GENERIC_VERIFY_V2;
    const LONG result = WinVerifyTrust(static_cast<HWND>(INVALID_HANDLE_VALUE), &action, &data);
    // Made after the verify call, so the state is released on the way out whatever the result was.
    TrustStateCloser closer(data);
    return result == ERROR_SUCCESS;
}

}  // namespace rt
