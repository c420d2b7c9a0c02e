/*
 * Turns the text of a remote command line into items, numbers, traces and run ids, and turns
 * results into reply text. The line is split once and kept raw; an item is decoded only when it is
 * asked for as an argument or a name=value pair. A command name leads to a row of one table, and
 * that row then decides whether the document's state allows the command. A step that fails leaves
 * its reason either in the shared error text, which RemoteErrorReply reads, or in a message fit
 * for RemoteFailure.
 */
#include "RemoteFrame.h"

#include "CLocale.h"
#include "Trace.h"
#include "Traces.h"
#include "Tran.h"
#include "Version.h"
#include "globals.h"

#include <cmath>
#include <climits>
#include <string>

namespace {

int remote_hex_half(unsigned char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return 255;
}

}  // namespace

CRemoteLine::CRemoteLine(const AnsiString& line)
{
    const int count = get_csv_count(line);
    m_items.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        m_items.push_back(get_csv(line, i));
}

AnsiString CRemoteLine::Raw(int i) const
{
    // A missing argument reads the same as an empty one, so callers need no count check first.
    return i >= 0 && i < Count() ? m_items[static_cast<size_t>(i)] : AnsiString();
}

AnsiString CRemoteLine::Arg(int i) const
{
    return RemoteDecode(Raw(i));
}

void CRemoteLine::NameValue(int i, AnsiString& name, AnsiString& value) const
{
    // Splitting comes before decoding, so an "=" carried as hex inside either part cannot be taken
    // for the separator.
    parse_name_value(Raw(i), name, value);
    name = RemoteDecode(name);
    value = RemoteDecode(value);
}

AnsiString RemoteDecode(const AnsiString& item)
{
    const std::string& s = item.str();
    // A bare "0x" passes these tests and decodes to empty text, while "0x4" has an odd length and
    // stays as written.
    if (s.size() < 2 || s.size() % 2 != 0 || s[0] != '0' || (s[1] != 'x' && s[1] != 'X'))
        return item;
    std::string r;
    r.reserve(s.size() / 2 - 1);
    for (size_t i = 2; i + 1 < s.size(); i += 2) {
        const int hi = remote_hex_half(static_cast<unsigned char>(s[i]));
        const int lo = remote_hex_half(static_cast<unsigned char>(s[i + 1]));
        // The mask cuts what a non-hex 255 carries above the byte: "G1" gives 255 * 16 + 1 = 4081,
        // low byte 0xF1, and "1G" gives 16 + 255 = 271, low byte 0x0F.
        const int byte = (hi * 16 + lo) & 0xFF;
        // A zero byte would end the text early in the C helpers.
        if (byte != 0)
            r += static_cast<char>(byte);
    }
    return AnsiString(std::move(r));
}

int RemoteInt(const AnsiString& text, int def)
{
    const std::string& s = text.str();
    size_t i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
        negative = s[i] == '-';
        ++i;
    }
    if (i >= s.size())
        return def;
    long long v = 0;
    for (; i < s.size(); ++i) {
        if (!is_digit(static_cast<unsigned char>(s[i])))
            return def;
        v = v * 10 + (s[i] - '0');
        // One more than INT_MAX is let through because the sign is applied later: "-2147483648" is
        // a valid int, while "2147483648" falls to the range test below. Stopping here also keeps
        // v far from overflow on long digit strings.
        if (v > static_cast<long long>(INT_MAX) + 1)
            return def;
    }
    if (negative)
        v = -v;
    if (v > INT_MAX || v < INT_MIN)
        return def;
    return static_cast<int>(v);
}

bool GetHTTPNumber(const AnsiString& text, double& value)
{
    if (text.IsEmpty()) {
        dll_add_error("invalid value");
        return false;
    }
    const AnsiString s = RemoteDecode(text);
    double v = NAN;
    if (s == "inf") {
        v = INFINITY;
    } else if (s == "-inf") {
        v = -INFINITY;
    } else if (!s.IsEmpty()) {
        char* end = nullptr;
        const double read = zq9::c_strtod(s.c_str(), &end);
        if (end != s.c_str())
            v = read;
    }
    if (!IsGood(v)) {
        dll_add_error("invalid value format");
        return false;
    }
    // Written only on success, so a caller's old value survives a refusal.
    value = v;
    return true;
}

CTrace* FindHTTPTrace(CTraces* traces, const AnsiString& text)
{
    // Names are tried first, so a trace called "2" wins over the trace at index 2.
    if (traces) {
        for (int i = 0; i < traces->GetSize(); ++i)
            if (traces->At(i)->GetTraceName() == text)
                return traces->At(i);
        // Text that is no number becomes an index past the end, 13 for 3 traces, so it cannot pick
        // a listed trace. A handle is written negated: "-5" looks up handle 5.
        const int n = RemoteInt(text, traces->GetSize() + 10);
        if (CTrace* t = traces->At(n))
            return t;
        // The negation of the most negative int does not exist.
        if (n != INT_MIN)
            if (CTrace* t = traces->GetTraceHandle(-n))
                return t;
    }
    dll_add_error("trace not found");
    return nullptr;
}

bool RemoteStorageId(CTran* tran, const CTrace* trace, const AnsiString& value, int& id, AnsiString& message)
{
    if (value.IsEmpty()) {
        message = "invalid value";
        return false;
    }
    // Text that is no whole number goes on as -1. id is set before the test, so it holds -2 after
    // this refusal.
    id = tran->GetStorageId(RemoteInt(value, -1), trace);
    if (id == -2) {
        message = "storage not found";
        return false;
    }
    return true;
}

