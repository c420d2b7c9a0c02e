#include "WinSettings.h"

#include "Scale.h"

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
    m_kept.Serialize(node);
}
