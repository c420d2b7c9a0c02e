/*
 * Sets up the axis ranges of a graph window by kind and manages the memory of its zoom history.
 * The history entries are themselves CScale objects, owned by the list that holds them, so
 * deleting one scale also deletes its saved copies. CopyScale makes a detached duplicate that the
 * caller owns.
 */
#include "Scale.h"

#include "Traces.h"

CScale::CScale(int kind) : m_kind(kind)
{
    switch (kind) {
    case 1:
        m_screen = 1;
        m_ys = 1;
        break;
    case 3:
        m_xs = 1;
        m_ys = 1;
        break;
    case 4:
        m_ys = 1;
        m_screen = 1;
        break;
    case 5:
        m_left = -1;
        m_right = 1;
        m_top = 1;
        break;
    case 6:
    // Both axes are logarithmic here, so the lower limits must stay above zero. From 1 to 1e6 the
    // horizontal axis spans six decades.
    case 9:
        m_top = 100;
        m_bot = 0.0001;
        m_left = 1;
        m_right = 1e6;
        m_vlog = m_db = m_hlog = true;
        m_pht = 180;
        m_phb = -180;
        break;
    case 7:
        m_top = 1;
        break;
    case 11:
    case 12:
        m_s = 1.5;
        break;
    case 13:
        m_top = 100;
        m_bot = 0.0001;
        m_vlog = m_db = true;
        break;
    case 14:
        m_right = 1;
        m_ys = 1;
        break;
    default:
        break;
    }
    // Kind 0 gets no list, so code that uses m_history has to allow for null.
    if (kind != 0)
        m_history = new TList;
}

CScale::~CScale()
{
    // The entries must go first: deleting the list alone would not delete the scales it points to.
    ClearScaleList();
    delete m_history;
    delete[] m_traceScales;
}

CScale* CScale::CopyScale() const
{
    // A member added to the class must be added here by hand. m_traceScales is left null, because
    // sharing the owned array would free it twice.
    auto* copy = new CScale(m_kind);
    copy->m_start = m_start.load();
    copy->m_screen = m_screen.load();
    copy->m_ys = m_ys;
    copy->m_ym = m_ym;
    copy->m_vertMode = m_vertMode;
    copy->m_hlog = m_hlog;
    copy->m_left = m_left;
    copy->m_right = m_right;
    copy->m_vlog = m_vlog;
    copy->m_db = m_db;
    copy->m_top = m_top;
    copy->m_bot = m_bot;
    copy->m_pht = m_pht;
    copy->m_phb = m_phb;
    copy->m_xs = m_xs;
    copy->m_xm = m_xm;
    copy->m_s = m_s;
    copy->m_lastPush = m_lastPush;
    return copy;
}

void CScale::ClearScaleList()
{
    if (m_history) {
        // The list holds untyped pointers; the cast is what makes the destructor run.
        for (int i = 0; i < m_history->Count(); ++i)
            delete static_cast<CScale*>(m_history->Items[i]);
        m_history->Clear();
    }
    m_historyIndex = -1;
    m_lastPush = 0;
}

bool CScale::SerializeScale(CXMLNode* node)
{
    if (!node)
        return false;
    // The node goes to m_kept alone; the range fields are not changed by it.
    m_kept.Serialize(node);
    return true;
}
