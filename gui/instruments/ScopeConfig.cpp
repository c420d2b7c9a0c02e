/*
 * Finds out which instrument a session talks to and reads its settings into plain records.
 * ReadConfig has to come first: it sets the maker, the counts and the option flags, which decide
 * what ReadScope loops over and which command dialect it uses. A value is read by a query through
 * Ask and then taken with GetReadStr. A failed query ends the pass, except in probes, where
 * failure means that the thing is absent. The view is told of entries while they are read, so a
 * pass that fails may already have shown some of them.
 */
#include "ScopeConfig.h"

#include "ScopeCommands.h"
#include "ScopeSession.h"

#include <algorithm>

namespace {

// ScopeNumbered(":CHAN", 2, ":LAB?") gives ":CHAN2:LAB?".
AnsiString ScopeNumbered(const char* before, int n, const char* after)
{
    return AnsiString(before) + AnsiString(n) + after;
}

bool ScopeFirstIsOne(const AnsiString& reply)
{
    // AnsiString counts its characters from 1, so reply[1] is the first one and exists only when
    // the reply is not empty.
    return !reply.IsEmpty() && reply[1] == '1';
}

// A count from a reply, held to what the window's tables hold.
void ScopeTakeCount(const AnsiString& reply, int& count, int most)
{
    long long v = count;
    // An unreadable reply leaves count as it was. With most 16, a reply of 20 becomes 16 and -1
    // becomes 0, so the count can bound a loop over the fixed tables.
    if (ScopeReplyInt(reply, v))
        count = static_cast<int>(std::clamp<long long>(v, 0, most));
}

}  // namespace

void CScopeConfig::SetColors(int maker)
{
    static const uint32_t rows[3][4] = {{0x00FFFF, 0x00FF00, 0xFFFF00, 0xFF00FF},
                                        {0x00FFFF, 0xFFFF00, 0xFF00FF, 0x00FF00},
                                        {0x00FFFF, 0xFF00FF, 0xFFFF00, 0x00FF00}};
    // Makers 3 and 4 share the second row, 5 has the third, and any other code, 0 included, takes
    // the first. The values are 0x00BBGGRR, so 0x00FFFF is yellow, the first channel's color in
    // each row.
    const int row = maker == 3 || maker == 4 ? 1 : maker == 5 ? 2 : 0;
    for (int i = 0; i < kAnalog; ++i)
        m_analog[i].color = rows[row][i];
}

bool CScopeConfig::Ask(const AnsiString& command)
{
    return m_session.SendCommand(command.c_str(), true);
}

int CScopeConfig::CountAnswered(const char* before, const char* after, int last)
{
    int count = 0;
    // With two channels, ":CHAN1:LAB?" and ":CHAN2:LAB?" succeed, ":CHAN3:LAB?" fails and the
    // count is 2. That failure is the expected end of the search, so callers do not treat it as an
    // error.
    for (int n = 1; n <= last && Ask(ScopeNumbered(before, n, after)); ++n)
        ++count;
    return count;
}

