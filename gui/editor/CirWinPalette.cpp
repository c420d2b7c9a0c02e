// The component palette of the schematic window: a strip of element
// symbols above the drawing area, grouped in tabs by the first letter of
// the type ID, with scroll buttons at both ends. A click hands the type to
// the sheet's cursor; four special entries place a dot, a ground or a net
// label at once, or load a component from a file.
#include "CirWin.h"

#include "Curs.h"
#include "Doc.h"
#include "Drawing.h"
#include "ElemSet.h"
#include "ElemWin.h"
#include "Element.h"
#include "FileDialogs.h"
#include "Globals.h"
#include "Guard.h"
#include "GuiDoc.h"
#include "Hint.h"
#include "Mouse.h"
#include "PaintBox.h"
#include "Preferences.h"
#include "QtColor.h"
#include "QtText.h"
#include "Sheet.h"
#include "Utils.h"
#include "VC.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTimer>

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <functional>

namespace {

constexpr int kPaletteHeight = 64;
// These limits apply through the panel's minimum and maximum height, so a resize to a height
// outside them is clamped.
constexpr int kPaletteMinHeight = 60;
constexpr int kPaletteMaxHeight = 200;
constexpr int kTabRowHeight = 23;
constexpr int kBevel = 1;
constexpr int kSplitterHeight = 4;
// Milliseconds: a held scroll button repeats first after 500 and then every 100.
constexpr int kFirstDelay = 500;
constexpr int kRepeatDelay = 100;
constexpr TColor kHighlight = 0xFFEEDD;
constexpr TColor kSeparator = 0xC0C0C0;

// ---- the special entries -------------------------------------------------------------

const int kDotPict[] = {'e', 16, 0, 5, 'm', 16, -16, 'l', 16, 16, 'm', 0, 0, 'l', 32, 0, 0};
const int kGroundPict[] = {'m', 16, -12, 'l', 16, 6, 'm', 30, 6, 'l', 16, 20, 'l', 2, 6, 'l', 30, 6, 0};
const int kLabelPict[] = {'e', 16, 8, 4, 'c', 16, 8, 9, 't', 16, -14, 14, 0, 'a', 'b', 'c', 0, 0};
const int kFilePict[] = {'m', 48, 8,   'l', 48, 0,   'l', 28, 0,   'l', 24, -4,  'l', 18, -4,  'l', 16, -2, 'l',
                         16,  21,  'l', 48, 21,  'l', 58, 8,   'l', 26, 8,   'l', 16, 21,  'm', 36, -8, 'l',
                         42,  -12, 'l', 48, -12, 'l', 52, -10, 'l', 59, -4,  'm', 51, -4,  'l', 59, -4, 'l',
                         59,  -14, 0};
// Both points are equal, so width and height are 0, while an entry without a body counts as -1
// wide. PaletteEntries therefore makes this entry 3 units wide and the dot only 2.
const TPoint kFileBody[2] = {{1, 0}, {1, 0}};

// Whatever is not passed in stays null, zero or empty, so code that handles these entries has to
// test pointers such as views before use.
constexpr SElemType Special(const char* id, int number, const TPoint* body, const int* picture, const char* descr)
{
    return SElemType{id, number, nullptr, 0, body, picture, nullptr, nullptr, 0, descr, STextPos{}, 0};
}

const SElemType kDot = Special("Dot", 2, nullptr, kDotPict, "Connection");
const SElemType kGround = Special("Ground", 1, nullptr, kGroundPict, "Ground");
const SElemType kLabel = Special("Label", 5, nullptr, kLabelPict, "Label");
const SElemType kFile = Special("File", 3, kFileBody, kFilePict, "Load component");
// PaletteTabs puts these four at the start of every tab, in this order. The file entry comes last
// because the separator is painted at its right edge.
const std::array<const SElemType*, 4> kSpecial = {&kDot, &kGround, &kLabel, &kFile};

// Accepts a null type or a type without an ID and answers false. The comparison is exact,
// including case.
bool Is(const SElemType* type, const char* id)
{
    return type && type->id && std::strcmp(type->id, id) == 0;
}

// ---- the panel and its splitter --------------------------------------------------------

// White, with a lowered bevel one pixel wide; it keeps the height it was
// last given (by a document's file or the splitter) within its limits.
class PalettePanel : public QWidget {
public:
    explicit PalettePanel(QWidget* parent) : QWidget(parent)
    {
        // The fixed vertical policy makes a layout take the height from sizeHint, which is the
        // current height.
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        setMinimumHeight(kPaletteMinHeight);
        // A height read from a file may be anything.
        setMaximumHeight(kPaletteMaxHeight);
        QPalette p = palette();
        p.setColor(QPalette::Window, Qt::white);
        setPalette(p);
        setAutoFillBackground(true);
        // OnResize is still empty at this point, so this first resize calls nothing outside the
        // panel.
        resize(width(), kPaletteHeight);
    }
    // Returns the present height rather than a constant; with a constant a layout would undo each
    // resize made by the splitter.
    QSize sizeHint() const override { return {0, height()}; }
    QSize minimumSizeHint() const override { return {0, kPaletteMinHeight}; }

