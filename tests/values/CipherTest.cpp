// Safe texts, hex texts, the text cipher and the digest.

#include "globalsCipher.h"
#include "md5.h"

#include "../TestUtil.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

// Named: a fixture in an unnamed namespace warns in a combined build.
namespace cipher_test {

// Zero is left out because the texts under test end at a zero byte, so a zero inside would cut the
// sample short. The counter is an int, since a char could not pass 255 and the loop would never
// end.
AnsiString all_bytes_1_to_255()
{
    std::string s;
    for (int c = 1; c <= 255; ++c)
        s += static_cast<char>(c);
    return AnsiString(s);
}

// Gives two lower-case digits per byte, while a() returns upper-case ones, so expected values for
// the two are written in different case.
std::string hex_of(const unsigned char* d, int n)
{
    std::string r;
    // Two digits and the closing zero that snprintf writes.
    char buf[3];
    for (int i = 0; i < n; ++i) {
        std::snprintf(buf, sizeof buf, "%02x", d[i]);
        r += buf;
    }
    return r;
}

// The key starts with a zero byte, so code that handled a key as C text would take it for an empty
// one. Keys are 16 raw bytes without a terminator.
const unsigned char kKeyA[16] = {0x00, 0xff, 0x10, 0x80, 0x7f, 0x01, 0xfe, 0x55,
                                 0xaa, 0x33, 0xcc, 0x0f, 0xf0, 0x99, 0x66, 0x42};
// Differs from kKeyA in the first byte only, which makes the wrong-key check below a test of a
// single changed key byte.
const unsigned char kKeyB[16] = {0x01, 0xff, 0x10, 0x80, 0x7f, 0x01, 0xfe, 0x55,
                                 0xaa, 0x33, 0xcc, 0x0f, 0xf0, 0x99, 0x66, 0x42};

// A safe-form text that uses every character of the cipher alphabet.
const char kAlphabetText[] =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789!'()*+-._~%";

// Restores the default-key setting and the environment after a test.
class DefaultKey : public ::testing::Test {
protected:
    // Both the variable and the setting can change what a null key means, and both outlive a
    // single test in the process. They are cleared before each test as well as after, so that a
    // variable set in the caller's shell does not disturb the results.
    void SetUp() override { unsetenv("ZQ9_DEFAULT_KEY"); SetDefaultCipherKey(""); }
    void TearDown() override { unsetenv("ZQ9_DEFAULT_KEY"); SetDefaultCipherKey(""); }
};

// ---- safe form --------------------------------------------------------------

TEST(SafeText, Table)
{
    // Each row is checked in both directions, so the escapes here are the form StrToSafe itself
    // writes, with lower-case digits. Other spellings that the decoder accepts are in
    // DecodingOddEscapes.
    struct { const char* text; const char* safe; } cases[] = {
        {"", ""},
        {" ", "+"},
        {"+", "%2b"},
        {"\"", "%22"},
        {"%", "%25"},
        {"a b", "a+b"},
        {"AZaz09!'()*-._~", "AZaz09!'()*-._~"},
        {"<x>", "%3cx%3e"},
        {"C:/dir\\f", "C%3a%2fdir%5cf"},
        {"l1\r\nl2\t", "l1%0d%0al2%09"},
        {"\xff\x80", "%ff%80"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(StrToSafe(c.text), c.safe) << c.text;
        EXPECT_EQ(SafeToStr(c.safe), c.text) << c.safe;
    }
}

TEST(SafeText, EveryByteRoundTrips)
{
    const AnsiString all = all_bytes_1_to_255();
    const AnsiString safe = StrToSafe(all);
    // The cipher stops at a character outside its alphabet, so a safe text with one stray
    // character would lose its tail when encrypted.
    for (char c : safe.str())
        EXPECT_TRUE(std::strchr(kAlphabetText, c)) << "not in the cipher alphabet: " << int(c);
    EXPECT_EQ(SafeToStr(safe), all);
}

TEST(SafeText, DecodingOddEscapes)
{
    // In "%4gX" the digit 4 is read, "g" ends the number, and both are skipped, which leaves byte
    // 4 and then "X". In "x%zzy" the zero byte ends the text, so the "y" behind it is lost.
    struct { const char* safe; std::string text; } cases[] = {
        {"ab%", "ab"},          // a lone "%" gives a zero byte, which ends the text
        {"%", ""},
        {"a%4", "a\x04"},       // one digit, and no reading past the end
        {"%4gX", "\x04X"},      // the two characters after "%" are skipped in any case
        {"a%41b", "aAb"},
        {"%4A%4a", "JJ"},
        {"x%zzy", "x"},         // no digits: a zero byte
        {"a%00b", "a"},
        {"1+2++", "1 2  "},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SafeToStr(c.safe).str(), c.text) << c.safe;
}

// ---- hex texts --------------------------------------------------------------

TEST(HexText, StrToHexAndBack)
{
    // "A" is 0x41 and "B" is 0x42. The digits are written in upper case, but reading takes either
    // case, and "0X" as well as "0x".
    EXPECT_EQ(StrToHex("AB"), "0x4142");
    EXPECT_EQ(StrToHex(""), "");
    EXPECT_EQ(StrToHex("\x01\xff"), "0x01FF");
    EXPECT_EQ(HexToStr("0x4142"), "AB");
    EXPECT_EQ(HexToStr("0X4142"), "AB");
    EXPECT_EQ(HexToStr("0x4a4b"), "JK");
    // Anything that is not "0x" with pairs is returned unchanged.
    for (const char* t : {"4142", "0x414", "", "0", "x0", "1x41"})
        EXPECT_EQ(HexToStr(t), t) << t;
    // Unlike "0", this has the full prefix followed by zero pairs, so it decodes to an empty text
    // and is not returned unchanged.
    EXPECT_EQ(HexToStr("0x"), "");
    // A high non-digit counts as 15, a low one makes the byte 255.
    EXPECT_EQ(HexToStr("0xZ1").str(), "\xf1");
    // Here the low digit is bad and the whole byte becomes 255, whatever the 4 before it says.
    // With "0xZ1" the 15 goes into the upper half and the 1 is kept: 15 * 16 + 1 = 0xf1.
    EXPECT_EQ(HexToStr("0x4Z").str(), "\xff");
    const AnsiString all = all_bytes_1_to_255();
    EXPECT_EQ(HexToStr(StrToHex(all)), all);
}

TEST(HexText, HexToDouble)
{
    // A text without a number gives NaN, which is unequal even to itself, hence isnan and not
    // EXPECT_EQ. "0x" ends here too, since it decodes to an empty text.
    EXPECT_TRUE(std::isnan(HexToDouble("")));
    EXPECT_TRUE(std::isnan(HexToDouble("abc")));
    EXPECT_TRUE(std::isnan(HexToDouble("0x")));
    EXPECT_EQ(HexToDouble("inf"), INFINITY);
    EXPECT_EQ(HexToDouble("-inf"), -INFINITY);
    EXPECT_EQ(HexToDouble("1.5"), 1.5);
    // A leading blank is skipped and reading stops at the first character that does not fit, so
    // the "x" does no harm.
    EXPECT_EQ(HexToDouble(" -2e3x"), -2000.0);
    // A hex text is decoded first and its characters are then read as a number: "1.5" travels as
    // 0x312E35. The digits are not the bits of a double.
    EXPECT_EQ(HexToDouble(StrToHex("1.5")), 1.5);
    EXPECT_EQ(HexToDouble(StrToHex("-inf")), -INFINITY);
}

TEST(HexText, HexToDoubleIgnoresACommaLocale)
{
    // setlocale returns null when the locale is not installed, which only skips the test. With
    // LOCPATH set, the run is expected to supply its locales, so a missing one counts as a
    // failure.
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) {
        if (!std::getenv("LOCPATH"))
            GTEST_SKIP() << "no de_DE.UTF-8 locale";
        FAIL() << "de_DE.UTF-8 locale missing under LOCPATH";
    }
    // Both values are taken while the comma locale is active, and the "C" locale is restored
    // before any check. The locale belongs to the whole process, so leaving it set would change
    // number reading in later tests.
    const double v = HexToDouble("2.25");
    const double w = HexToDouble("2,25");
    std::setlocale(LC_ALL, "C");
    EXPECT_EQ(v, 2.25);
    // The comma ends the number even in a locale that uses it as decimal separator, so only the 2
    // is read.
    EXPECT_EQ(w, 2.0);
}

TEST(HexText, BinaryBuffers)
{
    const unsigned char bytes[] = {0x00, 0xab, 0xff, 0x10};
    // Room for four bytes as eight digits and the closing zero. The fill with 'z' makes sure that
    // the zero found was written by bin_to_hex.
    char out[9];
    std::memset(out, 'z', sizeof out);
    bin_to_hex(bytes, out, 4);
    EXPECT_STREQ(out, "00ABFF10");
    // Zero bytes still write the terminator; otherwise the digits of the call before would remain
    // visible.
    bin_to_hex(bytes, out, 0);
    EXPECT_STREQ(out, "");

    // A negative result is minus the 1-based position of the first bad character. "12 4" gives -3
    // for the blank, and the pair "12" before it has already been stored as 0x12.
    struct { const char* hex; int max; int result; std::string bytes; } cases[] = {
        {"00abFF10", 8, 4, std::string("\x00\xab\xff\x10", 4)},
        {"00abFF10", 100, 4, std::string("\x00\xab\xff\x10", 4)},  // stops at the zero character
        {"AABBCC", 4, 2, "\xaa\xbb"},                              // at most max characters
        {"abc", 3, 1, "\xab"},                                     // a last unpaired digit is dropped
        {"0G", 2, -2, ""},
        {"zz", 2, -1, ""},
        {"12 4", 4, -3, "\x12"},
        {"", 10, 0, ""},
    };
    for (const auto& c : cases) {
        unsigned char buf[16];
        // The marker 0xee occurs in none of the expected bytes, so a write past the end shows up.
        std::memset(buf, 0xee, sizeof buf);
        const int n = hex_to_bin(c.hex, buf, c.max);
        EXPECT_EQ(n, c.result) << c.hex;
        // A negative result names a position and not a count, so the number of bytes written
        // before the error comes from the expected bytes.
        const size_t filled = c.result >= 0 ? static_cast<size_t>(c.result) : c.bytes.size();
        EXPECT_EQ(std::string(reinterpret_cast<char*>(buf), filled), c.bytes) << c.hex;
        // Nothing beyond the bytes written is touched.
        EXPECT_EQ(buf[filled], 0xee) << c.hex;
    }
    // 255 bytes give 510 digits, and the closing zero makes 511.
    unsigned char round[255];
    char hex[511];
    for (int i = 0; i < 255; ++i)
        round[i] = static_cast<unsigned char>(i + 1);
    bin_to_hex(round, hex, 255);
    unsigned char back[255];
    // An ASSERT, because after a failure back would be partly unset and the comparison below would
    // mean nothing.
    ASSERT_EQ(hex_to_bin(hex, back, 510), 255);
    EXPECT_EQ(std::memcmp(round, back, 255), 0);
}

TEST(HexText, HexDigitValues)
{
    // 255 marks a character that is no digit. '/' and ':' are the direct neighbours of '0' and
    // '9', and 0xff tests the top of the unsigned char range.
    struct { unsigned char c; unsigned char v; } cases[] = {
        {'0', 0}, {'9', 9}, {'a', 10}, {'f', 15}, {'A', 10}, {'F', 15},
        {'g', 255}, {'G', 255}, {' ', 255}, {0, 255}, {0xff, 255}, {'/', 255}, {':', 255},
    };
    for (const auto& c : cases)
        EXPECT_EQ(hex_to_char(c.c), c.v) << int(c.c);
}

TEST(HexText, ScrambledForm)
{
    // Three characters are combined with 3, 6 and 9.
    EXPECT_EQ(str_to_hex("abc"), "62646A");
    // The combination is an exclusive or: 0x61 ^ 3 = 0x62, 0x62 ^ 6 = 0x64 and 0x63 ^ 9 = 0x6A.
    // The step is the text length, here 3, so the same character is written differently in texts
    // of other lengths.
    EXPECT_EQ(hex_to_str("62646A"), "abc");
    EXPECT_EQ(hex_to_str("62646a"), "abc");
    EXPECT_EQ(str_to_hex(""), "");
    EXPECT_EQ(hex_to_str(""), "");
    const AnsiString all = all_bytes_1_to_255();
    const AnsiString scrambled = str_to_hex(all);
    EXPECT_EQ(scrambled.Length(), 510);
    EXPECT_EQ(hex_to_str(scrambled), all);
    // 256 bytes: k starts at 0 and stays 0, so the form is plain hex.
    const std::string zeros(256, 'A');
    EXPECT_EQ(str_to_hex(AnsiString(zeros)).SubString(1, 6), "414141");
}

// ---- digest -----------------------------------------------------------------

TEST(Digest, RoundsAreMd5)
{
    // With the standard start the rounds must give MD5 (RFC 1321 suite).
    const uint32_t md5_start[4] = {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476};
    // A block holds 64 bytes, and padding needs one marker byte and eight length bytes. 55 + 9 =
    // 64 still fits one block, 56 needs a second, and 64 fills a block and leaves the padding to
    // the next.
    struct { std::string text; const char* md5; } cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
        // Lengths at the padding boundaries.
        {std::string(55, 'x'), "04364420e25c512fd958a70738aa8f72"},
        {std::string(56, 'x'), "668a72d5ba17f08e62dabcafad6db14b"},
        {std::string(64, 'x'), "c1bb4f81d892b2d57947682aeb252456"},
    };
    for (const auto& c : cases) {
        // md5_chain returns the four state words and not bytes. MD5 writes each word least
        // significant byte first, so byte 5 of the digest is s[1] >> 8.
        uint32_t s[4];
        md5_chain(md5_start, c.text.data(), c.text.size(), s);
        unsigned char d[16];
        for (int i = 0; i < 16; ++i)
            d[i] = static_cast<unsigned char>(s[i / 4] >> (8 * (i % 4)));
        EXPECT_EQ(hex_of(d, 16), c.md5) << c.text;
    }
}

