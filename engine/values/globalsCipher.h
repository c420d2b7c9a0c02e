#pragma once
// Texts in forms that survive the XML text and the remote and update
// exchanges: the safe form, hexadecimal forms, and the program's own text
// cipher. The cipher's alphabet order, its default key and the digest
// (md5.h) are fixed for good: stored files depend on them.
//
// Keys are 16 bytes of any value. A null key means the default key, a
// setting whose built-in value is kBuiltInCipherKey; the program sets it from
// its preferences, the library takes the environment variable
// ZQ9_DEFAULT_KEY when that is set and not empty. Keys are never written to
// any log or message.

#include "AnsiString.h"

// Letters, digits and ! ' ( ) * - . _ ~ stay; a blank becomes "+"; every
// other byte "%" and two lower-case hexadecimal digits.
AnsiString StrToSafe(const AnsiString& text);
// The inverse: "%" and up to two hexadecimal digits give a byte (0 when none
// follow), the two characters after "%" are skipped in any case; "+" gives a
// blank. The result ends at the first zero byte it produces.
AnsiString SafeToStr(const AnsiString& text);

// "0x" and two upper-case digits per byte; the empty text stays empty.
AnsiString StrToHex(const AnsiString& text);
// Decodes a text of even length that begins with "0x" or "0X"; any other
// text is returned unchanged. A high character that is no hex digit counts
// as 15, a low one makes the byte 255.
AnsiString HexToStr(const AnsiString& text);
// HexToStr, then: empty gives NaN, "inf" and "-inf" the infinities,
// otherwise the leading decimal number ("." as decimal point); NaN when
// there is none.
double HexToDouble(const AnsiString& text);

// Writes 2*n upper-case digits and a terminating zero into out.
void bin_to_hex(const unsigned char* bytes, char* out, int n);
// Reads hexadecimal digit pairs of either case, stopping at a zero
// character or after max characters; the number of bytes written (at most
// max / 2). A character that is no hex digit at index i gives -(i + 1). A
// last unpaired digit is dropped.
int hex_to_bin(const char* hex, unsigned char* out, int max);
// The value of one hexadecimal digit, 255 for any other character.
unsigned char hex_to_char(unsigned char c);

// The scrambled hexadecimal form of the update-check and newsletter
// requests: with n the length and k = n mod 256, each byte XOR k in two
// upper-case digits, then k = (k + n) mod 256.
AnsiString str_to_hex(const AnsiString& text);
// The inverse, n being half the hexadecimal length; a digit that is no hex
// digit counts as 0.
AnsiString hex_to_str(const AnsiString& text);

// Enciphers a safe-form text. With a key, 10 to 29 random letters from "a"
// to "x" (C rand) are put in front and behind; without one there are none.
// Returns the check text, a() of the text with its margins. A character
// outside the cipher alphabet ends the cipher text.
AnsiString F(const unsigned char* key, const AnsiString& plain, AnsiString& cipher);
// Deciphers: the whole text, margins included, goes to plain; returns a() of
// it, which equals F's check text only for the right key and intact data.
AnsiString I(const unsigned char* key, const AnsiString& cipher, AnsiString& plain);

// The default key's built-in value; the cipher uses its first 16 bytes.
extern const char kBuiltInCipherKey[19];
// Replaces the default key by the first 16 bytes of key (zero bytes added
// to a shorter text); an empty text goes back to the built-in value (or, in
// the library, to ZQ9_DEFAULT_KEY).
void SetDefaultCipherKey(const AnsiString& key);
// The 16 bytes of the default key now in force.
void GetDefaultCipherKey(unsigned char key[16]);
