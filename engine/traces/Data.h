#pragma once
// CData: the samples of one trace for one run.
//
// Points live in CDataBlocks of 256, carved from chunks of 256 blocks that
// this data set allocates and frees; point i is slot i & 255 of block i >> 8
// and every block but the last is full. Chunk bytes are charged to the run
// data store's memory counter. When a chunk cannot be had while a run
// appends, the data set recycles its own oldest chunk (the earliest 65,536
// points go) instead of failing, and the append reports false so that the
// trace marks the run data as truncated.
//
// Every x read here includes the trace's time shift, plus this data set's
// stored-run shift while the store's storage-shift switch is on; appending
// and the raw dump work in stored terms.
//
// No lock of its own: readers and the recording thread hold the store's
// lock (CTran::Lock).

#include "AnsiString.h"
#include "Annotation.h"
#include "DataBlock.h"
#include "FastDisplay.h"
#include "FormulaContext.h"
#include "TList.h"
#include "Types.h"

#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <vector>

class CTrace;
class CTran;
class CXMLNode;

constexpr int kMeasureCount = 15;  // measurement results by keyword index

// Measurement keywords by index; 15 "cursor" is a value at a given x.
enum MeasureIndex : int {
    mvLeft = 0,
    mvRight = 1,
    mvDelta = 2,
    mvMin = 3,
    mvMax = 4,
    mvPP = 5,
    mvMean = 6,
    mvRMS = 7,
    mvSD = 8,
    mvFreq = 9,
    mvPeriod = 10,
    mvSlope = 11,
    mvIntegral = 12,
    mvMargin = 13,
    mvMarginF = 14,
    mvCursor = 15,
};

class CData : public CExprData {
public:
    CTrace* m_trace;
    CTran* m_tran;
    int m_runId = 0;  // 0 current run, above 0 a stored run, -1 no run
    int m_coding = dcPlain;
    int m_stride;     // doubles per plain point: 2 transient, 3 AC
    int m_pointSize;  // bytes per point
    int m_count = 0;
    int64_t m_memory = 0;  // bytes of the chunks this data set allocated
    TList m_blocks;        // CDataBlock*, owned, in point order
    unsigned char* m_chunk = nullptr;  // the chunk new blocks come from
    int m_chunkBlocks = 0;
    // Coding parameters of coded data; block k starts at
    // m_xZero + k * 256 * m_xScale.
    double m_xZero = 0;
    double m_xScale = 1;
    double m_yZero = 0;
    double m_yScale = 1;
    double m_yOffset = 0;
    double m_storageShift = 0;
    // FFT result: m_fftSize bins at i * m_fftStep; one allocation holds the
    // magnitudes and then the phases.
    double* m_fftMag = nullptr;
    double* m_fftPhase = nullptr;
    int m_fftSize = 0;
    double m_fftStep = 0;
    std::vector<double> m_ahData;  // amplitude histogram of the graph tools
    // Measurement results by keyword index; NaN is "not available".
    double m_vars[kMeasureCount];
    double m_phaseVars[kMeasureCount];
    // The tool windows' cursor marks at their last drawing, in pixels, so
    // that a mark can be erased (drawn again in exclusive-or) without the
    // search for its point.
    bool m_xyCursValid = false;
    TPoint m_xyCursPos{};
    bool m_edCursValid = false;
    TPoint m_edCursPos{};
    bool m_ahCursValid = false;
    TPoint m_ahCursPos{};
    bool m_nyCursValid = false;
    TPoint m_nyCursPos{};
    bool m_smithCursValid = false;
    TPoint m_smithCursPos{};
    // Data compression: merging a run of equal values into its last point.
    bool m_merging = false;
    double* m_lastPoint = nullptr;
    // Measuring state of the swept-sine and chirp AC methods.
    bool m_filterStarted = false;
    double m_lp1 = 0, m_lp2 = 0, m_lp1Saved = 0, m_lp2Saved = 0;
    double m_acMag = 0, m_acPhase = 0;
    double m_passMag[3] = {}, m_passPhase[3] = {};
    // Set by the trace description reader: the points the file announces
    // and the run id to give back once they are read (Open sets -1).
    int m_expectedCount = 0;
    int m_restoreId = 0;
    CAnnotations* m_annotations;  // owned; null when it could not be had
    CFastDisplay m_fastDisplay;   // the transient window's column records

