// The transient run: phases, step control, rejection and bisection of
// switchings, points into the run data store.

#include "Calc.h"

#include "Cmps.h"
#include "DocBase.h"
#include "ElemSet.h"
#include "RunStore.h"
#include "globals.h"

#include <algorithm>
#include <cstring>
#include <cmath>
#include <limits>

namespace {

// NaN is the mark for no coming event, so next_event has to pass this test before its value is
// used.
bool has_event(double e)
{
    return !std::isnan(e);
}

// The run guards' texts come whole: sim_stop puts no time before them.
constexpr const char* kTranError = "Transient error:";
// Up to 10000 still calls in a row are accepted; the next one ends the run with an error. One call
// that moves t enough starts the count again.
constexpr int kMaxStill = 10000;

// Any other largest step never reaches the end of a run.
bool usable_step(double step)
{
    return step > 0 && std::isfinite(step);
}

}  // namespace

int CCalc::StepMode() const
{
    // A mode outside 0 to 5, or a missing doc, counts as mode 2, so the factor lookups below only
    // index with 1 to 4.
    const int m = doc ? doc->step_mode : 2;
    return m >= 0 && m <= 5 ? m : 2;
}

double CCalc::DetectFactor() const
{
    const int m = StepMode();
    return m == 0 || m == 5 || !doc ? 1 : doc->s_detect[m];
}

double CCalc::SwitchFactor() const
{
    const int m = StepMode();
    return m == 0 || m == 5 || !doc ? 1 : doc->s_switch[m];
}

double CCalc::Css() const
{
    return doc ? doc->css : 1e-6;
}

// Run control

bool CCalc::CheckMaxStep()
{
    if (usable_step(max_step))
        return true;
    SetError(AnsiString(kTranError) + " step <= 0 or infinite");
    return false;
}

// An empty result means no fault. An unusable step gives none here either, because CheckMaxStep
// has its own text for it.
AnsiString CCalc::RunEndFault(double end, double step)
{
    // sim_execute's resolution at the end; a NaN or infinite end has none.
    if (!usable_step(step) || (std::isfinite(end) && step > std::fabs(end) * DoubleResolution))
        return AnsiString();
    return AnsiString(kTranError) + " end time " + sprintf3(end, 6) + " cannot be reached with step " +
           sprintf3(step, 6);
}

bool CCalc::sim_start()
{
    // A refused run leaves the last run's data as it was.
    if (CRunStore* store = doc && usable_step(doc->step) ? doc->RunStore(true) : nullptr)
        store->ClearRunData();
    InitCalc(true);
    return CheckMaxStep();
}

bool CCalc::sim_execute()
{
    ResetTimeout();
    ClearError();
    // Mark 2 alone binds the traces again and goes on with the current phase. Any other mark
    // restarts at phase 0, and that call ends after the set-up without a step.
    const int mask = cont_mask.load();
    if (mask == 2) {
        // Marks set meanwhile stay for the next call.
        cont_mask.fetch_and(~2);
        if (!calc_init_traces()) {
            cont_mask.fetch_or(2);
            return false;
        }
    } else if (mask != 0) {
        phase = 0;
        if (doc)
            max_step = doc->step;
        if (!sim_init()) {
            SetUnknownError(ue_sim_init);
            return false;
        }
        ClearError();
        return true;
    }
    if (phase > 7) {
        ClearError();
        return true;
    }
    static const EUnknownError codes[] = {ue_sim_init, ue_sim_ic, ue_sim_ic_restart, ue_sim_state,
                                          ue_phase_back, ue_phase_prepare, ue_phase_prepared};
    bool ok = false;
    // The handlers change phase, so the value from before the call picks the error code. Phase 7
    // has no entry in codes.
    const int p = phase;
    const double before = t;
    switch (p) {
    case 0: ok = sim_init(); break;
    case 1:
    case 2: ok = sim_ic(); break;
    case 3: ok = sim_state(); break;
    default: ok = sim_step(); break;
    }
    if (!ok) {
        if (p >= 0 && p < 7)
            SetUnknownError(codes[p]);
        return false;
    }
    // Steps below the resolution (a zero step, one lost in the rounding of
    // t, a delay of 1e-60 s) would never get to the end. Set-up and
    // initial conditions are no steps.
    if (p >= 3) {
        const double resolution = std::max(std::fabs(t), std::fabs(run_end)) * DoubleResolution;
        // A call that only meets an event leaves t unchanged and counts as still, so some must be
        // allowed. A NaN time compares false and counts as well.
        m_still = t - before > resolution ? 0 : m_still + 1;
        if (m_still > kMaxStill) {
            SetError(AnsiString(kTranError) + " time does not advance, step too small");
            return false;
        }
    }
    ClearError();
    return true;
}

