/*
 * Computes a 16-byte digest by running the MD5 block function from a chaining state that the
 * caller supplies. In md5_chain the whole 64-byte blocks go through transform first, then one or
 * two padded blocks, with a local copy of the state carrying the result from one to the next. kR
 * starts this from md5_program_state, and a spells out its digest as text. Nothing is kept between
 * calls, so a message has to be passed in one piece.
 */
#include "md5.h"

#include <cstring>

const uint32_t md5_program_state[4] = {0xEFF3096Au, 0x88AE9722u, 0x92153834u, 0x01CB7424u};

namespace {

constexpr uint32_t kT[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391,
};

// One row per round; its four amounts repeat every four steps.
constexpr int kShift[4][4] = {{7, 12, 17, 22}, {5, 9, 14, 20}, {4, 11, 16, 23}, {6, 10, 15, 21}};

// n must lie between 1 and 31, because a shift by 32 is undefined. The amounts in kShift run from
// 4 to 23.
inline uint32_t rotl(uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }

void transform(uint32_t s[4], const unsigned char block[64])
{
    uint32_t m[16];
    // Assembling the words from bytes makes the result independent of the host's byte order and of
    // the block's alignment.
    for (int i = 0; i < 16; ++i)
        m[i] = uint32_t(block[4 * i]) | uint32_t(block[4 * i + 1]) << 8 | uint32_t(block[4 * i + 2]) << 16 |
               uint32_t(block[4 * i + 3]) << 24;
    uint32_t a = s[0], b = s[1], c = s[2], d = s[3];
    for (int i = 0; i < 64; ++i) {
        const int round = i / 16;
        uint32_t f;
        int g;
        switch (round) {
        case 0: f = (b & c) | (~b & d); g = i; break;
        case 1: f = (d & b) | (~d & c); g = (5 * i + 1) % 16; break;
        case 2: f = b ^ c ^ d; g = (3 * i + 5) % 16; break;
        default: f = c ^ (b | ~d); g = (7 * i) % 16; break;
        }
        // The order of these moves matters: each variable is copied on before it is overwritten,
        // and the new b still needs the old a and b.
        const uint32_t t = d;
        d = c;
        c = b;
        b = b + rotl(a + f + kT[i] + m[g], kShift[round][i % 4]);
        a = t;
    }
    s[0] += a;
    s[1] += b;
    s[2] += c;
    s[3] += d;
}

}  // namespace

void md5_chain(const uint32_t start[4], const void* data, size_t length, uint32_t out[4])
{
    uint32_t s[4] = {start[0], start[1], start[2], start[3]};
    const unsigned char* p = static_cast<const unsigned char*>(data);
    size_t left = p ? length : 0;
    // Taken before the loop, which counts left down.
    const uint64_t bits = static_cast<uint64_t>(left) * 8u;
    while (left >= 64) {
        transform(s, p);
        p += 64;
        left -= 64;
    }
    // The tail, the 1 bit, zeros up to 56 mod 64, then the little-endian bit count.
    unsigned char tail[128] = {};
    if (left)
        std::memcpy(tail, p, left);
    tail[left] = 0x80;
    // The 0x80 byte and the 8 length bytes need 9 free bytes: 55 left over still fit one block, 56
    // need a second.
    const size_t tail_len = left < 56 ? 64 : 128;
    for (int i = 0; i < 8; ++i)
        tail[tail_len - 8 + i] = static_cast<unsigned char>(bits >> (8 * i));
    transform(s, tail);
    if (tail_len == 128)
        transform(s, tail + 64);
    for (int i = 0; i < 4; ++i)
        out[i] = s[i];
}

void kR(const void* data, size_t length, unsigned char digest[16])
{
    uint32_t s[4];
    md5_chain(md5_program_state, data, length, s);
    // The highest byte of each word goes first: 0x01234567 is stored as 01 23 45 67.
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            digest[4 * i + j] = static_cast<unsigned char>(s[i] >> (24 - 8 * j));
}

AnsiString a(const char* text)
{
    unsigned char d[16];
    kR(text, text ? std::strlen(text) : 0, d);
    static const char digits[] = "0123456789ABCDEF";
    std::string r(32, '0');
    for (int i = 0; i < 16; ++i) {
        r[2 * i] = digits[d[i] >> 4];
        r[2 * i + 1] = digits[d[i] & 15];
    }
    return AnsiString(std::move(r));
}
