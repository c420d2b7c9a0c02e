/*
 * Reads waveforms from a connected oscilloscope into traces of a store, with one command dialogue
 * per maker family. Read locks the store, picks the dialogue from the session's maker number and
 * closes the read with its outcome. Each dialogue stops the acquisition, creates the traces first,
 * then sets up a source on the instrument, asks for its scaling, fetches a binary block and stores
 * the samples. Scaling answers are kept in members indexed by channel, so the queries for a
 * channel must come before its block is decoded. A segmented acquisition puts each segment or
 * frame in a stored run of its own, while a single one goes to the trace's current data. Most
 * steps return false on failure, and the dialogues pass that straight up to Read.
 */
#include "ScopeRead.h"

#include "Annotation.h"
#include "Data.h"
#include "DataBlock.h"
#include "ScopeBlock.h"
#include "ScopeCommands.h"
#include "ScopeConfig.h"
#include "ScopeSession.h"
#include "StoreLock.h"
#include "Trace.h"
#include "Traces.h"
#include "Tran.h"
#include "WaveDesc.h"
#include "WaveReader.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

// Makes text of the number first, so that "CH" + ScopeNumber(1) joins strings; "CH" + 1 would move
// a pointer instead.
AnsiString ScopeNumber(long long n)
{
    return AnsiString(n);
}

// A sample's bits of a little-endian sample of size bytes.
uint32_t ScopeSampleBits(const unsigned char* p, size_t size)
{
    // Size may be at most 4, since a shift of 32 or more is undefined for a 32-bit value. The
    // bytes 34 12 (hex) give 0x1234: 0x34 unshifted, then 0x12 moved up by 8.
    uint32_t v = 0;
    for (size_t i = 0; i < size; ++i)
        v |= static_cast<uint32_t>(p[i]) << (8 * i);
    return v;
}

}  // namespace

bool CScopeRead::Send(const AnsiString& command)
{
    return m_session.SendCommand(command.c_str(), true);
}

// True means that the command went through; how the reply parsed has no say in the result. The
// value is zeroed first, so a failed command leaves 0 and not an old number.
bool CScopeRead::AskInt(const AnsiString& command, long long& value)
{
    value = 0;
    if (!Send(command))
        return false;
    ScopeReplyInt(m_session.GetReadStr(), value);
    return true;
}

// Works as AskInt does, for a real number.
bool CScopeRead::AskReal(const AnsiString& command, double& value)
{
    value = 0;
    if (!Send(command))
        return false;
    ScopeReplyReal(m_session.GetReadStr(), value);
    return true;
}

// The segments or frames to read: 1 unless the acquisition is segmented;
// a count past any instrument's memory ends the read.
bool CScopeRead::RunCount(const char* query, int& runs)
{
    runs = 1;
    if (!m_config.m_segmented)
        return true;
    long long count = 0;
    if (!AskInt(query, count))
        return false;
    // This test comes before the cast, so the count is known to fit an int. A reply of 0 or less
    // becomes one run below, which keeps the callers' loops and frame arithmetic at one pass or
    // more.
    if (count > CScopeConfig::kMaxSegments)
        return m_session.ReadStatus(-1);
    runs = static_cast<int>(std::max<long long>(count, 1));
    return true;
}

// The user's label wins; without one, prefix and number make the name, so "D" and 3 give "D3".
AnsiString CScopeRead::Name(const AnsiString& label, const char* prefix, int number) const
{
    return label.IsEmpty() ? AnsiString(prefix) + ScopeNumber(number) : label;
}

// Clamped because the configured count is used to index arrays of kAnalog entries; a negative
// count reads no channels.
int CScopeRead::AnalogCount() const
{
    return std::clamp(m_config.m_analogCount, 0, CScopeConfig::kAnalog);
}

// A trace for each checked channel into analog (kAnalog long, null for the
// others); false when no channel is checked.
bool CScopeRead::CheckedAnalogTraces(int runs, bool labelled, CTrace* analog[])
{
    // Entries of unchecked channels are not written here, so a caller must pass an array that is
    // already zeroed.
    bool any = false;
    const int analogCount = AnalogCount();
    for (int i = 0; i < analogCount; ++i)
        if (m_checked[i]) {
            const AnsiString name =
                labelled ? Name(m_config.m_analog[i].label, "CH", i + 1) : "CH" + ScopeNumber(i + 1);
            analog[i] = CreateNewTrace(name, runs, kScopeAnalog);
            any = true;
        }
    return any;
}