TEST(Digest, ProgramDigestIsFixed)
{
    // Stored check texts and password keys depend on these values.
    EXPECT_EQ(a(""), "ECFDEA21733562E2D5A79A5E70A2697D");
    // A null pointer counts as an empty text.
    EXPECT_EQ(a(nullptr), "ECFDEA21733562E2D5A79A5E70A2697D");
    EXPECT_EQ(a("abc"), "8840C4377EA45510EB9453B2E1314F15");
    EXPECT_EQ(a("The quick brown fox jumps over the lazy dog"), "0F69CDA29402B2309590E7720760E469");
    unsigned char d[16];
    // kR takes a length and returns the 16 raw bytes of which a() shows the hex form.
    kR("abc", 3, d);
    EXPECT_EQ(hex_of(d, 16), "8840c4377ea45510eb9453b2e1314f15");
    // Each state word most significant byte first.
    uint32_t s[4];
    // The same rounds from the program's own start state must give kR's bytes. The order within a
    // word is the reverse of the one in RoundsAreMd5, so d[0] is the top byte of s[0].
    md5_chain(md5_program_state, "abc", 3, s);
    EXPECT_EQ(d[0], s[0] >> 24);
    EXPECT_EQ(d[3], s[0] & 255);
    EXPECT_EQ(d[15], s[3] & 255);
    // The text up to its zero only.
    EXPECT_EQ(a(std::string("abc\0def", 7).c_str()), a("abc"));
}

