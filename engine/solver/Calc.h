#pragma once
// CCalc: the circuit solver of one document. The document creates it once
// and keeps it for its lifetime; it runs entirely on its caller's thread and
// has no threads, timers or locks of its own.
//
// Unknowns: index 0 is ground; 1 .. node_count are matrix nodes, then
// extra_count extra variables (branch currents, source outputs); size N is
// the dimension of every square matrix. N .. total-1 are function nodes that
// only carry values computed by elements. Every solution solves
//     C·dx/dt + B·x + r = 0,   r assembled from U and X (both stored negated)
// row by row; a node row is Kirchhoff's current law, currents counted
// positive into the node.
//
// How the solver drives an element, CCmp::CalcFunc(calc, mode, t):
//   0   run set-up (after CheckParams passed)        false: run stops, 1027
//   1   release run data (model change, run end)     result ignored
//   2   take over the accepted solution as state     result ignored
//   4   after a static solution left variables
//       without solution: may change its stamp       false: "I changed", solve again
//   5   stamp into B, C, U, Yz, x_zero, y_signal,
//       out_owner; called twice (fill_pass 0, 1),
//       the element stamps in one of the passes      false: the build fails
//   6   outputs from Y at the start of a step        false: error
//   7   known values at t + step into X / function
//       nodes (FillFunction, SetY, SetLogical)       false: the solution fails
//   9   before a point is stored                     false: storing fails
//   10  run paused (DLL model only)                  ignored
//   11  read inputs after the initial conditions     ignored
//   12  AC: linearise at the operating point         false: error
//   13  some row stayed empty: may stamp a large
//       resistance (see the B_nz row flags)          false: "I stamped", flags redone
//   14  floating check: pin groups into the second
//       half of m_nodes                              ignored
//   15/16 editor's 45-degree switch, calc null       ignored
// Components of model SubCir are skipped by every loop: their inner
// components take part instead. A mode an element has nothing to do for
// returns true.
//
// A static (DC) solution: InitCalc, InitCmps (collects run_list), NodeChange,
// CreateMatr (numbers nodes, allocates), then calc_stat = FillMatr + FillY(0)
// + gauss + AdjustX. Transient steps use calc_back / calc_1_transient, or
// calc_start_transient once and calc_transient for each step while nothing
// switches; AC uses FillMatr and gauss_complex per frequency.

#include "AnsiString.h"
#include "BuildCache.h"
#include "Cmp.h"
#include "CNode.h"
#include "DocBase.h"
#include "FormulaContext.h"
#include "ListedBuilds.h"
#include "Signal.h"
#include "SolveCache.h"
#include "SparseLU.h"
#include "VarList.h"
#include "ZeroSum.h"
#include "ZeroedMemory.h"

#include <atomic>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

class CCmps;
class CDocBase;
class CRunStore;

// The places that report "Unknown error <code>" when they fail without a
// text of their own.
enum EUnknownError : int {
    ue_sim_init = 1001,        // sim_execute: initialisation failed (phase 0 or a rebuild)
    ue_sim_ic = 1002,          // sim_execute phase 1: initial conditions failed
    ue_sim_ic_restart = 1003,  // sim_execute phase 2: initial conditions after a restart failed
    ue_sim_state = 1004,       // sim_execute phase 3: switching calculation failed
    ue_phase_back = 1005,      // sim_execute phase 4: backward step failed
    ue_phase_prepare = 1006,   // sim_execute phase 5: step preparing the trapezoidal matrix failed
    ue_phase_prepared = 1007,  // sim_execute phase 6: prepared trapezoidal step failed
    ue_init_cmps = 1008,       // sim_init: collecting and checking the components failed
    ue_create_matr = 1009,     // sim_init: numbering and matrix allocation failed
    ue_init_traces = 1010,     // sim_init: initialising the traces failed
    ue_ic_point = 1011,        // sim_ic: storing the first data point failed
    ue_state_point = 1012,     // sim_state: storing the data point failed
    ue_state_zone = 1013,      // sim_state: the zone check failed
    ue_step_outputs = 1014,    // sim_step: computing the outputs (mode 6) failed
    ue_step_first = 1015,      // sim_step: first step with the freshly prepared matrix failed
    ue_step_prepared = 1016,   // sim_step: a step with the prepared matrix failed
    ue_step_trap = 1017,       // sim_step: a full trapezoidal step failed
    ue_step_back = 1018,       // sim_step: a backward step failed
    ue_step_zone = 1019,       // sim_step: the zone check of a step failed
    ue_step_point = 1020,      // sim_step: storing the data point failed
    ue_step_trap_half = 1021,  // sim_step: a trapezoidal step with halved step failed
    ue_step_back_half = 1022,  // sim_step: a backward step with halved step failed
    ue_step_bisect = 1023,     // sim_step: storing the point found by the switching bisection failed
    ue_step_apply = 1024,      // sim_step: the final zone check that applies the changes failed
    ue_subcir = 1025,          // InitCmps: initialising a subcircuit failed
    ue_pwl = 1026,             // InitCmps: initialising a piecewise-linear table failed
    ue_mode0 = 1027,           // InitCmps: a component's mode 0 failed
    ue_dll_start = 1028,       // library start of a simulation: initialisation failed
    ue_detect_step = 1029,     // sim_step: the bisection met a detection step that is not positive
};

