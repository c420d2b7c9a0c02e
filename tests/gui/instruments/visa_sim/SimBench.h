#pragma once
// A bench of simulated instruments that plays SCPI dialogues behind the
// eight VISA calls: the simulated library exports it, and tests install it
// in process into a VisaApi. It answers at once: an unknown query gets the
// time-out status without waiting.
//
// Scenario text, one statement a line ('#' starts a comment):
//   resource NAME PROFILE   a resource; PROFILE agilent, keysight,
//                           tektronix, tektronix5, lecroy or unknown
//   reply COMMAND => TEXT   the last resource answers COMMAND with TEXT
//                           (\n \r \\ and \xHH escapes; a line feed is
//                           not added); TEXT "timeout" is no reply
//   repeat COMMAND => C N   the reply is N times the character C, then LF
//   chunk N                 reads give at most N bytes, VI_SUCCESS_MAX_CNT
//                           while more are left
//   fail open|write|read|rm|next N   the N-th call of that kind fails
//                           (next: the search's further matches)
//   log PATH                every open, close, write and attribute is
//                           appended to PATH as a line
// A reply may answer a command without "?" too (an image after "SCDP").
// A setting "HEADER VALUE" changes the reply to "HEADER?" when there is one.
// Binary replies, each an IEEE 488.2 definite-length block and a line feed
// unless told otherwise:
//   block COMMAND => TEXT   the escaped TEXT
//   bytes COMMAND => B ...  bytes (pod samples), decimal
//   words COMMAND => msbf|lsbf V ...   16-bit samples
//   sine COMMAND => msbf|lsbf N CENTER AMPLITUDE CYCLES   N 16-bit samples
//   wavedesc COMMAND => TYPE ORDER GAIN OFFSET INTERVAL V ...   a LeCroy
//                           descriptor (COMM_TYPE 0 bytes, 1 words) and V
//   png COMMAND => W H [N]  a PNG picture of W x H, bare (no block), padded
//                           to N bytes when N is larger than the picture
//   pngblock COMMAND => W H the same in a block

#include "VisaApi.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace visasim {

constexpr ViStatus kErrorResourceNotFound = static_cast<ViStatus>(0xBFFF0011u);
constexpr ViStatus kErrorIo = static_cast<ViStatus>(0xBFFF003Eu);
constexpr ViStatus kErrorInvalidObject = static_cast<ViStatus>(0xBFFF000Eu);
constexpr const char* kNoReply = "\x01timeout";

struct Resource {
    std::string name;
    std::string profile;
    std::map<std::string, std::string> replies;
};

inline std::string Unescape(const std::string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        const char c = text[++i];
        if (c == 'n')
            out += '\n';
        else if (c == 'r')
            out += '\r';
        else if (c == 'x' && i + 2 < text.size()) {
            out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else
            out += c;
    }
    return out;
}

