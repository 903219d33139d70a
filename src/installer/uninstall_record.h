// The uninstall record: nine REG_SZ values under the current user's
// SOFTWARE\Microsoft\Windows\CurrentVersion\Uninstall\velassist, written by the worker thread.
#pragma once

#include <vector>

#include "platform/text.h"

namespace installer {

struct RecordValue {
    rt::Text name;
    rt::Text text;
};

// The record's values in the order they are written, for `installFolder` (ending in "\") and
// the product site `siteUrl`. UninstallString is quoted when it holds a blank, so the system
// cannot start another program from a part of the path. Pure.
std::vector<RecordValue> uninstallRecordValues(const rt::Text& installFolder, const rt::Text& siteUrl);

// Writes the nine values one after the other with InstallFolder as it is now; a failed write
// does not stop the following ones, and nothing is reported.
void writeUninstallRecord();

// The worker thread's routine: writes the record and returns, which ends the thread. Started
// with rt::StartThread(uninstallRecordThread, &WorkerThreadHandle).
void uninstallRecordThread();

}  // namespace installer