// The component and pin that drive a node as an ideal output.
struct SOutOwner {
    CCmp* cmp = nullptr;
    int pin = 0;
};

// Kinds of a node-connection record.
enum EYzKind : int {
    yz_free = 0,    // not constrained
    yz_short = 1,   // equals its link node
    yz_const = 2,   // equals the link node plus value
    yz_signal = 3,  // equals the link node plus the known value of variable sig
};

// One record of the node-connection graph. The relation is read with the
// opposite sign when inverted is set.
struct SYz {
    int kind = yz_free;
    int link = 0;  // 0 = ground
    double value = 0;
    int sig = 0;
    bool inverted = false;
    int back = 0;      // temporary while a chain is reversed
    int depth = 0;     // filled by CreateYz
    int floating = 0;  // floating-section id
};

// A node while nodes are numbered.
struct SNodeRecord {
    int node;   // as written in the component
    int index;  // new index
    int type;   // OR of the pin types met on the node
};

class CCalc : public CSignalSolver, public CExprCircuit, public CCodeCalc {
public:
    CDocBase* doc;
    bool transient = true;
    AnsiString error;  // empty while there is no error
    bool switching_error = false;
    // What a run changed without stopping, for the run's log: initial
    // conditions the search added or removed ("<name> : IC added"), the
    // read errors of subcircuit files ("<subcircuit> : <error>"). Each
    // text once a run, also when the reader empties the list; cleared by
    // InitCalc, kept after sim_stop.
    std::vector<AnsiString> m_notes;

    // Transient settings copied by InitCalc.
    double start_time = 0;
    double screen_time = 0;
    double max_step = 0;
    bool record = false;

    // AC settings copied by InitCalc for the AC drivers.
    int ac_type = 0;
    AnsiString ac_list;
    double ac_from = 0;
    double ac_to = 0;
    int ac_points = 0;
    int ac_scale = 0;
    int ac_alg = 0;
    bool dcop = false;
    bool ac_op = false;

    std::vector<std::pair<int, int>> node_changes;
    std::vector<SNodeRecord> node_list;  // only while nodes are numbered

    int size = 0;        // N
    int node_count = 0;
    int extra_count = 0;
    int func_count = 0;
    int total = 0;       // M = N + func_count
    int64_t mem_size = 0;

    // Dense N×N matrices B and C (one allocation), rows reached through the
    // row pointers. While solving, column 0 of B holds the right-hand side.
    double** B = nullptr;
    double** C = nullptr;
    std::vector<double> U;       // N, negated source values
    std::vector<double> Y;       // M, solution and function-node values
    std::vector<double> Y_prev;  // M
    std::vector<double> X;       // N, negated known values; AC: real part
    std::vector<double> X_prev;  // N
    std::vector<double> X_im;    // N, AC: imaginary part
    // Non-zero flags of B and C; entry [i][0] tells that row i has any.
    unsigned char** B_nz = nullptr;
    unsigned char** C_nz = nullptr;
    std::vector<unsigned char> status;    // N: 0 solved, 1 free, 255 no solution
    std::vector<unsigned char> x_zero;    // N: variable forced to zero
    std::vector<unsigned char> y_signal;  // N: right-hand side from X
    std::vector<SOutOwner> out_owner;     // M
    std::vector<SYz> Yz;                  // M
    std::vector<int> yz_order;            // constrained nodes, links first

    std::vector<CCmp*> run_list;
    // The run components that take part in a step loop (a bit of
    // CCmp::ERunCall), subcircuits left out; made again when run_list has
    // changed since.
    const std::vector<CCmp*>& Calls(unsigned call)
    {
        if (m_calls_gen != m_run_gen)
            MakeCalls();
        return m_calls[std::countr_zero(call) % 7];
    }
    // Off only to compare against: every loop calls every component.
    bool call_lists = true;
    void RunListChanged() { ++m_run_gen; }
    // Document components renumbered by NodeChange, with their own nodes.
    std::vector<std::pair<CCmp*, std::vector<int>>> top_nodes;
    // Records in use are the first state_count; the rest keep their
    // storage for the next search, so that a switching allocates nothing.
    std::vector<std::vector<int>> state_list;
    size_t state_count = 0;
    int node_counter = 0;

    std::chrono::steady_clock::time_point clock_start;
    // Set by the run control on another thread.
    std::atomic<bool> stop_request{false};
    std::atomic<bool> pause_request{false};