// The dialogue of a maker's instrument before the scenario's replies.
inline void FillProfile(Resource& r)
{
    auto& m = r.replies;
    const auto put = [&](const std::string& cmd, const std::string& reply) { m[cmd] = reply + "\n"; };
    const auto n = [](int i) { return std::to_string(i); };
    const std::string& p = r.profile;
    if (p == "agilent" || p == "keysight") {
        put("*IDN?", p == "agilent" ? "AGILENT TECHNOLOGIES,MSO-X 3034A,MY52160001,02.43"
                                    : "KEYSIGHT TECHNOLOGIES,MSO-X 3024T,MY58260001,07.50");
        put("*OPT?", "0,0,MSO,SGM,WAVEGEN");
        put(":DISP:LAB?", "1");
        for (int i = 1; i <= 4; ++i) {
            put(":CHAN" + n(i) + ":LAB?", "\"CH" + n(i) + "\"");
            put(":CHAN" + n(i) + ":DISP?", i <= 2 ? "1" : "0");
            put(":CHAN" + n(i) + ":SCAL?", "+1.00E+00");
            put(":CHAN" + n(i) + ":OFFS?", "+0.0E+00");
        }
        for (int i = 0; i < 16; ++i) {
            put(":DIG" + n(i) + ":LAB?", "\"D" + n(i) + "\"");
            put(":DIG" + n(i) + ":POS?", n(i));
            put(":DIG" + n(i) + ":DISP?", "0");
        }
        for (int i = 1; i <= 2; ++i) {
            put(":BUS" + n(i) + ":DISP?", "0");
            put(":BUS" + n(i) + ":LAB?", "\"BUS" + n(i) + "\"");
            put(":BUS" + n(i) + ":MASK?", i == 1 ? "15" : "240");
        }
        put(":ACQ:MODE?", "RTIM");
        put(":ACQ:SEGM:COUN?", "2");
        put(":ACQ:SEGM:IND?", "1");
        put(":WGEN:OUTP?", "0");
        put(":WGEN:ARB:INT?", "1");
    } else if (p == "tektronix") {
        put("*IDN?", "TEKTRONIX,MSO4104B,C000001,CF:91.1CT FV:v3.4");
        put(":CONFIG:ANALOG:NUMCHAN?", "4");
        put(":CONFIG:DIGITAL:NUMCHAN?", "16");
        put(":CONFIG:BUSWAVEFORMS:NUMBUS?", "2");
        put(":CONFIG:AFG?", "1");
        put(":CONFIG:ARB?", "1");
        for (int i = 1; i <= 4; ++i) {
            put(":CH" + n(i) + ":LABEL?", "\"T" + n(i) + "\"");
            put(":SELECT:CH" + n(i) + "?", "1");
            put(":CH" + n(i) + ":SCALE?", "5.0E-1");
            put(":CH" + n(i) + ":POSITION?", "0.0E+0");
        }
        for (int i = 0; i < 16; ++i) {
            put(":D" + n(i) + ":LABEL?", "\"\"");
            put(":D" + n(i) + ":POSITION?", "0.0E+0");
            put(":SELECT:D" + n(i) + "?", "0");
        }
        for (int i = 1; i <= 2; ++i) {
            put(":SELECT:B" + n(i) + "?", "0");
            put(":BUS:B" + n(i) + ":LABEL?", "\"Parallel\"");
            put(":BUS:B" + n(i) + ":POSITION?", "0.0E+0");
            put(":BUS:B" + n(i) + ":PARALLEL:WIDTH?", "2");
            for (int b = 0; b < 16; ++b)
                put(":BUS:B" + n(i) + ":PARALLEL:BIT" + n(b) + ":SOURCE?", "D" + n(b));
        }
        put(":AFG:OUTP:STATE?", "0");
    } else if (p == "tektronix5") {
        put("*IDN?", "TEKTRONIX,MSO58,C012345,CF:91.1CT FV:1.28");
        for (int i = 1; i <= 4; ++i) {
            put(":CH" + n(i) + ":LABEL:NAME?", "\"C" + n(i) + "\"");
            put(":SELECT:CH" + n(i) + "?", "1");
            put(":CH" + n(i) + ":SCALE?", "1.0E-1");
            put(":CH" + n(i) + ":POSITION?", "0.0E+0");
        }
        put(":SELECT:D0?", "0");
        for (int i = 0; i < 16; ++i) {
            put(":D" + n(i) + ":LABEL?", "\"\"");
            put(":D" + n(i) + ":POSITION?", "0.0E+0");
            put(":SELECT:D" + n(i) + "?", "0");
        }
        put(":SELECT:B1?", "1");
        put(":BUS:B1:LABEL?", "\"B1\"");
        put(":BUS:B1:POSITION?", "1.0E+0");
        put(":BUS:B1:PARALLEL:SOURCES?", "D3,D2,D1,D0");
        put(":HOR:FAST:STATE?", "0");
        put(":HOR:FAST:COUN?", "5");
    } else if (p == "lecroy") {
        put("*IDN?", "LECROY,WAVERUNNER 8404M,LCRY1234,9.2.0");
        for (int i = 1; i <= 4; ++i)
            put("C" + n(i) + ":TRA?", i == 1 ? "ON" : "OFF");
        put("CMR?", "0");
    } else {
        put("*IDN?", "ACME,X1,0,1");
    }
}

// ---- binary replies ------------------------------------------------------------

