#pragma once
// The session layer of the instrument link: the VISA library bound at its
// first use, the resource scan, and per action the resource manager and
// instrument sessions, command writes and query reads. Nothing stays open
// between two actions. Every message goes through the log callback.
// GUI thread only; no Qt.

#include "AnsiString.h"
#include "VisaApi.h"

#include <functional>
#include <vector>

class CScopeSession {
public:
    using LogFn = std::function<void(const AnsiString& text)>;
    using BindFn = std::function<bool(VisaApi& api, std::string& tried)>;

    CScopeSession();

    void SetLog(LogFn log) { m_log = std::move(log); }
    // Told the text after the library could not be bound (shown to the user).
    void SetBindFailed(LogFn failed) { m_bindFailed = std::move(failed); }
    // Where the calls come from; the system library by default.
    void SetBinder(BindFn binder);

    // The library is bound and a resource manager could be opened.
    bool m_visa = false;
    // ScopeMaker: 0 none selected, 1 unknown, 2 Agilent or Keysight,
    // 3 Tektronix, 4 Tektronix 5 or 7 series, 5 LeCroy.
    int m_maker = 0;
    AnsiString m_resource;
    // Set once something was sent to an instrument; the main window clears it.
    bool m_used = false;
    ViStatus m_status = 0;

    // Binds the library when that has not been done; false after telling
    // the failure to the log and the bind-failure callback.
    bool Bind();
    bool Bound() const { return m_bound; }

    // Resource scan: Abandoned when the library cannot be bound (nothing
    // else done), Failed after a logged VISA failure, else Found with the
    // descriptors in names (none when the library found none).
    enum class ScanEnd { Abandoned, Failed, Found };
    ScanEnd Scan(std::vector<AnsiString>& names);

    // True when both sessions are open or there is nothing to open (no
    // library or no instrument). A resource manager opened before a failed
    // instrument open is closed again.
    bool Connect();
    // Closes what Connect opened.
    void Disconnect();
    // Writes the command; one with "?" also reads its reply. True on
    // success and without an instrument.
    bool SendCommand(const char* command, bool retry);
    bool SetTimeOut(int ms);
    // Writes the bytes as they stand and reads no reply (a block or an
    // image follows); false after logging a failure.
    bool WriteRaw(const char* command);
    // The same for bytes that may hold zeros (a binary block).
    bool WriteRaw(const char* bytes, size_t length);
    // One read of at most count bytes; the library's status, also kept in
    // m_status. An error status without an open instrument session.
    ViStatus ReadRaw(unsigned char* buf, ViUInt32 count, ViUInt32& got);
    bool WriteStatus(ViStatus status);
    bool ReadStatus(ViStatus status);
    const AnsiString& GetReadStr() const { return m_reply; }
    // Sends nothing and succeeds: no library bound or no instrument.
    bool Offline() const { return !m_visa || m_maker == 0; }

    void Log(const AnsiString& text) const;

    // Longest command and most reply bytes kept.
    static constexpr int kMaxCommand = 255;
    static constexpr int kMaxReply = 64 * 1024;

private:
    bool ReadReply();

    VisaApi m_api;
    BindFn m_binder;
    LogFn m_log;
    LogFn m_bindFailed;
    bool m_bound = false;
    ViSession m_rm = 0;
    ViSession m_instr = 0;
    bool m_rmOpen = false;
    bool m_instrOpen = false;
    AnsiString m_reply;
};
