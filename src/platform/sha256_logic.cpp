/*
 * Computes SHA-256 digests and converts them to and from hexadecimal text. Sha256Stream gathers
 * input in pending_ until 64 bytes are there, hands each full block to Compress, which folds it
 * into the eight state words, and counts every byte in total_; Finish pads the remainder with the
 * bit length and turns the state into the digest. Sha256 and Sha256Hex run one stream over a whole
 * buffer, and ParseSha256Hex reads the text form back through HexValue.
 */
#include "platform/sha256.h"

#include <algorithm>
#include <cstring>

namespace rt {
namespace {

// One constant per round, added in round i of Compress; there are exactly as many as the 64
// rounds.
constexpr std::uint32_t kRound[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

// Rotates right by n; every caller passes a count from 2 to 25, so neither shift reaches 32.
inline std::uint32_t Rotr(std::uint32_t x, int n) { return (x >> n) | (x << (32 - n)); }

// Mixes one 64-byte block into `state`: the block is read as sixteen big-endian words, widened to
// 64, run through 64 rounds on working copies, and each result is added to its state word with
// 32-bit wraparound.
void Compress(std::uint32_t state[8], const std::uint8_t block[64]) {
    std::uint32_t w[64];
    // Big-endian: the bytes 01 02 03 04 give the word 0x01020304.
    for (int i = 0; i < 16; ++i) {
        w[i] = (std::uint32_t{block[4 * i]} << 24) | (std::uint32_t{block[4 * i + 1]} << 16) |
               (std::uint32_t{block[4 * i + 2]} << 8) | std::uint32_t{block[4 * i + 3]};
    }
    // Each further word draws on the words 2, 7, 15 and 16 places back, so the whole schedule
    // follows from the first sixteen.
    for (int i = 16; i < 64; ++i) {
        const std::uint32_t s0 = Rotr(w[i - 15], 7) ^ Rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
        const std::uint32_t s1 = Rotr(w[i - 2], 17) ^ Rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
        w[i] = w[i - 16] + s0 + w[i - 7] + s1;
    }
    std::uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
    std::uint32_t e = state[4], f = state[5], g = state[6], h = state[7];
    for (int i = 0; i < 64; ++i) {
        const std::uint32_t t1 = h + (Rotr(e, 6) ^ Rotr(e, 11) ^ Rotr(e, 25)) + ((e & f) ^ (~e & g)) + kRound[i] + w[i];
        const std::uint32_t t2 = (Rotr(a, 2) ^ Rotr(a, 13) ^ Rotr(a, 22)) + ((a & b) ^ (a & c) ^ (b & c));
        h = g;
        g = f;
        f = e;
        e = d + t1;
        d = c;
        c = b;
        b = a;
        a = t1 + t2;
    }
    // Adding rather than assigning chains the blocks, so each block's result depends on every
    // earlier one.
    state[0] += a; state[1] += b; state[2] += c; state[3] += d;
    state[4] += e; state[5] += f; state[6] += g; state[7] += h;
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

// The eight starting words; pending_ is zeroed, though only its first pendingSize_ bytes are ever
// read.
Sha256Stream::Sha256Stream()
    : state_{0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a, 0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19},
      pending_{} {}

// Completes an open partial block first and compresses it once full, then compresses whole blocks
// straight from `data` without copying and keeps the rest (under 64 bytes) for the next call.
// Example: with 60 bytes pending and 10 added, 4 complete the block, which is compressed, and 6
// stay pending.
void Sha256Stream::Add(const std::uint8_t* data, std::size_t size) {
    // Returning here keeps a null `data` from reaching memcpy when size is 0.
    if (size == 0) return;
    total_ += size;
    if (pendingSize_ > 0) {
        const std::size_t take = std::min(size, sizeof(pending_) - pendingSize_);
        std::memcpy(pending_ + pendingSize_, data, take);
        pendingSize_ += take;
        data += take;
        size -= take;
        // The input ran out before the block filled; it waits for the next call.
        if (pendingSize_ < sizeof(pending_)) return;
        Compress(state_, pending_);
        pendingSize_ = 0;
    }
    const std::size_t whole = size - size % 64;
    for (std::size_t at = 0; at < whole; at += 64) Compress(state_, data + at);
    if (size > whole) std::memcpy(pending_, data + whole, size - whole);
    pendingSize_ = size - whole;
}

Sha256Digest Sha256Stream::Finish() {
    // The tail, the 0x80 marker, zeros and the bit length fill one or two last blocks.
    std::uint8_t last[128] = {};
    const std::size_t tail = pendingSize_;
    if (tail > 0) std::memcpy(last, pending_, tail);
    last[tail] = 0x80;
    // A tail of up to 55 bytes leaves room for the marker and the eight length bytes in one block.
    // Example: a tail of 55 puts 0x80 at 55 and the length at 56..63; a tail of 56 puts 0x80 at 56
    // and the length at 120..127, so two blocks are compressed.
    const std::size_t blocks = tail < 56 ? 1 : 2;
    const std::uint64_t bits = total_ * 8;
    // The bit count goes big-endian into the last eight bytes of the final block.
    for (int i = 0; i < 8; ++i) last[blocks * 64 - 1 - i] = static_cast<std::uint8_t>(bits >> (8 * i));
    for (std::size_t i = 0; i < blocks; ++i) Compress(state_, last + 64 * i);

    Sha256Digest digest{};
    // Each state word gives four digest bytes, most significant first.
    for (int i = 0; i < 8; ++i) {
        for (int j = 0; j < 4; ++j) digest[4 * i + j] = static_cast<std::uint8_t>(state_[i] >> (24 - 8 * j));
    }
    return digest;
}

Sha256Digest Sha256(const std::uint8_t* data, std::size_t size) {
    Sha256Stream stream;
    stream.Add(data, size);
    return stream.Finish();
}

Text Sha256Hex(const Bytes& data) {
    static const char kDigits[] = "0123456789abcdef";
    const Sha256Digest digest = Sha256(data);
    Text hex;
    for (std::uint8_t byte : digest) {
        hex += kDigits[byte >> 4];
        hex += kDigits[byte & 15];
    }
    return hex;
}

bool ParseSha256Hex(const Text& text, Sha256Digest& digest) {
    if (text.size() != 64) return false;
    // Decoding into a copy means `digest` is written only once all 64 digits have proved valid.
    Sha256Digest parsed{};
    for (std::size_t i = 0; i < 32; ++i) {
        const int high = HexValue(text[2 * i]);
        const int low = HexValue(text[2 * i + 1]);
        if (high < 0 || low < 0) return false;
        parsed[i] = static_cast<std::uint8_t>(high * 16 + low);
    }
    digest = parsed;
    return true;
}

}  // namespace rt
