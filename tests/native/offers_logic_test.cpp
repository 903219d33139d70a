// Which downloads may become an offer's installer.
#include <gtest/gtest.h>

#include <cctype>

#include "installer/offers.h"
#include "platform/sha256.h"

namespace {

using installer::CheckOfferDownload;
using installer::OfferCheck;

// Each row gives CheckOfferDownload only the HTTP status, whether the transfer finished, the body
// size and the body's raw digest. The rows show that only a finished 200 with a non-empty body is
// accepted, and only when the expected hex matches. An empty expected digest defers the decision
// with NeedsSignature, while a wrong digest is rejected.
TEST(CheckOfferDownload, OnlyACompleteNonEmpty200ThatMatchesIsAccepted) {
    const rt::Bytes body = rt::ToBytes("MZ installer bytes");
    const rt::Text digest = rt::Sha256Hex(body);
    rt::Text upper = digest;
    // An upper-case copy of the same digest shows that hex letters are compared without regard to
    // case. The cast to unsigned char keeps std::toupper defined for bytes above 0x7F.
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // This is a well-formed 64-digit digest of other bytes, so its row is rejected for the
    // mismatch alone and not for its format.
    const rt::Text other = rt::Sha256Hex(rt::ToBytes("something else"));
    struct Case {
        const char* name;
        int status;
        bool complete;
        rt::Bytes body;
        rt::Text expected;
        OfferCheck result;
    };
    // Dropping one character leaves 63 digits, which is rejected and not treated as no digest. An
    // empty body is rejected even when its own digest is given.
    const Case cases[] = {
        {"matching digest", 200, true, body, digest, OfferCheck::Accept},
        {"digest in capitals", 200, true, body, upper, OfferCheck::Accept},
        {"other digest", 200, true, body, other, OfferCheck::Reject},
        {"malformed digest", 200, true, body, digest.substr(1), OfferCheck::Reject},
        {"no digest: signature decides", 200, true, body, "", OfferCheck::NeedsSignature},
        {"error status with body", 404, true, body, digest, OfferCheck::Reject},
        {"redirect status", 302, true, body, digest, OfferCheck::Reject},
        {"no response", 0, false, rt::Bytes(), "", OfferCheck::Reject},
        {"truncated", 200, false, body, digest, OfferCheck::Reject},
        {"empty body matching empty digest", 200, true, rt::Bytes(), rt::Sha256Hex(rt::Bytes()), OfferCheck::Reject},
        {"empty body without digest", 200, true, rt::Bytes(), "", OfferCheck::Reject},
    };
    for (const Case& c : cases) {
        // The body reaches the check only through its size and its Sha256, so a case's bytes
        // matter through those two values alone.
        EXPECT_EQ(CheckOfferDownload(c.status, c.complete, c.body.size(), rt::Sha256(c.body), c.expected), c.result)
            << c.name;
    }
}

// What the README promises of each offer download: at most 128 MiB, a minute in all, and no
// more than 15 seconds without a byte (or to connect, or to send the request).
TEST(OfferLimits, AreTheSizeCapDeadlineAndTimeOutsThatArePromised) {
    // The defaults of a value-initialised OfferSettings are checked alongside OfferLimits(), so
    // both must carry the same numbers.
    const rt::HttpLimits defaults = installer::OfferSettings{}.limits;
    for (const rt::HttpLimits& limits : {installer::OfferLimits(), defaults}) {
        // 134217728 is 128 × 1024 × 1024, the 128 MiB cap.
        EXPECT_EQ(limits.maxBodyBytes, 134217728u);
        EXPECT_EQ(limits.deadlineMs, 60000u);
        EXPECT_EQ(limits.connectTimeoutMs, 15000u);
        EXPECT_EQ(limits.sendTimeoutMs, 15000u);
        EXPECT_EQ(limits.receiveTimeoutMs, 15000u);
    }
}

}  // namespace
