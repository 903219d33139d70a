// The clean-up batch that removes an earlier installation's folder, and the time stamp and
// temporary folder that name and place it.
#pragma once

#include <optional>

#include "platform/datetime.h"
#include "platform/text.h"

namespace installer {

// ---- Pure (cleanup_batch_logic.cpp) ----

// The stamp from two clock readings: the whole seconds from 1970-01-01 08:00:00 to `now` (a
// signed 32-bit count, "-" when negative) followed by `milliseconds` as three digits. With
// `shortForm`, only its first 10 bytes.
rt::Text timeStampTextFrom(int milliseconds, const rt::DateTime& now, bool shortForm);

// "<stamp>_Speed.bat".
rt::Text cleanupBatchFileName(const rt::Text& stamp);

// The batch's bytes: the template with every "根目录" replaced by `folder`, then every
// "执行文件名" (the folder's text included) by the batch file's name.
rt::Text cleanupBatchText(const rt::Text& folder, const rt::Text& stamp);

// ---- On this system (cleanup_batch.cpp) ----

// The stamp of the current local time (milliseconds read first).
rt::Text timeStampText(std::optional<bool> shortForm = std::nullopt);

// The temporary folder, ending in "\"; the empty Text when the system names none.
rt::Text tempFolder();

// Reads the earlier installation's folder from the uninstall record and runs the batch for it.
void runCleanupBatch();

// When `folder` is an existing folder: appends "\" to it when missing; then, when it is the
// product's own folder (not a refused one), its text cannot change the batch's command, and
// nothing in it is a link or lies at a full path longer than kMaxFullPathCharacters, writes the
// batch into the temporary folder, runs it hidden and returns after it has ended.
// Returns the batch file's path, or the empty Text when no batch was written.
rt::Text runCleanupBatchFor(rt::Text& folder);

}  // namespace installer