    // Allocates chunks; null when memory is exhausted. Tests replace it.
    static void* (*s_allocChunk)(size_t bytes);

    explicit CData(CTrace* trace);
    CData(const CData&) = delete;
    CData& operator=(const CData&) = delete;
    virtual ~CData();

    void ClearData();
    void ClearFFTData();
    void ClearAHData();
    // The trace's mode, threshold or shift changed: block summaries are
    // stale.
    void ClearTranData();
    // Room for n FFT bins, charged to the memory counter; false when memory
    // runs out (the old result is gone either way).
    bool CreateFFTData(int n, double step);

    // ---- addressing and reading ---------------------------------------------
    bool GetAdr(int i, int& block, int& slot) const;
    int GetBlockCount() const { return m_blocks.Count(); }
    // The blocks that hold points; blocks after them wait, empty, for the
    // next points.
    int UsedBlocks() const { return (m_count + kBlockPoints - 1) / kBlockPoints; }
    CDataBlock* GetBlock(int i) const
    {
        return i >= 0 && i < m_blocks.Count() ? static_cast<CDataBlock*>(m_blocks.Items[i]) : nullptr;
    }
    unsigned char* GetBlockData(int i) const;
    // Transient or coded point i; logic gives digital and bus traces their
    // levels. Out of range: zeros and false.
    bool GetDataAt(int i, double* x, double* y, bool logic) const;
    // AC point i as stored; zeros and false out of range or for coded data.
    bool GetFreqDataAt(int i, double* f, double* mag, double* phase) const;
    double* GetPhaseDataPointer(int i);
    // x of the last plain point; NaN when empty.
    double GetLastTime() const;
    bool GetFFTDataAt(int i, double* f, double* mag, double* phase) const;
    // The last point whose x is not above x (within 1e-12 relative); -1
    // before the first point or without data.
    int Find(double x) const;
    // A sample's value as digital and bus traces read it with logic.
    double Level(double y) const;
    // y at x, interpolated (held for digital and bus traces with logic); NaN
    // and false outside the data.
    bool ValueAt(double x, double* y, bool logic) const;
    bool GetDataPoint(double x, double* y, bool logic) override { return ValueAt(x, y, logic); }
    // AC value at f as the trace shows it (output part, dB on a logarithmic
    // magnitude axis).
    bool GetFreqDataPoint(double f, double* value, double* dB, double* phase) const;
    bool GetFreqDataPointFormula(double f, double* mag, double* phase, int linear) override;
    bool ExprLogFrequency() override;
    // A measurement keyword of a formula: "last", a value at x ("(1e3)" or
    // a number), "phase." before an AC keyword, or a keyword over the trace
    // list's measurement interval; the result says whether the key was
    // recognised, found whether a value came.
    bool GetTraceDataValue(const AnsiString& key, double* value, bool* found);

    // ---- measurements (DataMeasure.cpp) -------------------------------------------
    // Keyword sets of the result views (indexes into VarNames), ended by -1.
    static const int VarTran[];
    static const int VarFreq[];
    // Interval measurements into m_vars (AC: magnitudes, and phases into
    // m_phaseVars); NaN is "not available". delta and pp are formed by the
    // readers.
    void CalcTranData(bool withFrequency, double left, double right);
    // The sums of transient data over [left, right] that CalcTranData and
    // the power window measure with, as far as the data reach; straight
    // takes every trace as straight lines between its samples, else as the
    // trace shows it. Leaves the results in m_vars alone.
    struct SIntervalSums {
        enum EKind { kNone, kOnePoint, kNoWidth, kSums };
        int kind = kNone;
        double left = 0, right = 0;  // moved to the data's ends
        int first = 0;               // the first point after left
        double integral = 0, square = 0;
        double min = std::numeric_limits<double>::quiet_NaN();
        double max = std::numeric_limits<double>::quiet_NaN();
        double value = 0;  // kOnePoint, kNoWidth
    };
    SIntervalSums SumInterval(double left, double right, bool straight) const;
    void CalcFreqData(bool unused, double left, double right);
    bool GetDataVar(int index, double x, double* value);
    bool GetFreqDataVar(int index, double f, double* value, bool dB);
    bool GetFreqDataVarPhase(int index, double f, double* value);
    // Cursor searches: the next maximum (minimum) from x, the next
    // unity-gain point from f, to the right or left.
    bool FindMax(double* x, bool right, bool max);
    bool FindGain(double* f, bool right);

