#include "installer/constants.h"
#include "installer/uninstall_record.h"

namespace installer {

namespace {

rt::Text QuotedWhenBlank(const rt::Text& command) {
    if (command.find_first_of(" \t") == rt::Text::npos) return command;
    return "\"" + command + "\"";
}

}  // namespace

std::vector<RecordValue> uninstallRecordValues(const rt::Text& installFolder, const rt::Text& siteUrl) {
    return {
        {"DisplayName", kRecordDisplayName},
        {"DisplayIcon", installFolder + kRecordLauncher},
        {"DisplayVersion", kRecordVersion},
        {"URLInfoAbout", siteUrl + "/"},
        {"UninstallString", QuotedWhenBlank(installFolder + kRecordUninstaller)},
        {"Publisher", kRecordPublisher},
        {"lujing", installFolder},
        {"chushihua", kRecordInitialised},
        {"InstallLocation", installFolder},
    };
}

}  // namespace installer