// Nothing is read when the session is not a VISA one or the maker number has no dialogue; such a
// read still ends as a success.
bool CScopeRead::Read()
{
    m_store = m_target.Store();
    // Leaves before BeginRead, so a missing store needs no matching EndRead.
    if (!m_store)
        return false;
    // Held until the function returns, so the store stays locked through the whole dialogue,
    // EndRead and the disconnect included.
    CStoreLock lock(m_store);
    m_target.BeginRead();
    bool ok = true;
    const int maker = m_session.m_maker;
    if (m_session.m_visa && maker != 0) {
        ok = m_session.SetTimeOut(500);
        if (ok && maker == 2)
            ok = ReadAgilent();
        else if (ok && (maker == 3 || maker == 4))
            ok = ReadTektronix();
        else if (ok && maker == 5)
            ok = ReadLeCroy();
    }
    // The read ends once, as what it became.
    if (ok)
        ok = m_session.SetTimeOut(500);
    m_target.EndRead(ok);
    if (ok)
        m_session.Log("OK");
    if (m_session.m_visa && maker != 0)
        m_session.Disconnect();
    return ok;
}

// Finds or creates the trace that takes a channel's data. With m_traceMode 0 a scope trace of the
// same name is emptied and used again; otherwise a free name is sought. With "CH1" and "CH1(1)" in
// the list, round 1 finds the first, round 2 the second, and round 3 finds nothing and keeps
// "CH1(2)".
CTrace* CScopeRead::CreateNewTrace(const AnsiString& name, int runs, int kind)
{
    CTraces* list = m_store->m_traces;
    AnsiString wanted = name;
    CTrace* trace = nullptr;
    // Each round either ends or takes a new number; a list of n traces
    // takes at most n of them.
    for (int number = 1; number <= list->GetSize() + 1; ++number) {
        CTrace* found = nullptr;
        for (int i = 0; i < list->GetSize() && !found; ++i) {
            CTrace* t = list->At(i);
            // Names are compared without regard to case, and traces of another type or with a
            // nonzero m_cmpId do not count as taken.
            if (t->m_type == kScopeTraceType && t->m_cmpId == 0 && t->GetTraceName().AnsiCompareIC(wanted) == 0)
                found = t;
        }
        if (!found)
            break;
        if (m_traceMode == 0) {
            trace = found;
            break;
        }
        // Built from the original name, not from the last attempt, so suffixes do not pile up as
        // "CH1(1)(2)".
        wanted = name + "(" + ScopeNumber(number) + ")";
    }
    if (trace) {
        // The annotations sit on the current data, which is deleted below. They are parked on the
        // trace here, and RunData copies them onto the new current data; deleting first would lose
        // them.
        if (trace->m_annotations) {
            trace->m_annotations->ClearAnnotations();
            if (CData* current = trace->GetData(0); current && current->m_annotations)
                trace->m_annotations->CopyAnnotations(current->m_annotations);
        }
        trace->DeleteData(0);
        // The dialogues create their traces before their first NewStoredRun. Calling this later
        // would put the runs of the read in progress at risk.
        if (runs >= 2)
            m_target.DropStoredRuns();
    } else {
        trace = new CTrace(list);
        trace->m_name = wanted;
        m_target.AddScopeTrace(trace);
        trace->SetMode(kind);
    }
    trace->m_new = true;
    trace->m_changed = true;
    return trace;
}

// Adds one storage record, named by its number alone, and returns the id that RunData needs to
// attach a trace's data to it. Traces given the same id share the run.
int CScopeRead::NewStoredRun(int number)
{
    auto* record = new SStorage;
    record->id = m_store->GetNewStorageId();
    record->name = ScopeNumber(number);
    m_store->AddStorage(record);
    m_target.ShowStoredRun(record->id);
    return record->id;
}

// Gives the data set to fill. A runId of 0 or less means the trace's current data, and shift is
// then ignored; a positive id means that stored run, with shift kept as its time offset. The
// result can be null, so callers test it before storing.
CData* CScopeRead::RunData(CTrace* trace, int runId, double shift)
{
    if (!trace)
        return nullptr;
    CData* data = nullptr;
    if (runId <= 0) {
        data = trace->CreateRunData(true);
        if (data && data->m_annotations && trace->m_annotations)
            data->m_annotations->CopyAnnotations(trace->m_annotations);
    } else {
        data = trace->CreateData(runId);
        if (data)
            data->m_storageShift = shift;
    }
    return data;
}