bool CCalc::sim_stop()
{
    if (doc && doc->m_cmps)
        for (int i = 0; i < doc->m_cmps->GetCount(); ++i) {
            CCmp* cmp = doc->m_cmps->GetAt(i);
            cmp->ClearCmp();
            cmp->CalcFunc(this, 1, t);
        }
    ClearCalc();
    // Errors that already begin with the prefix stay as they are, which also keeps a second call
    // from adding another heading.
    if (!error.IsEmpty() && error.str().rfind(kTranError, 0) != 0)
        error = AnsiString(kTranError) + "\nt=" + sprintf3(t, 6) + "\n" + error;
    return true;
}

// Phases

bool CCalc::sim_init()
{
    if (!CheckMaxStep())
        return false;
    // Taken at once, so that a mark set during the set-up is not lost; put
    // back when the set-up fails, so that a retry sets up again.
    const int mask = cont_mask.exchange(0);
    const auto fail = [&](EUnknownError code) {
        cont_mask.fetch_or(mask);
        SetUnknownError(code);
        return false;
    };
    if (mask & 4) {
        run_list.clear();
        RunListChanged();
        RestoreTopNodes();
        node_counter = 0;
        if (!InitCmps(doc ? doc->m_cmps : nullptr))
            return fail(ue_init_cmps);
        NodeChange();
        if (!CreateMatr())
            return fail(ue_create_matr);
    }
    // Mark 4 rebuilds elements and matrices and needs the traces bound again too, hence the test
    // for either bit.
    if ((mask & 6) && !calc_init_traces())
        return fail(ue_init_traces);
    // calc_new_lin_step takes a minimum with the former switch_step, so a small value left from an
    // earlier run would shorten the first steps of this one.
    step_limit = switch_step = next_step = detect_step = max_step;
    for (int& l : iter_limit)
        l = 10;
    phase = 1;
    return true;
}

bool CCalc::calc_init_traces()
{
    CRunStore* store = doc ? doc->RunStore(true) : nullptr;
    if (!store)
        return true;
    AnsiString text = store->BindTraces(this);
    // Overwrites error in both cases: an empty text clears it and means success. Without a store
    // there is nothing to bind, and error stays untouched.
    error = text;
    return error.IsEmpty();
}

bool CCalc::sim_ic()
{
    // Result 0 is a solution. 5 returns success without one, so the next call goes on from the
    // phase left by the calculation; 3 fails without setting a text here.
    const int r = calc_steady_state();
    if (r == 5)
        return true;
    if (r == 3)
        return false;
    if (r != 0) {
        if (error.IsEmpty())
            SetError("No solution in sim_ic: reason unknown");
        return false;
    }
    calc_update_inputs();
    // Only the first solution stores a point. A return through phase 2 later in the run finds
    // first_point false and adds none.
    if (first_point) {
        first_point = false;
        if (!calc_add_tran_data()) {
            SetUnknownError(ue_ic_point);
            return false;
        }
    }
    GetCurState();
    phase = 3;
    calc_new_lin_step();
    return true;
}