bool CScopeConfig::ReadConfig()
{
    // Cleared before the first query, so that a pass that breaks off does not leave the previous
    // instrument's counts and options standing.
    m_makerName = "None";
    m_wgOn = m_segmented = false;
    m_analogCount = m_digitalCount = m_busCount = 0;
    m_hasWaveGen = m_hasArb = m_hasSegments = false;
    CScopeSession& s = m_session;
    // Without an instrument a full set is made up, 4 analog and 16 digital channels, 4 buses and
    // every option, and no connection is opened.
    if (s.m_maker == 0) {
        SetColors(0);
        m_analogCount = 4;
        m_digitalCount = 16;
        m_busCount = 4;
        m_hasWaveGen = m_hasArb = m_hasSegments = true;
        return true;
    }
    if (!s.Connect())
        return false;
    bool ok = false;
    // One pass; a failed query leaves it where it is.
    do {
        // From here on a failure must break rather than return, because the Disconnect below the
        // loop has to follow a successful Connect.
        if (!s.SetTimeOut(500) || !Ask("*IDN?"))
            break;
        m_idn = s.GetReadStr();
        s.m_maker = DecideScopeMaker(m_idn, m_makerName);
        const int maker = s.m_maker;
        // For an unknown maker, code 1, the colors stay, no branch below matches and the counts
        // stay 0. The pass still ends as a success.
        if (maker != 1)
            SetColors(maker);
        if (maker == 2) {
            if (!Ask("*OPT?"))
                break;
            const AnsiString opt = s.GetReadStr();
            // Pos gives the place of the text counted from 1, and 0 when it is not there.
            if (opt.Pos("MSO") > 0)
                m_digitalCount = 16;
            if (opt.Pos("WAVEGEN") > 0)
                m_hasWaveGen = m_hasArb = true;
            if (opt.Pos("SGM") > 0)
                m_hasSegments = true;
            m_analogCount = CountAnswered(":CHAN", ":LAB?", kAnalog);
            m_busCount = CountAnswered(":BUS", ":DISP?", kBus);
        } else if (maker == 3) {
            if (!Ask(":CONFIG:ANALOG:NUMCHAN?"))
                break;
            ScopeTakeCount(s.GetReadStr(), m_analogCount, kAnalog);
            if (!Ask(":CONFIG:DIGITAL:NUMCHAN?"))
                break;
            ScopeTakeCount(s.GetReadStr(), m_digitalCount, kDigital);
            if (!Ask(":CONFIG:BUSWAVEFORMS:NUMBUS?"))
                break;
            ScopeTakeCount(s.GetReadStr(), m_busCount, kBus);
            if (!Ask(":CONFIG:AFG?"))
                break;
            m_hasWaveGen = ScopeFirstIsOne(s.GetReadStr());
            if (!Ask(":CONFIG:ARB?"))
                break;
            m_hasArb = ScopeFirstIsOne(s.GetReadStr());
        } else if (maker == 4) {
            m_analogCount = CountAnswered(":CH", ":LABEL:NAME?", kAnalog);
            // A probe: a query that fails here means that there are no digital channels and does
            // not end the pass. The bus count and the segment flag below are found the same way.
            if (Ask(":SELECT:D0?"))
                m_digitalCount = 16;
            m_busCount = CountAnswered(":SELECT:B", "?", kBus);
            m_hasSegments = Ask(":HOR:FAST:STATE?");
        } else if (maker == 5) {
            m_analogCount = CountAnswered("C", ":TRA?", kAnalog);
            // Turns off the command header in replies, so that later answers carry the value
            // alone. It is a setting of the instrument, hence its failure ends the pass.
            if (!Ask("CHDR OFF"))
                break;
        }
        s.Log("OK");
        ok = true;
    } while (false);
    s.Disconnect();
    return ok;
}

bool CScopeConfig::ReadAnalog(CScopeConfigView& view)
{
    // The view gets a channel's line twice: first with the label and the flag known so far, then
    // with the state just read. A failed state query therefore still leaves the label visible.
    const int maker = m_session.m_maker;
    for (int n = 1; n <= m_analogCount; ++n) {
        SScopeAnalog& a = m_analog[n - 1];
        const AnsiString text = "CH" + AnsiString(n);
        if (maker == 0) {
            a.label = "";
            a.shown = true;
            a.scale = "1.0";
            a.offset = "0,0";
            view.AnalogEntry(n - 1, text, true);
            continue;
        }
        // LeCroy is asked only for the trace state. The channel name stands in for the label, and
        // scale and offset are not touched.
        if (maker == 5) {
            a.label = text;
            view.AnalogEntry(n - 1, text, a.shown);
            if (!Ask(ScopeNumbered("C", n, ":TRA?")))
                return false;
            a.shown = m_session.GetReadStr().Pos("ON") > 0;
            view.AnalogEntry(n - 1, text, a.shown);
            continue;
        }
        // The two Tektronix codes differ in the label command only; the other channel commands
        // below depend on whether the maker is 2.
        const char* label = maker == 2 ? ":LAB?" : maker == 3 ? ":LABEL?" : ":LABEL:NAME?";
        const char* channel = maker == 2 ? ":CHAN" : ":CH";
        if (!Ask(ScopeNumbered(channel, n, label)))
            return false;
        a.label = ScopeLabelOf(m_session.GetReadStr());
        const AnsiString entry = text + "  :  " + a.label;
        view.AnalogEntry(n - 1, entry, a.shown);
        if (!Ask(maker == 2 ? ScopeNumbered(":CHAN", n, ":DISP?") : ScopeNumbered(":SELECT:CH", n, "?")))
            return false;
        a.shown = ScopeFirstIsOne(m_session.GetReadStr());
        view.AnalogEntry(n - 1, entry, a.shown);
        if (!Ask(ScopeNumbered(channel, n, maker == 2 ? ":SCAL?" : ":SCALE?")))
            return false;
        a.scale = m_session.GetReadStr();
        if (!Ask(ScopeNumbered(channel, n, maker == 2 ? ":OFFS?" : ":POSITION?")))
            return false;
        a.offset = m_session.GetReadStr();
    }
    view.AnalogDone();
    return true;
}

