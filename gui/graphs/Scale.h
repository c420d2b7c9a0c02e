#pragma once
// The visible axis ranges of one graph window and its zoom history. The
// windows turn mouse, wheel, key and scroll-bar input into a zoom factor
// about a fixed point in normalised plot coordinates or a scroll step; the
// operations here turn those into new ranges and keep every range finite
// within fixed limits. An operation that does not apply to the scale's kind
// changes nothing, and so does one whose result is not finite.
//
// No lock of its own: callers that can race with a run hold the result
// set's CTran::Lock around a change.

#include "TList.h"

#include <atomic>

class CXMLNode;
struct STraceScale;

// The scroll-bar codes of the platform.
enum TScrollCode {
    scLineUp = 0,
    scLineDown = 1,
    scPageUp = 2,
    scPageDown = 3,
    scPosition = 4,
    scTrack = 5,
    scTop = 6,
    scBottom = 7,
    scEndScroll = 8
};

class CScale {
public:
    int m_kind;
    // The time window; the transient thread reads it while the user scrolls.
    std::atomic<double> m_start{0};
    std::atomic<double> m_screen{0};
    double m_ys = 0;
    double m_ym = 0;
    int m_vertMode = 0;  // 0 all traces, 1 selected traces, 2 screen
    bool m_hlog = false;
    double m_left = 0;
    double m_right = 0;
    bool m_vlog = false;
    bool m_db = false;
    double m_top = 0;
    double m_bot = 0;
    double m_pht = 0;
    double m_phb = 0;
    double m_xs = 0;
    double m_xm = 0;
    double m_s = 0;
    // Saved copies (CScale*), newest first, owned; null for kind 0.
    TList* m_history = nullptr;
    // -1 at the newest state, else the entry equal to the shown state.
    int m_historyIndex = -1;
    int m_lastPush = 0;
    // In a history entry of the transient window: the traces' own scales
    // at the push, ended by id 0; owned. Null in a live scale.
    STraceScale* m_traceScales = nullptr;

    explicit CScale(int kind);
    CScale(const CScale&) = delete;
    CScale& operator=(const CScale&) = delete;
    virtual ~CScale();

    // A copy of every value and of the trace scales, with an empty history
    // of its own.
    CScale* CopyScale() const;
    void ClearScaleList();
    // By the node's direction; false for a null node. Reading keeps a field
    // whose attribute is not finite and passes the ranges through the
    // setters' limits.
    bool SerializeScale(CXMLNode* node);

    // ---- setters with limits; a call with a bound that is not finite is
    // ignored ---------------------------------------------------------------
    void SetTranTime(double start, double screen);
    void SetFreqHor(double left, double right);
    void SetFreqVert(double top, double bottom);
    void SetFreqPhase(double top, double bottom);

    // ---- zoom by 2^steps about a position ------------------------------------
    void HorZoom(bool in, double steps, double x);
    void VertZoom(bool in, double steps, double y);
    void PhaseZoom(bool in, double steps, double y);
    void Zoom(bool in, double steps, double x, double y);

    // ---- scrolling ---------------------------------------------------------------
    void HorScroll(TScrollCode code, double k);
    void VertScroll(TScrollCode code, double k);
    void PhaseScroll(TScrollCode code, double k);
    // The thumb of a 0 … 1000 bar moves the axis from where it stood when
    // the drag began (tracking false); the result is the new tracking flag.
    bool HorScrollTrack(bool tracking, int pos);
    bool VertScrollTrack(bool tracking, int pos);
    bool PhaseScrollTrack(bool tracking, int pos);
    void VertReset();

    // ---- pixels ------------------------------------------------------------------
    double GetT(int px, int width) const;
    // The pixel of t plus 0.5, for truncation by the caller; 0 where t has
    // no pixel.
    double GetCursX(double t, int width) const;

    // ---- zoom history ------------------------------------------------------------
    void PushScale(int action);
    bool CheckUndoScale() const;
    void UndoScale();
    bool CheckRedoScale() const;
    void RedoScale();

private:
    // The values at the first thumb event of a drag.
    double m_anchorA = 0;
    double m_anchorD = 0;
    double m_anchorH = 0;
    double m_anchorM = 0;

    // The axis values of other; kind, history and trace scales stay.
    void CopyValues(const CScale& other);
    void StartTrack();
};