// Asks for the samples of the source selected earlier. Only the maker 5 query names the channel,
// so channel 0 gives "C1:WF? ALL"; for the others the channel has no effect, and the source
// command must have been sent before.
bool CScopeRead::GetDataBuffer(std::vector<unsigned char>& block, int channel)
{
    block.clear();
    if (!m_session.m_visa)
        return false;
    const int maker = m_session.m_maker;
    const AnsiString query = maker == 3 || maker == 4 ? AnsiString(":CURVE?")
                             : maker == 5             ? "C" + ScopeNumber(channel + 1) + ":WF? ALL"
                             : maker == 2             ? AnsiString(":WAV:DATA?")
                                                      : AnsiString();
    m_session.Log(query);
    // The query goes out raw and ReadScopeBlock takes the reply, because the answer is binary data
    // and not text for GetReadStr.
    return m_session.WriteRaw(query.c_str()) && ReadScopeBlock(m_session, block);
}

void CScopeRead::StoreCoded(CData* data, const SScopeCoding& coding, const unsigned char* bytes, size_t count,
                            bool swap)
{
    SetImportCoding(data, coding.kind, coding.dt, coding.yScale, coding.yZero, coding.yOffset);
    // Two bytes are the widest sample this buffer can take, so coding.size must not exceed 2.
    unsigned char sample[2];
    for (size_t k = 0; k < count; ++k) {
        const unsigned char* p = bytes + k * static_cast<size_t>(coding.size);
        std::memcpy(sample, p, static_cast<size_t>(coding.size));
        // Turns a sample sent high byte first into low byte first: 12 34 (hex) is stored as 34 12.
        // One-byte samples have no order to change.
        if (swap && coding.size == 2)
            std::swap(sample[0], sample[1]);
        data->AddBlockData(sample);
    }
}

// A data set that held coded samples before holds points now.
void CScopeRead::StoreDigital(CData* data, const std::vector<unsigned char>& block, size_t size, size_t samples,
                              int bit)
{
    if (!data)
        return;
    SetImportCoding(data, dcPlain, 1, 1, 0, 0);
    // Points are stored as doubles here, so the point size is set to match; a size left from coded
    // samples would step through the data wrongly.
    data->m_pointSize = data->m_stride * static_cast<int>(sizeof(double));
    const double low = m_target.LogicLow();
    const double high = m_target.LogicHigh();
    // The instrument's count and the bytes received may differ; the smaller one keeps the loop
    // inside the block, and the division drops an incomplete last sample.
    samples = std::min(samples, block.size() / size);
    for (size_t k = 0; k < samples; ++k) {
        const uint32_t v = ScopeSampleBits(block.data() + k * size, size);
        // Time starts at 0 and grows by m_digitalXInc, which must have been read before. With bit
        // 3, a sample of 0x08 gives the high level and 0x07 the low one.
        data->AddDataPoint(static_cast<double>(k) * m_digitalXInc, (v >> bit) & 1 ? high : low);
    }
}

// Turns packed bus samples into points. Bit number bus of m_busUnsigned tells whether the value is
// unsigned; with a mask of 2, bus 1 is unsigned and bus 0 is signed.
void CScopeRead::StoreBus(CData* data, int bus, const std::vector<uint32_t>& raw, int width)
{
    if (!data)
        return;
    SetImportCoding(data, dcPlain, 1, 1, 0, 0);
    data->m_pointSize = data->m_stride * static_cast<int>(sizeof(double));
    const bool isUnsigned = (m_busUnsigned >> bus) & 1;
    std::vector<int64_t> values(raw.size());
    for (size_t k = 0; k < raw.size(); ++k)
        values[k] = ScopeBusValue(raw[k], width, isUnsigned);
    // Only the indexes returned by ScopeBusKept become points. Time comes from the original index
    // k, so points left out do not shift the later ones.
    for (size_t k : ScopeBusKept(values))
        data->AddDataPoint(static_cast<double>(k) * m_digitalXInc, static_cast<double>(values[k]));
}

// ---- Agilent and Keysight ----------------------------------------------------