    std::function<void()> OnResize;

protected:
    void resizeEvent(QResizeEvent* e) override
    {
        QWidget::resizeEvent(e);
        // Tells the layout that the hint has changed. A new width leaves the hint as it was, so no
        // new layout is asked for.
        if (e->size().height() != e->oldSize().height())
            updateGeometry();
        if (OnResize)
            ui::Guard([this] { OnResize(); });
    }
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        // The last column and row lie at size minus one. LayoutPalette keeps the children one
        // bevel width inside, so these lines stay visible.
        const int r = width() - 1, b = height() - 1;
        p.setPen(QApplication::palette().color(QPalette::Dark));
        p.drawLine(0, 0, r, 0);
        p.drawLine(0, 0, 0, b);
        p.setPen(QApplication::palette().color(QPalette::Light));
        p.drawLine(r, 0, r, b);
        p.drawLine(0, b, r, b);
    }
};

// The bar below the palette: dragging it gives the palette its height,
// releasing it after a move tells the window.
class PaletteSplitter : public QWidget {
public:
    PaletteSplitter(QWidget* parent, QWidget* panel) : QWidget(parent), m_panel(panel)
    {
        setCursor(Qt::SizeVerCursor);
        setFixedHeight(kSplitterHeight);
    }

    std::function<void()> OnMoved;

protected:
    void mousePressEvent(QMouseEvent* e) override
    {
        if (e->button() != Qt::LeftButton)
            return QWidget::mousePressEvent(e);
        // Measured on the screen because the splitter itself moves along as the panel grows; a
        // position relative to the splitter would shift with it.
        m_start = e->globalPosition().toPoint().y();
        m_height = m_panel->height();
        m_dragging = true;
        m_moved = false;
    }
    void mouseMoveEvent(QMouseEvent* e) override
    {
        if (!m_dragging)
            return;
        // The drawing area keeps some room; the panel keeps to its limits.
        const int most = std::max(kPaletteMinHeight, parentWidget()->height() - 120);
        // Counted from the height at the press, not from the last move, so clamping adds up no
        // error. From 64, a drag of 30 pixels down asks for 94. In a window 150 high the cap is
        // 60, as 150 - 120 falls below the minimum.
        const int h = std::min(m_height + e->globalPosition().toPoint().y() - m_start, most);
        // Stays true once the height has differed, even if the drag returns to where it began.
        m_moved = m_moved || h != m_height;
        m_panel->resize(m_panel->width(), h);
    }
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        if (!m_dragging || e->button() != Qt::LeftButton)
            return;
        m_dragging = false;
        // A plain click on the bar does not count as a move. The drag state is cleared before the
        // callback runs.
        if (m_moved && OnMoved)
            ui::Guard([this] { OnMoved(); });
    }

private:
    // Not owned: both widgets belong to their Qt parent.
    QWidget* m_panel;
    int m_start = 0;
    int m_height = 0;
    bool m_dragging = false;
    bool m_moved = false;
};

}  // namespace

// ---- the tabs and the entries ------------------------------------------------------------

