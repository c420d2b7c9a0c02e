#include "ExampleDrawing.h"

#include "AW.h"
#include "Cmp.h"
#include "Cmps.h"
#include "Curs.h"
#include "Doc.h"
#include "Drawing.h"
#include "Element.h"
#include "GuiDoc.h"
#include "GuiTran.h"
#include "Pcts.h"
#include "Preferences.h"
#include "QPainterCanvas.h"
#include "Pict.h"
#include "Scale.h"
#include "Sheet.h"
#include "Sheets.h"
#include "Trace.h"
#include "Traces.h"
#include "Tran.h"
#include "TranCurs.h"
#include "VC.h"
#include "WinSettings.h"

#include <QImage>

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int kPct = 32;  // pct units per grid step
// The least distance between a symbol and a block of its texts, pct.
constexpr int kTextGap = 22;

// The width and height a text block takes in pct units, measured as the
// sheet draws it: at the usual pitch a pixel is a pct unit.
TPoint TextSize(const ui::FontSpec& font, const AnsiString& text, int percent)
{
    if (text.IsEmpty())
        return {0, 0};
    QImage image(64, 64, QImage::Format_RGB32);
    ui::QPainterCanvas canvas(&image);
    CVC vc;
    vc.UpdateVC({0, 0, 64, 64});
    const TRect r = vc.TextDraw(&canvas, font, {0, 0}, 0, false, {0, 0}, 0, text, 0, percent, false, -1);
    return {r.right - r.left, r.bottom - r.top};
}

}  // namespace

CExampleDrawing::CExampleDrawing(CGuiDoc* doc)
    : m_doc(doc), m_sheet(doc->m_sheets->GetSheet(0)), m_pcts(m_sheet ? m_sheet->m_pcts : nullptr)
{
    if (!m_pcts) {
        m_faults += "no sheet\n";
        return;
    }
    m_pcts->ClearPcts();
    m_nets = Nets();
    m_doc->m_activeAW = 0;
}

CCmp* CExampleDrawing::Cmp(const char* name)
{
    CCmp* cmp = m_doc->m_doc->m_cmps->GetCmp(AnsiString(name));
    if (!cmp)
        m_faults += std::string("no component ") + name + "\n";
    return cmp;
}

void CExampleDrawing::Place(const char* name, TPoint p, int dir, bool mirror)
{
    CCmp* cmp = Cmp(name);
    if (!cmp || !m_pcts)
        return;
    auto* e = new CElement;
    // As the cursor holds a symbol before it is placed: the type's text
    // places for the turn.
    if (!e->SetCursElement(AnsiString(cmp->m_type->id), p, dir, cmp->m_view)) {
        delete e;
        m_faults += std::string("no symbol for ") + name + "\n";
        return;
    }
    e->m_mir = mirror;
    e->m_cmp = cmp;
    e->m_id = cmp->m_id;
    // A block of texts is centred on its place: a two-pin symbol's name
    // (with its description) and value move away from the symbol's axis
    // until they clear it, beside a vertical symbol by half their width,
    // above and below a horizontal one by half their height.
    if (e->GetPctPinCount() == 2) {
        const bool vertical = dir % 2 == 1;
        const AnsiString texts[2] = {
            m_doc->GetNameToDisplay(cmp, e->m_name_format, false),
            m_doc->GetValueToDisplay(cmp, e->m_param_format, e->m_params, e->m_value_formula)};
        const TPoint sizes[2] = {TextSize(CirFont, texts[0], e->m_fontsize),
                                 TextSize(CirFont, texts[1], e->m_fontsize)};
        TPoint* offsets[2] = {&e->m_text0, &e->m_text1};
        for (int i = 0; i < 2; ++i) {
            const int half = (vertical ? sizes[i].x : sizes[i].y) / 2;
            int& across = offsets[i]->y;
            const int away = std::max(std::abs(across), kTextGap + half);
            across = across < 0 ? -away : away;
        }
    }
    m_pcts->AddElement(e);
    m_placed[name] = e;
}