bool CScopeRead::GetAnalogDataAgilent(int channel, CTrace* trace, double shift, int runId)
{
    std::vector<unsigned char> block;
    if (!trace || !GetDataBuffer(block, channel))
        return false;
    SScopeCoding coding;
    if (!AgilentScopeCoding(m_waveFormat, m_unsignedData != 0, m_xInc[channel], m_yInc[channel],
                            m_yOrigin[channel], m_yRef[channel], coding)) {
        // A format the read cannot decode is a failed read, not an empty one.
        m_session.Log("Wave format not supported");
        return false;
    }
    if (CData* data = RunData(trace, runId, shift))
        StoreCoded(data, coding, block.data(), block.size() / static_cast<size_t>(coding.size), m_msbFirst != 0);
    return true;
}

// Goes segment by segment: analog channels first, then the pods, then the digital and bus traces
// cut from the pod bytes. Settings and scaling are asked for in the first segment only and serve
// the later ones too.
bool CScopeRead::ReadAgilent()
{
    static const char* const modes[] = {"NORM", "MAX", "RAW"};
    const AnsiString points = AnsiString(":WAV:POIN:MODE ") + modes[std::clamp(m_pointsMode, 0, 2)];
    int segments = 1;
    if (!Send(":STOP") || !RunCount(":WAV:SEGM:COUNT?", segments))
        return false;
    const int analogCount = AnalogCount();
    const int digitalCount = std::clamp(m_config.m_digitalCount, 0, CScopeConfig::kDigital);
    const int busCount = std::clamp(m_config.m_busCount, 0, CScopeConfig::kBus);
    CTrace* analog[CScopeConfig::kAnalog] = {};
    CheckedAnalogTraces(segments, true, analog);
    int podMask[2] = {};
    bool podShown[2] = {};
    CTrace* digital[16] = {};
    CTrace* buses[16] = {};
    for (int d = 0; d < digitalCount; ++d)
        if (m_config.m_digital[d].shown) {
            podMask[d / 8] |= 1 << (d % 8);
            podShown[d / 8] = true;
            digital[d] = CreateNewTrace(Name(m_config.m_digital[d].label, "D", d), segments, kScopeDigital);
        }
    for (int b = 0; b < busCount; ++b)
        if (m_config.m_bus[b].shown) {
            const int mask = ScopeBusMask(m_config.m_bus[b].bits);
            // A bus can need a pod that no shown line uses. It enters podMask but not podShown,
            // and that difference decides at the end which pods are switched off.
            podMask[0] |= mask & 0xFF;
            podMask[1] |= (mask >> 8) & 0xFF;
            buses[b] = CreateNewTrace(Name(m_config.m_bus[b].label, "B", b + 1), segments, kScopeBus);
        }

    std::vector<unsigned char> pods[2];
    size_t podPoints[2] = {};
    for (int s = 1; s <= segments; ++s) {
        int runId = 0;
        double shift = 0;
        if (segments >= 2) {
            // The segment must be selected before its time tag and samples are asked for. The tag
            // becomes the shift of the stored run, which is created only once both commands have
            // succeeded.
            if (!Send(":ACQ:SEGM:IND " + ScopeNumber(s)) || !AskReal(":WAV:SEGM:TTAG?", shift))
                return false;
            runId = NewStoredRun(s);
        }
        for (int i = 0; i < analogCount; ++i) {
            // Unchecked, or without data in the first segment.
            if (!analog[i])
                continue;
            const AnsiString chan = "CHAN" + ScopeNumber(i + 1);
            if (!Send(":WAV:SOUR " + chan) || !Send(points) || !Send(":WAV:FORM WORD") || !Send(":WAV:FORM?"))
                return false;
            // Keeps the format the instrument reports, not the one requested; AgilentScopeCoding
            // decides from this text whether the samples can be decoded.
            m_waveFormat = m_session.GetReadStr();
            if (s == 1) {
                long long n = 0;
                if (!AskInt(":WAV:POIN?", n))
                    return false;
                if (n == 0) {
                    m_session.Log(chan + " : No data");
                    // Drops the channel for the remaining segments without failing the read. Its
                    // trace has already been created and stays in the list.
                    analog[i] = nullptr;
                    continue;
                }
                if (!Send(":WAV:TYPE?"))
                    return false;
                if (m_session.GetReadStr().SubString(1, 4).AnsiCompareIC("PEAK") == 0) {
                    m_session.Log("Peak Detect mode not supported");
                    analog[i] = nullptr;
                    continue;
                }
                // This query and the next are optional: a failure does not end the read, but
                // leaves signed samples and high byte first as the defaults.
                m_unsignedData = 0;
                if (Send(":WAV:UNS?")) {
                    const char c = m_session.GetReadStr().c_str()[0];
                    m_unsignedData = c >= '0' && c <= '9' ? c - '0' : 0;
                }
                m_msbFirst = Send(":WAV:BYT?") ? m_session.GetReadStr().SubString(1, 4).AnsiCompareIC("MSBF") == 0 : 1;
                if (m_useScopeScale) {
                    if (!Send(":" + chan + ":OFFS?;SCAL?"))
                        return false;
                    double offset = 0, scale = 0;
                    // Both numbers must parse before either is used, so a partial reply leaves the
                    // trace's own scale and middle alone.
                    if (std::sscanf(m_session.GetReadStr().c_str(), "%lg;%lg", &offset, &scale) == 2) {
                        analog[i]->m_scale = scale;
                        analog[i]->m_mid = offset;
                    }
                }
                if (m_useScopeColor)
                    analog[i]->m_color = static_cast<TColor>(m_config.m_analog[i].color);
                if (!Send(":WAV:PRE?"))
                    return false;
                int format = 0, type = 0, pts = 0, count = 0, xRef = 0;
                double xOrigin = 0;
                // All ten fields must parse, although only the increments, the y origin and the y
                // reference are kept. The conversions have to match the targets, %lf for double
                // and %f for float, or sscanf would write the wrong number of bytes.
                if (std::sscanf(m_session.GetReadStr().c_str(), "%d,%d,%d,%d,  %lf,%lf,%d,  %f,%f,%d", &format, &type,
                                &pts, &count, &m_xInc[i], &xOrigin, &xRef, &m_yInc[i], &m_yOrigin[i],
                                &m_yRef[i]) != 10)
                    return m_session.ReadStatus(-1);
            }
            // Block transfers get the longer time-out, and the short one comes back for the
            // queries that follow.
            if (!m_session.SetTimeOut(5000) || !GetAnalogDataAgilent(i, analog[i], shift, runId) ||
                !m_session.SetTimeOut(500))
                return false;
        }
        for (int p = 0; p < 2; ++p) {
            if (!podMask[p])
                continue;
            const AnsiString pod = "POD" + ScopeNumber(p + 1);
            if (!Send(":WAV:SOUR " + pod) || !Send(points) || !Send(":WAV:FORM BYTE"))
                return false;
            if (s == 1) {
                long long n = 0;
                if (!AskInt(":WAV:POIN?", n))
                    return false;
                if (n <= 0) {
                    m_session.Log(pod + " : No data");
                    // Clearing the mask skips this pod in later segments, keeps its digital lines
                    // from being stored, gives buses that use it zero samples, and spares it the
                    // display command at the end.
                    podMask[p] = 0;
                    continue;
                }
                // Kept for all segments, so later ones are limited by the first segment's count as
                // well as by their own bytes.
                podPoints[p] = static_cast<size_t>(std::min<long long>(n, kScopeMaxBlock));
                if (!AskReal(":WAV:XINC?", m_digitalXInc))
                    return false;
            }
            if (!m_session.SetTimeOut(5000) || !GetDataBuffer(pods[p], 0) || !m_session.SetTimeOut(500))
                return false;
        }
        for (int d = 0; d < digitalCount; ++d)
            if (digital[d] && podMask[d / 8])
                StoreDigital(RunData(digital[d], runId, shift), pods[d / 8], 1, podPoints[d / 8], d % 8);
        for (int b = 0; b < busCount; ++b) {
            if (!buses[b])
                continue;
            const int mask = ScopeBusMask(m_config.m_bus[b].bits);
            int width = 0;
            size_t samples = SIZE_MAX;
            for (int c = 0; c < 16; ++c)
                if (mask & (1 << c)) {
                    ++width;
                    const int p = c / 8;
                    // A bus value needs every one of its lines, so the shortest pod sets the
                    // length: 600 bytes in one and 500 in the other give 500 samples. A pod
                    // without data gives 0.
                    samples = std::min(samples, podMask[p] ? std::min(podPoints[p], pods[p].size()) : 0);
                }
            // A bus without lines never lowers samples from SIZE_MAX, which would size the vector
            // below. It takes the longer pod's length instead, with every raw value 0.
            if (width == 0)
                samples = std::max(std::min(podPoints[0], pods[0].size()), std::min(podPoints[1], pods[1].size()));
            buses[b]->m_busBits = width;
            std::vector<uint32_t> raw(samples);
            for (size_t k = 0; k < samples; ++k) {
                int bit = 0;
                for (int c = 0; c < 16; ++c)
                    if (mask & (1 << c)) {
                        if ((pods[c / 8][k] >> (c % 8)) & 1)
                            raw[k] |= uint32_t(1) << bit;
                        ++bit;
                    }
            }
            StoreBus(RunData(buses[b], runId, shift), b, raw, width);
        }
    }
    // Switches off the display of pods that were read only for a bus.
    for (int p = 0; p < 2; ++p)
        if (podMask[p] && !podShown[p] && !Send(p == 0 ? "POD1:DISP 0" : "POD2:DISP 0"))
            return false;
    return true;
}