bool CScopeConfig::ReadDigital(CScopeConfigView& view)
{
    const int maker = m_session.m_maker;
    // Digital channels count from 0, so D0 has index 0, while analog channels and buses count from
    // 1 and CH1 has index 0.
    for (int n = 0; n < m_digitalCount; ++n) {
        SScopeDigital& d = m_digital[n];
        d.label = "";
        const AnsiString text = "D" + AnsiString(n);
        if (maker == 0) {
            d.position = 0;
            d.shown = true;
            view.DigitalEntry(n, text, true);
            continue;
        }
        const bool agilent = maker == 2;
        if (!Ask(ScopeNumbered(agilent ? ":DIG" : ":D", n, agilent ? ":LAB?" : ":LABEL?")))
            return false;
        d.label = ScopeLabelOf(m_session.GetReadStr());
        const AnsiString entry = text + "  :  " + d.label;
        view.DigitalEntry(n, entry, d.shown);
        if (!Ask(ScopeNumbered(agilent ? ":DIG" : ":D", n, agilent ? ":POS?" : ":POSITION?")))
            return false;
        if (agilent) {
            // Starts from the present position, which an unreadable reply therefore keeps. The
            // clamp comes before the cast so that a huge number still fits an int.
            long long v = d.position;
            if (ScopeReplyInt(m_session.GetReadStr(), v))
                d.position = static_cast<int>(std::clamp<long long>(v, -1000000, 1000000));
        } else {
            ScopeReplyReal(m_session.GetReadStr(), d.divisions);
        }
        if (!Ask(agilent ? ScopeNumbered(":DIG", n, ":DISP?") : ScopeNumbered(":SELECT:D", n, "?")))
            return false;
        d.shown = ScopeFirstIsOne(m_session.GetReadStr());
        view.DigitalEntry(n, entry, d.shown);
    }
    view.DigitalDone();
    return true;
}

bool CScopeConfig::ReadBuses(CScopeConfigView& view)
{
    // The bits of a bus arrive in three forms, and each ends as text with commas: maker 2 sends a
    // number with one bit per channel, maker 4 sends its source list, stored as it comes, and
    // maker 3 is asked for the width and then for each bit's source.
    const int maker = m_session.m_maker;
    for (int n = 1; n <= m_busCount; ++n) {
        SScopeBus& b = m_bus[n - 1];
        b.bits = "";
        const AnsiString text = "B" + AnsiString(n);
        if (maker == 0) {
            b.shown = true;
            b.label = "";
            view.BusEntry(n - 1, text, true);
            continue;
        }
        const bool agilent = maker == 2;
        if (!Ask(agilent ? ScopeNumbered(":BUS", n, ":DISP?") : ScopeNumbered(":SELECT:B", n, "?")))
            return false;
        b.shown = ScopeFirstIsOne(m_session.GetReadStr());
        if (!Ask(ScopeNumbered(agilent ? ":BUS" : ":BUS:B", n, agilent ? ":LAB?" : ":LABEL?")))
            return false;
        b.label = ScopeLabelOf(m_session.GetReadStr());
        view.BusEntry(n - 1, text + "  :  " + b.label, b.shown);
        if (agilent) {
            if (!Ask(ScopeNumbered(":BUS", n, ":MASK?")))
                return false;
            // An unreadable reply leaves the mask 0, which gives a bus without bits.
            long long mask = 0;
            ScopeReplyInt(m_session.GetReadStr(), mask);
            b.bits = ScopeMaskBits(mask);
            continue;
        }
        if (!Ask(ScopeNumbered(":BUS:B", n, ":POSITION?")))
            return false;
        ScopeReplyReal(m_session.GetReadStr(), b.position);
        if (maker == 4) {
            if (!Ask(ScopeNumbered(":BUS:B", n, ":PARALLEL:SOURCES?")))
                return false;
            b.bits = m_session.GetReadStr();
            continue;
        }
        if (!Ask(ScopeNumbered(":BUS:B", n, ":PARALLEL:WIDTH?")))
            return false;
        int width = 0;
        ScopeTakeCount(m_session.GetReadStr(), width, kDigital);
        // Asks from the highest bit down, because bits holds the most significant first. A width
        // of 2 asks for BIT1 and then BIT0.
        for (int i = width - 1; i >= 0; --i) {
            if (!Ask(ScopeNumbered(":BUS:B", n, ":PARALLEL:BIT") + AnsiString(i) + ":SOURCE?"))
                return false;
            if (!b.bits.IsEmpty())
                b.bits += ",";
            b.bits += m_session.GetReadStr();
        }
    }
    view.BusDone();
    return true;
}

