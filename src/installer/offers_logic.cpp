/*
 * Pure rules for offer downloads, with no network or file access: the limits each download gets
 * and the verdict on a finished response.
 */
#include "installer/constants.h"
#include "installer/offers.h"
#include "platform/sha256.h"

namespace installer {

rt::HttpLimits OfferLimits() {
    rt::HttpLimits limits;
    limits.connectTimeoutMs = limits.sendTimeoutMs = limits.receiveTimeoutMs = kOfferTimeoutMs;
    limits.deadlineMs = kOfferDeadlineMs;
    limits.maxBodyBytes = kOfferMaxBytes;
    return limits;
}

OfferCheck CheckOfferDownload(int status, bool complete, std::uint64_t size, const rt::Sha256Digest& digest,
                              const rt::Text& expectedSha256) {
    // An error page, a broken transfer or an empty file is never an installer.
    if (status != 200 || !complete || size == 0) return OfferCheck::Reject;
    if (expectedSha256.empty()) return OfferCheck::NeedsSignature;
    rt::Sha256Digest expected{};
    // Configured text that does not parse as a digest rejects every download rather than falling
    // back to the signature check.
    if (!rt::ParseSha256Hex(expectedSha256, expected)) return OfferCheck::Reject;
    return digest == expected ? OfferCheck::Accept : OfferCheck::Reject;
}

}  // namespace installer