    int dynamic = 0;    // 0 while a static solution is built
    int fill_pass = 0;  // stamping pass 0 or 1
    bool first_point = true;
    double t = 0;       // time; during AC the frequency
    double next_event = 0;
    double h = 0;
    double step_limit = 0;
    double switch_step = 0;
    double next_step = 0;
    double detect_step = 0;
    // Change marks, ORed in between steps (by the program from its GUI
    // thread): 4 the circuit, 2 the traces. The next sim_execute takes
    // them; InitCalc sets every bit.
    std::atomic<int> cont_mask{0};
    // The time the driver runs to: a step that moves t by no more than the
    // resolution there (or at t) does not advance. InitCalc sets the
    // screen time.
    double run_end = 0;
    int phase = 0;
    int be_count = 0;
    int be_steps = 0;
    bool single_change = false;
    bool changed = false;
    AnsiString context;
    bool infinity = false;
    CCmp* first_changed = nullptr;
    int iter_limit[4] = {10, 10, 10, 10};
    bool restart = false;
    CCmp* ac_source = nullptr;
    double omega = 0;
    bool ac_solve = true;
    CVarList freq_vars;
    bool leak = false;
    bool floating = false;
    bool stop_at = false;
    double stop_time = 0;
    bool last_step = false;

    explicit CCalc(CDocBase* owner);
    CCalc(const CCalc&) = delete;
    CCalc& operator=(const CCalc&) = delete;
    virtual ~CCalc();

    // Life cycle.
    void InitCalc(bool tran);
    void ClearCalc();
    void SetFreqVarlist(double f);
    // Collects the enabled components of list (through subcircuits) into
    // run_list, checks them and sets them up (modes 1 and 0).
    bool InitCmps(CCmps* list);
    // Mode 7 on every run component at t + step.
    bool FillY(double step);

    // Node numbering and matrices.
    bool AddNodeChange(int a, int b);
    void NodeChange();
    void ClearNodeChangeList();
    // The document's own node numbers from before NodeChange, put back
    // when the run ends or its components are set up again.
    void RestoreTopNodes();
    // Exchanges them with the run's numbering: twice leaves the run as it
    // was (a save during a run writes the schematic's own nodes).
    void SwapTopNodes();
    void CreateNodes();
    int GetNodeType(int node);
    bool CreateMatr();
    void DeleteMatr();
    void ZeroMatr();
    bool IsFunctionNode(int i) const { return i >= size; }

    // Errors.
    void ClearError() override;
    // Null while there is no error.
    const char* GetError() const;
    void SetError(const AnsiString& text) override;
    void AddError(const AnsiString& text);
    // With a text appends "<full name> : <text>\n"; with null puts
    // "<full name> : " in front of the present error. Always false.
    bool SetCmpError(CCmp* cmp, const char* text);
    bool SetCmpError(CCmp* cmp, const AnsiString& text) override;
    bool SetTraceError(CExprTrace* trace, const char* text);
    // Only when there is no text yet: "Unknown error <code>".
    void SetUnknownError(EUnknownError code);
    // Appends to m_notes unless this run noted the text already.
    void AddNote(const AnsiString& text);

    // Time-out of the switching search and the C-code interpreter.
    void ResetTimeout();
    bool IsTimeout() override;

    // Raw stamps.
    void SetB(int i, int j, double v) { Bw(i, j) = v; }
    void AddB(int i, int j, double v) { Bw(i, j) += v; }
    void SetC(int i, int j, double v) { Cw(i, j) = v; }
    void AddC(int i, int j, double v) { Cw(i, j) += v; }
    // An entry written by a stamp. A large matrix lists what was written,
    // so that building it again clears and flags those entries alone
    // instead of all N² (repeats in the list do no harm).
    double& Bw(int i, int j)
    {
        if (m_track)
            m_tb.push_back(Pos(i, j));
        return B[i][j];
    }
    double& Cw(int i, int j)
    {
        if (m_track)
            m_tc.push_back(Pos(i, j));
        return C[i][j];
    }
    void SetU(int i, double v) { U[i] = -v; }
    void AddU(int i, double v) { U[i] -= v; }
    // The known value of a signal row: X[i] = -v.
    void SetY(int i, double v) override { X[i] = -v; }
    void ClearB(int i);
    void SetXzero(int i)
    {
        x_zero[i] = 1;
        m_active_valid = false;
    }
    void SetYsignal(int i) { y_signal[i] = 1; }
    void SetOut(int i, CCmp* cmp, int pin) { out_owner[i] = {cmp, pin}; }

    // Branch stamps; a, b nodes, k the element's extra variable.
    bool SetR(int a, int b, double R);
    void SetShort(int a, int b, int k, double V);
    bool SetV(int a, int b, int k, double V);
    void SetOpen(int a, int b, int k, double I);
    void SetI(int a, int b, int k, double I);
    bool SetSwitch(int a, int b, int k, bool on);
    void SetSwitchR(int a, int b, int k, double R);
    bool SetVCVS(int a, int b, int c, int d, int k, double G);
    bool SetVCCS(int a, int b, int c, int d, int k, double G);
    bool SetCCVS(int a, int b, int k, int kc, double G);
    bool SetCCCS(int a, int b, int k, int kc, double G);
    bool SetD(int a, int b, int k, bool on, double V, bool leak_branch);