// ---- cipher -----------------------------------------------------------------

TEST(Cipher, WithoutKeyNoMarginsAndFixed)
{
    AnsiString c1, c2, plain;
    const AnsiString check = F(nullptr, "Hello+World%21", c1);
    // The cipher text under the built-in key is part of the file format.
    EXPECT_EQ(c1, "HK1ByX.Qoq(lD0");
    EXPECT_EQ(check, "E7DD62C67808095E30C973DB88808A03");
    EXPECT_EQ(check, a("Hello+World%21"));
    EXPECT_EQ(F(nullptr, "Hello+World%21", c2), check);
    EXPECT_EQ(c2, c1);
    EXPECT_EQ(I(nullptr, c1, plain), check);
    EXPECT_EQ(plain, "Hello+World%21");
}

TEST(Cipher, KeyedRoundTripWithMargins)
{
    // A fixed seed makes the margins repeat from run to run, so a failure can be reproduced.
    std::srand(7);
    const AnsiString text = StrToSafe("<Cmp name=\"R1\" r=\"4.7k\" />");
    for (int round = 0; round < 20; ++round) {
        AnsiString cipher, plain;
        const AnsiString check = F(kKeyA, text, cipher);
        // Without a correct decryption the positions below would mean nothing, so the test stops
        // here.
        ASSERT_EQ(I(kKeyA, cipher, plain), check);
        const int at = plain.Pos(text);
        // Pos counts from 1, so 11 to 30 means 10 to 29 margin characters before the text.
        ASSERT_GE(at, 11);
        ASSERT_LE(at, 30);
        // at - 1 + Length is the position of the text's last character. With at = 11, a text of 40
        // and a plain text of 65 characters, 65 - 50 = 15 remain behind it.
        const int after = plain.Length() - (at - 1 + text.Length());
        EXPECT_GE(after, 10);
        EXPECT_LE(after, 29);
        for (int i = 1; i <= plain.Length(); ++i) {
            if (i >= at && i < at + text.Length())
                continue;
            EXPECT_TRUE(plain[i] >= 'a' && plain[i] <= 'x') << plain.str();
        }
        // The check text covers the margins too and is not the digest of the bare text.
        EXPECT_EQ(check, a(plain.c_str()));
        // Another key gives another check text.
        AnsiString wrong;
        EXPECT_NE(I(kKeyB, cipher, wrong), check);
    }
}

