#include "installer/offers.h"
#include "platform/sha256.h"

namespace installer {

OfferCheck CheckOfferDownload(int status, bool complete, const rt::Bytes& body, const rt::Text& expectedSha256) {
    // An error page, a broken transfer or an empty file is never an installer.
    if (status != 200 || !complete || body.empty()) return OfferCheck::Reject;
    if (expectedSha256.empty()) return OfferCheck::NeedsSignature;
    rt::Sha256Digest expected{};
    if (!rt::ParseSha256Hex(expectedSha256, expected)) return OfferCheck::Reject;
    return rt::Sha256(body) == expected ? OfferCheck::Accept : OfferCheck::Reject;
}

}  // namespace installer