TPoint CExampleDrawing::Pin(const char* name, int pin) const
{
    const auto it = m_placed.find(name);
    if (it == m_placed.end())
        return {0, 0};
    return it->second->GetPctPinPoint(pin);
}

void CExampleDrawing::Wire(const std::vector<TPoint>& points)
{
    for (size_t i = 1; i < points.size() && m_pcts; ++i) {
        const TPoint a = points[i - 1], b = points[i];
        if (a.x != b.x && a.y != b.y)
            m_faults += "oblique wire (" + std::to_string(a.x) + "," + std::to_string(a.y) + ") to (" +
                        std::to_string(b.x) + "," + std::to_string(b.y) + ")\n";
        m_pcts->AddLine(a, b);
    }
}

void CExampleDrawing::Ground(TPoint p)
{
    if (m_pcts)
        m_pcts->AddGround(p, 1);
}

void CExampleDrawing::Texts(const char* name, TPoint nameAt, TPoint valueAt)
{
    const auto it = m_placed.find(name);
    if (it == m_placed.end()) {
        m_faults += std::string("texts of ") + name + " before it is placed\n";
        return;
    }
    CElement* e = it->second;
    // The offsets are kept in the symbol's unturned frame: undo the turn,
    // then the mirror, which comes first when drawing.
    auto unturned = [e](TPoint q) {
        TPoint u = Dir(q, (4 - e->m_dir) % 4, false);
        if (e->m_mir)
            u.y = -u.y;
        return u;
    };
    e->m_text0 = unturned(nameAt);
    e->m_text1 = unturned(valueAt);
}

void CExampleDrawing::Label(const char* name, TPoint p, TPoint text)
{
    CCmp* cmp = Cmp(name);
    if (!cmp || !m_pcts)
        return;
    CPct* label = m_pcts->GetAt(m_pcts->AddLabelDot(m_doc->m_doc->m_cmps, cmp->m_id, p));
    if (label)
        label->m_text0 = text;
}

std::vector<TRect> CExampleDrawing::TextRects(CPct* p)
{
    std::vector<TRect> rects;
    if (!p->m_cmp)
        return rects;
    const bool label = p->GetPctType() == PCT_LABEL;
    const AnsiString texts[2] = {
        label ? p->m_cmp->m_name : m_doc->GetNameToDisplay(p->m_cmp, p->m_name_format, false),
        label ? AnsiString() : m_doc->GetValueToDisplay(p->m_cmp, p->m_param_format, p->m_params,
                                                         p->m_value_formula)};
    const TPoint offsets[2] = {p->m_text0, p->m_text1};
    for (int i = 0; i < 2; ++i) {
        const TPoint size = TextSize(CirFont, texts[i], p->m_fontsize);
        if (size.x == 0)
            continue;
        const TPoint at = Dir(offsets[i], p->m_dir, p->m_mir);
        const TPoint c{p->m_p.x * kPct + at.x, p->m_p.y * kPct + at.y};
        rects.push_back({c.x - size.x / 2, c.y - size.y / 2, c.x + size.x / 2, c.y + size.y / 2});
    }
    return rects;
}

void CExampleDrawing::Text(const char* text, TPoint p, int size, bool bold)
{
    if (!m_pcts)
        return;
    ui::FontSpec font = CirPictFont;
    font.size = size;
    font.bold = bold;
    if (bold)
        font.color = 0xFF0000;  // blue, as titles are
    // The sheet's texts break their lines at CR LF.
    std::string lines;
    for (const char* c = text; *c; ++c)
        lines += *c == '\n' ? std::string("\r\n") : std::string(1, *c);
    // A text is centred on its anchor.
    const TPoint extent = TextSize(font, AnsiString(lines.c_str()), 100);
    const TPoint q{p.x * kPct + extent.x / 2, p.y * kPct + extent.y / 2};
    m_texts.push_back({p.x * kPct, p.y * kPct, p.x * kPct + extent.x, p.y * kPct + extent.y});
    auto* pict = static_cast<CPict*>(m_pcts->GetAt(m_pcts->AddPict(PCT_PICT_TEXT, q, q)));
    pict->m_text = AnsiString(lines.c_str());
    *pict->m_font = font;
}