bool CCalc::sim_state()
{
    if (!CalcY())
        return false;
    h = next_step;
    if (StepMode() != 0 && has_event(next_event) && t + h > next_event && h <= next_event - t)
        h = next_event - t;
    // The first step of a run ends at a stop time too, however long the
    // largest step.
    if (stop_at && stop_time > t && (t + h > stop_time || CompareValues(t + h, stop_time) == 0))
        h = stop_time - t;
    // The step is solved for t + h while t still holds the old time; t moves only after success,
    // and the point is stored at the new time.
    const int r = calc_ic(true);
    if (r == 5)
        return true;
    if (r != 0) {
        if (error.IsEmpty())
            SetError("No solution in sim_state: reason unknown");
        return false;
    }
    t += h;
    if (!calc_add_tran_data()) {
        SetUnknownError(ue_state_point);
        return false;
    }
    if (!calc_check_zone(true)) {
        SetUnknownError(ue_state_zone);
        return false;
    }
    if (changed) {
        phase = 3;
        calc_new_lin_step();
    } else {
        phase = 4;
    }
    // The count restarts, so the next sim_step in phase 4 takes one back step with the present h,
    // and the call after it plans the rest.
    be_count = 0;
    return true;
}

bool CCalc::sim_step()
{
    const int m = StepMode();
    // Saves the state at t, which FromPrev brings back if the step is rejected below.
    ToPrev();
    if (!CalcY()) {
        SetUnknownError(ue_step_outputs);
        return false;
    }
    // An event already reached takes no step: the limits are renewed and phase 3 makes the next
    // one, with t unchanged in this call.
    if (has_event(next_event) && CompareValues(t, next_event) >= 0) {
        calc_new_lin_step();
        phase = 3;
        return true;
    }

    // Step length.
    if (m > 0) {
        bool planned = false;
        if (phase == 4 && be_count == 1) {
            // Spreads what two steps of next_step left of step_limit over k + 1 equal back steps.
            // With step_limit 1, next_step 0.3 and factor 0.3, rem is 0.4 and k is 1, so two steps
            // of 0.2 follow. be_steps is 3, as it includes the back step already taken.
            const double rem = step_limit - 2 * next_step;
            const double f = m == 5 ? Css() : SwitchFactor() * step_limit;
            next_step = f;
            const double k = std::trunc(rem / f);
            // The upper bound keeps the cast and the added 2 within int. An infinite or NaN
            // quotient, as from f = 0, fails the test and leads to phase 5.
            if (k > 0 && k < std::numeric_limits<int>::max() - 2) {
                next_step = m == 5 ? Css() : rem / (k + 1);
                if (next_step > 0) {
                    h = next_step;
                    be_steps = static_cast<int>(k) + 2;
                    planned = true;
                }
            }
            if (!planned) {
                be_steps = 0;
                phase = 5;
            }
        }
        if (!planned && phase == 5) {
            h = step_limit;
            // Stretches the step by up to a tenth to meet the event. With h = 1 and the event 1.05
            // away, one step of 1.05 replaces a step of 1 and a remnant of 0.05.
            if (has_event(next_event) && 1.1 * h >= next_event - t) {
                h = next_event - t;
                phase = 7;
            }
        }
    }
    // Event.
    if (has_event(next_event) && t + h > next_event) {
        if (m > 0)
            h = std::max(next_event - t, detect_step);
        if (phase != 4)
            phase = 7;
    }
    // Stop time.
    if (stop_at) {
        if (CompareValues(t + h, stop_time) != 0) {
            if (t + 1.1 * h > stop_time) {
                h = stop_time - t;
                if (phase != 4) {
                    phase = 7;
                    last_step = true;
                }
            } else if (last_step && phase == 7) {
                phase = 5;
                last_step = false;
            }
        } else {
            // Equal within rounding: land on it exactly, or the next call
            // would take a step of the rounding error's length.
            h = stop_time - t;
            last_step = false;
        }
    }

    switch (phase) {
    case 4:
        if (!calc_back()) {
            SetUnknownError(ue_step_back);
            return false;
        }
        break;
    case 5:
        // After a cut last step h still holds the short length, so the full one is set before the
        // preparation that phase 6 goes on using.
        h = step_limit;
        if (!calc_start_transient())
            return false;
        phase = 6;
        if (!calc_transient()) {
            SetUnknownError(ue_step_first);
            return false;
        }
        break;
    case 6:
        if (!calc_transient()) {
            SetUnknownError(ue_step_prepared);
            return false;
        }
        break;
    default:
        if (!calc_1_transient()) {
            SetUnknownError(ue_step_trap);
            return false;
        }
        break;
    }

    // rej is 0 while nothing was rejected, 1 after a rejection, and 2 once a shorter step was
    // accepted after one. With h = 1, detect_step = 0.1 and a switching at 0.3, steps of 1 and 0.5
    // are rejected, 0.25 is accepted, 0.125 is rejected, and the loop ends at 0.25 past the start.
    int rej = 0;
    for (;;) {
        bool reject = state_check_all(false);
        if (!reject) {
            if (!calc_check_zone(false)) {
                SetUnknownError(ue_step_zone);
                return false;
            }
            reject = changed;
        }
        if (reject) {
            if (rej == 0)
                rej = 1;
            FromPrev();
            if (phase != 4)
                phase = 7;
        } else {
            t += h;
            if (rej == 0) {
                if (!calc_add_tran_data()) {
                    SetUnknownError(ue_step_point);
                    return false;
                }
                if (phase != 4)
                    return true;
                if (!doc || !doc->so) {
                    phase = 5;
                    return true;
                }
                ++be_count;
                // The first back step returns whatever be_steps holds, since its value for this
                // series is only planned in the next call.
                if (be_count < 2 || be_count < be_steps)
                    return true;
                phase = 5;
                return true;
            }
            rej = 2;
        }
        // Mode 0 does not bisect: the rejected step stays undone and the switching is applied at
        // the old t.
        if (m == 0) {
            next_step = h;
            break;
        }
        if (h <= 1.5 * detect_step) {
            // With rej 1 the time has not moved and its point is already stored. Only halves
            // accepted since then need a new one.
            if (rej == 2 && !calc_add_tran_data()) {
                SetUnknownError(ue_step_bisect);
                return false;
            }
            next_step = m == 5 ? Css() : SwitchFactor() * step_limit;
            if (has_event(next_event) && t + next_step > next_event)
                next_step = std::max(0.001 * next_step, next_event - t);
            break;
        }
        if (!(detect_step > 0)) {
            SetUnknownError(ue_detect_step);
            return false;
        }
        h /= 2;
        // After an accepted half this makes the new state the base for the next try; after a
        // rejected one it saves what FromPrev just restored.
        ToPrev();
        if (phase == 7) {
            if (!calc_1_transient()) {
                SetUnknownError(ue_step_trap_half);
                return false;
            }
        } else if (!calc_back()) {
            SetUnknownError(ue_step_back_half);
            return false;
        }
    }

    GetCurState();
    // The checks in the loop only looked for changes; this call lets the elements apply them.
    if (!calc_check_zone(true)) {
        SetUnknownError(ue_step_apply);
        return false;
    }
    // calc_check_zone sets phase 2 when a restart was asked for, and that must survive so that
    // sim_ic runs next.
    if (phase != 2)
        phase = 3;
    if (changed)
        calc_new_lin_step();
    return true;
}