std::vector<TCirWinForm::SPaletteTab> TCirWinForm::PaletteTabs(const CElemSet& set)
{
    // One bucket per capital letter, in the order of the set. The lists hold plain pointers to the
    // set's types, so the tabs must be rebuilt through InitSelectCmpList when those types are
    // replaced.
    std::array<std::vector<const SElemType*>, 26> letters;
    for (int i = 0; i < set.GetCount(); ++i) {
        const SElemType* t = set.GetElemType(i);
        // "_" and other first characters belong to no tab.
        if (t && t->id && t->id[0] >= 'A' && t->id[0] <= 'Z')
            letters[t->id[0] - 'A'].push_back(t);
    }
    std::vector<SPaletteTab> tabs;
    // This tab is always there and always at index 0, which SelectCmpNew falls back on when no tab
    // matches a letter.
    SPaletteTab all{" All ", {kSpecial.begin(), kSpecial.end()}};
    for (const auto& types : letters)
        all.list.insert(all.list.end(), types.begin(), types.end());
    tabs.push_back(std::move(all));
    // Letters without types get no tab, so a tab's index says nothing about its letter.
    // SelectCmpNew searches by caption instead, and the spaces around the letter are part of it.
    for (int c = 0; c < 26; ++c) {
        if (letters[c].empty())
            continue;
        SPaletteTab tab{std::string(" ") + char('A' + c) + " ", {kSpecial.begin(), kSpecial.end()}};
        tab.list.insert(tab.list.end(), letters[c].begin(), letters[c].end());
        tabs.push_back(std::move(tab));
    }
    return tabs;
}

std::vector<TCirWinForm::SSelectCmpItem> TCirWinForm::PaletteEntries(int height,
                                                                     const std::vector<const SElemType*>& list)
{
    // Lays the entries out side by side in box pixels, each scaled so that its larger side plus 3
    // units fits the height. At height 39 a body of 5 by 2 gets the scale 39 / 8 = 4 and a width
    // of (5 + 3) * 4 = 32.
    std::vector<SSelectCmpItem> items;
    items.reserve(list.size() + 1);
    int x = 0;
    for (const SElemType* type : list) {
        if (!type)
            continue;
        int w = -1, h = 0;
        TPoint origin{1, 0};
        if (const TPoint* b = type->body) {
            w = b[1].x - b[0].x;
            h = b[1].y - b[0].y;
            // Kept doubled, since the middle of the body may fall between two grid points: y from
            // 0 to 1 gives 1, meaning one half. The paint code halves it after scaling.
            origin = {b[1].x + 1, b[0].y + b[1].y};
        }
        SSelectCmpItem item;
        item.m_type = type;
        // A body given backwards must not divide by zero or go negative.
        item.m_scale = std::max(0, height) / std::max(1, std::max(w, h) + 3);
        item.m_x0 = x;
        item.m_x1 = x + std::max(0, (w + 3) * item.m_scale);
        item.m_origin = origin;
        item.m_hint = type->descr ? type->descr : "";
        // Each entry begins where the previous one ends, so a search from the left has to compare
        // only the right edges.
        x = item.m_x1;
        items.push_back(std::move(item));
    }
    // The closing entry has no type, and the loops over the palette stop there. It exists even for
    // an empty list, so the number of real entries is the size minus one.
    items.push_back(SSelectCmpItem{});
    return items;
}

// ---- building ------------------------------------------------------------------------------

