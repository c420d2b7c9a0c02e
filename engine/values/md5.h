#pragma once
// The program's digest: MD5 rounds over the program's own initial chaining
// state, with the result written word by word, most significant byte first.
// Check texts of enciphered nodes and password keys are made with it, so
// neither the rounds, the initial state nor the byte order may change.

#include "AnsiString.h"

#include <cstddef>
#include <cstdint>

// The initial chaining state of kR.
extern const uint32_t md5_program_state[4];

// The MD5 computation (padding, 64-bit bit count, the four rounds) over
// length bytes, started from the chaining state start; the final state goes
// to out. With the standard MD5 start this is plain MD5.
void md5_chain(const uint32_t start[4], const void* data, size_t length, uint32_t out[4]);

// The digest of length bytes into 16 bytes.
void kR(const void* data, size_t length, unsigned char digest[16]);

// The digest of a zero-terminated text as 32 upper-case hexadecimal digits;
// a null text counts as empty.
AnsiString a(const char* text);
