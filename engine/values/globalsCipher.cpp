// Safe form, hexadecimal forms and the text cipher.

#include "globalsCipher.h"

#include "CLocale.h"
#include "md5.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <string_view>

const char kBuiltInCipherKey[19] = "zq9:engine#key-v3!";

namespace {

const char kUpperDigits[] = "0123456789ABCDEF";
const char kLowerDigits[] = "0123456789abcdef";

// The 73 characters a safe-form text can hold, in the cipher's own order.
constexpr char kAlphabet[] = ".0sP7RwKjnh1VAlEYrF9tSzBL3oZXQeNO!-(D~6iMfc%vWmIy5bqpC*u_kxT2)dGHgU8'+a4J";
constexpr int kAlphabetSize = 73;
static_assert(sizeof kAlphabet == kAlphabetSize + 1);

struct SAlphabetIndex {
    signed char index[256];
    SAlphabetIndex()
    {
        std::memset(index, -1, sizeof index);
        for (int i = 0; i < kAlphabetSize; ++i)
            index[static_cast<unsigned char>(kAlphabet[i])] = static_cast<signed char>(i);
    }
};

int alphabet_index(char c)
{
    static const SAlphabetIndex table;
    return table.index[static_cast<unsigned char>(c)];
}

bool is_safe_char(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '!' || c == '\'' ||
           c == '(' || c == ')' || c == '*' || c == '-' || c == '.' || c == '_' || c == '~';
}

int hex_value(unsigned char c)
{
    const unsigned char v = hex_to_char(c);
    return v == 255 ? -1 : v;
}

std::mutex key_mutex;
std::string key_setting;  // empty: not set

void resolve_key(const unsigned char* key, unsigned char out[16])
{
    if (key)
        std::memcpy(out, key, 16);
    else
        GetDefaultCipherKey(out);
}

// Margins of letters "a" to "x"; the letters in front are placed one at a
// time before the ones already there.
void add_margins(std::string& text)
{
    const int front = std::rand() % 20 + 10;
    std::string head;
    for (int i = 0; i < front; ++i)
        head.insert(head.begin(), static_cast<char>('a' + std::rand() % 24));
    const int back = std::rand() % 20 + 10;
    std::string tail;
    for (int i = 0; i < back; ++i)
        tail += static_cast<char>('a' + std::rand() % 24);
    text = head + text + tail;
}

}  // namespace

AnsiString StrToSafe(const AnsiString& text)
{
    std::string r;
    r.reserve(text.str().size());
    for (char ch : text.str()) {
        const unsigned char c = static_cast<unsigned char>(ch);
        if (c == ' ') {
            r += '+';
        } else if (is_safe_char(c)) {
            r += ch;
        } else {
            r += '%';
            r += kLowerDigits[c >> 4];
            r += kLowerDigits[c & 15];
        }
    }
    return AnsiString(std::move(r));
}

AnsiString SafeToStr(const AnsiString& text)
{
    const std::string& s = text.str();
    // Most texts hold nothing to decode: up to the first such character
    // the text stays as it is.
    const size_t plain = s.find_first_of(std::string_view("%+\0", 3));
    if (plain == std::string::npos)
        return text;
    std::string r;
    r.reserve(s.size());
    r.assign(s, 0, plain);
    for (size_t i = plain; i < s.size(); ++i) {
        char c = s[i];
        if (c == '%') {
            int v = 0;
            for (size_t j = i + 1; j < s.size() && j <= i + 2; ++j) {
                const int d = hex_value(static_cast<unsigned char>(s[j]));
                if (d < 0)
                    break;
                v = v * 16 + d;
            }
            c = static_cast<char>(v);
            i += 2;
        } else if (c == '+') {
            c = ' ';
        }
        if (c == 0)
            break;
        r += c;
    }
    return AnsiString(std::move(r));
}

AnsiString StrToHex(const AnsiString& text)
{
    const std::string& s = text.str();
    if (s.empty())
        return AnsiString();
    std::string r = "0x";
    r.reserve(2 + 2 * s.size());
    for (char ch : s) {
        const unsigned char c = static_cast<unsigned char>(ch);
        r += kUpperDigits[c >> 4];
        r += kUpperDigits[c & 15];
    }
    return AnsiString(std::move(r));
}

AnsiString HexToStr(const AnsiString& text)
{
    const std::string& s = text.str();
    if (s.size() < 2 || s.size() % 2 != 0 || s[0] != '0' || (s[1] != 'x' && s[1] != 'X'))
        return text;
    std::string r;
    r.reserve(s.size() / 2 - 1);
    for (size_t i = 2; i + 1 < s.size(); i += 2) {
        const int hi = hex_value(static_cast<unsigned char>(s[i]));
        const int lo = hex_value(static_cast<unsigned char>(s[i + 1]));
        r += static_cast<char>(lo < 0 ? 255 : (hi < 0 ? 15 : hi) * 16 + lo);
    }
    return AnsiString(std::move(r));
}