void TCirWinForm::BuildPalette()
{
    // The local variable keeps the full class, because OnResize belongs to PalettePanel and not to
    // QWidget.
    auto* panel = new PalettePanel(this);
    SelectCmpPanel = panel;
    SelectCmpPanel->setObjectName(QStringLiteral("SelectCmpPanel"));
    SelectCmpPaintBox = new ui::TPaintBox(SelectCmpPanel);
    SelectCmpPaintBox->setObjectName(QStringLiteral("SelectCmpPaintBox"));
    SelectCmpPaintBox->SetColor(0xFFFFFF);
    SelectCmpPanelLeft = new QWidget(SelectCmpPanel);
    SelectCmpPanelLeft->setObjectName(QStringLiteral("SelectCmpPanelLeft"));
    SelectCmpTabSet = new QTabBar(SelectCmpPanel);
    SelectCmpTabSet->setObjectName(QStringLiteral("SelectCmpTabSet"));
    SelectCmpTabSet->setShape(QTabBar::RoundedSouth);
    SelectCmpTabSet->setDrawBase(false);
    SelectCmpTabSet->setExpanding(false);
    SelectCmpTabSet->setUsesScrollButtons(true);
    // Clicking a tab leaves the keyboard focus where it was.
    SelectCmpTabSet->setFocusPolicy(Qt::NoFocus);
    auto* splitter = new PaletteSplitter(this, SelectCmpPanel);
    CirSelectCmpSplitter = splitter;
    CirSelectCmpSplitter->setObjectName(QStringLiteral("CirSelectCmpSplitter"));
    SelectCmpTimer = new QTimer(this);
    SelectCmpTimer->setObjectName(QStringLiteral("SelectCmpTimer"));
    SelectCmpTimer->setInterval(kFirstDelay);

    // The callbacks are set only now that all the widgets exist, since LayoutPalette touches the
    // paint box, the left filler and the tab bar.
    panel->OnResize = [this] { LayoutPalette(); };
    splitter->OnMoved = [this] { CirSelectCmpSplitterMoved(); };
    SelectCmpPaintBox->OnPaint = [this] { SelectCmpPaintBoxPaint(); };
    SelectCmpPaintBox->OnResize = [this] {
        // Drawn in the screen's own pixels, not magnified from the box's.
        SelectCmpPaintBox->SetPixelRatio(SelectCmpPaintBox->devicePixelRatioF());
        // The scale depends on the height alone, so a change of width keeps the entries and the
        // scroll position; rebuilding the list would send it back to the start.
        if (SelectCmpPaintBox->height() != m_palette_height)
            CreateSelectCmpList();
        SelectCmpPaintBoxPaint();
    };
    SelectCmpPaintBox->OnMouseDown = [this](ui::TMouseButton b, ui::TShiftState s, int x, int y) {
        SelectCmpPaintBoxMouseDown(b, s, {x, y});
    };
    SelectCmpPaintBox->OnMouseMove = [this](ui::TShiftState s, int x, int y) {
        SelectCmpPaintBoxMouseMove(s, {x, y});
    };
    SelectCmpPaintBox->OnMouseUp = [this](ui::TMouseButton b, ui::TShiftState s, int x, int y) {
        SelectCmpPaintBoxMouseUp(b, s, {x, y});
    };
    ui::Connect(SelectCmpTabSet, &QTabBar::currentChanged, this, [this](int i) { SelectCmpTabSetChange(i); });
    // A click on the shown tab scrolls it back to its start as well.
    ui::Connect(SelectCmpTabSet, &QTabBar::tabBarClicked, this, [this](int i) {
        if (i >= 0 && i == SelectCmpTabSet->currentIndex())
            SelectCmpTabSetChange(i);
    });
    ui::Connect(SelectCmpTimer, &QTimer::timeout, this, [this] { SelectCmpTimerTimer(); });

    // The layout comes first because the entries are scaled to the paint box's height.
    LayoutPalette();
    InitSelectCmpList();
}

// The callbacks hold a pointer to this window. After this call a late resize, paint, mouse event
// or timer tick of the widgets can no longer reach it through them. The widgets must still exist,
// and the casts rely on BuildPalette having created exactly these classes.
void TCirWinForm::DetachPalette()
{
    static_cast<PalettePanel*>(SelectCmpPanel)->OnResize = nullptr;
    static_cast<PaletteSplitter*>(CirSelectCmpSplitter)->OnMoved = nullptr;
    SelectCmpPaintBox->OnPaint = nullptr;
    SelectCmpPaintBox->OnResize = nullptr;
    SelectCmpPaintBox->OnMouseDown = nullptr;
    SelectCmpPaintBox->OnMouseMove = nullptr;
    SelectCmpPaintBox->OnMouseUp = nullptr;
    SelectCmpTabSet->disconnect(this);
    SelectCmpTimer->stop();
    SelectCmpTimer->disconnect(this);
}

// Stacks the paint box above the tab row inside the bevel. For a panel 64 high, row is 64 - 1 - 23
// = 40: the paint box takes 39 pixels from y = 1, the tabs take 23 from y = 40, and the last row
// is left to the bevel. The lower bounds keep sizes from going negative in a tiny window.
void TCirWinForm::LayoutPalette()
{
    const int w = SelectCmpPanel->width();
    const int h = SelectCmpPanel->height();
    const int row = std::max(kBevel, h - kBevel - kTabRowHeight);
    SelectCmpPaintBox->setGeometry(kBevel, kBevel, std::max(0, w - 2 * kBevel), row - kBevel);
    SelectCmpPanelLeft->setGeometry(kBevel, row, m_palette_margin, kTabRowHeight);
    SelectCmpTabSet->setGeometry(kBevel + m_palette_margin, row, std::max(0, w - 2 * kBevel - m_palette_margin),
                                 kTabRowHeight);
}