    // Known-value and logic stamps; n may be a function node.
    bool SetFunction(CCmp* cmp, int n, int sig, bool constant, double v);
    void FillFunction(int n, double v);
    bool SetLogical(int n, int level);
    double LogicalToDouble(int level) const;
    bool GetLogical(int n) const;

    // The node-connection graph.
    void SetYzShort(int a, int b) { _setYz(yz_short, a, b, 0, 0); }
    void SetYzConst(int a, int b, double v) { _setYz(yz_const, a, b, 0, v); }
    void SetYzSignal(int a, int b, int sig) { _setYz(yz_signal, a, b, sig, 0); }
    bool _setYz(int kind, int a, int b, int sig, double v);
    bool _reverseYzPath(int n);
    bool _checkYzLoop(int target, int link);
    void _setYzFloatingSection(int from, int to);
    void CreateYz();
    bool AdjustX();

    // Outputs and checks.
    bool CheckOut(int n, CCmp* cmp, int pin);
    // Asked of every diode at every step: defined below, inline.
    bool CheckDState(bool apply, int& state, int a, int b, int k, double von, double vrev,
                     bool reverse);
    // The step check of count diodes without reverse threshold, diode i
    // between cathode[i] and anode[i] with current k0 + i and on as bit i
    // of on: whether one would change, as CheckDState with nothing to
    // apply tells it for each in turn.
    bool DiodesChange(int on, const int* cathode, const int* anode, int k0, int count, double von) const;
    // x += v with cancellation within the document's "zero"; the result
    // tells whether x is non-zero.
    bool sum_new(double& x, double v) const;
    void sum_A(double** M, unsigned char** M_nz, double f, int src, int dst);
    // sum_new with the tolerance given, for the inner loops.
    static bool SumNew(double& x, double v, double zero) { return ZeroSum(x, v, zero); }

    // The matrix build (mode 5 in two passes).
    bool FillMatr();

    // Solutions.
    void gauss();
    bool calc_stat();
    bool calc_back();
    bool calc_1_transient();
    bool calc_start_transient();
    bool calc_transient();
    void _calc_transient(int i, double zero);
    void gauss_complex(double* re, double* im);
    // Eliminations of small matrices are kept and replayed when the same
    // matrix comes back (SolveCache.h); off only to compare against.
    bool solve_cache = true;
    // Circuits of at least this many unknowns solve through sparse factors
    // (SparseLU.h), also where variables have no pivot; smaller ones
    // eliminate dense. A prepared step is prepared dense only where a
    // pivot's candidates are NaN (counted in dense_preparations).
    int sparse_min = 40;
    // Solutions of a run (since the matrices were made) by the dense
    // elimination and by sparse factors, prepared steps left out.
    int64_t dense_solutions = 0;
    int64_t sparse_solutions = 0;
    int64_t deficient_solutions = 0;  // sparse ones with columns without pivot
    int64_t dense_preparations = 0;  // prepared steps of large circuits
    // Sparse factorisations made, and those found kept.
    int64_t factorisations = 0;
    int64_t factor_hits = 0;
    bool SparsePrepared() const { return m_sparse_valid; }
    const CSolveCache& SolveCache() const { return m_cache; }
    // Builds of small circuits are kept by their elements' stamp keys and
    // copied back when the same key comes back (BuildCache.h); off only to
    // compare against.
    bool build_cache = true;
    const CBuildCache& BuildCache() const { return m_bcache; }
    const CListedBuilds& ListedBuilds() const { return m_lbuilds; }
    void calc_infinity_error();

    // The waveform interface.
    int GetDynamic() override { return dynamic; }
    double GetMaxStep() override { return max_step; }
    double GetStepLimit() override { return step_limit; }
    CExprDoc* GetExprDoc() override;
    CExprCmps* GetExprCmps(CCmp* owner) override;
    AnsiString GetFullFileName(const AnsiString& name, const AnsiString& ext) override;

    // What V, I, P and S read in formulas.
    SExprSolution ExprSolution() override;
    int ExprTraceFlags(CCmp* cmp) override;
    AnsiString ExprFullName(CCmp* cmp) override;
    bool ExprTraceNodes(CCmp* cmp, int kind, int& node_a, int& node_b, int& extra,
                        double& factor) override;
    void ExprTraceData(CCmp* cmp, int kind, double* value, double* value2) override;
    int ExprState(CCmp* cmp) override;

    // What the C-code interpreter reads.
    bool CodeStopRequest() override { return stop_request.load(); }
    CExprDoc* CodeDoc() override;

    // Switching-state history: forgets all records.
    void state_clear() { state_count = 0; }

