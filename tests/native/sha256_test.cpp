// SHA-256 against the published test vectors, across the padding boundaries.
#include <gtest/gtest.h>

#include "platform/sha256.h"

namespace {

// This builds count copies of the one byte c.
rt::Bytes Repeat(char c, std::size_t count) { return rt::Bytes(count, static_cast<std::uint8_t>(c)); }

TEST(Sha256, KnownVectors) {
    struct Case {
        rt::Bytes input;
        const char* hex;
    };
    const Case cases[] = {
        {rt::ToBytes(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {rt::ToBytes("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {rt::ToBytes("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {rt::ToBytes("abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnopqrsmnopqrstnopqrstu"),
         "cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1"},
        {Repeat('a', 1000000), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    // A failure is labelled by the input length, not by its bytes.
    for (const Case& c : cases) EXPECT_EQ(rt::Sha256Hex(c.input), c.hex) << c.input.size() << " bytes";
}

TEST(Sha256, LengthsAroundThePaddingEdges) {
    // 55, 56 and 64 bytes move the length into a second padding block; these are the
    // digests of that many "a" bytes.
    struct Case {
        std::size_t count;
        const char* hex;
    };
    const Case cases[] = {
        {55, "9f4390f8d30c2dd92ec9f095b65e2b9ae9b0a925a5258e241c9f1e910f734318"},
        {56, "b35439a4ac6f0948b6d6f9e3c6af0f5f590ce20f1bde7090ef7970686ec6738a"},
        {64, "ffe054fe7ae0cb6dc65c3af9b61d5209f439851db43d0ba5997337df154668eb"},
    };
    // 55 bytes plus the 0x80 marker and the 8-byte length fill exactly one 64-byte block (55 + 1 +
    // 8 = 64), while 56 or more push the length into a second block.
    for (const Case& c : cases) EXPECT_EQ(rt::Sha256Hex(Repeat('a', c.count)), c.hex) << c.count;
}

TEST(Sha256, PiecesOfEverySizeGiveTheWholeDigest) {
    // A million "a" added in pieces of 0 to 130 bytes, so pieces end on every offset of a block.
    const rt::Bytes data = Repeat('a', 1000000);
    rt::Sha256Stream stream;
    std::size_t at = 0;
    // Piece sizes run 0, 1, … 130 and then wrap to 0, including empty Adds. Because 131 is not a
    // multiple of 64, piece ends drift over every offset within a block.
    for (std::size_t piece = 0; at < data.size(); piece = (piece + 1) % 131) {
        // The last piece is clamped to the bytes that remain, so the total is exactly one million.
        const std::size_t take = std::min(piece, data.size() - at);
        stream.Add(data.data() + at, take);
        at += take;
    }
    // Finish yields the raw digest, compared here with the parsed hex of the same vector used in
    // KnownVectors.
    const rt::Sha256Digest digest = stream.Finish();
    rt::Sha256Digest expected{};
    ASSERT_TRUE(rt::ParseSha256Hex("cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0", expected));
    EXPECT_EQ(digest, expected);
}

TEST(Sha256, ParsesOnlySixtyFourHexDigits) {
    const rt::Text good = "BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD";
    rt::Sha256Digest digest{};
    ASSERT_TRUE(rt::ParseSha256Hex(good, digest));
    // Upper-case hex parses to the same 32 bytes as hashing "abc".
    EXPECT_EQ(digest, rt::Sha256(rt::ToBytes("abc")));

    // The rejected inputs are empty, 63 digits, 65 digits, a non-hex last digit and a leading
    // blank.
    const rt::Text bad[] = {"", good.substr(1), good + "0", good.substr(0, 63) + "g", " " + good.substr(1)};
    for (const rt::Text& text : bad) {
        rt::Sha256Digest untouched{};
        untouched[0] = 7;
        EXPECT_FALSE(rt::ParseSha256Hex(text, untouched)) << text;
        // A rejected parse must leave the output untouched, so the 7 placed beforehand survives.
        EXPECT_EQ(untouched[0], 7);
    }
}

}  // namespace