void TCirWinForm::InitSelectCmpList()
{
    m_calls.Record("InitSelectCmpList");
    ClearSelectCmpList();
    m_palette_tabs = PaletteTabs(ElemSet);
    {
        // The first tab added becomes the current one and would signal a change while the bar is
        // half filled. With signals blocked, the list has to be created by hand below.
        const QSignalBlocker block(SelectCmpTabSet);
        for (const SPaletteTab& tab : m_palette_tabs)
            SelectCmpTabSet->addTab(QString::fromStdString(tab.caption));
        SelectCmpTabSet->setCurrentIndex(0);
    }
    CreateSelectCmpList();
    SelectCmpPaintBoxPaint();
}

void TCirWinForm::ClearSelectCmpList()
{
    {
        const QSignalBlocker block(SelectCmpTabSet);
        // Removing tabs changes the current one, so signals are blocked here too; otherwise each
        // removal could rebuild a list that is about to go.
        while (SelectCmpTabSet->count() > 0)
            SelectCmpTabSet->removeTab(SelectCmpTabSet->count() - 1);
    }
    m_palette_tabs.clear();
    m_palette.clear();
    m_palette_first = 0;
    m_palette_hover = -1;
    // No real height equals -1, so the next resize of the paint box is sure to build the list
    // again.
    m_palette_height = -1;
}

// Rebuilds the entries of the current tab for the current height. Scroll position and hover are
// indexes into the old list and therefore start over. Without a valid tab the list stays empty,
// without even the closing entry.
void TCirWinForm::CreateSelectCmpList()
{
    m_palette.clear();
    m_palette_hover = -1;
    m_palette_first = 0;
    const int tab = SelectCmpTabSet->currentIndex();
    if (tab < 0 || tab >= int(m_palette_tabs.size()))
        return;
    // Placing the paint box can lead back here through its OnResize. The inner call then finds the
    // layout settled, and this one goes on to build the same list from the final height.
    LayoutPalette();
    m_palette_height = SelectCmpPaintBox->height();
    m_palette = PaletteEntries(m_palette_height, m_palette_tabs[tab].list);
}

// ---- painting ------------------------------------------------------------------------------

