// The switching-state search: solve, ask every element whether its state
// fits, change those that do not, and repeat, steering away from state
// combinations already tried. Used for the initial conditions, the
// operating point and every switching of a transient run.

#include "Calc.h"

#include "DocBase.h"
#include "ElemSet.h"

#include <new>

namespace {

// Restores the document's "zero" whatever way the search ends.
class CZeroGuard {
public:
    // A null doc is allowed: nothing is saved then, and the destructor writes nothing back.
    explicit CZeroGuard(CDocBase* doc) : m_doc(doc), m_zero(doc ? doc->zero : 0) {}
    ~CZeroGuard()
    {
        if (m_doc)
            m_doc->zero = m_zero;
    }
    // A copy's destructor would write the saved value back a second time, possibly while the
    // ladder still runs on a raised one.
    CZeroGuard(const CZeroGuard&) = delete;
    CZeroGuard& operator=(const CZeroGuard&) = delete;

private:
    CDocBase* m_doc;
    double m_zero;
};

}  // namespace

// Goes back to the states calc_ic saved on entry. _calc_ic uses it when it gives up with 6 or is
// paused, so the next attempt after a 6 starts where the first one did.
void CCalc::RestoreStates()
{
    for (CCmp* cmp : run_list)
        cmp->m_state = cmp->m_saved_state;
}

// Tries five strategies per pass and two passes per tolerance. Results 6 (no fitting states) and 7
// (states fit, but a variable is infinite) move on to the next strategy; every other result ends
// the search at once.
int CCalc::calc_ic(bool back)
{
    context.str().clear();
    CZeroGuard guard(doc);
    single_change = false;
    ClearError();
    // Cleared once per search, not per attempt: strategy 2 and the final messages need the
    // component that changed first of all.
    first_changed = nullptr;
    for (int i = 0; i < size; ++i)
        Y_prev[static_cast<size_t>(i)] = Y[static_cast<size_t>(i)];
    for (CCmp* cmp : run_list) {
        // Also once per search, so a component that answered mode 4 in one strategy is not asked
        // again in the next.
        cmp->m_inf_handled = false;
        cmp->m_saved_state = cmp->m_state;
    }

    // Tolerance ladder: every rung runs both passes, the first rung even
    // when the tolerance already starts above the last one.
    int r = 6;
    do {
        for (int pass = 0; pass < 2; ++pass) {
            const bool unlimited = pass == 1;
            for (int strategy = 0; strategy < 5; ++strategy) {
                switch (strategy) {
                case 0: r = _calc_ic(back, 0, unlimited); break;
                case 1:
                    single_change = true;
                    r = _calc_ic(back, 1, unlimited);
                    single_change = false;
                    break;
                case 2:
                    // This continue belongs to the strategy loop. It skips the test of r below,
                    // which still holds the 6 or 7 of the strategy before.
                    if (!first_changed || first_changed->m_model != mn_Diode)
                        continue;
                    first_changed->m_leak = true;
                    r = _calc_ic(back, 2, unlimited);
                    first_changed->m_leak = false;
                    break;
                case 3:
                    leak = true;
                    r = _calc_ic(back, 2, unlimited);
                    leak = false;
                    break;
                default:
                    floating = true;
                    r = _calc_ic(back, 2, unlimited);
                    floating = false;
                    break;
                }
                if (r != 6 && r != 7) {
                    state_clear();
                    return r;
                }
            }
        }
        // From 1e-9 the rungs are 1e-9 and 1e-8; the next value, 1e-7, fails the test. Without a
        // document there is a single rung.
        if (doc)
            doc->zero *= 10;
    } while (doc && doc->zero < 3e-8);

    if (r == 7) {
        state_clear();
        return 7;
    }
    // r is 6 here, so the states are back at the saved ones. If the last solve still had an
    // infinite variable, that is reported as 7 and switching_error stays untouched.
    if (infinity) {
        r = 7;
    } else if (doc && doc->ise) {
        state_clear();
        return 0;
    }
    AnsiString text = "No solution ";
    if (first_changed)
        text += " while calculating switching triggered by " + first_changed->GetFullName();
    error = text + context;
    if (r == 6)
        switching_error = true;
    state_clear();
    return r;
}

