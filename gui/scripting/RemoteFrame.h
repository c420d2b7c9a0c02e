#pragma once
// What every remote ZQ9_ command shares: the line's items and their
// decoding, numbers, trace and stored-run addresses, the reply, the
// refusals and the table of command names. No document is needed here.

#include "AnsiString.h"

#include <functional>
#include <vector>

class CTrace;
class CTraces;
class CTran;

// The items of one command line as they stand; item 0 is the name.
class CRemoteLine {
public:
    explicit CRemoteLine(const AnsiString& line);
    int Count() const { return static_cast<int>(m_items.size()); }
    // Item i undecoded; empty beyond the line.
    AnsiString Raw(int i) const;
    // Item i decoded as an argument.
    AnsiString Arg(int i) const;
    // Item i as name=value, each part trimmed, then decoded. An item
    // without "=" gives an empty name and value.
    void NameValue(int i, AnsiString& name, AnsiString& value) const;

private:
    std::vector<AnsiString> m_items;
};

// An argument's text: an even-length item that begins with "0x" or "0X"
// carries its bytes as hex pairs (a non-hex character counts as 255 in its
// half, the byte is the low 8 bits, a byte 0 adds nothing); any other item
// is used as it stands.
AnsiString RemoteDecode(const AnsiString& item);

// A whole number of sign and decimal digits only; def otherwise.
int RemoteInt(const AnsiString& text, int def);

// A number argument: decoded, then the leading number ("inf" and "-inf"
// exactly give the infinities, what follows the number is ignored). On
// failure the reason ("invalid value", "invalid value format") is added to
// the error text and false returned.
bool GetHTTPNumber(const AnsiString& text, double& value);

// A trace by its display name, else by list index, else by negated handle;
// null with "trace not found" added to the error text.
CTrace* FindHTTPTrace(CTraces* traces, const AnsiString& text);

// The run id of a storage=n value for trace: -1 own data of a Data trace,
// 0 the current run, else the stored run's id. False with the reply's
// message ("invalid value", "storage not found") in message.
bool RemoteStorageId(CTran* tran, const CTrace* trace, const AnsiString& value, int& id, AnsiString& message);

// code in decimal, then a comma and text when text is not empty.
AnsiString FormatHTTPReply(int code, const AnsiString& text);
// -1 and the error text gathered so far.
AnsiString RemoteErrorReply();
// -1 and message.
AnsiString RemoteFailure(const AnsiString& message);

// The families of commands, one routine each.
enum ERemoteRow {
    rrGetInfo = 1,
    rrNew,
    rrOpen,
    rrSave,
    rrClose,
    rrShow,
    rrGetActive,
    rrGetParam,
    rrSetParam,
    rrEnableCmp,
    rrGetTracesSize,
    rrAddTrace,
    rrDeleteTrace,
    rrGetTrace,
    rrGetTraceValue,
    rrSetTrace,
    rrSetScreen,
    rrCursors,
    rrStart,
    rrPause,
    rrContinue,
    rrStop,
    rrSaveIC,
    rrIsRunning,
    rrGetDataSize,
    rrGetDataAt,
    rrGetData,
    rrAddData,
    rrExport,
    rrGetStorageSize,
    rrStore,
    rrDeleteStorage,
    rrSetACScreen,
    rrStartAC,
    rrStopAC,
};

// What a command asks of the state before it runs.
enum ERemoteRunCheck {
    rcAny = 0,        // runs whatever analysis runs
    rcNotRunning = 1, // refused while an analysis of the document runs
    rcRunning = 2,    // refused unless one runs
};

struct SRemoteCommand {
    ERemoteRow row;
    // One routine serves the names of a row; variant is the name's place.
    const char* names[3];
    bool needsDocument;
    ERemoteRunCheck runCheck;
};

// Every row in the order the names are tested.
const std::vector<SRemoteCommand>& RemoteCommands();
// The row whose name equals name without regard to case; null when none.
const SRemoteCommand* FindRemoteCommand(const AnsiString& name, int& variant);
// The reply of a refused command, or empty when it may run. running is
// asked only when a document is there.
AnsiString RemoteRefusal(const SRemoteCommand& command, bool hasDocument, const std::function<bool()>& running);

// The reply of ZQ9_GetInfo.
AnsiString RemoteInfo();