double HexToDouble(const AnsiString& text)
{
    const AnsiString s = HexToStr(text);
    if (s.IsEmpty())
        return NAN;
    if (s == "inf")
        return INFINITY;
    if (s == "-inf")
        return -INFINITY;
    char* end = nullptr;
    const double v = zq9::c_strtod(s.c_str(), &end);
    return end == s.c_str() ? NAN : v;
}

void bin_to_hex(const unsigned char* bytes, char* out, int n)
{
    if (!out)
        return;
    int k = 0;
    for (int i = 0; bytes && i < n; ++i) {
        out[k++] = kUpperDigits[bytes[i] >> 4];
        out[k++] = kUpperDigits[bytes[i] & 15];
    }
    out[k] = 0;
}

int hex_to_bin(const char* hex, unsigned char* out, int max)
{
    if (!hex || !out)
        return 0;
    int written = 0;
    int hi = -1;
    for (int i = 0; i < max && hex[i]; ++i) {
        const int d = hex_value(static_cast<unsigned char>(hex[i]));
        if (d < 0)
            return -(i + 1);
        if (hi < 0) {
            hi = d;
        } else {
            out[written++] = static_cast<unsigned char>(hi * 16 + d);
            hi = -1;
        }
    }
    return written;
}

unsigned char hex_to_char(unsigned char c)
{
    if (c >= '0' && c <= '9')
        return static_cast<unsigned char>(c - '0');
    if (c >= 'a' && c <= 'f')
        return static_cast<unsigned char>(c - 'a' + 10);
    if (c >= 'A' && c <= 'F')
        return static_cast<unsigned char>(c - 'A' + 10);
    return 255;
}

AnsiString str_to_hex(const AnsiString& text)
{
    const std::string& s = text.str();
    const unsigned n = static_cast<unsigned>(s.size() % 256);
    unsigned k = n;
    std::string r;
    r.reserve(2 * s.size());
    for (char ch : s) {
        const unsigned b = (static_cast<unsigned char>(ch) ^ k) & 255u;
        r += kUpperDigits[b >> 4];
        r += kUpperDigits[b & 15];
        k = (k + n) % 256;
    }
    return AnsiString(std::move(r));
}

AnsiString hex_to_str(const AnsiString& text)
{
    const std::string& s = text.str();
    const size_t count = s.size() / 2;
    const unsigned n = static_cast<unsigned>(count % 256);
    unsigned k = n;
    std::string r;
    r.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        const int hi = hex_value(static_cast<unsigned char>(s[2 * i]));
        const int lo = hex_value(static_cast<unsigned char>(s[2 * i + 1]));
        const unsigned b = static_cast<unsigned>((hi < 0 ? 0 : hi) * 16 + (lo < 0 ? 0 : lo));
        r += static_cast<char>((b ^ k) & 255u);
        k = (k + n) % 256;
    }
    return AnsiString(std::move(r));
}

AnsiString F(const unsigned char* key, const AnsiString& plain, AnsiString& cipher)
{
    unsigned char k[16];
    resolve_key(key, k);
    std::string text = plain.str();
    if (key)
        add_margins(text);
    const AnsiString check = a(text.c_str());
    std::string out;
    out.reserve(text.size());
    int s = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const int x = alphabet_index(text[i]);
        if (x < 0)
            break;
        out += kAlphabet[(x + s) % kAlphabetSize];
        s = (s + (static_cast<unsigned char>(text[i]) ^ k[i % 16])) % kAlphabetSize;
    }
    cipher = AnsiString(std::move(out));
    return check;
}

AnsiString I(const unsigned char* key, const AnsiString& cipher, AnsiString& plain)
{
    unsigned char k[16];
    resolve_key(key, k);
    const std::string& c = cipher.str();
    std::string out;
    out.reserve(c.size());
    int s = 0;
    for (size_t i = 0; i < c.size(); ++i) {
        const int x = alphabet_index(c[i]);
        if (x < 0)
            break;
        const char p = kAlphabet[(x - s + kAlphabetSize) % kAlphabetSize];
        out += p;
        s = (s + (static_cast<unsigned char>(p) ^ k[i % 16])) % kAlphabetSize;
    }
    plain = AnsiString(std::move(out));
    return a(plain.c_str());
}

void SetDefaultCipherKey(const AnsiString& key)
{
    std::lock_guard<std::mutex> lock(key_mutex);
    key_setting = key.str();
}

void GetDefaultCipherKey(unsigned char key[16])
{
    std::string value;
    {
        std::lock_guard<std::mutex> lock(key_mutex);
        value = key_setting;
    }
#ifndef ZQ9_PROGRAM_BUILD
    if (value.empty()) {
        const char* env = std::getenv("ZQ9_DEFAULT_KEY");
        if (env)
            value = env;
    }
#endif
    if (value.empty())
        value = kBuiltInCipherKey;
    std::memset(key, 0, 16);
    std::memcpy(key, value.data(), value.size() < 16 ? value.size() : 16);
}
