/*
 * Pulls binary replies out of a session in bounded pieces. ReadScopeBlock looks for the "#" one
 * byte at a time, has ScopeBlockLength check the digits and then reads the announced bytes;
 * ReadScopeImage has no header to go by and reads until the message ends. Both go by
 * session.m_status after a read: kViSuccessMaxCnt means that the buffer filled and the message
 * goes on. A finished block, or an image over its limit, has its leftovers read and dropped, so
 * that they do not turn up in the reply to the next query.
 */
#include "ScopeBlock.h"

#include "ScopeSession.h"

#include <algorithm>
#include <new>

namespace {

// Reads that gave nothing while the message went on; a peer that keeps
// answering so is given up on.
constexpr int kScopeIdleReads = 1000;

bool ScopeReadFailed(CScopeSession& session)
{
    session.Log("Error reading from the device");
    return false;
}

// Reads and drops what is left of the message after a read that filled its
// buffer.
void DropScopeRest(CScopeSession& session)
{
    unsigned char rest[256];
    for (int reads = 0; reads < 1 << 16 && session.m_status == kViSuccessMaxCnt; ++reads) {
        ViUInt32 got = 0;
        if (session.ReadRaw(rest, sizeof rest, got) < 0)
            return;
    }
}

// A read that succeeds but brings no byte counts as a failure too, so the header is never parsed
// from a stale byte.
bool ReadScopeByte(CScopeSession& session, unsigned char& byte)
{
    ViUInt32 got = 0;
    return session.ReadRaw(&byte, 1, got) >= 0 && got == 1;
}

}  // namespace

bool ScopeBlockLength(const char* digits, int count, int64_t& length)
{
    if (count < 1 || count > 9)
        return false;
    int64_t value = 0;
    for (int i = 0; i < count; ++i) {
        if (digits[i] < '0' || digits[i] > '9')
            return false;
        // Nine digits reach at most 999999999, so the sum cannot overflow. "00001000" gives 1000.
        value = value * 10 + (digits[i] - '0');
    }
    if (value > kScopeMaxBlock)
        return false;
    length = value;
    return true;
}

bool ReadScopeBlock(CScopeSession& session, std::vector<unsigned char>& block)
{
    block.clear();
    unsigned char byte = 0;
    bool hash = false;
    for (int i = 0; i < 100 && !hash; ++i) {
        if (!ReadScopeByte(session, byte))
            return ScopeReadFailed(session);
        hash = byte == '#';
    }
    if (!hash || !ReadScopeByte(session, byte))
        return ScopeReadFailed(session);
    const int count = byte - '0';
    char digits[9] = {};
    // count can lie outside 0 to 9 when the byte was no digit. The loop then stays within digits,
    // and ScopeBlockLength rejects the count below.
    for (int i = 0; i < count && i < 9; ++i)
        if (!ReadScopeByte(session, reinterpret_cast<unsigned char&>(digits[i])))
            return ScopeReadFailed(session);
    int64_t length = 0;
    if (!ScopeBlockLength(digits, count, length))
        return ScopeReadFailed(session);
    session.Log("Reading " + AnsiString(std::to_string(length)) + " bytes");
    // Grown as the bytes arrive: a header that lies costs nothing.
    constexpr int64_t kStep = int64_t(4) << 20;
    int64_t have = 0;
    int idle = 0;
    // Starts true so that an empty block, "#10", skips the loop and still has its terminator
    // dropped.
    bool more = true;
    try {
        while (have < length && more) {
            const int64_t want = std::min(length - have, kStep);
            block.resize(static_cast<size_t>(have + want));
            ViUInt32 got = 0;
            if (session.ReadRaw(block.data() + have, static_cast<ViUInt32>(want), got) < 0) {
                block.clear();
                return ScopeReadFailed(session);
            }
            have += got;
            more = session.m_status == kViSuccessMaxCnt;
            if (got == 0 && ++idle > kScopeIdleReads)
                break;
        }
    } catch (const std::bad_alloc&) {
        block.clear();
        return ScopeReadFailed(session);
    }
    block.resize(static_cast<size_t>(have));
    if (more)
        DropScopeRest(session);
    return true;
}

bool ReadScopeImage(CScopeSession& session, std::vector<unsigned char>& image, int64_t limit)
{
    image.clear();
    constexpr ViUInt32 kChunk = 10000;
    unsigned char chunk[kChunk];
    // idle counts the empty reads of the whole reply and is not reset by a read that brings data.
    for (int idle = 0;;) {
        ViUInt32 got = 0;
        if (session.ReadRaw(chunk, kChunk, got) < 0)
            return ScopeReadFailed(session);
        // Tested before the insert, so image never grows past limit.
        if (static_cast<int64_t>(image.size()) + got > limit) {
            DropScopeRest(session);
            image.clear();
            return ScopeReadFailed(session);
        }
        image.insert(image.end(), chunk, chunk + got);
        if (session.m_status != kViSuccessMaxCnt)
            return true;
        if (got == 0 && ++idle > kScopeIdleReads)
            return ScopeReadFailed(session);
    }
}