// bytes as a definite-length block with its line feed.
inline std::string Block(const std::string& bytes)
{
    const std::string length = std::to_string(bytes.size());
    return "#" + std::to_string(length.size()) + length + bytes + "\n";
}

inline std::string Words(const std::vector<long>& values, bool msbFirst)
{
    std::string out;
    for (long v : values) {
        const auto u = static_cast<uint16_t>(v);
        const char hi = static_cast<char>(u >> 8), lo = static_cast<char>(u & 0xFF);
        out += msbFirst ? std::string{hi, lo} : std::string{lo, hi};
    }
    return out;
}

inline std::vector<long> Sine(int n, double center, double amplitude, double cycles)
{
    std::vector<long> v;
    for (int k = 0; k < n; ++k)
        v.push_back(std::lround(center + amplitude * std::sin(2 * 3.14159265358979323846 * cycles * k / n)));
    return v;
}

// A WAVEDESC of template LECROY_2_3 announcing count samples, then the
// samples (bytes for type 0, words in order for type 1).
inline std::string WaveDesc(int type, int order, float gain, float offset, float interval,
                            const std::vector<long>& samples, int count = -1)
{
    std::string d(346, '\0');
    const auto put = [&](size_t at, const void* p, size_t n) { std::memcpy(&d[at], p, n); };
    std::memcpy(&d[0], "WAVEDESC", 8);
    std::memcpy(&d[16], "LECROY_2_3", 10);
    const int16_t t = static_cast<int16_t>(type), o = static_cast<int16_t>(order);
    put(32, &t, 2);
    put(34, &o, 2);
    const int32_t wavedescLength = 346;
    put(36, &wavedescLength, 4);
    const int32_t n = count < 0 ? static_cast<int32_t>(samples.size()) : count;
    put(116, &n, 4);
    put(156, &gain, 4);
    put(160, &offset, 4);
    put(176, &interval, 4);
    std::string data;
    for (long v : samples) {
        if (type == 0)
            data += static_cast<char>(static_cast<int8_t>(v));
        else
            data += Words({v}, order == 0);
    }
    const auto arrayLength = static_cast<int32_t>(data.size());
    put(60, &arrayLength, 4);
    return d + data;
}

inline uint32_t PngCrc(const std::string& bytes, uint32_t crc = 0xFFFFFFFFu)
{
    for (unsigned char c : bytes) {
        crc ^= c;
        for (int k = 0; k < 8; ++k)
            crc = crc & 1 ? 0xEDB88320u ^ (crc >> 1) : crc >> 1;
    }
    return crc;
}

inline std::string PngBig(uint32_t v)
{
    return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8), static_cast<char>(v)};
}

inline std::string PngChunk(const char* type, const std::string& data)
{
    const std::string body = std::string(type, 4) + data;
    return PngBig(static_cast<uint32_t>(data.size())) + body + PngBig(PngCrc(body) ^ 0xFFFFFFFFu);
}