// One attempt. kind picks the iteration limit, which strategies 2 to 4 share; unlimited ignores
// it. Returns 0 or 7 when the states settle, 1 for a failed solve, 2 for no memory, 3 for a stop,
// 4 for a time-out, 5 for a pause and 6 for giving up.
int CCalc::_calc_ic(bool back, int kind, bool unlimited)
{
    infinity = false;
    if (!state_init())
        return 2;
    int i = 0;
    bool timed_out = false;
    if (!stop_request) {
        for (;; ++i) {
            if (pause_request) {
                error.str().clear();
                switching_error = false;
                for (int j = 0; j < size; ++j)
                    Y[static_cast<size_t>(j)] = Y_prev[static_cast<size_t>(j)];
                RestoreStates();
                pause_request = false;
                return 5;
            }
            if (!unlimited && i >= iter_limit[kind]) {
                RestoreStates();
                return 6;
            }
            // The solve overwrites Y, so each iteration has to start again from the values the
            // search began with.
            for (int j = 0; j < size; ++j)
                Y[static_cast<size_t>(j)] = Y_prev[static_cast<size_t>(j)];
            if (IsTimeout()) {
                timed_out = true;
                break;
            }
            // Solve; without back, elements whose stamp left variables
            // unsolved may change it once per search (mode 4).
            for (;;) {
                if (!(back ? calc_back() : calc_stat()))
                    return 1;
                // Reset before each check, so that the flag describes the latest solve alone.
                infinity = false;
                bool unsolved = false;
                for (int j = 0; j < size; ++j)
                    if (status[static_cast<size_t>(j)] == 255)
                        unsolved = true;
                if (!unsolved)
                    break;
                calc_infinity_error();
                if (context.IsEmpty())
                    context.str().assign("\n").append(error.str());
                infinity = true;
                if (back)
                    break;
                // Kept so that a text the component writes during mode 4 can be told from the
                // infinity message already in error.
                m_unsolved.str().assign(error.str());
                CCmp* asked = nullptr;
                for (CCmp* cmp : run_list) {
                    if (cmp->m_inf_handled || cmp->m_model == mn_SubCir)
                        continue;
                    // A false return counts as the component having acted; the search for one
                    // stops there and the circuit is solved again.
                    if (!cmp->CalcFunc(this, 4, 0)) {
                        asked = cmp;
                        break;
                    }
                }
                if (!asked)
                    break;
                // Each further solve uses up one component, which bounds this inner loop.
                asked->m_inf_handled = true;
                // What it changed ("<name> : IC removed") outlives the search.
                if (!error.IsEmpty() && error != m_unsolved)
                    AddNote(error);
                error.str().clear();
                switching_error = false;
                if (IsTimeout()) {
                    timed_out = true;
                    break;
                }
                for (int j = 0; j < size; ++j)
                    Y[static_cast<size_t>(j)] = Y_prev[static_cast<size_t>(j)];
            }
            if (timed_out)
                break;
            const int s = state_change();
            if (s == 6) {
                RestoreStates();
                return 6;
            }
            if (s == 2)
                return 2;
            if (s == 0) {
                // Settling at i = 130 against a limit of 100 raises it to 141, so a later search
                // of that length succeeds in the limited pass.
                if (unlimited && i >= iter_limit[kind])
                    iter_limit[kind] = i + 11;
                return infinity ? 7 : 0;
            }
            if (stop_request) {
                ++i;
                break;
            }
        }
    }
    const AnsiString who =
        first_changed ? "triggered by " + first_changed->GetFullName() : AnsiString(": reason unknown");
    if (timed_out) {
        error = "Time-out while calculating switching " + who;
        return 4;
    }
    // A stop within the first 100 iterations returns 3 without a message.
    if (i < 100) {
        error.str().clear();
        switching_error = false;
    } else {
        error = "Terminated while calculating switching " + who;
    }
    return 3;
}

// Without apply, or with single_change, it returns at the first component that reports a change.
// m_state_changed accumulates over the attempt, as state_init alone clears it here.
bool CCalc::state_check_all(bool apply)
{
    bool any = false;
    for (CCmp* cmp : Calls(CCmp::rc_state)) {
        if (!cmp->CheckState(this, apply))
            continue;
        cmp->m_state_changed = true;
        if (!first_changed)
            first_changed = cmp;
        if (!apply || single_change)
            return true;
        any = true;
    }
    return any;
}

// Returns 0 when no state changed, 2 when the record could not be stored, 8 when there are new
// states to solve, and 6 when no untried combination is found.
int CCalc::state_change()
{
    if (!state_check_all(true))
        return 0;
    if (!state_add())
        return 2;
    if (!state_exists())
        return 8;
    // A repeated combination: try neighbours of the earlier records in the
    // states of the components that changed.
    std::vector<int>& last = state_list[state_count - 1];
    // Newest record first. With records {0,0}, {1,0} and a repeated {0,0}, both components changed
    // and ranges 0 to 1, it starts from {1,0}: {0,0} and {1,0} are known for the first component,
    // then {1,1} for the second is new and is taken.
    for (size_t r = state_count - 1; r-- > 0;) {
        for (size_t k = 0; k < run_list.size(); ++k) {
            CCmp* cmp = run_list[k];
            if (!cmp->m_state_changed)
                continue;
            // Copied afresh for each component, so a candidate differs from record r in one place
            // at most. It overwrites the repeated record, and the list does not grow.
            last = state_list[r];
            int lo = 0;
            int hi = 0;
            if (!cmp->GetMinMaxState(lo, hi))
                continue;
            for (int s = lo; s <= hi; ++s) {
                last[k] = s;
                if (!state_exists()) {
                    state_set();
                    return 8;
                }
            }
        }
    }
    return 6;
}

// Appends the present states in run_list order, reusing a row beyond state_count if there is one.
// The count rises last, so a failed allocation leaves no half-written record counted.
bool CCalc::state_add()
{
    try {
        if (state_count == state_list.size())
            state_list.emplace_back();
        std::vector<int>& rec = state_list[state_count];
        rec.resize(run_list.size());
        for (size_t k = 0; k < run_list.size(); ++k)
            rec[k] = run_list[k]->m_state;
        ++state_count;
    } catch (const std::bad_alloc&) {
        SetError("No enough memory");
        return false;
    }
    return true;
}

// Record 0 is the starting combination, so coming back to it counts as a repeat.
bool CCalc::state_init()
{
    state_clear();
    if (!state_add())
        return false;
    for (CCmp* cmp : run_list)
        if (cmp->m_model != mn_SubCir)
            cmp->m_state_changed = false;
    return true;
}

// Needs at least one record. Subcircuit entries are recorded and compared but not written back.
void CCalc::state_set()
{
    const std::vector<int>& last = state_list[state_count - 1];
    for (size_t k = 0; k < run_list.size() && k < last.size(); ++k)
        if (run_list[k]->m_model != mn_SubCir)
            run_list[k]->m_state = last[k];
}

// Compares the last record with all earlier ones; state_change relies on this to test a candidate
// it has written into the last place.
bool CCalc::state_exists() const
{
    if (state_count < 2)
        return false;
    const std::vector<int>& last = state_list[state_count - 1];
    for (size_t r = state_count - 1; r-- > 0;)
        if (state_list[r] == last)
            return true;
    return false;
}