void TCirWinForm::SelectCmpPaintBoxPaint()
{
    // Cleared first, so PaletteStep refuses to scroll when nothing could be painted.
    m_palette_can_left = m_palette_can_right = false;
    if (SelectCmpPaintBox->Image().isNull())
        return;
    ui::TPaintBox::Drawing d(*SelectCmpPaintBox);
    ui::TCanvas& c = d.Canvas();
    // The entries are laid out in box pixels; the picture may hold more.
    const int k = std::max(1, int(SelectCmpPaintBox->PixelRatio() + 0.5));
    const int M = m_palette_margin * k;
    const TRect C{0, 0, SelectCmpPaintBox->width() * k, SelectCmpPaintBox->height() * k};
    c.brush.style = ui::TBrushStyle::Solid;
    c.brush.color = 0xFFFFFF;
    c.FillRect(C);

    // What the cursor carries, by its type's ID.
    AnsiString placing;
    if (const CSheet* s = GetSheet(); s && s->m_curs->m_elem) {
        const CElement* e = s->m_curs->m_elem;
        // An element without a type is known only by the name that the cursor holds.
        placing = e->m_elem_type ? AnsiString(e->m_elem_type->id) : s->m_curs->m_elem_name;
    }

    const int last = int(m_palette.size()) - 1;  // the end entry
    if (last > 0) {
        // The clamp needs at least one real entry, which the test above ensures. The closing entry
        // must never be the first one shown.
        m_palette_first = std::clamp(m_palette_first, 0, last - 1);
        const int f = m_palette_first;
        m_palette_can_left = f > 0;
        for (int i = f; i < last; ++i) {
            const SSelectCmpItem& e = m_palette[i];
            // Positions count from the first visible entry, shifted right by the margin kept for
            // the left arrow. The mouse handlers undo the same shift.
            const int x0 = (e.m_x0 - m_palette[f].m_x0) * k + M;
            const int x1 = (e.m_x1 - m_palette[f].m_x0) * k + M;
            if (!placing.IsEmpty() && placing == e.m_type->id) {
                c.brush.color = kHighlight;
                c.FillRect(TRect{x0, C.top, x1, C.bottom});
            }
            CVC vc;
            vc.m_size = e.m_scale * k;
            const int sx = e.m_origin.x * e.m_scale * k / 2;
            const int sy = e.m_origin.y * e.m_scale * k / 2;
            vc.UpdateVC(TRect{x0 - sx, C.top - sy, x1 - sx, C.bottom - sy});
            c.brush.style = ui::TBrushStyle::Solid;
            vc.PictDraw(&c, e.m_type->picture, {0, 0}, 0, false, 1, 0x000000, 0x000000, kNoColor);
            if (e.m_type->views && e.m_type->views[0].pins)
                vc.PictDraw(&c, e.m_type->views[0].picture, {0, 0}, 0, false, 1, 0x000000, 0x000000, kNoColor);
            if (e.m_type == &kFile) {
                c.pen.color = kSeparator;
                c.pen.width = 1;
                c.pen.style = ui::TPenStyle::Solid;
                // Draws as many one-pixel lines as the factor, so the separator is one box pixel
                // wide at any ratio.
                for (int i = 1; i <= k; ++i) {
                    c.MoveTo(x1 - i, C.top);
                    c.LineTo(x1 - i, C.bottom);
                }
            }
            // This entry runs under the right arrow, so there is more to scroll to and the rest
            // need not be drawn. The second condition turns the arrow off once the last real entry
            // is the first shown, even if it is too wide for the box.
            if (x1 > C.right - M && f + 1 < last) {
                m_palette_can_right = true;
                break;
            }
        }
    }
    const TColor face = ui::tcolor(QApplication::palette().color(QPalette::Button));
    const bool arrows = m_palette_can_left || m_palette_can_right;
    // The arrows come last so that they lie on top of entries that run into the margins.
    OutScrollBar(&c, face, kHighlight, &C, false, arrows, m_palette_can_left, M);
    OutScrollBar(&c, face, kHighlight, &C, true, arrows, m_palette_can_right, M);
}

// ---- scrolling and choosing -------------------------------------------------------------------

bool TCirWinForm::PaletteStep(bool left)
{
    // Moves by one entry and returns whether it did. It relies on the flags set by the last
    // painting, which is why each step repaints at once and so refreshes them for the next one.
    const int last = int(m_palette.size()) - 1;
    if (left) {
        if (!m_palette_can_left || m_palette_first < 1)
            return false;
        --m_palette_first;
    } else {
        if (!m_palette_can_right || m_palette_first + 1 >= last)
            return false;
        ++m_palette_first;
    }
    SelectCmpPaintBoxPaint();
    return true;
}

void TCirWinForm::SelectCmpPaintBoxMouseDown(ui::TMouseButton button, ui::TShiftState, TPoint p)
{
    if (button != ui::TMouseButton::Left)
        return;
    const int M = m_palette_margin;
    const int right = SelectCmpPaintBox->width();
    // The margins at both sides act as the scroll buttons. The first step happens at once, and the
    // timer starts only if it succeeded.
    if (p.x < M || p.x > right - M) {
        const bool left = p.x < M;
        if (PaletteStep(left)) {
            m_palette_repeat_left = left;
            SelectCmpTimer->start(kFirstDelay);
        }
        return;
    }
    // These refusals come after the scroll buttons, so the palette can still be scrolled during a
    // script or a simulation.
    if (IsScriptRunning()) {
        if (m_doc)
            m_doc->OutCirStatus("Operation is not allowed while script is running", true);
        return;
    }
    if (m_doc && m_doc->IsSimRunning(0xFFFF)) {
        m_doc->OutCirStatus(kNotWhileRunning, true);
        return;
    }
    const CSheet* s = GetSheet();
    // Scrolling the view and drawing pictures keep their tool.
    if (!s || (s->m_curs->m_mode >= 2 && s->m_curs->m_mode <= 5) || !PaletteHasEntries())
        return;
    // Turns the click back into list coordinates. With the first visible entry at 26, a click 10
    // pixels past the margin gives 36. The first entry ending beyond that is the one hit; a click
    // behind the last entry chooses nothing.
    const int x = p.x - M + m_palette[m_palette_first].m_x0;
    for (int i = 0; m_palette[i].m_type; ++i)
        if (x < m_palette[i].m_x1)
            return PaletteChoose(i);
}

