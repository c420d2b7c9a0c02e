/*
 * Carries on the exchange with an instrument through a table of library calls that Bind fills at
 * first need. An action runs Connect, then its time-outs, writes and reads, then Disconnect; Scan
 * stands apart with a resource manager session of its own. Scan is also what sets m_visa: until
 * then Offline holds, and Connect, SendCommand and SetTimeOut succeed without touching the
 * library. Library statuses land in m_status, where a negative value is a failure, and SendCommand
 * leaves a query's reply in m_reply for GetReadStr.
 */
#include "ScopeSession.h"

#include <algorithm>
#include <cstring>

CScopeSession::CScopeSession() : m_binder(BindVisaLibrary) {}

// Drops the old call table together with the old binder, so that the next Bind asks the new one.
// Call it with no session open: Disconnect closes handles through m_api, which is empty after
// this.
void CScopeSession::SetBinder(BindFn binder)
{
    m_binder = std::move(binder);
    m_bound = false;
    m_api = VisaApi();
}

void CScopeSession::Log(const AnsiString& text) const
{
    if (m_log)
        m_log(text);
}

bool CScopeSession::Bind()
{
    if (m_bound)
        return true;
    std::string tried;
    // The binder is replaceable, so its success alone is not enough; a table with one null pointer
    // would crash at the first call through it.
    if (m_binder && m_binder(m_api, tried) && m_api.Complete()) {
        m_bound = true;
        return true;
    }
    // A failed binder may have filled some slots. Clearing them and leaving m_bound false lets the
    // next call try afresh.
    m_api = VisaApi();
    m_visa = false;
    const AnsiString text = "Unable to load library: " + AnsiString(tried) + "\r\nInstall the library and restart ZQ9";
    Log(text);
    if (m_bindFailed)
        m_bindFailed(text);
    return false;
}

CScopeSession::ScanEnd CScopeSession::Scan(std::vector<AnsiString>& names)
{
    names.clear();
    if (!Bind())
        return ScanEnd::Abandoned;
    ViSession rm = 0;
    m_status = m_api.viOpenDefaultRM(&rm);
    m_visa = true;
    if (m_status < 0) {
        Log("Could not open a session to the VISA Resource Manager");
        return ScanEnd::Failed;
    }
    char desc[256] = {};
    ViFindList list = 0;
    ViUInt32 count = 0;
    m_status = m_api.viFindRsrc(rm, "?*INSTR", &list, &count, desc);
    if (m_status < 0) {
        Log("An error occurred while finding resources");
        m_api.viClose(rm);
        return ScanEnd::Failed;
    }
    AnsiString found;
    found.sprintf("%lu", static_cast<unsigned long>(count));
    Log(found + "  instruments found");
    desc[sizeof desc - 1] = 0;
    names.emplace_back(desc);
    // The count comes from the library; a bench never holds this many.
    const ViUInt32 most = count < 1000 ? count : 1000;
    // viFindRsrc has already delivered the first descriptor, so a count of 3 takes two viFindNext
    // calls.
    for (ViUInt32 i = 1; i < most; ++i) {
        std::memset(desc, 0, sizeof desc);
        m_status = m_api.viFindNext(list, desc);
        if (m_status < 0) {
            Log("An error occurred finding the next resource");
            m_api.viClose(list);
            m_api.viClose(rm);
            // A scan that breaks off hands back no names, rather than the part read so far.
            names.clear();
            return ScanEnd::Failed;
        }
        desc[sizeof desc - 1] = 0;
        names.emplace_back(desc);
    }
    m_api.viClose(list);
    m_api.viClose(rm);
    return ScanEnd::Found;
}

// A Connect that opened sessions needs its Disconnect before the next one, because the handles are
// overwritten here.
bool CScopeSession::Connect()
{
    if (Offline())
        return true;
    if (m_resource.IsEmpty())
        return false;
    if (!Bind())
        return false;
    m_status = m_api.viOpenDefaultRM(&m_rm);
    if (m_status < 0) {
        Log("Could not open a session to the VISA Resource Manager");
        // With the resource forgotten, later calls stop at the empty check above until one is set
        // again.
        m_resource = "";
        return false;
    }
    m_rmOpen = true;
    char desc[256] = {};
    // At most 255 characters are copied; the zeroed array supplies the terminator that strncpy
    // omits for a longer name.
    std::strncpy(desc, m_resource.c_str(), sizeof desc - 1);
    m_status = m_api.viOpen(m_rm, desc, 0, 0, &m_instr);
    if (m_status < 0) {
        Log("Error opening a session to " + m_resource);
        Disconnect();
        return false;
    }
    m_instrOpen = true;
    return true;
}

