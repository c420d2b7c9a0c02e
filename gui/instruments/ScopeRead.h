#pragma once
// Reading the waveforms of the selected instrument into Scope traces of a
// transient result set: per maker the acquisition stop, the transfer
// parameters, the blocks of the checked channels, pods and buses, and the
// segments or fast frames as stored runs. The store's lock is held for
// the whole read. The result set and its views are reached through
// CScopeReadTarget. No Qt.

#include "AnsiString.h"
#include "ScopeSamples.h"

#include <vector>

class CData;
class CScopeConfig;
class CScopeSession;
class CTrace;
class CTran;

// What a read asks of the document it reads into.
class CScopeReadTarget {
public:
    // The transient result set; null when there is none.
    virtual CTran* Store() = 0;
    // Under the lock, before anything is read: the transient window open,
    // the current run made, the selection cleared.
    virtual void BeginRead() = 0;
    // A new Scope trace into the result set, as the document adds one.
    virtual void AddScopeTrace(CTrace* trace) = 0;
    // Every stored run of the result set removed, and the empty records.
    virtual void DropStoredRuns() = 0;
    // The run view shows the stored run id.
    virtual void ShowStoredRun(int id) = 0;
    // Under the lock at the end: ok after a read that succeeded (the views
    // then redraw and the document is modified); the refreshes of both
    // endings.
    virtual void EndRead(bool ok) = 0;
    virtual double LogicLow() = 0;
    virtual double LogicHigh() = 0;

protected:
    ~CScopeReadTarget() = default;
};

enum ScopeTraceKind : int { kScopeAnalog = 0, kScopeDigital = 1, kScopeBus = 2 };
constexpr int kScopeTraceType = 11;

class CScopeRead {
public:
    CScopeRead(CScopeSession& session, CScopeConfig& config, CScopeReadTarget& target)
        : m_session(session), m_config(config), m_target(target)
    {
    }

    // The window's choices for the read.
    int m_traceMode = 0;   // 0 overwrite existing traces, 1 create new ones
    int m_pointsMode = 0;  // 0 normal, 1 maximum, 2 raw
    bool m_useScopeScale = false;
    bool m_useScopeColor = false;
    int m_busUnsigned = 0;  // bit b: bus b unsigned
    bool m_checked[4] = {};

    // Transfer parameters of the last read.
    AnsiString m_waveFormat;
    int m_msbFirst = 0;
    int m_unsignedData = 0;
    int m_yRef[4] = {};
    double m_xInc[4] = {};
    double m_digitalXInc = 0;
    float m_yInc[4] = {};
    float m_yOrigin[4] = {};
    float m_yMult[4] = {};
    float m_yOff[4] = {};
    float m_position[4] = {};
    float m_scale[4] = {};
    float m_yZero[4] = {};

    // The whole read on a connected session, under the store's lock; true
    // when it ended with "OK" in the log.
    bool Read();

    // The Scope trace of that name (case ignored) in overwrite mode, with
    // its annotations kept and its current run emptied; else a new one,
    // "(1)", "(2)" ... appended in create mode while the name is taken.
    CTrace* CreateNewTrace(const AnsiString& name, int runs, int kind);
    // The block of a raw query, checked: empty and false after a logged
    // failure.
    bool GetDataBuffer(std::vector<unsigned char>& block, int channel);

private:
    bool ReadAgilent();
    bool ReadTektronix();
    bool ReadLeCroy();
    bool Send(const AnsiString& command);
    bool AskInt(const AnsiString& command, long long& value);
    bool AskReal(const AnsiString& command, double& value);
    bool RunCount(const char* query, int& runs);
    int NewStoredRun(int number);
    CData* RunData(CTrace* trace, int runId, double shift);
    AnsiString Name(const AnsiString& label, const char* prefix, int number) const;
    int AnalogCount() const;
    bool CheckedAnalogTraces(int runs, bool labelled, CTrace* analog[]);
    void StoreCoded(CData* data, const SScopeCoding& coding, const unsigned char* bytes, size_t count,
                    bool swap);
    void StoreDigital(CData* data, const std::vector<unsigned char>& block, size_t size, size_t samples, int bit);
    void StoreBus(CData* data, int bus, const std::vector<uint32_t>& raw, int width);
    bool GetAnalogDataAgilent(int channel, CTrace* trace, double shift, int runId);
    bool GetAnalogDataTektronix(int channel, CTrace* trace, int points, int frames, const std::vector<int>& runs);
    bool GetAnalogDataLeCroy(int channel, CTrace* trace);

    CScopeSession& m_session;
    CScopeConfig& m_config;
    CScopeReadTarget& m_target;
    CTran* m_store = nullptr;
};