// ---- Tektronix -------------------------------------------------------------------

bool CScopeRead::GetAnalogDataTektronix(int channel, CTrace* trace, int points, int frames,
                                        const std::vector<int>& runs)
{
    std::vector<unsigned char> block;
    if (!trace || !GetDataBuffer(block, channel))
        return false;
    const SScopeCoding coding =
        TektronixScopeCoding(m_xInc[channel], m_yMult[channel], m_yZero[channel], m_yOff[channel]);
    const size_t frameBytes = static_cast<size_t>(points) * 2;
    for (int f = 0; f < frames; ++f) {
        const size_t start = static_cast<size_t>(f) * frameBytes;
        // A block shorter than expected ends the loop: later frames get no data, and the last one
        // is stored as far as its bytes reach.
        if (start >= block.size())
            break;
        CData* data = nullptr;
        if (frames == 1) {
            data = RunData(trace, 0, 0);
        } else {
            const AnsiString query =
                ":HOR:FAST:TIMES:BETW:CH" + ScopeNumber(channel + 1) + "? " + ScopeNumber(f + 1) + ",1";
            // Asks for the time between this frame and the first, which becomes the shift of the
            // stored run. Frames count from 1 on the instrument and from 0 here.
            if (!Send(query))
                return false;
            double shift = 0;
            ScopeTimeBetween(m_session.GetReadStr(), shift);
            data = RunData(trace, runs[static_cast<size_t>(f)], shift);
        }
        // No byte swap, because ReadTektronix requests SRIBINARY, which sends the low byte first.
        if (data)
            StoreCoded(data, coding, block.data() + start, std::min(frameBytes, block.size() - start) / 2, false);
    }
    return true;
}

