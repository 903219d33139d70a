// The window's ZIP unit: extracting an archive file into a folder.
#pragma once

#include "platform/text.h"

namespace rt {

// Extracts every entry of the ZIP archive at `archivePath` into `targetFolder`, creating that
// folder and every missing folder above it and replacing existing files (read-only ones too).
// `unit` names the window's ZIP unit that does the work; the installer has one.
// Returns 1 when every entry was extracted; -1 when nothing exists at `archivePath`; 0 on any
// other failure (not a readable ZIP archive, an entry whose name would leave the target folder,
// an unsupported method, data that does not match its size or CRC-32, a file that cannot be
// written). A failed entry leaves nothing under its name; the other entries are still
// extracted, unless the archive's directory is damaged, when nothing is written.
int ExtractArchive(const Text& unit, const Text& archivePath, const Text& targetFolder);

}  // namespace rt