// Element loops

bool CCalc::CalcY()
{
    for (CCmp* cmp : Calls(CCmp::rc_outputs))
        if (!cmp->CalcFunc(this, 6, t))
            return false;
    return true;
}

void CCalc::GetCurState()
{
    if (phase == 0)
        return;
    for (CCmp* cmp : Calls(CCmp::rc_take))
        cmp->CalcFunc(this, 2, 0);
}

void CCalc::calc_update_inputs()
{
    for (CCmp* cmp : run_list)
        if (cmp->m_model != mn_SubCir)
            cmp->CalcFunc(this, 11, t);
}

void CCalc::OnPause()
{
    for (CCmp* cmp : run_list)
        if (cmp->m_model == mn_DLL)
            cmp->CalcFunc(this, 10, t);
}

bool CCalc::calc_add_tran_data()
{
    for (CCmp* cmp : Calls(CCmp::rc_store))
        if (!cmp->CalcFunc(this, 9, t))
            return false;
    CRunStore* store = doc ? doc->RunStore(true) : nullptr;
    if (!store)
        return true;
    // Tells the store that the point lies before the recorded part: earlier than start_time, or
    // with record off. The sbs setting overrides both.
    const bool before = !doc->sbs && (CompareValues(t, start_time) < 0 || !record);
    return store->AddTranPoint(before);
}