AnsiString FormatHTTPReply(int code, const AnsiString& text)
{
    AnsiString reply(std::to_string(code));
    if (!text.IsEmpty())
        reply += AnsiString(",") + text;
    return reply;
}

AnsiString RemoteErrorReply()
{
    return FormatHTTPReply(-1, AnsiString(dll_error_text));
}

AnsiString RemoteFailure(const AnsiString& message)
{
    return FormatHTTPReply(-1, message);
}

const std::vector<SRemoteCommand>& RemoteCommands()
{
    // Built on the first call and kept for the program's life, so the row pointers
    // FindRemoteCommand hands out stay valid. Unfilled places in names are null.
    static const std::vector<SRemoteCommand> rows = {
        {rrGetInfo, {"ZQ9_GetInfo"}, false, rcAny},
        {rrNew, {"ZQ9_New"}, false, rcAny},
        {rrOpen, {"ZQ9_Open"}, false, rcAny},
        {rrSave, {"ZQ9_Save"}, true, rcNotRunning},
        {rrClose, {"ZQ9_Close"}, true, rcNotRunning},
        // Show looks for the active document itself when no handle is given.
        {rrShow, {"ZQ9_Show", "ZQ9_ShowTran", "ZQ9_ShowAC"}, false, rcAny},
        {rrGetActive, {"ZQ9_GetActive"}, true, rcAny},
        {rrGetParam, {"ZQ9_GetParam"}, true, rcAny},
        {rrSetParam, {"ZQ9_SetParam"}, true, rcNotRunning},
        {rrEnableCmp, {"ZQ9_EnableCmp", "ZQ9_DisableCmp"}, true, rcNotRunning},
        {rrGetTracesSize, {"ZQ9_GetTracesSize", "ZQ9_GetACTracesSize"}, true, rcAny},
        {rrAddTrace, {"ZQ9_AddTrace", "ZQ9_AddACTrace"}, true, rcNotRunning},
        {rrDeleteTrace, {"ZQ9_DeleteTrace", "ZQ9_DeleteACTrace"}, true, rcNotRunning},
        {rrGetTrace, {"ZQ9_GetTrace", "ZQ9_GetACTrace"}, true, rcAny},
        {rrGetTraceValue, {"ZQ9_GetTraceValue", "ZQ9_GetACTraceValue"}, true, rcNotRunning},
        {rrSetTrace, {"ZQ9_SetTrace", "ZQ9_SetACTrace"}, true, rcAny},
        {rrSetScreen, {"ZQ9_SetScreen"}, true, rcAny},
        {rrCursors, {"ZQ9_Cursors", "ZQ9_ACCursors"}, true, rcAny},
        {rrStart, {"ZQ9_Start"}, true, rcNotRunning},
        {rrPause, {"ZQ9_Pause"}, true, rcRunning},
        {rrContinue, {"ZQ9_Continue"}, true, rcNotRunning},
        {rrStop, {"ZQ9_Stop"}, true, rcNotRunning},
        {rrSaveIC, {"ZQ9_SaveIC"}, true, rcNotRunning},
        {rrIsRunning, {"ZQ9_IsRunning"}, true, rcAny},
        {rrGetDataSize, {"ZQ9_GetDataSize", "ZQ9_GetACDataSize"}, true, rcNotRunning},
        {rrGetDataAt, {"ZQ9_GetDataAt", "ZQ9_GetACDataAt"}, true, rcNotRunning},
        {rrGetData, {"ZQ9_GetData"}, true, rcNotRunning},
        {rrAddData, {"ZQ9_AddData"}, true, rcNotRunning},
        {rrExport, {"ZQ9_Export"}, true, rcAny},
        {rrGetStorageSize, {"ZQ9_GetStorageSize", "ZQ9_GetACStorageSize"}, true, rcNotRunning},
        {rrStore, {"ZQ9_Store", "ZQ9_StoreAC"}, true, rcNotRunning},
        {rrDeleteStorage, {"ZQ9_DeleteStorage", "ZQ9_DeleteACStorage"}, true, rcNotRunning},
        {rrSetACScreen, {"ZQ9_SetACScreen"}, true, rcAny},
        {rrStartAC, {"ZQ9_StartAC"}, true, rcNotRunning},
        {rrStopAC, {"ZQ9_StopAC"}, true, rcAny},
    };
    return rows;
}

const SRemoteCommand* FindRemoteCommand(const AnsiString& name, int& variant)
{
    // A null name ends a row early. "zq9_showac" finds rrShow with variant 2; when nothing
    // matches, variant is left untouched.
    for (const SRemoteCommand& c : RemoteCommands())
        for (int v = 0; v < 3 && c.names[v]; ++v)
            if (IsSame(name, AnsiString(c.names[v]))) {
                variant = v;
                return &c;
            }
    return nullptr;
}

AnsiString RemoteRefusal(const SRemoteCommand& command, bool hasDocument, const std::function<bool()>& running)
{
    // Commands that work without a document skip the run check too.
    if (!command.needsDocument)
        return AnsiString();
    if (!hasDocument)
        return RemoteFailure("no active document");
    if (command.runCheck == rcNotRunning && running())
        return RemoteFailure("simulation is running");
    if (command.runCheck == rcRunning && !running())
        return RemoteFailure("simulation not running");
    return AnsiString();
}

AnsiString RemoteInfo()
{
    return AnsiString("0,Version ") + AnsiString(std::to_string(kZq9Version)) + "." +
           AnsiString(std::to_string(kZq9Revision)) + "." + AnsiString(std::to_string(kZq9Core)) + "." +
           AnsiString(std::to_string(kZq9Build)) + ", Date " + kZq9Date;
}
