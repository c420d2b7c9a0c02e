#pragma once
// IEEE 488.2 definite-length blocks ("#", a digit count d, d length digits,
// the bytes) and the raw image replies of the screenshots, read over a
// session whose query was written raw. No Qt.

#include <cstdint>
#include <vector>

class CScopeSession;

// Longest block and longest screenshot accepted.
constexpr int64_t kScopeMaxBlock = int64_t(1) << 30;
constexpr int64_t kScopeMaxImage = int64_t(64) << 20;

// The header after the "#": the digit count and its digits. Sets length;
// false for a count that is no digit 1 to 9, digits that are no number or
// a length above kScopeMaxBlock.
bool ScopeBlockLength(const char* digits, int count, int64_t& length);

// Reads a block reply: bytes before "#" (at most 100) skipped, the header,
// then the block until its announced bytes have arrived or the message
// ended, and the rest of the message (its terminator) read and dropped.
// A block shorter than announced keeps what arrived. False after logging
// "Error reading from the device".
bool ReadScopeBlock(CScopeSession& session, std::vector<unsigned char>& block);

// The bytes of a reply up to its end, in chunks of 10000; false after
// logging the failure, or above limit bytes.
bool ReadScopeImage(CScopeSession& session, std::vector<unsigned char>& image, int64_t limit = kScopeMaxImage);