    // ---- appending and editing ------------------------------------------------
    bool AddDataPoint(double x, double y);
    bool AddFreqDataPoint(double f, double mag, double phase);
    bool InsertDataPoint(double x, double y);
    bool InsertFreqDataPoint(double f, double mag, double phase);
    // One raw sample of coded data.
    void AddBlockData(const void* sample);
    // Overwrites point 0; false when there is none.
    bool ReplaceDataPoint(double x, double y);

    // ---- whole set ----------------------------------------------------------
    // Every point into a flat array (plain: m_stride doubles as stored;
    // coded: decoded x, y pairs at their stored times, without levels).
    void Copy(double* dst) const;
    void Paste(const double* src, int n);
    // A copy of src in blocks of this data set's own chunks; the copy stops
    // where memory runs out.
    void Duplicate(const CData* src);
    // The raw dump of every point in its coding; false on a write error.
    bool Save(FILE* file) const;
    // "type" and, for coded data, the five coding parameters, as the
    // descriptions of traces and run-data files carry them.
    void StoreCoding(CXMLNode* node) const;
    // Reads n points of the dump into this (emptied) data set; false when
    // the coding cannot be read or fewer than n points could be had. The
    // points read stay.
    bool Open(FILE* file, int n);
    void PasteFFT(const CData* src);
    void AdjustPhase();

    // ---- the library's operations (built into the library only) -----------------
    bool GetDLLLastData(double* x, double* y);
    // Writes point i (below the count) into its block and counts it there.
    bool SetDLLData(int i, double x, double y);
    // Keeps the last point at or before t and every point after it, moved
    // to the front; the blocks stay for the next points.
    void ClearDLLDataLessThan(double t);

    // ---- annotations ------------------------------------------------------------
    CAnnotation* Annotate(double x);
    // Removes and deletes the annotation when it is one of this data set's.
    void DeleteAnnotation(CAnnotation* annotation);

private:
    double XShift() const;
    double StoredX(int i) const;
    int FindStored(double x) const;
    // The point FindStored found last: walks that read x in order find the
    // next one beside it. Any thread may read and move it.
    mutable std::atomic<int> m_findHint{0};
    // A new last block; with recycle the oldest chunk may be reused when no
    // memory is left (recycled then tells so). Null when none can be had.
    CDataBlock* NewBlock(bool recycle, bool* recycled);
    // Gives back a last block that received no point.
    void ReturnLastBlock();
    void FreeChunk(unsigned char* chunk);
    // Appends one plain point: where it is stored, null when it could not
    // be; recycled tells whether the oldest chunk was recycled for it.
    double* Append(const double* values, bool recycle, bool* recycled = nullptr);
    // Appends a plain point and moves it to its place in x order.
    bool Insert(const double* values);
    // Moves the last point to index k, shifting the points from k up.
    void MoveLastTo(int k);
};

// Here, inline: every step appends one point per trace.
inline double* CData::Append(const double* values, bool recycle, bool* recycled)
{
    CDataBlock* b = GetBlock(m_count >> 8);
    if (!b) {
        b = NewBlock(recycle, recycled);
        if (!b)
            return nullptr;
    } else if (recycled) {
        *recycled = false;
    }
    const int slot = m_count & (kBlockPoints - 1);
    double* p = b->Point(slot);
    // Two or three doubles: stored one by one, cheaper than a sized copy.
    p[0] = values[0];
    p[1] = values[1];
    if (m_stride > 2)
        p[2] = values[2];
    // A point without x poisons the extent too: readers then walk the block.
    b->Widen(slot, std::isnan(values[0]) ? std::numeric_limits<double>::quiet_NaN() : values[1]);
    ++b->m_count;
    ++m_count;
    b->m_sumValid = false;
    return p;
}