// The caller has already checked that there is a sheet and that the index names a real entry;
// neither is tested again here.
void TCirWinForm::PaletteChoose(int index)
{
    CSheet* s = GetSheet();
    const SElemType* type = m_palette[index].m_type;
    CCurs& curs = *s->m_curs;
    // An element already on the cursor hands over its position and direction, so the next choice
    // continues from there.
    if (const CElement* e = curs.m_elem) {
        curs.m_p = e->m_p;
        curs.m_dir = e->m_dir;
    }
    bool repaint = false;
    bool load = false;
    {
        ui::TPaintBox::Drawing d(*PaintBox);
        ui::TCanvas* c = &d.Canvas();
        // The cursor is drawn with false before its state changes and with true once it has
        // changed; each branch below makes the second call, so a new branch must do so too.
        curs.DrawCurs(c, s->m_vc, false);
        s->Select(c, false, -1);
        curs.m_keep_sel_frame = false;
        if (Is(type, "Ground") || Is(type, "Label") || Is(type, "Dot")) {
            curs.DrawCurs(c, s->m_vc, true);
            // These three act on the sheet at once, but not while the left button is down in the
            // drawing area. The result says whether a full repaint is needed.
            if (!m_left_down)
                repaint = Is(type, "Ground") ? s->Ground(c) : Is(type, "Label") ? s->Label(c) : s->Connect(c);
        } else if (Is(type, "File")) {
            curs.DrawCurs(c, s->m_vc, true);
            load = true;
        } else {
            curs.SetElem(type->id);
            curs.DrawCurs(c, s->m_vc, true);
        }
    }
    // The file dialog is modal: no painter stays on the picture meanwhile.
    if (load)
        PlaceLibCmp();
    if (repaint)
        Repaint();
    // The cursor may now carry another type, so the highlighted entry has to be drawn again.
    SelectCmpPaintBoxPaint();
}

void TCirWinForm::SelectCmpPaintBoxMouseUp(ui::TMouseButton, ui::TShiftState, TPoint)
{
    SelectCmpTimer->stop();
}

// The direction comes from the press. After the first tick the interval drops from 500 to 100. At
// the end of the list PaletteStep does nothing and the timer ticks on until the button is
// released.
void TCirWinForm::SelectCmpTimerTimer()
{
    PaletteStep(m_palette_repeat_left);
    SelectCmpTimer->setInterval(kRepeatDelay);
}

// The index is not needed, since CreateSelectCmpList asks the tab bar itself. The view also
// returns to the first entry, which a click on the shown tab relies on.
void TCirWinForm::SelectCmpTabSetChange(int)
{
    CreateSelectCmpList();
    SelectCmpPaintBoxPaint();
}

void TCirWinForm::CirSelectCmpSplitterMoved()
{
    if (SelectCmpPanel->height() >= kPaletteMaxHeight)
        SelectCmpPanel->resize(SelectCmpPanel->width(), kPaletteMaxHeight);
    CreateSelectCmpList();
    SelectCmpPaintBoxPaint();
}