bool CScopeConfig::ReadSegments(CScopeConfigView& view)
{
    const int maker = m_session.m_maker;
    if (maker == 0) {
        // The made-up list has 10 segments, none selected.
        view.Segments(false, "10", 10, -1);
        m_segmentEntries = 10;
        return true;
    }
    if (maker == 4) {
        if (!Ask(":HOR:FAST:STATE?"))
            return false;
        m_segmented = m_session.GetReadStr() == "1";
        if (!Ask(":HOR:FAST:COUN?"))
            return false;
        long long frames = 0;
        ScopeReplyInt(m_session.GetReadStr(), frames);
        // Checked before the view hears of the count; a larger one goes no further than
        // ReadStatus(-1).
        if (frames > kMaxSegments)
            return m_session.ReadStatus(-1);
        view.FastFrame(m_segmented, m_session.GetReadStr());
        return true;
    }
    if (maker != 2)
        return true;
    if (!Ask(":ACQ:MODE?"))
        return false;
    m_segmented = m_session.GetReadStr() == "SEGM";
    if (!Ask(":ACQ:SEGM:COUN?"))
        return false;
    const AnsiString countText = m_session.GetReadStr();
    long long count = 0;
    ScopeReplyInt(countText, count);
    // A count past any instrument's memory would make a list line each.
    if (count > kMaxSegments)
        return m_session.ReadStatus(-1);
    count = std::max<long long>(count, 0);
    if (!Ask(":ACQ:SEGM:IND?"))
        return false;
    long long index = 0;
    ScopeReplyInt(m_session.GetReadStr(), index);
    // The instrument counts segments from 1 and the list from 0. With a count of 10, index 3
    // selects row 2, while 0 or 11 selects none.
    const int selected = index >= 1 && index <= count ? static_cast<int>(index - 1) : -1;
    view.Segments(m_segmented, countText, static_cast<int>(count), selected);
    m_segmentEntries = static_cast<int>(count);
    return true;
}

bool CScopeConfig::ReadWaveGen(CScopeConfigView& view)
{
    // Maker 3 is asked for the output state only, so its call passes the kept interpolation flag
    // and false, telling the view that the flag was not read. Other makers than 2 and 3 change
    // nothing here.
    const int maker = m_session.m_maker;
    if (maker == 3) {
        if (!Ask(":AFG:OUTP:STATE?"))
            return false;
        m_wgOn = ScopeFirstIsOne(m_session.GetReadStr());
        view.WaveGen(m_wgOn, m_wgInterpolate, false);
    } else if (maker == 2) {
        if (!Ask(":WGEN:OUTP?"))
            return false;
        m_wgOn = ScopeFirstIsOne(m_session.GetReadStr());
        if (!Ask(":WGEN:ARB:INT?"))
            return false;
        m_wgInterpolate = ScopeFirstIsOne(m_session.GetReadStr());
        view.WaveGen(m_wgOn, m_wgInterpolate, true);
    }
    return true;
}

bool CScopeConfig::ReadScope(CScopeConfigView& view)
{
    CScopeSession& s = m_session;
    if (!s.m_visa || !s.Connect())
        return false;
    bool ok = false;
    do {
        if (s.m_maker != 0 && !s.SetTimeOut(500))
            break;
        if (s.m_maker == 2) {
            if (!Ask(":DISP:LAB?"))
                break;
            m_showLabels = ScopeFirstIsOne(s.GetReadStr());
            view.ShowLabels(m_showLabels);
        }
        // A count of 0 makes a list's loop run zero times and still calls its Done, so the view
        // can finish an empty list. The first list to fail stops the ones after it.
        if (!ReadAnalog(view) || !ReadDigital(view) || !ReadBuses(view))
            break;
        if (m_hasSegments && !ReadSegments(view))
            break;
        if (m_hasWaveGen && !ReadWaveGen(view))
            break;
        s.Log("OK");
        ok = true;
    } while (false);
    s.Disconnect();
    return ok;
}