// New margins are drawn at each keyed call, so the same text under the same key gives another
// cipher text and another check text. Neither can be used to tell whether two stored texts are
// equal.
TEST(Cipher, KeyedCipherTextsDiffer)
{
    std::srand(11);
    AnsiString c1, c2;
    const AnsiString k1 = F(kKeyA, "abc", c1);
    const AnsiString k2 = F(kKeyA, "abc", c2);
    EXPECT_NE(c1, c2);
    EXPECT_NE(k1, k2);
}

TEST(Cipher, EveryAlphabetCharacterRoundTrips)
{
    // The cast is needed because a bare nullptr has a type of its own and the list could not
    // settle on one element type.
    for (const unsigned char* key : {static_cast<const unsigned char*>(nullptr), kKeyA, kKeyB}) {
        AnsiString cipher, plain;
        const AnsiString check = F(key, kAlphabetText, cipher);
        EXPECT_EQ(I(key, cipher, plain), check);
        // Pos and not equality, since the keyed runs put margins around the text.
        EXPECT_GE(plain.Pos(kAlphabetText), 1);
        for (char c : cipher.str())
            EXPECT_TRUE(std::strchr(kAlphabetText, c));
    }
}

TEST(Cipher, ChangedCipherTextIsDetected)
{
    AnsiString cipher, plain;
    const AnsiString check = F(nullptr, StrToSafe("some text to protect"), cipher);
    for (int i = 1; i <= cipher.Length(); ++i) {
        AnsiString changed = cipher;
        // The replacement is 'A', or 'B' where an 'A' already stands, so the text really changes
        // at every position.
        changed[i] = changed[i] == 'A' ? 'B' : 'A';
        EXPECT_NE(I(nullptr, changed, plain), check) << i;
    }
}

