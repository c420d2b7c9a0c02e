#include "WinSettings.h"

#include "Scale.h"
#include "xml.h"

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

void CWinSettings::GetWinSettings(QWidget* form)
{
    m_visible = form != nullptr;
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
    } else if (win) {
        m_visible = win->GetAttributeBool("visible", m_visible);
        m_floating = win->GetAttributeBool("floating", m_floating);
    }
}