void CExampleDrawing::Title(const char* title, const char* note, TPoint p)
{
    Text(title, p, 14, true);
    Text(note, {p.x, p.y + 1}, 10, false);
    m_doc->m_title = title;
    m_doc->m_comments = note;
}

// ---- traces ---------------------------------------------------------------------------

CTrace* CExampleDrawing::Find(bool tran, const AnsiString& expr, const char*) const
{
    CTraces* traces = (tran ? m_doc->m_doc->m_tran : m_doc->m_doc->m_freq)->m_traces;
    for (int i = 0; i < traces->GetSize(); ++i)
        if (traces->At(i)->GetTraceName() == expr)
            return traces->At(i);
    return nullptr;
}

CTrace* CExampleDrawing::Add(const char* name, int type, bool tran)
{
    CCmp* cmp = Cmp(name);
    if (!cmp)
        return nullptr;
    const AnsiString expr = AnsiString(type == ttI ? "I(" : "V(") + name + ")";
    if (Find(tran, expr, name))
        return nullptr;
    if (!m_doc->AddCmpTrace(true, cmp, type, tran)) {
        m_faults += std::string("no trace of ") + name + "\n";
        return nullptr;
    }
    CTrace* trace = Find(tran, expr, name);
    if (!trace)
        m_faults += "trace " + expr.str() + " not listed\n";
    return trace;
}

void CExampleDrawing::VTrace(const char* name, double mid, double half)
{
    if (CTrace* t = Add(name, ttV, true)) {
        t->m_mid = mid;
        t->m_scale = half;
    }
}

void CExampleDrawing::ITrace(const char* name, double mid, double half)
{
    if (CTrace* t = Add(name, ttI, true)) {
        t->m_mid = mid;
        t->m_scale = half;
    }
}

void CExampleDrawing::DigitalTrace(const char* name)
{
    // The pop-up's digital voltage trace.
    Add(name, 14, true);
}

void CExampleDrawing::ACTrace(const char* name)
{
    Add(name, ttV, false);
}

void CExampleDrawing::NewPane(bool separated)
{
    // A file drawn before has its panes: they are used again.
    ++m_pane;
    CAW* pane = m_pane < m_doc->GetAWSize() ? m_doc->GetAW(m_pane) : m_doc->AddAW(false);
    if (!pane) {
        m_faults += "no room for another pane\n";
        return;
    }
    m_doc->m_activeAW = m_pane;
    pane->m_separated = separated;
}

void CExampleDrawing::LogicLevelsSet()
{
    m_doc->m_showReminder = false;
}

void CExampleDrawing::DigitalHeight(int pixels)
{
    m_doc->m_digitalPosition = pixels;
}

void CExampleDrawing::Cursors(bool tran, double left, double right)
{
    CGuiTran* view = tran ? m_doc->m_tranGuiTran : m_doc->m_freqGuiTran;
    view->m_cursor1->m_pos = left;
    view->m_cursor2->m_pos = right;
}

void CExampleDrawing::ACView(double left, double right, double bottom, double top)
{
    CScale* scale = m_doc->m_freqSettings->m_scale;
    scale->m_left = left;
    scale->m_right = right;
    scale->m_bot = bottom;
    scale->m_top = top;
}

// ---- the check --------------------------------------------------------------------------

std::vector<int> CExampleDrawing::Nets() const
{
    std::map<int, int> renamed{{0, 0}};
    std::vector<int> nets;
    CCmps* cmps = m_doc->m_doc->m_cmps;
    for (int c = 0; c < cmps->GetCount(); ++c) {
        const CCmp* cmp = cmps->GetAt(c);
        for (int p = 0; p < cmp->m_node_count; ++p) {
            const int n = cmp->m_nodes[static_cast<size_t>(p)];
            nets.push_back(renamed.emplace(n, static_cast<int>(renamed.size())).first->second);
        }
    }
    return nets;
}