    // The transient run. A driver calls sim_start once, then sim_execute
    // until it decides the run is over, then sim_stop. Each sim_execute
    // runs one phase:
    //   0 sim_init   numbering, matrices, traces            -> 1
    //   1,2 sim_ic   initial conditions (calc_ic static)     -> 3
    //   3 sim_state  settle a switching over one backward
    //                step (calc_ic with calc_back)           -> 4 (3 on a zone change)
    //   4 sim_step   backward steps after a switching        -> 5
    //   5 sim_step   prepares the trapezoidal matrix         -> 6
    //   6 sim_step   steps through the prepared matrix
    //   7 sim_step   full trapezoidal steps (rejection, events, stop time)
    // A step that would change a state or zone is rejected and halved
    // until the switching instant is found, then phase 3 settles it.
    // sim_start and sim_init refuse a largest step that is not above 0 or
    // not finite; sim_execute fails after 10 000 steps in a row that do
    // not advance t (see run_end). Both texts begin "Transient error:",
    // and sim_stop puts no time in front of them.
    // RunEndFault: the text that refuses an end before the run starts
    // when every step of the largest size would be such a step there;
    // empty when the end is in reach (or when the step itself is refused).
    static AnsiString RunEndFault(double end, double step);
    bool sim_start();
    bool sim_execute();
    bool sim_stop();
    bool sim_init();
    bool sim_ic();
    bool sim_state();
    bool sim_step();
    bool calc_init_traces();
    bool CalcY();
    void GetCurState();
    void calc_update_inputs();
    void OnPause();
    bool calc_add_tran_data();
    bool calc_check_zone(bool apply);
    void calc_new_lin_step();
    void ToPrev();
    void FromPrev();
    int calc_steady_state() { return calc_ic(false); }

    // Switching-state search. Results: 0 consistent, 1 a solution failed,
    // 2 out of memory, 3 stopped, 4 time-out, 5 paused (states restored),
    // 6 no consistent states, 7 consistent but some variable unsolved.
    int calc_ic(bool back);
    int _calc_ic(bool back, int kind, bool unlimited);
    bool state_check_all(bool apply);
    int state_change();
    bool state_init();
    bool state_add();
    void state_set();
    bool state_exists() const;

    // AC small-signal analysis. A driver calls ac_start, checks its own
    // settings, ac_init, then CalcFreq per frequency and source, and
    // ac_stop at the end whatever happened:
    //   ac_start  InitCalc(false), time-out clock, t = 0
    //   ac_init   components, numbering, matrices, the traces of store;
    //             with dcop the operating point (transient and ac_op set,
    //             so elements stamp their static transient form); Linearize
    //   ac_stop   every component releases its run data; ClearCalc
    void ac_start();
    bool ac_init(CRunStore* store);
    void ac_stop();
    // The AC settings' own faults, into error: an empty list, an interval
    // whose ends are reversed or, spaced logarithmically, not above 0.
    bool ac_check();
    // The frequency of interval point i of ac_points, spaced by ac_scale.
    double ac_frequency(int i) const;
    // Why an analysis whose traces need its source cannot go on: "No AC
    // source" without one, "AC source is disabled" for one that is not
    // connected; null when the source serves.
    static const char* ac_source_fault(const CCmp* source);
    bool Linearize();
    // out[k - 1] = d formula / d variable k of vars (entry 0, the time, is
    // no input) for k = 1 .. n, by a five-point central difference with the
    // absolute step 0.01; an empty formula gives every gain 1. A failed
    // evaluation sets error to the evaluator's text and gives false; the
    // variables keep their values either way.
    bool LinearizeFunction(const AnsiString& f, CExprCmps* cmps, CVarList* vars, double* out, int n);
    // -1 error, 0 solved into X / X_im, 1 no result at this frequency.
    int CalcFreq(double f, CCmp* source);

private:
    void KeepTopNodes(CCmp* cmp);
    // Frees what CreateMatr allocated; m_matr_made while it may hold any.
    void ReleaseMatr();
    bool m_matr_made = false;
    // Typed views of zeroed storage (ZeroedMemory.h).
    template <class T>
    class CZeroed {
    public:
        bool Make(size_t count) { return m_mem.Make((count ? count : 1) * sizeof(T)); }
        void Release() { m_mem.Release(); }
        void ReleaseZeroed() { m_mem.ReleaseZeroed(); }
        void Zero() { m_mem.Zero(); }
        T* data() { return static_cast<T*>(m_mem.data()); }

