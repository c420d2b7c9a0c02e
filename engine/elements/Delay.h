#pragma once
// CDelay and CLossyLine: what elements remember of the past during a
// transient run.
//
// CDelay records time-stamped samples (a time and one or two values) in
// blocks of 1024 and gives the values at an earlier time by linear
// interpolation, dropping every block that lies wholly behind the last time
// asked for. The delay element and the ideal transmission line use it.
//
// CLossyLine is a transmission line cut into N - 1 equal sections of one
// solver step each: a forward wave a_i and a backward wave b_i at each of
// its N points move one section per step, and every section applies a
// series loss (a resistance, with an optional skin-effect ladder of up to
// four R-L stages) and a shunt loss (a conductance, with an optional
// frequency dependence).
//
// Both charge the bytes they hold to the memory counter of a run data store
// (CRunStore::m_memory) and refund exactly that much when they release it, also
// when the store is changed in between (the charge moves along).

#include <cstddef>
#include <cstdint>
#include <deque>

class CCalc;
class CCmp;
class CRunStore;

class CDelay {
public:
    static constexpr int kBlockSamples = 1024;
    // The allocator of history blocks and of the lossy line's arrays
    // (malloc by default); tests replace it to make an allocation fail.
    // What it gives is released with std::free.
    static void* (*s_alloc)(size_t bytes);

    // Doubles per sample: 2 (time, value) or, with two_values, 3.
    explicit CDelay(bool two_values);
    CDelay(const CDelay&) = delete;
    CDelay& operator=(const CDelay&) = delete;
    ~CDelay();

    // The store whose memory counter is charged; null: no accounting. The
    // bytes charged so far move to the new store.
    void SetMemOwner(CRunStore* store);
    CRunStore* GetMemOwner() const { return m_mem_owner; }

    // Frees every block and the spare; the counter is refunded.
    void ClearDelay();
    // Appends a sample (second only with two values); false when a new
    // block cannot be allocated.
    bool WriteDelay(double t, double first, double second = 0);
    // The values at time t: before the first held sample the first
    // sample's, at or after the last the last's, linear between; 0 without
    // samples. Samples older than the one just before t are dropped for
    // good. second may be null; it is 0 with one value per sample.
    void GetDelay(double t, double* first, double* second = nullptr);

    int Stride() const { return m_stride; }
    // Blocks in the list, samples counted from the oldest block's start,
    // the read position in the oldest block, whether a spare is held.
    int Blocks() const { return static_cast<int>(m_blocks.size()); }
    int Count() const { return m_count; }
    int ReadPos() const { return m_read; }
    bool HasSpare() const { return m_spare != nullptr; }
    // Bytes charged now: 8192 × stride per block in the list.
    int64_t Bytes() const { return static_cast<int64_t>(m_blocks.size()) * BlockBytes(); }
    int64_t BlockBytes() const { return static_cast<int64_t>(kBlockSamples) * m_stride * 8; }

private:
    CRunStore* m_mem_owner = nullptr;
    int m_stride;
    std::deque<double*> m_blocks;  // oldest first
    double* m_spare = nullptr;
    int m_count = 0;
    int m_read = 0;

    void Charge(int64_t bytes);
};

// The most sections one lossy line may hold: with every array in use,
// 64 bytes each, 1 GiB.
constexpr int kMaxLineSections = 1 << 24;

class CLossyLine {
public:
    CCmp* m_owner = nullptr;  // named in error messages
    int64_t m_bytes = 0;      // bytes charged to the memory counter

    // Copied in by the owner before CreateLine.
    double m_t = 0;           // one-way delay, s
    double m_z0 = 50;         // characteristic impedance, Ohm
    double m_r = 0;           // series resistance per ns of delay, Ohm/ns
    double m_g = 0;           // shunt conductance per ns of delay, 1/Ohm/ns
    double m_fr;              // skin-effect ladder frequency, MHz (inf: none)
    double m_fg;              // shunt-loss frequency, MHz (inf: none)

    double m_h = 0;           // the run's step, copied by CreateLine
    int m_sections = 0;       // N points, N - 1 sections
    double* m_hist = nullptr; // per point i: a_i at 2i, b_i at 2i + 1
    double m_next_shift = 0;  // solver time of the next shift
    double m_rs = 0;          // series resistance of one section
    double m_gs = 0;          // shunt conductance of one section

    struct SStage {
        double* hist = nullptr;  // N - 1 currents
        double L = 0, R = 0, Rpar = 0, alpha = 0;
    };
    SStage m_stage[4];
    int m_stages = 0;
    double m_rtot = 0;
    double m_ka = 0, m_kb = 0, m_kc = 0, m_kg = 0;
    // Node voltages of the previous shift for the shunt-loss dependence:
    // one array with a shunt loss only, two with a series loss too.
    bool m_shunt = false;
    double* m_g1 = nullptr;
    double* m_g2 = nullptr;

    CLossyLine();
    CLossyLine(const CLossyLine&) = delete;
    CLossyLine& operator=(const CLossyLine&) = delete;
    ~CLossyLine();

    void SetMemOwner(CRunStore* store);
    CRunStore* GetMemOwner() const { return m_mem_owner; }

    // Frees every array, refunds m_bytes, N = 0.
    void ClearLine();
    // Builds the sections for the run's step (the solver's max_step).
    // Errors through calc->SetCmpError with m_owner: "t <= 0.0",
    // "step <= 0.0", "No enough memory" (also when T/h is not finite or
    // above kMaxLineSections); nothing stays allocated on failure.
    bool CreateLine(CCalc* calc);
    // The waves entering at end 1 (u1) and end 2 (u2) at solver time t:
    // the initial state at t <= 0, else the shifts due by t.
    void WriteLineDelay(double t, double u1, double u2);
    // out1: the forward wave at end 2, out2: the backward wave at end 1.
    void GetLine(double* out1, double* out2) const;

private:
    CRunStore* m_mem_owner = nullptr;

    bool Fail(CCalc* calc, const char* text);
    void Shift(double u1, double u2);
};