TEST(Cipher, CharacterOutsideAlphabetEndsTheText)
{
    AnsiString cipher, plain;
    // The blank is not in the alphabet, so encryption ends after "ab". This is why texts go
    // through StrToSafe first, which turns a blank into "+".
    F(nullptr, "ab cd", cipher);
    EXPECT_EQ(cipher.Length(), 2);
    I(nullptr, "HK <1", plain);
    EXPECT_EQ(plain.Length(), 2);
}

TEST_F(DefaultKey, SettingReplacesTheBuiltInKey)
{
    unsigned char k[16];
    // With the setting and the variable both empty, the built-in key is what remains.
    GetDefaultCipherKey(k);
    EXPECT_EQ(std::memcmp(k, kBuiltInCipherKey, 16), 0);

    AnsiString built_in, other, plain;
    F(nullptr, "Hello+World", built_in);
    SetDefaultCipherKey("another-key-0123456789");
    F(nullptr, "Hello+World", other);
    EXPECT_NE(other, built_in);
    // Only the first 16 bytes count.
    const unsigned char explicit_key[17] = "another-key-0123";
    // Margins come from encrypting with an explicit key, not from decrypting with one. This text
    // was made with a null key, so it comes back bare.
    EXPECT_EQ(I(explicit_key, other, plain), a("Hello+World"));
    EXPECT_EQ(plain, "Hello+World");

    // A short setting is filled with zero bytes.
    SetDefaultCipherKey("abc");
    GetDefaultCipherKey(k);
    // The elements that are not named are zero, as in the key expected from a short setting.
    const unsigned char padded[16] = {'a', 'b', 'c'};
    EXPECT_EQ(std::memcmp(k, padded, 16), 0);

    // An empty setting brings back the built-in key, and files written under it can be read again.
    SetDefaultCipherKey("");
    AnsiString again;
    F(nullptr, "Hello+World", again);
    EXPECT_EQ(again, built_in);
}

TEST_F(DefaultKey, EnvironmentVariable)
{
    // Longer than 16 characters, so that this also shows the cut to the first 16 bytes.
    setenv("ZQ9_DEFAULT_KEY", "env-key-abcdefghij", 1);
    unsigned char k[16];
    GetDefaultCipherKey(k);
#ifdef ZQ9_PROGRAM_BUILD
    // The program takes its key from its preferences only.
    EXPECT_EQ(std::memcmp(k, kBuiltInCipherKey, 16), 0);
#else
    EXPECT_EQ(std::memcmp(k, "env-key-abcdefgh", 16), 0);
    // An explicit setting wins over the environment.
    SetDefaultCipherKey("set-key-abcdefghij");
    GetDefaultCipherKey(k);
    EXPECT_EQ(std::memcmp(k, "set-key-abcdefgh", 16), 0);
    // An empty variable counts as unset.
    SetDefaultCipherKey("");
    // The new value takes effect at the next call, so the variable must be looked up each time and
    // not kept from the first use.
    setenv("ZQ9_DEFAULT_KEY", "", 1);
    GetDefaultCipherKey(k);
    EXPECT_EQ(std::memcmp(k, kBuiltInCipherKey, 16), 0);
#endif
}

}  // namespace cipher_test