// Unlike ReadAgilent, this goes channel by channel and takes all frames of a channel at once.
// Digital lines and buses are read only from a single-frame acquisition.
bool CScopeRead::ReadTektronix()
{
    const int maker = m_session.m_maker;
    int frames = 1;
    if (!Send(":ACQUIRE:STATE 0") || !RunCount(":HOR:FAST:COUN?", frames))
        return false;
    if (frames > 1 && (!Send(":DATA:FRAMESTART 1") || !Send(":DATA:FRAMESTOP " + ScopeNumber(frames))))
        return false;
    const int analogCount = AnalogCount();
    const int digitalCount = std::clamp(m_config.m_digitalCount, 0, CScopeConfig::kDigital);
    const int busCount = std::clamp(m_config.m_busCount, 0, CScopeConfig::kBus);
    CTrace* analog[CScopeConfig::kAnalog] = {};
    CheckedAnalogTraces(frames, true, analog);
    std::vector<int> runs;
    // The runs are made once and shared, so frame k of every channel lands in the same stored run.
    // They follow the analog traces because creating those can drop stored runs.
    if (frames >= 2)
        for (int k = 1; k <= frames; ++k)
            runs.push_back(NewStoredRun(k));
    CTrace* digital[16] = {};
    CTrace* buses[16] = {};
    bool anyDigital = false;
    if (frames == 1 && digitalCount >= 1) {
        for (int d = 0; d < digitalCount; ++d)
            if (m_config.m_digital[d].shown) {
                digital[d] = CreateNewTrace(Name(m_config.m_digital[d].label, "D", d), 1, kScopeDigital);
                anyDigital = true;
            }
        for (int b = 0; b < busCount; ++b)
            if (m_config.m_bus[b].shown) {
                buses[b] = CreateNewTrace(Name(m_config.m_bus[b].label, "B", b + 1), 1, kScopeBus);
                anyDigital = true;
            }
    }
    for (int i = 0; i < analogCount; ++i) {
        if (!analog[i])
            continue;
        const AnsiString ch = "CH" + ScopeNumber(i + 1);
        if (!Send(":DATA:SOURCE " + ch) || !Send(":DATA:ENCDG SRIBINARY") || !Send(":WFMOUTPRE:BYT_NR 2"))
            return false;
        if (frames >= 2) {
            long long n = 0;
            if (!AskInt(":WFMOUTPRE:NR_FR?", n))
                return false;
            // The block is cut on the assumption that it holds this many frames; another number
            // would assign samples to the wrong run.
            if (n != frames) {
                m_session.Log("Wrong number of frames");
                return false;
            }
        }
        long long points = 0;
        // The stop position is far beyond the usual record, so that the whole of it is selected;
        // the point count is asked for only after that.
        if (!Send(":DATA:START 1") || !Send(":DATA:STOP 99999999") || !AskInt(":WFMOUTPRE:NR_PT?", points))
            return false;
        if (points <= 0) {
            m_session.Log(ch + " : No data");
            continue;
        }
        // A sample takes two bytes, so half the block limit is the most points one frame can hold.
        points = std::min<long long>(points, kScopeMaxBlock / 2);
        if (!Send(":ACQUIRE:MODE?"))
            return false;
        const AnsiString mode = m_session.GetReadStr().SubString(1, 3);
        // Only replies starting with SAM or HIR are accepted. Any other mode ends the whole read,
        // where ReadAgilent drops just the channel.
        if (mode.AnsiCompareIC("SAM") != 0 && mode.AnsiCompareIC("HIR") != 0) {
            m_session.Log("Acquisition mode not supported");
            return false;
        }
        if (m_useScopeScale) {
            if (!Send(":" + ch + ":POSITION?"))
                return false;
            std::sscanf(m_session.GetReadStr().c_str(), "%f", &m_position[i]);
            if (!Send(":" + ch + ":SCALE?"))
                return false;
            std::sscanf(m_session.GetReadStr().c_str(), "%f", &m_scale[i]);
            analog[i]->m_scale = m_scale[i];
            // Position counts in divisions, so it is multiplied by the scale and negated to give
            // the value at mid-screen: 0.5 per division at position 2 puts the middle at -1.
            analog[i]->m_mid = -(m_scale[i] * m_position[i]);
        }
        if (m_useScopeColor)
            analog[i]->m_color = static_cast<TColor>(m_config.m_analog[i].color);
        if (!Send(":WFMOUTPRE:XINCR?"))
            return false;
        std::sscanf(m_session.GetReadStr().c_str(), "%lf", &m_xInc[i]);
        // Pairs each target with the query at the same index below; the two lists must keep the
        // same order.
        float* into[] = {&m_yMult[i], &m_yOff[i], &m_yZero[i]};
        const char* const queries[] = {":WFMOUTPRE:YMULT?", ":WFMOUTPRE:YOFF?", ":WFMOUTPRE:YZERO?"};
        for (int q = 0; q < 3; ++q) {
            if (!Send(queries[q]))
                return false;
            std::sscanf(m_session.GetReadStr().c_str(), "%f", into[q]);
        }
        m_waveFormat = "WORD";
        m_msbFirst = 0;
        if (!m_session.SetTimeOut(5000) ||
            !GetAnalogDataTektronix(i, analog[i], static_cast<int>(points), frames, runs) ||
            !m_session.SetTimeOut(500))
            return false;
    }
    if (frames != 1 || !anyDigital)
        return true;
    bool d0On = false;
    if (maker == 3) {
        // D0 is switched on for the transfer if it was not shown, and the flag makes the last line
        // switch it off again.
        if (!m_config.m_digital[0].shown) {
            if (!Send(":SELECT:D0 1 "))
                return false;
            d0On = true;
        }
        if (!Send(":DATA:SOURCE DIGITAL") || !Send(":DATA:ENCDG BINARY") || !Send(":WFMOUTPRE:BYT_NR 4"))
            return false;
    } else if (!Send(":DATA:SOURCE DIGITALALL")) {
        return false;
    }
    long long points = 0;
    if (!Send(":DATA:START 1") || !Send(":DATA:STOP 99999999") || !AskInt(":WFMOUTPRE:NR_PT?", points))
        return false;
    if (points <= 0) {
        m_session.Log("No digital data");
    } else {
        if (!Send(":WFMOUTPRE:XINCR?"))
            return false;
        std::sscanf(m_session.GetReadStr().c_str(), "%lf", &m_digitalXInc);
        std::vector<unsigned char> block;
        if (!m_session.SetTimeOut(5000) || !GetDataBuffer(block, 0) || !m_session.SetTimeOut(500))
            return false;
        // Must match the sample width being sent: four bytes were requested above for maker 3, and
        // maker 4's samples are taken as two. Line d is then bit d of the sample.
        const size_t size = maker == 3 ? 4 : 2;
        for (int d = 0; d < digitalCount; ++d)
            if (digital[d])
                StoreDigital(RunData(digital[d], 0, 0), block, size, block.size() / size, d);
        for (int b = 0; b < busCount; ++b) {
            if (!buses[b])
                continue;
            const std::vector<int> channels = ScopeBusChannels(m_config.m_bus[b].bits);
            const int width = static_cast<int>(channels.size());
            buses[b]->m_busBits = width;
            std::vector<uint32_t> raw(block.size() / size);
            for (size_t k = 0; k < raw.size(); ++k) {
                const uint32_t v = ScopeSampleBits(block.data() + k * size, size);
                // The first channel in the list becomes the highest bit, the reverse of the
                // packing in ReadAgilent. For channels 5, 2, 0 the width is 3, so they land in
                // bits 2, 1 and 0.
                for (int e = 0; e < width; ++e)
                    if ((v >> channels[static_cast<size_t>(e)]) & 1)
                        raw[k] |= uint32_t(1) << (width - 1 - e);
            }
            StoreBus(RunData(buses[b], 0, 0), b, raw, width);
        }
    }
    return !d0On || Send(":SELECT:D0 0 ");
}