// Without apply the search ends at the first element that reports a change. With apply each
// element in the list is visited, unless one fails.
bool CCalc::calc_check_zone(bool apply)
{
    changed = false;
    restart = false;
    for (CCmp* cmp : Calls(CCmp::rc_zone)) {
        bool flag = false;
        if (!cmp->CheckZone(this, apply, flag))
            return false;
        if (flag) {
            changed = true;
            if (!apply)
                return true;
        }
    }
    if (restart)
        phase = 2;
    return true;
}

void CCalc::calc_new_lin_step()
{
    const int m = StepMode();
    step_limit = max_step;
    next_event = std::numeric_limits<double>::quiet_NaN();
    double hard = 0;
    for (CCmp* cmp : Calls(CCmp::rc_step)) {
        // Each element gets copies of the limits found so far, and its answers are filtered: a NaN
        // event and a limit of zero or less are ignored, and the smallest of the rest wins.
        double e = next_event;
        double l = step_limit;
        double q = 0;
        cmp->CalcNewStep(this, t, e, l, q);
        if (has_event(e) && (!has_event(next_event) || next_event > e))
            next_event = e;
        if (l > 0 && step_limit > l)
            step_limit = l;
        if (q > 0)
            hard = hard == 0 ? q : std::min(hard, q);
    }
    if (m == 0) {
        step_limit = switch_step = next_step = detect_step = max_step;
        h = max_step;
    } else {
        if (has_event(next_event) && CompareValues(next_event, t) > 0) {
            const double d = next_event - t;
            if (CompareValues(step_limit, d) > 0)
                step_limit = d;
            const double floor = (m == 5 ? Css() : max_step * DetectFactor()) * 1e-6;
            // switch_step is still the former value here. With a max_step of 1e-3 and a detect
            // factor of 0.01 the floor is 1e-11, so an event 1e-12 away cannot pull step_limit
            // below that, unless switch_step is smaller still.
            const double low = std::min(switch_step, floor);
            if (low > step_limit)
                step_limit = low;
        }
        if (m == 5) {
            next_step = switch_step = Css();
            detect_step = 0.5 * Css();
        } else {
            const double old = switch_step;
            switch_step = SwitchFactor() * step_limit;
            // A larger step is held back by one call: if switch_step grows from 1e-6 to 1e-5,
            // next_step is 1e-6 now and may be 1e-5 next time.
            next_step = std::min(old, switch_step);
            detect_step = DetectFactor() * step_limit;
        }
        h = next_step;
    }
    // The hard limit cuts the coming step in every mode, but leaves step_limit as it is.
    if (hard > 0 && h > hard)
        h = next_step = hard;
}

namespace {

[[gnu::noinline]] void Assign(std::vector<double>& to, const std::vector<double>& from)
{
    to = from;
}

// The vectors of a run keep their sizes: a plain copy, without the
// assignment's size checks, which cost a small circuit's step more than
// the copy itself. Short enough to be inlined into every step.
inline void CopyInto(std::vector<double>& to, const std::vector<double>& from)
{
    if (to.size() == from.size()) [[likely]] {
        // The data pointer of an empty vector may be null, which memcpy does not allow even for
        // zero bytes.
        if (!from.empty())
            std::memcpy(to.data(), from.data(), from.size() * sizeof(double));
    } else {
        Assign(to, from);
    }
}

}  // namespace

// Time is not saved: sim_step adds h to t only after acceptance, so a rejection has no time to
// undo.
void CCalc::ToPrev()
{
    CopyInto(Y_prev, Y);
    CopyInto(X_prev, X);
}

void CCalc::FromPrev()
{
    CopyInto(Y, Y_prev);
    CopyInto(X, X_prev);
}