    private:
        CZeroedMemory m_mem;
    };
    CZeroed<double> m_bc;                  // B then C
    std::vector<double*> m_bc_rows;        // N rows of B, then N of C
    CZeroed<unsigned char> m_nz;           // B_nz then C_nz
    std::vector<unsigned char*> m_nz_rows;
    // Scratch lists of the eliminations, sized by CreateMatr.
    std::vector<int> m_cols;
    std::vector<int> m_open;
    std::vector<int> m_rows;  // FindPivotRows' list
    // The variables not fixed at 0, ascending, then each one's place in
    // that list (ActiveRows): a switched circuit fixes many of its
    // currents, and the dense loops skip them without a test.
    std::vector<int> m_active;
    int m_n_active = 0;
    bool m_active_valid = false;
    std::vector<int> m_piv_cols;  // gauss' pivot row columns
    std::vector<double> m_rhs;
    std::vector<int> m_depth_start;
    // The prepared C as compressed rows (entries with their flag set, in
    // column order), valid from calc_start_transient to the next FillMatr.
    std::vector<int> m_prep_start;
    std::vector<int> m_prep_col;
    std::vector<double> m_prep_val;
    bool m_prep_valid = false;
    // The rows a prepared step solves (not forced to 0, not given by
    // AdjustX) and its signal rows, made once per build.
    std::vector<int> m_free_rows;
    std::vector<int> m_signal_rows;
    bool m_free_valid = false;
    void PackPrepared();
    CSolveCache m_cache;
    std::vector<CCmp*> m_calls[7];
    void MakeCalls();
    uint64_t m_run_gen = 1, m_calls_gen = 0;
    uint64_t m_unkeyed_gen = 0;  // the run list that BuildKey found unkeyable
    CBuildCache m_bcache;
    // The kept build the matrices hold, when the present build was keyed by
    // its elements (m_bcache's key holds the words); m_solve_g is the
    // multiple of C that the solution being eliminated added to B (0 for a
    // static one).
    CBuildCache::SEntry* m_build_entry = nullptr;
    double m_solve_g = 0;
    // The kept elimination of the present matrix for kind (a CSolveCache
    // kind) and the C multiple g, or null with rec the entry to record it
    // into (null too when nothing is kept).
    const CSolveCache::SEntry* CachedSolve(int kind, double g, CSolveCache::SEntry*& rec);
    // The elimination linked to the present keyed build, or null.
    const CSolveCache::SEntry* LinkedSolve(int kind, double g);
    bool ReplayGauss(const CSolveCache::SEntry& e);
    bool ReplayChecked(const CSolveCache::SEntry& e);
    struct SFactors;
    bool KeptSolve(const CSolveCache::SEntry*& kept, const SFactors* linked = nullptr);
    // The build entries whose B and C (with flags and row order), U, and
    // the other vectors of the build are in place unchanged since the
    // build: a restore of that entry copies only what changed since.
    const CBuildCache::SEntry* m_bc_from = nullptr;
    const CBuildCache::SEntry* m_u_from = nullptr;
    const CBuildCache::SEntry* m_vec_from = nullptr;
    bool BuildKey();
    // Kept builds of large circuits: the words of their stamps in m_lkey.
    CListedBuilds m_lbuilds;
    std::vector<uint64_t> m_lkey;
    bool StampKeys(std::vector<uint64_t>& key, size_t limit);
    bool ListedBuildKey();
    void StoreListed(CListedBuilds::SEntry& e);
    void RestoreListed(const CListedBuilds::SEntry& e);
    void RestoreListedMatrices(const CListedBuilds::SEntry& e);
    // A kept large build restored without its matrices: the steps through
    // kept factors read the build's terms instead, so the matrices are
    // written back only when something reads them (EnsureMatrices). The
    // lists of written places go on naming what the storage holds.
    const CListedBuilds::SEntry* m_matrices_due = nullptr;
    void EnsureMatrices()
    {
        if (m_matrices_due)
            RestoreDue();
    }
    void RestoreDue();
    // The kept large build the matrices hold as it was made, unless the
    // lists grew or a dense elimination wrote them since; 0 for none.
    uint64_t m_in_place_id = 0;
    void RestoreBuild(const CBuildCache::SEntry& e);
    void StoreBuild(CBuildCache::SEntry& e);
    // The sparse prepared step: active index of each variable (-1 when
    // forced to zero), A by columns, C₂ and 2U by active rows.
    // Sparse factors, each with the matrix it factored: a run start solves
    // the same matrix more than once in a row, and a state search comes
    // back to the matrices of the candidate states it tried. Least
    // recently used out; the prepared step's factors stay while it uses
    // them.
    struct SFactors {
        CSparseLU lu;
        std::vector<int> colptr, rowind;
        std::vector<double> val;
        uint64_t zero = 0;
        uint64_t hash = 0;
        uint64_t used = 0;  // 0: empty
        bool ok = false;
        // The kept build and C multiple the factored matrix was formed of
        // (build 0: none), so that a step of that build finds its factors
        // without forming and reading its matrix.
        uint64_t build = 0;
        uint64_t g = 0;
        // Likewise for the prepared step of a kept build and multiple g
        // (step_build 0: none), with the step's rows as PrepareSparse
        // made them.
        uint64_t step_build = 0;
        uint64_t step_g = 0;
        std::vector<int> ps_row, ps_start, ps_col, ps_out;
        std::vector<double> ps_val, ps_u2;
        std::vector<int> ps_lrow, ps_ncol, ps_npair, ps_vstart, ps_vat;
        std::vector<double> ps_vval;
    };
    static constexpr size_t kFactors = 16;
    static constexpr size_t kEagerFactors = 2;
    size_t m_factor_slots = 0;  // slots with room; all of them once it switched
    void ReserveFactors(SFactors& e, const SFactors& model);
    std::vector<SFactors> m_factors;
    CSparseLU m_factor_work;  // the workspace and kept orders they share
    uint64_t m_factor_clock = 0;
    SFactors* m_step_factors = nullptr;  // the prepared step's
    void ForgetFactors();
    // Factors of the matrix SparseMatrix left, kept or made; null where a
    // column's only candidates are NaN, or where a pivot is 0 and not
    // singular. With step, the prepared step's factors are being replaced
    // and may make room when no other slot can.
    const CSparseLU* SparseFactors(int m, bool singular, bool step = false);
    const unsigned char* SolveDeficient(const SFactors& f, int m);
    // The factors linked to the present kept build and multiple g of C,
    // or null; a solution by them of the right-hand side in Y.
    const SFactors* LinkedFactors(double g);
    // The prepared step of the present kept build and multiple g from the
    // factors it is linked to; false where none is.
    bool LinkedPrepared(double g);
    // The used factors whose link (build, multiple: members of SFactors)
    // is the present kept build and g, marked used; null where none is.
    SFactors* FindLinked(uint64_t SFactors::*build, uint64_t SFactors::*gm, double g);
    void CopyPrepared(SFactors& f, bool keep);
    // fn(kept, step) over each of f's prepared rows and the step's own.
    template <class F>
    void ForPrepared(SFactors& f, F&& fn)
    {
        fn(f.ps_row, m_ps_row);
        fn(f.ps_start, m_ps_start);
        fn(f.ps_col, m_ps_col);
        fn(f.ps_out, m_ps_out);
        fn(f.ps_val, m_ps_val);
        fn(f.ps_u2, m_ps_u2);
        fn(f.ps_lrow, m_ps_lrow);
        fn(f.ps_ncol, m_ps_ncol);
        fn(f.ps_npair, m_ps_npair);
        fn(f.ps_vstart, m_ps_vstart);
        fn(f.ps_vat, m_ps_vat);
        fn(f.ps_vval, m_ps_vval);
    }
    void SolveFactored(const SFactors& f);
    int ActiveIndices();
    // The kept large build the matrices hold (CListedBuilds' id), 0 for
    // none, and its entry.
    uint64_t m_listed_id = 0;
    CListedBuilds::SEntry* m_listed_entry = nullptr;
    // The vectors of the build (U, x_zero, y_signal, out_owner, Yz,
    // yz_order) hold this kept large build unchanged since; 0 for none.
    uint64_t m_vec_in_place_id = 0;
    // The present kept large build with its right-hand side's terms made
    // (from the matrices, which must hold the build as made), or null.
    const CListedBuilds::SEntry* RhsTerms();
    std::vector<double> m_sp_res, m_sp_null, m_sp_b;
    std::vector<int> m_sp_last, m_sp_comp;
    std::vector<unsigned char> m_sp_st, m_sp_part;
    bool m_sparse_valid = false;
    std::vector<int> m_act;
    std::vector<int> m_sp_colptr, m_sp_rowind, m_sp_fill;
    struct SSparseEntry {
        int col, row;
        double val;
    };
    std::vector<SSparseEntry> m_sp_tmp;
    std::vector<double> m_sp_val;
    std::vector<int> m_c2_start, m_c2_col;
    std::vector<double> m_c2_val, m_u2, m_sp_z;
    // C₂ and 2U again in the factors' pivot order, and for each pivot the
    // variable its solution belongs to: a step then builds the right-hand
    // side and reads the solution without the factors' permutations.
    // Only the pivots whose rows hold C₂ entries sum (m_ps_row, with their
    // entries from m_ps_start); only free variables are written (m_ps_out:
    // pivot, variable).
    std::vector<int> m_ps_row, m_ps_start, m_ps_col, m_ps_out;
    std::vector<double> m_ps_val, m_ps_u2;
    // A prepared matrix with columns without pivot, solved as the dense
    // preparation solves it: its variables without pivot (the last of each
    // null vector of A, m_ps_ncol, by active index) are taken as 0, and its
    // rows left over (the last of each left null vector, m_ps_lrow, by
    // pivot position) out of the solution; such a variable then receives
    // what the elimination left in the row paired with it (m_ps_npair, -1
    // for none). The reduced left null vectors by pivot positions, then
    // the null vectors by active index, as their entries other than 0
    // (vector t from m_ps_vstart[t]: position m_ps_vat, value m_ps_vval),
    // so that a step reads only those. All empty for a matrix with every
    // pivot.
    std::vector<int> m_ps_lrow, m_ps_ncol, m_ps_npair, m_ps_vstart, m_ps_vat;
    std::vector<double> m_ps_vval;
    void PrepareDeficient(const CSparseLU& lu, int m);
    void SparseStepDeficient(double* w, int m);
    int SparseMatrix(double g, bool c2);
    bool PrepareSparse(double g);
    bool GaussSparse();
    void GaussListed();
    std::vector<std::vector<int>> m_col_rows, m_row_cols;
    std::vector<unsigned char> m_seen;
    // Entries listed for large matrices (i·N + j): written since the last
    // build (m_tb, m_tc), and after a build the flagged ones of rows not
    // forced to zero, by row and column, once each (m_nzb, m_nzc). Writes
    // that are not listed (dense eliminations) make the next build clear
    // everything.
    bool m_track = false;
    bool m_all_dirty = true;
    // Column 0 (the right-hand side) or the row flags of rows not listed
    // were written since the last build.
    bool m_col0_dirty = false;
    // Zeroes what the lists say was written (a large matrix only).
    void ClearWritten();
    std::vector<uint32_t> m_tb, m_tc, m_nzb, m_nzc;
    std::vector<int> m_list_start, m_list_fill;  // ListFlagged's rows
    uint32_t Pos(int i, int j) const { return static_cast<uint32_t>(i) * static_cast<uint32_t>(size) + static_cast<uint32_t>(j); }
    void ListFlagged(const std::vector<uint32_t>& written, unsigned char** flags, std::vector<uint32_t>& out);
    // Calls f(j) for the columns of row i listed in m_nzb or m_nzc, in
    // ascending order, each once; a and b are the running list positions.
    template <class F>
    void ForRowCandidates(int i, size_t& a, size_t& b, F&& f) const;
    void SparseStep();
    void MatrixKey(bool prepare, double g);
    template <class Above, class OnFill, class Record>
    void GaussBack(Above&& above, OnFill&& on_fill, Record&& record);
    bool Replay(const CSolveCache::SEntry& e, size_t from, size_t to, double* x, double* y);
    AnsiString m_names;    // calc_infinity_error's buffers
    AnsiString m_message;
    AnsiString m_unsolved;  // the unsolved text while the elements are asked (mode 4)
    int m_still = 0;        // steps in a row that did not advance t
    std::vector<AnsiString> m_noted;  // every note of this run
    // False with the error set when max_step cannot make a run.
    bool CheckMaxStep();
    CRunStore* m_mem_store = nullptr;  // the store mem_size is charged to
    bool m_oversize = false;       // the variables overflow the index range