// Brings the given type into view: picks its tab, finds its entry, scrolls just far enough and
// repaints. Without a type it only repaints, which updates the highlight.
void TCirWinForm::SelectCmpNew(const SElemType* type)
{
    if (m_palette.empty())
        return;
    if (!type || !type->id) {
        SelectCmpPaintBoxPaint();
        return;
    }
    const char first = type->id[0] >= 'a' && type->id[0] <= 'z' ? char(type->id[0] - 'a' + 'A') : type->id[0];
    const std::string caption = std::string(" ") + first + " ";
    int tab = 0;
    for (int i = 0; i < int(m_palette_tabs.size()); ++i)
        if (m_palette_tabs[i].caption == caption)
            tab = i;
    // If the right tab is already shown, its list and scroll position are kept. Otherwise signals
    // are blocked so that the list is built once, here.
    if (tab != SelectCmpTabSet->currentIndex()) {
        const QSignalBlocker block(SelectCmpTabSet);
        SelectCmpTabSet->setCurrentIndex(tab);
        CreateSelectCmpList();
    }
    int k = -1;
    for (int i = 0; k < 0 && i < int(m_palette.size()) && m_palette[i].m_type; ++i)
        if (Is(m_palette[i].m_type, type->id))
            k = i;
    if (k < 0) {
        SelectCmpPaintBoxPaint();
        return;
    }
    const int M = m_palette_margin;
    const int right = SelectCmpPaintBox->width();
    const int last = int(m_palette.size()) - 1;
    // A reference, so the loops below move the real scroll position. Finding the type above means
    // that there is at least one real entry.
    int& f = m_palette_first;
    f = std::clamp(f, 0, last - 1);
    // An entry left of the view, or starting less than a margin from its beginning, scrolls the
    // view back until that distance is reached or the list's start is shown.
    if (f > 0 && m_palette[k].m_x0 - m_palette[f].m_x0 < M) {
        while (f > 0 && m_palette[k].m_x0 - m_palette[f].m_x0 < M)
            --f;
    } else {
        // The same right limit as in the paint code. In a box 300 wide with a margin of 20, the
        // entry has to end no more than 260 after the start of the first visible one.
        while (m_palette[k].m_x1 - m_palette[f].m_x0 + M > right - M && f + 1 < last)
            ++f;
    }
    SelectCmpPaintBoxPaint();
}

// ---- hints ---------------------------------------------------------------------------------

void TCirWinForm::SelectCmpPaintBoxMouseMove(ui::TShiftState, TPoint p)
{
    const int M = m_palette_margin;
    const int right = SelectCmpPaintBox->width();
    // An empty list must not be indexed; 0 then falls under the test below and clears the hint.
    const int x = PaletteHasEntries() ? p.x - M + m_palette[m_palette_first].m_x0 : 0;
    if (p.x < M || p.x > right - M || p.y < 0 || p.y > SelectCmpPaintBox->height() || x < 1) {
        ui::HideHint();
        SelectCmpPaintBox->setToolTip(QString());
        m_palette_hover = -1;
        return;
    }
    for (int i = 0; m_palette[i].m_type; ++i) {
        if (x >= m_palette[i].m_x1)
            continue;
        // The hint is renewed only when the pointer enters another entry, not at each move within
        // one.
        if (i != m_palette_hover) {
            SelectCmpPaintBox->setToolTip(ui::toQ(AnsiString(m_palette[i].m_hint.c_str())));
            ui::ShowHint(ui::Mouse::Pos(), m_palette[i].m_hint.c_str());
            m_palette_hover = i;
        }
        return;
    }
}

// ---- loading a component ---------------------------------------------------------------------

void TCirWinForm::PlaceLibCmp()
{
    if (!m_doc)
        return;
    // Tested here as well, so a call that does not come from a click on the palette is refused
    // too.
    if (m_doc->IsSimRunning(0xFFFF)) {
        m_doc->OutCirStatus(kNotWhileRunning, true);
        return;
    }
    ui::TOpenDialog OpenLibCmpDialog(this);
    OpenLibCmpDialog.Title = "Load component";
    OpenLibCmpDialog.DefaultExt = "zqc";
    OpenLibCmpDialog.Filter = "zq9 component (*.zqc)|*.zqc|All files (*.*)|*.*";
    const AnsiString& file = m_doc->m_doc->m_doc_file;
    // The dialog opens in the folder remembered in LibSavedCmp, else in the folder of the
    // document's file, else in the program's own.
    if (!LibSavedCmp.IsEmpty())
        OpenLibCmpDialog.InitialDir = LibSavedCmp;
    else if (!file.IsEmpty())
        OpenLibCmpDialog.InitialDir = std::filesystem::path(file.str()).parent_path().string().c_str();
    else
        OpenLibCmpDialog.InitialDir = m_exeFilePath;
    if (!OpenLibCmpDialog.Execute())
        return;
    // Emptied first so that the message shown on failure belongs to this load and not to an
    // earlier one.
    m_doc->m_error = "";
    if (!m_doc->PlaceLibCmp(OpenLibCmpDialog.FileName))
        Err("Load component", m_doc->m_error);
    if (ElemWinForm)
        ElemWinForm->Update();
}