std::string CExampleDrawing::PinName(size_t index) const
{
    CCmps* cmps = m_doc->m_doc->m_cmps;
    for (int c = 0; c < cmps->GetCount(); ++c) {
        const CCmp* cmp = cmps->GetAt(c);
        const size_t count = static_cast<size_t>(std::max(cmp->m_node_count, 0));
        if (index < count)
            return cmp->m_name.str() + " pin " + std::to_string(index);
        index -= count;
    }
    return "?";
}

std::string CExampleDrawing::Finish()
{
    if (!m_pcts)
        return m_faults;
    CCmps* cmps = m_doc->m_doc->m_cmps;
    for (int c = 0; c < cmps->GetCount(); ++c) {
        const CCmp* cmp = cmps->GetAt(c);
        bool drawn = false;
        for (int i = 0; i < m_pcts->GetSize() && !drawn; ++i)
            drawn = m_pcts->GetAt(i)->m_cmp == cmp;
        if (!drawn)
            m_faults += cmp->m_name.str() + " is not drawn\n";
    }
    // Placed objects come selected, and the editor's wire repairs leave
    // selected wires alone.
    m_pcts->Select(nullptr, nullptr, false, -1);
    m_pcts->InsertElements();
    m_pcts->CompressLines();
    m_doc->CheckJunctions();
    for (int i = 0; i < m_doc->GetMessagesCount(); ++i)
        if (const SCheckMessage* m = m_doc->GetMessageW(i))
            m_faults += "check: " + m->source.str() + " " + m->text.str() + "\n";
    // The drawing must split the pins into the same nets as the file: a
    // net of the file that falls apart, or two that meet, is named by a
    // pin of each side.
    const std::vector<int> drawnNets = Nets();
    if (drawnNets.size() != m_nets.size()) {
        m_faults += "pin count changed\n";
    } else {
        std::map<int, size_t> fileNet, drawnNet;  // a net's first pin
        for (size_t i = 0; i < m_nets.size(); ++i) {
            const auto f = fileNet.emplace(m_nets[i], i).first;
            const auto n = drawnNet.emplace(drawnNets[i], i).first;
            if (drawnNets[f->second] != drawnNets[i])
                m_faults += PinName(i) + " is not joined to " + PinName(f->second) + "\n";
            else if (m_nets[n->second] != m_nets[i])
                m_faults += PinName(i) + " is joined to " + PinName(n->second) + "\n";
        }
    }

    // The view centred on everything drawn, texts included, at the largest
    // pitch up to the usual one at which it fits the schematic window a
    // first start opens.
    std::vector<TRect> rects = m_texts;
    for (int i = 0; i < m_pcts->GetSize(); ++i) {
        CPct* p = m_pcts->GetAt(i);
        if (p->IsPict())
            continue;
        const TRect g = p->GetPctSizeRect(m_sheet->m_vc);
        rects.push_back({g.left * kPct, g.top * kPct, g.right * kPct, g.bottom * kPct});
        for (const TRect& t : TextRects(p))
            rects.push_back(t);
    }
    TRect r = rects.empty() ? TRect{} : rects[0];
    for (const TRect& s : rects)
        r = {std::min(r.left, s.left), std::min(r.top, s.top), std::max(r.right, s.right),
             std::max(r.bottom, s.bottom)};
    constexpr int kViewWidth = 540, kViewHeight = 340;
    CVC* vc = m_sheet->m_vc;
    // Half a grid step of margin on each side.
    vc->m_size = std::clamp(std::min(kViewWidth * kPct / (r.right - r.left + kPct),
                                     kViewHeight * kPct / (r.bottom - r.top + kPct)),
                            CVC::kMinSize, 32);
    vc->m_center_x = (r.left + r.right) / 2.0 / kPct;
    vc->m_center_y = (r.top + r.bottom) / 2.0 / kPct;
    // The editing cursor waits below the drawing, off every object.
    m_sheet->m_curs->m_p = {r.left / kPct, r.bottom / kPct + 1};
    return m_faults;
}