// Closes the instrument before the manager it was opened from. The flags let it run after a
// half-finished Connect, and make a second call do nothing.
void CScopeSession::Disconnect()
{
    if (m_instrOpen)
        m_api.viClose(m_instr);
    if (m_rmOpen)
        m_api.viClose(m_rm);
    m_instrOpen = m_rmOpen = false;
}

bool CScopeSession::WriteStatus(ViStatus status)
{
    if (status >= 0)
        return true;
    Log("Error writing to the device");
    return false;
}

bool CScopeSession::ReadStatus(ViStatus status)
{
    if (status >= 0)
        return true;
    Log("Error reading from the device");
    return false;
}

bool CScopeSession::SetTimeOut(int ms)
{
    if (Offline())
        return true;
    if (!m_instrOpen)
        return WriteStatus(-1);
    m_status = m_api.viSetAttribute(m_instr, kViAttrTmoValue, static_cast<ViAttrState>(ms));
    return WriteStatus(m_status);
}

bool CScopeSession::WriteRaw(const char* command)
{
    return WriteRaw(command, std::strlen(command));
}

bool CScopeSession::WriteRaw(const char* command, size_t length)
{
    if (!m_instrOpen)
        return WriteStatus(-1);
    m_used = true;
    // The library takes a 32-bit length, and the cast below would cut a longer one.
    if (length > 0xFFFFFFFFu)
        return WriteStatus(-1);
    ViUInt32 written = 0;
    m_status = m_api.viWrite(m_instr, reinterpret_cast<const unsigned char*>(command),
                             static_cast<ViUInt32>(length), &written);
    return WriteStatus(m_status);
}

ViStatus CScopeSession::ReadRaw(unsigned char* buf, ViUInt32 count, ViUInt32& got)
{
    got = 0;
    if (!m_instrOpen)
        return m_status = kViErrorTimeout;
    m_status = m_api.viRead(m_instr, buf, count, &got);
    // Whatever the library reports, got must not point past the end of buf.
    if (got > count)
        got = count;
    return m_status;
}

// Reads one reply: on while the library says the buffer filled before the
// message's end, up to kMaxReply bytes; the rest of a longer reply is read
// and dropped so that the next query gets its own reply.
bool CScopeSession::ReadReply()
{
    std::string bytes;
    unsigned char buf[256];
    // A message that never ends would keep the loop going.
    for (int reads = 0; reads < 1 << 20; ++reads) {
        ViUInt32 got = 0;
        m_status = m_api.viRead(m_instr, buf, 255, &got);
        if (!ReadStatus(m_status))
            return false;
        if (got > 255)
            got = 255;
        // At 255 bytes a read, 257 full reads give 65535 of the 65536 bytes kept; the 258th adds
        // one byte and later ones are just drained.
        if (bytes.size() < static_cast<size_t>(kMaxReply))
            bytes.append(reinterpret_cast<const char*>(buf),
                         std::min<size_t>(got, static_cast<size_t>(kMaxReply) - bytes.size()));
        if (m_status != kViSuccessMaxCnt)
            break;
    }
    // Takes off one line end, "\n" or "\r\n"; a lone "\r" stays.
    if (!bytes.empty() && bytes.back() == '\n') {
        bytes.pop_back();
        if (!bytes.empty() && bytes.back() == '\r')
            bytes.pop_back();
    }
    m_reply = AnsiString(std::move(bytes));
    return true;
}

bool CScopeSession::SendCommand(const char* command, bool retry)
{
    if (Offline())
        return true;
    if (!command)
        command = "";
    m_used = true;
    const size_t length = command ? std::strlen(command) : 0;
    bool ok = false;
    if (length > static_cast<size_t>(kMaxCommand)) {
        // Refused before anything is written; the instrument has no error
        // to clear.
        Log("Command too long");
        return false;
    }
    if (!m_instrOpen) {
        ok = WriteStatus(-1);
    } else {
        AnsiString line(command);
        ViUInt32 written = 0;
        m_status = m_api.viWrite(m_instr, reinterpret_cast<const unsigned char*>(command),
                                 static_cast<ViUInt32>(length), &written);
        if (WriteStatus(m_status)) {
            if (std::strchr(command, '?')) {
                if (ReadReply()) {
                    line += " " + m_reply;
                    ok = true;
                }
            } else {
                // Clears the reply of an earlier query, so that GetReadStr does not pass it off as
                // the answer to this command.
                m_reply = "";
                ok = true;
            }
        }
        if (ok) {
            Log(line);
            return true;
        }
    }
    // A LeCroy is then asked for its command error register, which reading clears. Passing false
    // keeps a failing CMR? from calling itself again. The result stays false, as the failed
    // command is not repeated.
    if (m_maker == 5 && retry)
        SendCommand("CMR?", false);
    return false;
}