    // "<name> : <text>\n" appended, or "<name> : " put in front with null.
    bool NamedError(const AnsiString& name, const char* text);
    int StepMode() const;
    double DetectFactor() const;
    double SwitchFactor() const;
    double Css() const;
    void RestoreStates();
    CRunStore* RunStore() const;
    double Zero() const { return doc ? doc->zero : 1e-12; }
    void SwapRows(int r, int c, bool with_c);
    void FlagRows();
    template <class Rows, class Taken>
    int PivotAmong(int c, Rows&& rows, Taken&& taken) const;
    int ActiveRows();
    int FindPivotRows(int c, int& count, const int* active, int n_active);
    bool ClearsRow(int r, int c, int p_row) const;
};

inline bool CCalc::DiodesChange(int on, const int* cathode, const int* anode, int k0, int count, double von) const
{
    const double zero = Zero();
    const bool forward = std::isfinite(von);
    const double* y = Y.data();
    for (int i = 0; i < count; ++i) {
        if ((on >> i) & 1) {
            if (y[k0 + i] < 0)
                return true;
            continue;
        }
        if (!forward)
            continue;
        double w = y[anode[i]];
        SumNew(w, -y[cathode[i]], zero);
        SumNew(w, -von, zero);
        if (w > 0)
            return true;
    }
    return false;
}

// Inlined at every call, whatever the link-time inliner would choose:
// a bridge asks it four times a step.
[[gnu::always_inline]] inline bool CCalc::CheckDState(bool apply, int& state, int a, int b, int k, double von,
                                                      double vrev, bool reverse)
{
    if (state != 0) {
        if ((state == 1 && Y[k] < 0) || (state == -1 && Y[k] > 0)) {
            if (apply)
                state = 0;
            return true;
        }
    } else {
        // The voltage only where it decides: a conducting diode is checked
        // by its current.
        const double zero = Zero();
        double u = Y[b];
        SumNew(u, -Y[a], zero);
        if (std::isfinite(von)) {
            double w = u;
            SumNew(w, -von, zero);
            if (w > 0) {
                if (apply)
                    state = 1;
                return true;
            }
        }
        if (reverse && std::isfinite(vrev)) {
            double w = u;
            SumNew(w, -vrev, zero);
            if (w < 0) {
                if (apply)
                    state = -1;
                return true;
            }
        }
    }
    if (!apply)
        return false;
    if (state != 0 && status[k] != 0) {
        state = 0;
        return true;
    }
    if (state == 0 && status[a] != status[b]) {
        state = 1;
        return true;
    }
    return false;
}