// A w x h picture (a dark screen with a green trace and a grey grid) as an
// uncompressed PNG; total above its natural size pads it to exactly total
// bytes with an ancillary chunk.
inline std::string Png(int w, int h, size_t total = 0)
{
    std::string raw;
    for (int y = 0; y < h; ++y) {
        raw += '\0';
        for (int x = 0; x < w; ++x) {
            const bool grid = x % 50 == 0 || y % 50 == 0;
            const bool wave = std::abs(y - (h / 2 + static_cast<int>(h / 3.0 * std::sin(6.283185307 * 2 * x / w)))) < 2;
            const unsigned char r = wave ? 40 : grid ? 90 : 10, g = wave ? 230 : grid ? 90 : 10,
                                b = wave ? 40 : grid ? 90 : 30;
            raw += {static_cast<char>(r), static_cast<char>(g), static_cast<char>(b)};
        }
    }
    // zlib: stored deflate blocks of at most 65535 bytes, then Adler-32.
    std::string z = "\x78\x01";
    for (size_t at = 0; at < raw.size() || at == 0; at += 65535) {
        const size_t n = std::min<size_t>(65535, raw.size() - at);
        const bool last = at + n >= raw.size();
        z += static_cast<char>(last ? 1 : 0);
        z += {static_cast<char>(n & 0xFF), static_cast<char>(n >> 8), static_cast<char>(~n & 0xFF),
              static_cast<char>((~n >> 8) & 0xFF)};
        z += raw.substr(at, n);
        if (last)
            break;
    }
    uint32_t a = 1, b = 0;
    for (unsigned char c : raw) {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    z += PngBig((b << 16) | a);
    const std::string header = PngBig(static_cast<uint32_t>(w)) + PngBig(static_cast<uint32_t>(h)) +
                               std::string{8, 2, 0, 0, 0};
    std::string png = "\x89PNG\r\n\x1a\n" + PngChunk("IHDR", header) + PngChunk("IDAT", z);
    const std::string end = PngChunk("IEND", "");
    if (total >= png.size() + end.size() + 12)
        png += PngChunk("zqPd", std::string(total - png.size() - end.size() - 12, 'p'));
    return png + end;
}

inline bool IsBinaryStatement(const std::string& word)
{
    for (const char* w : {"block", "bytes", "words", "sine", "wavedesc", "png", "pngblock"})
        if (word == w)
            return true;
    return false;
}

// The reply of a binary statement from what follows its "=>".
inline std::string BinaryReply(const std::string& word, const std::string& args)
{
    if (word == "block")
        return Block(Unescape(args));
    std::istringstream in(args);
    const auto rest = [&in] {
        std::vector<long> v;
        for (long x = 0; in >> x;)
            v.push_back(x);
        return v;
    };
    if (word == "bytes") {
        std::string bytes;
        for (long v : rest())
            bytes += static_cast<char>(v);
        return Block(bytes);
    }
    if (word == "words" || word == "sine") {
        std::string order;
        in >> order;
        std::vector<long> values;
        if (word == "sine") {
            int n = 0;
            double center = 0, amplitude = 0, cycles = 1;
            in >> n >> center >> amplitude >> cycles;
            values = Sine(std::clamp(n, 0, 1 << 24), center, amplitude, cycles);
        } else {
            values = rest();
        }
        return Block(Words(values, order == "msbf"));
    }
    if (word == "wavedesc") {
        int type = 0, order = 0;
        float gain = 1, offset = 0, interval = 1;
        in >> type >> order >> gain >> offset >> interval;
        return Block(WaveDesc(type, order, gain, offset, interval, rest()));
    }
    int w = 0, h = 0;
    size_t total = 0;
    in >> w >> h >> total;
    const std::string png = Png(std::clamp(w, 1, 4000), std::clamp(h, 1, 4000), std::min<size_t>(total, 1 << 26));
    return word == "png" ? png : Block(png);
}

class Bench {
public:
    // Reads a scenario; the counters and open sessions start afresh.
    void Load(const std::string& text)
    {
        *this = Bench();
        m_text = text;
        std::istringstream in(text);
        std::string line;
        while (std::getline(in, line)) {
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            std::istringstream words(line);
            std::string word;
            if (!(words >> word) || word[0] == '#')
                continue;
            if (word == "resource") {
                Resource r;
                words >> r.name >> r.profile;
                FillProfile(r);
                m_resources.push_back(r);
            } else if ((word == "reply" || word == "repeat") && !m_resources.empty()) {
                const size_t arrow = line.find(" => ");
                const size_t start = line.find(word) + word.size() + 1;
                if (arrow == std::string::npos || arrow < start)
                    continue;
                const std::string command = line.substr(start, arrow - start);
                std::string reply = line.substr(arrow + 4);
                if (word == "repeat") {
                    std::istringstream r(reply);
                    char c = 'x';
                    size_t count = 0;
                    r >> c >> count;
                    reply = std::string(count, c) + "\n";
                } else if (reply == "timeout") {
                    reply = kNoReply;
                } else {
                    reply = Unescape(reply);
                }
                m_resources.back().replies[command] = reply;
            } else if (IsBinaryStatement(word) && !m_resources.empty()) {
                const size_t arrow = line.find(" => ");
                const size_t from = line.find(word) + word.size() + 1;
                if (arrow == std::string::npos || arrow < from)
                    continue;
                m_resources.back().replies[line.substr(from, arrow - from)] = BinaryReply(word, line.substr(arrow + 4));
            } else if (word == "chunk") {
                words >> m_chunk;
            } else if (word == "fail") {
                std::string kind;
                int number = 0;
                words >> kind >> number;
                m_fail[kind] = number;
            } else if (word == "log") {
                words >> m_logPath;
            }
        }
    }
    const std::string& Text() const { return m_text; }
    // The last resource answers command with bytes exactly.
    void SetReply(const std::string& command, const std::string& bytes)
    {
        if (!m_resources.empty())
            m_resources.back().replies[command] = bytes;
    }
    // Told every command written, after its reply was set up.
    std::function<void(const std::string&)> m_onWrite;

    std::vector<std::string> m_log;
    // Sessions and find lists open now.
    std::vector<ViSession> m_open;

    ViStatus OpenDefaultRM(ViSession* rm)
    {
        if (Fails("rm"))
            return kErrorIo;
        *rm = NewHandle(nullptr);
        Note("open rm " + std::to_string(*rm));
        return kViSuccess;
    }
    ViStatus FindRsrc(ViSession rm, const char* expr, ViFindList* list, ViUInt32* count, char* desc)
    {
        if (!IsOpen(rm))
            return kErrorInvalidObject;
        Note(std::string("find ") + expr);
        if (m_resources.empty())
            return kErrorResourceNotFound;
        *list = NewHandle(nullptr);
        Note("open list " + std::to_string(*list));
        m_next = 0;
        *count = static_cast<ViUInt32>(m_resources.size());
        return FindNext(*list, desc);
    }
    ViStatus FindNext(ViFindList list, char* desc)
    {
        if (!IsOpen(list) || m_next >= m_resources.size() || (m_next > 0 && Fails("next")))
            return kErrorResourceNotFound;
        std::snprintf(desc, 256, "%s", m_resources[m_next++].name.c_str());
        return kViSuccess;
    }
    ViStatus Open(ViSession rm, const char* name, ViUInt32, ViUInt32, ViSession* session)
    {
        if (!IsOpen(rm))
            return kErrorInvalidObject;
        if (Fails("open"))
            return kErrorIo;
        for (Resource& r : m_resources)
            if (r.name == name) {
                *session = NewHandle(&r);
                Note("open " + r.name + " " + std::to_string(*session));
                return kViSuccess;
            }
        return kErrorResourceNotFound;
    }
    ViStatus Close(ViSession object)
    {
        const auto at = std::find(m_open.begin(), m_open.end(), object);
        if (at == m_open.end())
            return kErrorInvalidObject;
        m_open.erase(at);
        Note("close " + std::to_string(object));
        return kViSuccess;
    }
    ViStatus Write(ViSession session, const unsigned char* buf, ViUInt32 count, ViUInt32* written)
    {
        Resource* r = ResourceOf(session);
        if (!r)
            return kErrorInvalidObject;
        const std::string command(reinterpret_cast<const char*>(buf), count);
        Note("write " + command);
        if (Fails("write"))
            return kErrorIo;
        *written = count;
        m_pending.clear();
        m_pendingAt = 0;
        m_pendingReply = false;
        Remember(*r, command);
        const auto found = r->replies.find(command);
        if (found != r->replies.end() && found->second != kNoReply) {
            m_pending = found->second;
            m_pendingReply = true;
        }
        if (m_onWrite)
            m_onWrite(command);
        return kViSuccess;
    }
    ViStatus Read(ViSession session, unsigned char* buf, ViUInt32 count, ViUInt32* got)
    {
        *got = 0;
        if (!ResourceOf(session))
            return kErrorInvalidObject;
        ++m_reads;
        if (Fails("read") || !m_pendingReply)
            return kViErrorTimeout;
        size_t n = std::min<size_t>(count, m_pending.size() - m_pendingAt);
        if (m_chunk > 0)
            n = std::min<size_t>(n, static_cast<size_t>(m_chunk));
        std::memcpy(buf, m_pending.data() + m_pendingAt, n);
        *got = static_cast<ViUInt32>(n);
        m_pendingAt += n;
        if (m_pendingAt < m_pending.size())
            return kViSuccessMaxCnt;
        m_pendingReply = false;
        return kViSuccess;
    }
    ViStatus SetAttribute(ViSession session, ViAttr attr, ViAttrState value)
    {
        if (!ResourceOf(session))
            return kErrorInvalidObject;
        char text[64];
        std::snprintf(text, sizeof text, "attr 0x%08X %llu", attr, static_cast<unsigned long long>(value));
        Note(text);
        return kViSuccess;
    }

    // The commands written, in order.
    std::vector<std::string> Writes() const
    {
        std::vector<std::string> out;
        for (const std::string& line : m_log)
            if (line.rfind("write ", 0) == 0)
                out.push_back(line.substr(6));
        return out;
    }
    int Reads() const { return m_reads; }

private:
    // A setting "HEADER VALUE" whose query "HEADER?" the instrument
    // answers is answered with VALUE from now on, as an instrument keeps
    // what it was set to.
    static void Remember(Resource& r, const std::string& command)
    {
        const size_t blank = command.find(' ');
        if (command.find('?') != std::string::npos || blank == std::string::npos || blank == 0)
            return;
        const auto query = r.replies.find(command.substr(0, blank) + "?");
        if (query != r.replies.end() && query->second != kNoReply)
            query->second = command.substr(blank + 1) + "\n";
    }

    bool Fails(const std::string& kind)
    {
        const int n = ++m_calls[kind];
        const auto f = m_fail.find(kind);
        return f != m_fail.end() && f->second == n;
    }
    ViSession NewHandle(Resource* r)
    {
        const ViSession h = ++m_lastHandle;
        m_open.push_back(h);
        m_owner[h] = r;
        return h;
    }
    bool IsOpen(ViSession h) const { return std::find(m_open.begin(), m_open.end(), h) != m_open.end(); }
    Resource* ResourceOf(ViSession h) const
    {
        const auto at = m_owner.find(h);
        return IsOpen(h) && at != m_owner.end() ? at->second : nullptr;
    }
    void Note(const std::string& line)
    {
        m_log.push_back(line);
        if (!m_logPath.empty())
            std::ofstream(m_logPath, std::ios::app) << line << "\n";
    }

    std::string m_text;
    std::vector<Resource> m_resources;
    std::map<ViSession, Resource*> m_owner;
    std::map<std::string, int> m_fail;
    std::map<std::string, int> m_calls;
    std::string m_logPath;
    std::string m_pending;
    size_t m_pendingAt = 0;
    bool m_pendingReply = false;
    size_t m_next = 0;
    int m_chunk = 0;
    int m_reads = 0;
    ViSession m_lastHandle = 0x100;
};

// The bench that an in-process VisaApi calls.
inline Bench*& FakeBench()
{
    static Bench* bench = nullptr;
    return bench;
}

// Points api at bench; the bench must outlive the calls.
inline void InstallFake(VisaApi& api, Bench& bench)
{
    FakeBench() = &bench;
    api.viOpenDefaultRM = [](ViSession* rm) { return FakeBench()->OpenDefaultRM(rm); };
    api.viFindRsrc = [](ViSession rm, const char* e, ViFindList* l, ViUInt32* c, char* d) {
        return FakeBench()->FindRsrc(rm, e, l, c, d);
    };
    api.viFindNext = [](ViFindList l, char* d) { return FakeBench()->FindNext(l, d); };
    api.viOpen = [](ViSession rm, const char* n, ViUInt32 m, ViUInt32 t, ViSession* s) {
        return FakeBench()->Open(rm, n, m, t, s);
    };
    api.viClose = [](ViSession o) { return FakeBench()->Close(o); };
    api.viRead = [](ViSession s, ViBuf b, ViUInt32 c, ViUInt32* g) { return FakeBench()->Read(s, b, c, g); };
    api.viWrite = [](ViSession s, const unsigned char* b, ViUInt32 c, ViUInt32* w) {
        return FakeBench()->Write(s, b, c, w);
    };
    api.viSetAttribute = [](ViSession s, ViAttr a, ViAttrState v) { return FakeBench()->SetAttribute(s, a, v); };
}

}  // namespace visasim
