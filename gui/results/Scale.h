#pragma once
// The axis ranges of one graph window and its zoom history: a stand-in
// until the result views are built. It holds the fields and defaults of
// its kind and the history list; the zoom and scroll arithmetic is not
// here yet. A load keeps the node whole and the next store writes it back.

#include "KeptNode.h"
#include "TList.h"

#include <atomic>

class CXMLNode;
struct STraceScale;

class CScale {
public:
    int m_kind;
    // The time window; the transient thread reads it while the user scrolls.
    std::atomic<double> m_start{0};
    std::atomic<double> m_screen{0};
    double m_ys = 0;
    double m_ym = 0;
    int m_vertMode = 0;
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
    // Saved copies, newest first, owned; null for kind 0.
    TList* m_history = nullptr;
    // -1 at the newest state, else the entry equal to the shown state.
    int m_historyIndex = -1;
    int m_lastPush = 0;
    // In a history entry of the transient window: the traces' own scales
    // at the push, ended by id 0; owned.
    STraceScale* m_traceScales = nullptr;

    explicit CScale(int kind);
    CScale(const CScale&) = delete;
    CScale& operator=(const CScale&) = delete;
    virtual ~CScale();

    // A copy of every value with an empty history of its own.
    CScale* CopyScale() const;
    void ClearScaleList();
    bool SerializeScale(CXMLNode* node);

private:
    ui::CKeptNode m_kept;
};
