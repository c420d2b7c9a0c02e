#include "WinSettings.h"

#include "DocForm.h"
#include "EnterText.h"
#include "Placement.h"
#include "Scale.h"
#include "Screens.h"
#include "TranText.h"
#include "xml.h"

#include <QMdiSubWindow>
#include <QWidget>

#include <algorithm>

namespace {

const char* const kCaptions[15] = {"Schematic",   "Transient",    "Transient table", "XY diagram",   "Eye diagram",
                                   "Amplitude histogram", "FFT", "Histogram", "Power", "AC", "AC table",
                                   "Smith chart", "Nyquist plot", "AC histogram",    "DC sweep"};

}  // namespace

CWinSettings::CWinSettings(int kind) : m_kind(kind), m_scale(new CScale(kind))
{
    if (kind >= 0 && kind < 15)
        m_caption = kCaptions[kind];
}

CWinSettings::~CWinSettings()
{
    delete m_scale;
}

namespace {

// A docked document window is placed through its sub-window.
QWidget* Placed(QWidget* form)
{
    auto* doc = qobject_cast<ui::TDocForm*>(form);
    if (doc && doc->SubWindow())
        return doc->SubWindow();
    return form;
}

int StateOf(const QWidget* w)
{
    if (w->isMinimized())
        return 1;
    return w->isMaximized() ? 2 : 0;
}

void SetState(QWidget* w, int state)
{
    if (state == 1)
        w->setWindowState(Qt::WindowMinimized);
    else if (state == 2)
        w->setWindowState(Qt::WindowMaximized);
}

void ReadPlace(CXMLNode* n, int& state, int& left, int& top, int& width, int& height)
{
    state = n->GetAttributeInt("state", state);
    left = n->GetAttributeInt("left", left);
    top = n->GetAttributeInt("top", top);
    width = n->GetAttributeInt("width", width);
    height = n->GetAttributeInt("height", height);
}

void WritePlace(CXMLNode* win, const char* name, const int* monitor, int state, int left, int top, int width,
                int height)
{
    CXMLNode* n = win->GetNode(name, 0);
    if (!n)
        n = win->CreateNode(name);
    if (monitor)
        n->SetAttributeInt("monitor", *monitor);
    n->SetAttributeInt("state", state);
    n->SetAttributeInt("left", left);
    n->SetAttributeInt("top", top);
    n->SetAttributeInt("width", width);
    n->SetAttributeInt("height", height);
}

}  // namespace

void CWinSettings::GetWinSettings(QWidget* form)
{
    m_visible = form != nullptr;
    if (!form)
        return;
    QWidget* w = Placed(form);
    // A window never shown was never placed: the stored placement stands.
    if (!w->isVisible())
        return;
    // The restored rectangle, whatever state the window is in.
    const QRect r = w->isWindow() && (w->isMinimized() || w->isMaximized()) ? w->normalGeometry() : w->geometry();
    if (m_floating) {
        m_monitor = ui::MonitorOf(w);
        const TRect b = ui::MonitorBounds(m_monitor);
        m_floatState = StateOf(w);
        m_floatLeft = r.x() - b.left;
        m_floatTop = r.y() - b.top;
        m_floatWidth = r.width();
        m_floatHeight = r.height();
    } else {
        m_normalState = StateOf(w);
        m_normalLeft = r.x();
        m_normalTop = r.y();
        m_normalWidth = r.width();
        m_normalHeight = r.height();
    }
}

void CWinSettings::SetWinSettings(QWidget* form)
{
    if (!form)
        return;
    QWidget* w = Placed(form);
    if (!m_floating) {
        if (m_normalWidth <= 0)
            return;
        w->setGeometry(std::max(m_normalLeft, 0), std::max(m_normalTop, 0), m_normalWidth, m_normalHeight);
        SetState(w, m_normalState);
        return;
    }
    m_monitor = PlacementMonitor(m_monitor, ui::MonitorCount());
    const TRect bounds = ui::MonitorBounds(m_monitor);
    int left = m_floatLeft, top = m_floatTop, width = m_floatWidth, height = m_floatHeight;
    if (width <= 0) {
        // Never floated: the docked size (else two thirds of the monitor)
        // in the monitor's middle, not the few rows a bare layout asks for.
        const int mw = bounds.right - bounds.left, mh = bounds.bottom - bounds.top;
        width = m_normalWidth > 0 ? std::min(m_normalWidth, mw) : mw * 2 / 3;
        height = m_normalHeight > 0 ? std::min(m_normalHeight, mh) : mh * 2 / 3;
        left = (mw - width) / 2;
        top = (mh - height) / 2;
    }
    const TRect r = PlaceWindow(bounds, left, top, width, height);
    w->setGeometry(r.left, r.top, r.right - r.left, r.bottom - r.top);
    SetState(w, m_floatState);
}

void CWinSettings::SerializeWinSettings(CXMLNode* node)
{
    if (!node)
        return;
    m_kept.Serialize(node);
    // The flags are live: a store writes the present ones into the kept "Win".
    CXMLNode* win = node->GetNode("Win", 0);
    if (node->m_store) {
        if (!win)
            win = node->CreateNode("Win");
        win->SetAttributeBool("visible", m_visible);
        win->SetAttributeBool("floating", m_floating);
        // Only placements taken, so that a file read and written again
        // without a window stays as it was.
        if (m_normalWidth > 0)
            WritePlace(win, "Normal", nullptr, m_normalState, m_normalLeft, m_normalTop, m_normalWidth, m_normalHeight);
        if (m_floatWidth > 0)
            WritePlace(win, "Floating", &m_monitor, m_floatState, m_floatLeft, m_floatTop, m_floatWidth,
                       m_floatHeight);
    } else if (win) {
        m_visible = win->GetAttributeBool("visible", m_visible);
        m_floating = win->GetAttributeBool("floating", m_floating);
        if (win->AttributeExists("left")) {
            // The older layout: one placement for both modes.
            ReadPlace(win, m_normalState, m_normalLeft, m_normalTop, m_normalWidth, m_normalHeight);
            ReadPlace(win, m_floatState, m_floatLeft, m_floatTop, m_floatWidth, m_floatHeight);
        } else {
            if (CXMLNode* n = win->GetNode("Normal", 0))
                ReadPlace(n, m_normalState, m_normalLeft, m_normalTop, m_normalWidth, m_normalHeight);
            if (CXMLNode* n = win->GetNode("Floating", 0)) {
                m_monitor = n->GetAttributeInt("monitor", m_monitor);
                ReadPlace(n, m_floatState, m_floatLeft, m_floatTop, m_floatWidth, m_floatHeight);
            }
        }
    }
}

void CWinSettings::EditText(CGuiDoc* doc, CTranText* text)
{
    if (!text || !EnterTextForm)
        return;
    EnterTextForm->m_doc = doc;
    EnterTextForm->m_winSettings = this;
    EnterTextForm->m_pict = nullptr;
    EnterTextForm->m_tranText = text;
    EnterTextForm->ShowModal();
    EnterTextForm->m_tranText = nullptr;
    if (text->m_text.IsEmpty())
        std::erase_if(m_texts, [text](const std::unique_ptr<CTranText>& t) { return t.get() == text; });
}
