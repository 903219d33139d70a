/*
 * Builds the clean-up batch's name and text from plain inputs: a stamp from a millisecond reading
 * and a date-time, the file name made from that stamp, and the template with both placeholders
 * filled, so a call with fixed inputs always gives the same bytes.
 */
#include "installer/cleanup_batch.h"
#include "installer/constants.h"

namespace installer {

rt::Text timeStampTextFrom(int milliseconds, const rt::DateTime& now, bool shortForm) {
    const rt::Text millisecondText = rt::ToText(milliseconds);
    // Pads the milliseconds to three digits: 7 becomes "007" and 45 becomes "045".
    const rt::Text padded = rt::RepeatText(3 - rt::TextLength(millisecondText), "0") + millisecondText;
    const rt::DateTime reference = rt::ParseDateTime(kStampReference).value_or(rt::DateTime{1970, 1, 1, 8, 0, 0});
    const std::int32_t seconds = rt::DateTimeDifference(now, reference, rt::kUnitSeconds);
    const rt::Text stamp = rt::ToText(static_cast<int>(seconds)) + padded;
    // With a ten-digit seconds count, the first 10 bytes are the seconds alone and the three
    // millisecond digits are cut off.
    const rt::Text shortStamp = rt::TextLeft(stamp, 10);
    return shortForm ? shortStamp : stamp;
}

rt::Text cleanupBatchFileName(const rt::Text& stamp) { return stamp + kBatchFileSuffix; }

rt::Text cleanupBatchText(const rt::Text& folder, const rt::Text& stamp) {
    const rt::Text batch = rt::ToText(rt::ToBytes(kCleanupBatchTemplate));
    const rt::Text withFolder = rt::ReplaceText(batch, kBatchFolderPlaceholder, folder, true);
    return rt::ReplaceText(withFolder, kBatchNamePlaceholder, cleanupBatchFileName(stamp), true);
}

}  // namespace installer