// ---- LeCroy ------------------------------------------------------------------------

bool CScopeRead::GetAnalogDataLeCroy(int channel, CTrace* trace)
{
    std::vector<unsigned char> block;
    if (!trace || !GetDataBuffer(block, channel))
        return false;
    // ReadWaveDesc is given no length, so the size is tested before it is called.
    if (block.size() < kWaveDescSize)
        return m_session.ReadStatus(-1);
    SWaveDesc desc;
    std::string reason;
    if (!ReadWaveDesc(block.data(), desc, reason)) {
        m_session.Log(desc.descriptorName != "WAVEDESC" ? "Wrong descriptor = " + AnsiString(desc.descriptorName)
                                                        : AnsiString(reason));
        return false;
    }
    SScopeCoding coding;
    if (!LeCroyScopeCoding(desc, coding))
        return false;
    // The sum is made in 64 bits so that large lengths cannot overflow it. Negative lengths and a
    // start beyond the block are refused before the unsigned subtraction below, which would
    // otherwise wrap to a huge count.
    const int64_t start = static_cast<int64_t>(kWaveDescSize) + desc.userText + desc.resDesc1;
    if (desc.userText < 0 || desc.resDesc1 < 0 || start > static_cast<int64_t>(block.size()))
        return m_session.ReadStatus(-1);
    const size_t held = (block.size() - static_cast<size_t>(start)) / static_cast<size_t>(coding.size);
    // Takes the smaller of the bytes held and the descriptor's count; a negative count is treated
    // as 0.
    const size_t count = std::min(held, static_cast<size_t>(std::max(desc.count, 0)));
    // A commOrder of 0 means that the high byte comes first, so those samples are swapped.
    if (CData* data = RunData(trace, 0, 0))
        StoreCoded(data, coding, block.data() + start, count, desc.commOrder == 0);
    return true;
}

// Reads analog channels only, as a single run. The traces are named CH1, CH2 and so on even where
// a label is configured.
bool CScopeRead::ReadLeCroy()
{
    if (!Send("STOP"))
        return false;
    const int analogCount = AnalogCount();
    CTrace* analog[CScopeConfig::kAnalog] = {};
    // With no channel checked there is nothing to fetch, and the read counts as a success.
    if (!CheckedAnalogTraces(1, false, analog))
        return true;
    // Asks for every point from the first one on, so that no thinning or limit left on the
    // instrument shortens the blocks.
    if (!Send("WFSU SP,0,NP,0,FP,0,SN,0"))
        return false;
    for (int i = 0; i < analogCount; ++i) {
        if (!analog[i])
            continue;
        if (m_useScopeColor)
            analog[i]->m_color = static_cast<TColor>(m_config.m_analog[i].color);
        if (!m_session.SetTimeOut(5000) || !GetAnalogDataLeCroy(i, analog[i]) || !m_session.SetTimeOut(500))
            return false;
    }
    return true;
}
