#include "installer/uninstall_record.h"

#include "installer/constants.h"
#include "installer/globals.h"
#include "platform/registry_commands.h"

namespace installer {

void writeUninstallRecord() {
    // InstallFolder does not change once installation has started; the program's end waits
    // for this thread before releasing it.
    const rt::Text folder = InstallFolder.value_or(rt::Text());
    for (const RecordValue& value : uninstallRecordValues(folder, kSiteUrl)) {
        rt::WriteRegistryValue(kRecordRoot, rt::Text(kRecordKey) + "\\" + value.name, value.text);
    }
}

void uninstallRecordThread() { writeUninstallRecord(); }

}  // namespace installer
