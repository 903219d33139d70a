// The generated archives of the extraction benchmark: made once under the work folder and kept
// there. They are built in a child process, whose memory (about twice an archive) ends with it.
#pragma once

#include <string>

namespace bench {

// About 425 MB in 50 files (1 to 16 MB each, text and noise) spread over five folders.
std::string LargeArchiveName();
// 20,000 files of 200 bytes to 4 KB in 200 folders two levels deep.
std::string SmallFilesArchiveName();

// Makes `path` (one of the names above, under `folder`) unless it is there already. False when
// it cannot be written; a half-written archive is never left under its name.
bool EnsureArchive(const std::string& folder, const std::string& name, std::string& path);

}  // namespace bench
