/*
 * Runs the schematic editor's window: a paint box showing the document's current sheet, with
 * scroll bars, sheet tabs, toolbars and popup menus around it. Mouse and key input goes to the
 * sheet with a canvas on the box, and when the sheet reports that more has changed, Repaint draws
 * the picture anew, binds the view to the box and then sets the scroll bars. Scrolling, the wheel
 * and double clicks change the view held by the sheet and repaint too. m_left_down follows a
 * left-button gesture across mouse, key and focus events. Switching between floating and docked
 * builds a second window for the same document and closes this one.
 */
#include "CirWin.h"

#include "Action.h"
#include "Cmp.h"
#include "Controls.h"
#include "Curs.h"
#include "Doc.h"
#include "DocHost.h"
#include "ElemSet.h"
#include "Element.h"
#include "Guard.h"
#include "GuiDoc.h"
#include "HelpWin.h"
#include "KeyCode.h"
#include "Mouse.h"
#include "PaintBox.h"
#include "Pcts.h"
#include "Preferences.h"
#include "QtColor.h"
#include "QtText.h"
#include "Sheet.h"
#include "Sheets.h"
#include "Utils.h"
#include "VC.h"
#include "WinSettings.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSplitter>
#include <QTabBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

// Pixel heights. The coloured bands start at 8 and end at the panel's bottom edge, 8 + 22 = 30;
// the toolbars, placed at 4 with a height of 22, end at 26.
constexpr int kTopPanelHeight = 30;
constexpr int kHorPanelHeight = 16;
constexpr int kStatusHeight = 21;

// a * b / c, halves away from zero, in 64 bits; 0 when c is 0. Extents
// times the pitch do not fit an int.
int64_t MulDiv64(int64_t a, int64_t b, int64_t c)
{
    if (c == 0)
        return 0;
    // The sign moves to the numerator, so that half of c is a positive rounding term below.
    if (c < 0) {
        a = -a;
        c = -c;
    }
    const int64_t n = a * b;
    // Integer division truncates toward zero, so a negative n is rounded as its positive mirror:
    // -7 * 1 / 2 gives -((7 + 1) / 2) = -4, just as 7 * 1 / 2 gives 4.
    return n >= 0 ? (n + c / 2) / c : -((-n + c / 2) / c);
}

int Pitch(const CVC& vc)
{
    // DrawGrid and ScrollBarAction divide by this value and step loops with it, so they take the
    // clamped size and not m_size itself.
    return std::clamp(vc.m_size, CVC::kMinSize, CVC::kMaxSize);
}

QWidget* Band(QWidget* parent, const char* name, const QColor& color, int left, int right)
{
    auto* w = new QWidget(parent);
    w->setObjectName(QString::fromLatin1(name));
    // The palette colour shows only because autoFillBackground is switched on below; a plain child
    // widget otherwise lets its parent show through.
    QPalette p = w->palette();
    p.setColor(QPalette::Window, color);
    w->setPalette(p);
    w->setAutoFillBackground(true);
    w->setGeometry(left, 8, right - left, kTopPanelHeight - 8);
    return w;
}

}  // namespace

// BuildControls comes first because NewAppPrefs, RebuildTabs and the visibility calls use the
// widgets. Without a document the window still builds: the settings pointer is null, GetSheet
// returns null and the tab bar stays empty.
TCirWinForm::TCirWinForm(QWidget* owner, CGuiDoc* doc)
    : ui::TDocForm(owner, QStringLiteral("CirWinForm"), QStringLiteral("Schematic")),
      m_doc(doc),
      m_win_settings(doc ? doc->m_cirSettings : nullptr)
{
    setMinimumSize(530, 200);
    BuildControls();
    CreateActions();
    if (m_doc) {
        // The newest window takes the document's pointer, so during a switch between floating and
        // docked the replacement is already registered when WinFloatExecute goes on.
        m_doc->m_cirWin = this;
        // As the document's PlaceWindow does: a window made without it
        // still asks before the document goes.
        OnCloseQuery = [this] { return !m_doc || m_doc->GuiDocMainCloseQuery(); };
    }
    NewAppPrefs();
    RebuildTabs();
    SelectCmpPanel->setVisible(CirComponents);
    CirSelectCmpSplitter->setVisible(CirComponents);
    SetCaption();
    // Key presses are the form's before its controls'.
    qApp->installEventFilter(this);
    // The log keeps what others ask of the window.
    m_calls.Clear();
}

TCirWinForm::~TCirWinForm()
{
    // The controls outlive this part of the object.
    qApp->removeEventFilter(this);
    // Child widgets are deleted by the QWidget base destructor, after this class's members are
    // gone. A focus, hide or resize event sent on the way would otherwise run handlers on a
    // half-destroyed form.
    PaintBox->removeEventFilter(this);
    SheetTabControl->removeEventFilter(this);
    TopPanel->removeEventFilter(this);
    PaintBox->OnMouseDown = nullptr;
    PaintBox->OnMouseMove = nullptr;
    PaintBox->OnMouseUp = nullptr;
    PaintBox->OnResize = nullptr;
    PaintBox->OnRestore = nullptr;
    // These senders are cut for the same reason; a tab bar, for one, can report a new current tab
    // while it is being taken down.
    for (QObject* o : std::initializer_list<QObject*>{SheetTabControl, HorScrollBar, VertScrollBar, FloatWinTimer,
                                                      WinFloatToolButton})
        o->disconnect(this);
    DetachPalette();
}

// Creates the widgets under parents that own them, wires their events to the form's handlers, then
// arranges them. The handlers can run only once the pointers they use are set, so new wiring
// belongs after the widgets it touches.
void TCirWinForm::BuildControls()
{
    TopPanel = new QWidget(this);
    TopPanel->setObjectName(QStringLiteral("TopPanel"));
    TopPanel->setFixedHeight(kTopPanelHeight);

    // Left and right edges in the panel's pixels, so CirPanel is 145 - 2 = 143 wide. These are
    // starting places: LayoutBands runs after each resize of TopPanel.
    CirPanel = Band(TopPanel, "CirPanel", QColor(0, 176, 255), 2, 145);
    TranPanel = Band(TopPanel, "TranPanel", QColor(0, 255, 0), 145, 309);
    ACPanel = Band(TopPanel, "ACPanel", QColor(255, 0, 255), 308, 429);
    CirMenuToolBar = ui::NewToolBar(TopPanel, "CirMenuToolBar", Qt::Horizontal, true);
    TopCirToolBar = ui::NewToolBar(TopPanel, "TopCirToolBar", Qt::Horizontal, true);
    WindowToolBar = ui::NewToolBar(TopPanel, "WindowToolBar", Qt::Horizontal, true);
    WinFloatToolButton = new QToolButton(WindowToolBar);
    WinFloatToolButton->setObjectName(QStringLiteral("WinFloatToolButton"));
    WinFloatToolButton->setCheckable(true);
    WinFloatToolButton->setText(QStringLiteral("Float"));
    WinFloatToolButton->setToolTip(QStringLiteral("Floating window"));
    // Without focus of its own the button leaves the keyboard with the paint box when it is
    // clicked.
    WinFloatToolButton->setFocusPolicy(Qt::NoFocus);
    WindowToolBar->addWidget(WinFloatToolButton);
    // TopPanel has no layout; eventFilter places its toolbars by hand on each resize.
    TopPanel->installEventFilter(this);

    // SelectCmpPanel and CirSelectCmpSplitter must exist before the fill loop and the layout at
    // the end of this method use them.
    BuildPalette();

    PaintBox = new ui::TPaintBox(this);
    PaintBox->setObjectName(QStringLiteral("PaintBox"));
    PaintBox->SetColor(CirBckColor);
    PaintBox->setFocusPolicy(Qt::StrongFocus);
    PaintBox->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    PaintBox->installEventFilter(this);
    // These callbacks hold a bare this, which is why the destructor clears them before the paint
    // box goes.
    PaintBox->OnMouseDown = [this](ui::TMouseButton b, ui::TShiftState s, int x, int y) {
        PaintBoxMouseDown(b, s, {x, y});
    };
    PaintBox->OnMouseMove = [this](ui::TShiftState s, int x, int y) { PaintBoxMouseMove(s, {x, y}); };
    PaintBox->OnMouseUp = [this](ui::TMouseButton b, ui::TShiftState s, int x, int y) {
        PaintBoxMouseUp(b, s, {x, y});
    };
    // The picture follows the box's size at once, without waiting for a
    // paint event.
    PaintBox->OnResize = [this] { Repaint(); };
    // An object taken off the picture: its neighbours stay whole.
    PaintBox->OnRestore = [this](ui::TCanvas& c, const TRect& r) { RestoreCirPlot(&c, r); };
    // Focus given to the form lands on the paint box, where losing it also ends an open gesture.
    setFocusProxy(PaintBox);

    VertScrollBar = new QScrollBar(Qt::Vertical, this);
    VertScrollBar->setObjectName(QStringLiteral("VertScrollBar"));
    CirToolBar = ui::NewToolBar(this, "CirToolBar", Qt::Vertical, true);
    HorPanel = new QWidget(this);
    HorPanel->setObjectName(QStringLiteral("HorPanel"));
    HorPanel->setFixedHeight(kHorPanelHeight);
    HorScrollBar = new QScrollBar(Qt::Horizontal, HorPanel);
    HorScrollBar->setObjectName(QStringLiteral("HorScrollBar"));
    HorPanelEdge = new QWidget(HorPanel);
    HorPanelEdge->setObjectName(QStringLiteral("HorPanelEdge"));
    for (QScrollBar* bar : {HorScrollBar, VertScrollBar}) {
        // The range is fixed, and the sheet's extent is scaled onto it in SetCirScrollBars and
        // back in ScrollBarAction. The bar's own step sizes hardly matter, since steps are worked
        // out in grid units there.
        bar->setRange(0, kScrollMax);
        bar->setPageStep(0);
        bar->setSingleStep(1);
        bar->setFocusPolicy(Qt::NoFocus);
        const bool horizontal = bar == HorScrollBar;
        // actionTriggered answers user actions only and comes before the bar's value changes. With
        // valueChanged, the setValue calls made while repainting would come back as scroll
        // requests.
        ui::Connect(bar, &QAbstractSlider::actionTriggered, this,
                    [this, horizontal](int action) { ScrollBarAction(horizontal, action); });
    }
    auto* hor = new QHBoxLayout(HorPanel);
    hor->setContentsMargins(0, 0, 0, 0);
    hor->setSpacing(0);
    hor->addWidget(HorScrollBar, 1);
    hor->addWidget(HorPanelEdge);

    PanelStatus = new QSplitter(Qt::Horizontal, this);
    PanelStatus->setObjectName(QStringLiteral("PanelStatus"));
    PanelStatus->setFixedHeight(kStatusHeight);
    PanelStatus->setChildrenCollapsible(false);
    SheetTabControl = new QTabBar(PanelStatus);
    SheetTabControl->setObjectName(QStringLiteral("SheetTabControl"));
    SheetTabControl->setShape(QTabBar::RoundedSouth);
    SheetTabControl->setDrawBase(false);
    SheetTabControl->setExpanding(false);
    SheetTabControl->setUsesScrollButtons(true);
    SheetTabControl->setFocusPolicy(Qt::NoFocus);
    SheetTabControl->installEventFilter(this);
    // currentChanged also fires when code changes the tab. SheetTabControlMouseDown relies on
    // that, while RebuildTabs has to block it.
    ui::Connect(SheetTabControl, &QTabBar::currentChanged, this, [this](int i) { SheetTabControlChange(i); });
    CirStatusPanel = new QLabel(PanelStatus);
    CirStatusPanel->setObjectName(QStringLiteral("CirStatusPanel"));
    CirStatusPanel->setTextFormat(Qt::PlainText);
    CirStatusPanel->setAutoFillBackground(true);
    CirStatusPanel->setMinimumWidth(40);
    PanelStatus->addWidget(SheetTabControl);
    PanelStatus->addWidget(CirStatusPanel);
    // Extra width goes to the status text at index 1; the tabs keep theirs until the user drags
    // the divider.
    PanelStatus->setStretchFactor(1, 1);
    PanelStatus->setSizes({240, 400});

    FloatWinTimer = new QTimer(this);
    FloatWinTimer->setObjectName(QStringLiteral("FloatWinTimer"));
    // Works as a single shot, since the handler stops the timer. WinFloatExecute starts it on the
    // new window, which gets the key focus 100 ms later.
    FloatWinTimer->setInterval(100);
    ui::Connect(FloatWinTimer, &QTimer::timeout, this, [this] {
        FloatWinTimer->stop();
        // The switched window takes the keys at once.
        PaintBox->setFocus();
    });
    ui::Connect(WinFloatToolButton, &QToolButton::clicked, this, [this](bool on) { WinFloatExecute(on); });

    for (QWidget* w : {TopPanel, SelectCmpPanel, CirSelectCmpSplitter, HorPanel, static_cast<QWidget*>(PanelStatus)})
        w->setAutoFillBackground(true);

    // The vertical bar and toolbar sit beside the paint box, while the horizontal bar has a row of
    // its own below; HorPanelEdge makes up the difference in width.
    auto* area = new QGridLayout;
    area->setContentsMargins(0, 0, 0, 0);
    area->setSpacing(0);
    area->addWidget(PaintBox, 0, 0);
    area->addWidget(VertScrollBar, 0, 1);
    area->addWidget(CirToolBar, 0, 2);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(TopPanel);
    layout->addWidget(SelectCmpPanel);
    layout->addWidget(CirSelectCmpSplitter);
    layout->addLayout(area, 1);
    layout->addWidget(HorPanel);
    layout->addWidget(PanelStatus);
}

// ---- painting -----------------------------------------------------------------------

void TCirWinForm::DrawCir()
{
    m_calls.Record("DrawCir");
    Repaint();
}

// Redraws the whole picture. Handlers let their own Drawing go out of scope before calling this,
// because it opens another one on the same box; keep that order when adding a handler.
void TCirWinForm::Repaint()
{
    // The controls cover the form: the schematic's background is the
    // paint box's.
    PaintBox->SetColor(CirBckColor);
    // There is no picture to draw on yet, so the view and the scroll bars are left as they are
    // too. OnResize calls this again when the box's size changes.
    if (PaintBox->Image().isNull())
        return;
    FitSheetsToBox();
    ui::TPaintBox::Drawing d(*PaintBox);
    ui::TCanvas* c = &d.Canvas();
    // The new picture holds no mark; the cursor is put back over it.
    PaintBox->Overlays().Clear();
    // Must precede the cursor and the scroll bars: it binds the view to the box and measures the
    // sheet's extent, and both are read just below.
    DrawCirPlot(c, TRect{0, 0, PaintBox->width(), PaintBox->height()});
    if (CSheet* s = GetSheet()) {
        s->m_curs->DrawCurs(c, s->m_vc, true);
        SetCirScrollBars();
    }
}

void TCirWinForm::DrawCirPlot(ui::TCanvas* canvas, TRect r)
{
    if (CSheet* s = GetSheet(); s && canvas) {
        // The view is bound to r before anything is drawn, because grid, sheet and line points are
        // placed through it. It stays bound to r until the next call.
        s->m_vc->UpdateVC(r);
        PaintCirPlot(canvas, r, true);
    }
}

void TCirWinForm::RestoreCirPlot(ui::TCanvas* canvas, const TRect& r)
{
    // Here r is just the damaged part, so the view is not bound to it; doing so would shift the
    // objects drawn again against the rest of the picture.
    PaintCirPlot(canvas, r, false);
}

void TCirWinForm::PaintCirPlot(ui::TCanvas* canvas, const TRect& r, bool whole)
{
    CSheet* s = GetSheet();
    if (!s || !canvas)
        return;
    canvas->brush.color = CirBckColor;
    canvas->brush.style = ui::TBrushStyle::Solid;
    canvas->transparentText = true;
    canvas->FillRect(r);
    // The grid is left out at a pitch of 12 pixels or less, where the dots would crowd the
    // drawing.
    if (CirShowGrid && Pitch(*s->m_vc) >= 13)
        DrawGrid(canvas);
    // Only a whole picture counts as the sheet's drawing (and measures
    // its extent).
    if (whole)
        s->DrawSheet(canvas, -1, true);
    else
        s->m_pcts->DrawPcts(canvas, s->m_vc, -1, true);
    // Drawn last, so that the points lie on top of the wires and elements.
    s->m_pcts->DrawLinePoints(canvas, s->m_vc, true);
}

void TCirWinForm::DrawGrid(ui::TCanvas* canvas)
{
    CSheet* sheet = GetSheet();
    if (!sheet || !canvas)
        return;
    const CVC& vc = *sheet->m_vc;
    const int s = Pitch(vc);
    // The picture the view was bound to, so that the dots fall on the
    // view's grid points.
    const TRect& r = vc.m_screen_rect;
    const int w = r.right - r.left;
    const int h = r.bottom - r.top;
    if (w <= 0 || h <= 0)
        return;
    // The pixel of the whole grid column next to the view's centre. With w = 800, a pitch of 20
    // and a centre of 10.25, column 10 lies at 400 - 0.25 * 20 = 395. For a negative centre fmod
    // keeps the sign, so -10.25 gives 405, the place of column -10.
    const int x0 = static_cast<int>(std::trunc(w / 2 - std::fmod(vc.m_center_x, 1.0) * s));
    const int y0 = static_cast<int>(std::trunc(h / 2 - std::fmod(vc.m_center_y, 1.0) * s));
    const int nx = x0 / s;
    const int ny = y0 / s;
    // Starts two steps beyond what fits, so that truncation leaves no bare edge. With x0 = 395 and
    // a pitch of 20, nx is 19 and x runs from -25 to 815; the test inside drops dots outside the
    // 800 pixels.
    for (int y = y0 - (ny + 2) * s; y <= y0 + (ny + 2) * s; y += s)
        for (int x = x0 - (nx + 2) * s; x <= x0 + (nx + 2) * s; x += s)
            if (x >= 0 && x < w && y >= 0 && y < h)
                canvas->SetPixel(r.left + x, r.top + y, CirGridColor);
}

CSheet* TCirWinForm::GetSheet() const
{
    // Null without a document or its sheets, which is also the state after WinFloatExecute lets go
    // of the document. Handlers must check the result; a sheet that is not null means that m_doc
    // is set as well.
    return m_doc && m_doc->m_sheets ? m_doc->m_sheets->GetSheet(-1) : nullptr;
}

TPoint TCirWinForm::GetMousePos() const
{
    // For key handling, where the event carries no position. The result is in the box's pixels and
    // can be negative or beyond its size when the mouse is elsewhere.
    const TPoint m = ui::Mouse::Pos();
    const QPoint p = PaintBox->mapFromGlobal(QPoint(m.x, m.y));
    return {p.x(), p.y()};
}

// ---- scroll bars --------------------------------------------------------------------

void TCirWinForm::SetCirScrollBars()
{
    CSheet* sheet = GetSheet();
    if (!sheet)
        return;
    const CVC& vc = *sheet->m_vc;
    const int s = Pitch(vc);
    const TRect& e = sheet->m_extent;
    // The screen position of the extent's top left corner is what ties the bars to the view.
    const TPoint p = vc.GridToScreen(TPoint{e.left, e.top});
    const int64_t w = int64_t(vc.m_screen_rect.right) - vc.m_screen_rect.left;
    const int64_t h = int64_t(vc.m_screen_rect.bottom) - vc.m_screen_rect.top;
    const int64_t spanX = (int64_t(e.right) - e.left) * s;
    const int64_t spanY = (int64_t(e.bottom) - e.top) * s;
    // A thumb the user holds stays under the mouse.
    if (!HorScrollBar->isSliderDown())
        HorScrollBar->setValue(int(std::clamp<int64_t>(MulDiv64(w - p.x, kScrollMax, w + spanX), 0, kScrollMax)));
    if (!VertScrollBar->isSliderDown())
        VertScrollBar->setValue(int(std::clamp<int64_t>(MulDiv64(h - p.y, kScrollMax, h + spanY), 0, kScrollMax)));
}

void TCirWinForm::ScrollBarAction(bool horizontal, int action)
{
    QScrollBar* bar = horizontal ? HorScrollBar : VertScrollBar;
    // When the action is reported the slider position has already moved but the value has not, so
    // value() is still the old place. Setting the position back to it cancels the bar's own move.
    const int kept = bar->value();
    CSheet* sheet = GetSheet();
    if (IsScriptRunning() || !sheet) {
        bar->setSliderPosition(kept);
        return;
    }
    CVC& vc = *sheet->m_vc;
    const int s = Pitch(vc);
    const TRect& e = sheet->m_extent;
    const int size = horizontal ? vc.m_screen_rect.right - vc.m_screen_rect.left
                                : vc.m_screen_rect.bottom - vc.m_screen_rect.top;
    // A reference into the sheet's view, so assigning to it scrolls the view itself.
    double& centre = horizontal ? vc.m_center_x : vc.m_center_y;
    switch (action) {
    case QAbstractSlider::SliderSingleStepSub:
    case QAbstractSlider::SliderSingleStepAdd:
    case QAbstractSlider::SliderPageStepSub:
    case QAbstractSlider::SliderPageStepAdd: {
        const bool page =
            action == QAbstractSlider::SliderPageStepSub || action == QAbstractSlider::SliderPageStepAdd;
        const bool add =
            action == QAbstractSlider::SliderSingleStepAdd || action == QAbstractSlider::SliderPageStepAdd;
        // A page is a quarter of the visible size in grid units: 800 pixels at a pitch of 20 give
        // 0.25 * 800 / 20 = 10. A single step is one grid unit, whatever the zoom.
        const double step = page ? 0.25 * size / s : 1.0;
        centre += add ? step : -step;
        bar->setSliderPosition(kept);
        // The drawing puts the bar where the view now is.
        Repaint();
        return;
    }
    case QAbstractSlider::SliderMove: {
        // The inverse of the formula in SetCirScrollBars; change the two together. With a view of
        // 800, a span of 800, a pitch of 20 and an extent starting at 0, a thumb half way gives
        // (800 - 800 + 400) / 20 = 20, the middle of the 40 units.
        const int64_t span = horizontal ? (int64_t(e.right) - e.left) * s : (int64_t(e.bottom) - e.top) * s;
        const int64_t start = horizontal ? e.left : e.top;
        const double c =
            double(MulDiv64(bar->sliderPosition(), span + size, kScrollMax) - size + size / 2) / s + double(start);
        if (c != centre) {
            centre = c;
            Repaint();
        }
        return;
    }
    default:
        // Other actions, such as a jump to either end, are refused by putting the thumb back.
        bar->setSliderPosition(kept);
        return;
    }
}

// ---- mouse --------------------------------------------------------------------------

bool TCirWinForm::IsActiveForm() const
{
    // A docked form shares its top-level window with other documents, so isActiveWindow would be
    // true for several at once; the MDI area knows which one is active.
    if (QMdiSubWindow* sub = SubWindow())
        return sub->mdiArea() && sub->mdiArea()->activeSubWindow() == sub;
    return isActiveWindow();
}

void TCirWinForm::ActivateForm()
{
    if (!IsActiveForm())
        ShowForm();
}

namespace {

// A left-button gesture whose release will not come (the button went up
// elsewhere, the focus or the window went away) ends as Esc ends it, so
// that no drag, band or open undo step is left behind. True: repaint.
bool EndLostGesture(TCirWinForm* w)
{
    CSheet* s = w->GetSheet();
    if (!w->m_left_down)
        return false;
    // Cleared before the checks below, so that the gesture counts as over even when there is no
    // sheet to tell or a script is running.
    w->m_left_down = false;
    if (!s || IsScriptRunning())
        return false;
    ui::TPaintBox::Drawing d(*w->PaintBox);
    s->Key(&d.Canvas(), 27);
    return true;
}

}  // namespace

void TCirWinForm::PaintBoxMouseDown(ui::TMouseButton button, ui::TShiftState shift, TPoint p)
{
    CSheet* s = GetSheet();
    if (IsScriptRunning() || !s)
        return;
    // Qt's double click is the second press: it runs once, as the double
    // click, and the press does not reach the sheet.
    if (shift & ui::ssDouble) {
        if (button == ui::TMouseButton::Left)
            PaintBoxDblClick(p);
        return;
    }
    if (button == ui::TMouseButton::Middle)
        return;
    ActivateForm();
    PaintBox->setFocus(Qt::MouseFocusReason);
    if (button == ui::TMouseButton::Left) {
        // Set before the sheet sees the press; from here until the release, keys other than Esc,
        // zooming and the right-button menus are held back.
        m_left_down = true;
        ui::TPaintBox::Drawing d(*PaintBox);
        s->OnLButtonDown(&d.Canvas(), p);
        return;
    }
    {
        ui::TPaintBox::Drawing d(*PaintBox);
        // A right press reaches the sheet as if Ctrl and Shift were up, whatever the keyboard
        // says. During a left-button gesture this is all it does.
        s->SetCtrlKey(&d.Canvas(), p, false, false);
        if (m_left_down)
            return;
        s->OnRButtonDown(&d.Canvas(), p);
    }
    const QPoint at = PaintBox->mapToGlobal(QPoint(p.x, p.y));
    // Looked at after OnRButtonDown, which may change what the cursor holds. An element there gets
    // its own menu; the general one opens only in mode 0, so a right press in another mode opens
    // none.
    if (s->m_curs->m_elem) {
        ui::UpdateActionsNow();
        CirElemPopupMenu->popup(at);
    } else if (s->m_curs->m_mode == 0) {
        PreparePopup();
        CirPopupMenu->popup(at);
    }
    // popup returns at once, unlike exec, so the picture is refreshed while the menu is open.
    Repaint();
}

void TCirWinForm::PaintBoxMouseMove(ui::TShiftState shift, TPoint p)
{
    CSheet* s = GetSheet();
    if (IsScriptRunning() || !s)
        return;
    // The button is up although no release arrived. This move only ends the gesture and is not
    // passed to the sheet.
    if (m_left_down && !(shift & ui::ssLeft)) {
        if (EndLostGesture(this))
            Repaint();
        return;
    }
    bool redraw;
    {
        ui::TPaintBox::Drawing d(*PaintBox);
        const bool ctrl = shift & ui::ssCtrl;
        const bool sh = shift & ui::ssShift;
        // The sheet hears of a modifier change before the move, so that it judges the move by the
        // keys held now. This also catches keys pressed or released while another window had the
        // keyboard.
        if (ctrl != s->m_ctrl || sh != s->m_shift)
            s->SetCtrlKey(&d.Canvas(), p, ctrl, sh);
        redraw = s->OnMouseMove(&d.Canvas(), p);
    }
    if (redraw)
        Repaint();
}

void TCirWinForm::PaintBoxMouseUp(ui::TMouseButton button, ui::TShiftState shift, TPoint p)
{
    CSheet* s = GetSheet();
    // A release during a script run leaves m_left_down set. The first move after the run finds the
    // button up and ends the gesture as Esc does.
    if (IsScriptRunning() || !s || button != ui::TMouseButton::Left)
        return;
    m_left_down = false;
    bool redraw;
    {
        ui::TPaintBox::Drawing d(*PaintBox);
        redraw = s->OnLButtonUp(&d.Canvas(), p, shift & ui::ssCtrl);
    }
    if (redraw)
        Repaint();
}

void TCirWinForm::PaintBoxDblClick(TPoint p)
{
    CSheet* s = GetSheet();
    if (!s)
        return;
    bool centre;
    {
        ui::TPaintBox::Drawing d(*PaintBox);
        // The sheet decides whether the double click means centring the view; it is not done while
        // a left-button gesture is open, since the drag's points would shift under it.
        centre = s->OnDblClick(&d.Canvas(), p) && !m_left_down;
    }
    if (!centre)
        return;
    double x, y;
    // Fractional grid coordinates bring the very point clicked to the middle, not the nearest grid
    // point.
    s->m_vc->ScreenToDoubleGrid(p, x, y);
    s->m_vc->m_center_x = x;
    s->m_vc->m_center_y = y;
    Repaint();
}

bool TCirWinForm::PaintBoxWheel(QWheelEvent* event)
{
    CSheet* s = GetSheet();
    if (IsScriptRunning() || !s)
        return true;
    ActivateForm();
    const QPoint angle = event->angleDelta();
    // A turn reported only on the horizontal axis counts as well. The remainder is kept between
    // events: three turns of 50 add up to 150, which makes one step and leaves 30.
    m_wheelRest += angle.y() != 0 ? angle.y() : angle.x();
    const TPoint p{int(event->position().x()), int(event->position().y())};
    {
        ui::TPaintBox::Drawing d(*PaintBox);
        const bool ctrl = event->modifiers() & Qt::ControlModifier;
        const bool shift = event->modifiers() & Qt::ShiftModifier;
        if (ctrl != s->m_ctrl || shift != s->m_shift)
            s->SetCtrlKey(&d.Canvas(), p, ctrl, shift);
    }
    // The preference for the held modifiers picks the action: 1 zooms about the mouse, 2 moves the
    // view sideways and 3 up or down by two grid units, and other values do nothing.
    const int action = s->m_ctrl ? (s->m_shift ? CirWheelCtrlShift : CirWheelCtrl)
                                 : (s->m_shift ? CirWheelShift : CirWheel);
    // One step per notch; fine-grained wheels add up to notches.
    while (std::abs(m_wheelRest) >= 120) {
        const bool down = m_wheelRest < 0;
        // The notch is taken off before the switch, so the continue statements below use it up as
        // well. Otherwise a refused zoom would keep this loop running for ever.
        m_wheelRest += down ? 120 : -120;
        CVC& vc = *s->m_vc;
        switch (action) {
        case 1:
            if (m_left_down || !vc.ZoomPoint(down != CirWheelInvertZoom, p))
                continue;
            break;
        case 2: vc.m_center_x += down ? -2 : 2; break;
        case 3: vc.m_center_y += down ? 2 : -2; break;
        default: continue;
        }
        Repaint();
    }
    return true;
}

// ---- keys ---------------------------------------------------------------------------

void TCirWinForm::keyPressEvent(QKeyEvent* event)
{
    if (!FormKeyDown(event))
        ui::TDocForm::keyPressEvent(event);
}

// Returns true when the key is used up and must not reach the focused control. It is called from
// the application's event filter and from keyPressEvent.
bool TCirWinForm::FormKeyDown(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier) {
        event->accept();
        FormHelp();
        return true;
    }
    CSheet* s = GetSheet();
    // Tab still moves the focus.
    if (!s || event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab)
        return false;
    // The key is taken even if a script is running, so that it does not act on a control instead.
    event->accept();
    if (IsScriptRunning())
        return true;
    const TPoint p = GetMousePos();
    const int code = ui::KeyCode(event);
    {
        ui::TPaintBox::Drawing d(*PaintBox);
        // The modifiers are those in force after this press, so Ctrl pressed alone is already
        // passed on as held.
        s->SetCtrlKey(&d.Canvas(), p, event->modifiers() & Qt::ControlModifier,
                      event->modifiers() & Qt::ShiftModifier);
    }
    // While the button is down only Esc, which ends the gesture.
    if (m_left_down && code != 27)
        return true;
    if (!m_left_down && code == 32) {
        SetCirCursMode(true, -1, nullptr);
    } else if (!m_left_down && code >= 37 && code <= 40) {
        // Left, Up, Right, Down to the sheet's 2, 3, 0, 1.
        static const int kDir[4] = {2, 3, 0, 1};
        // Right arrow, code 39, takes kDir[2] and so steps in direction 0.
        CursStep(kDir[code - 37]);
    } else if (code != 0) {
        // Esc during a gesture comes this way too. A code of 0 passes nothing on beyond the
        // modifiers set above.
        bool redraw;
        {
            ui::TPaintBox::Drawing d(*PaintBox);
            redraw = s->Key(&d.Canvas(), code);
        }
        if (redraw)
            Repaint();
    }
    return true;
}

void TCirWinForm::keyReleaseEvent(QKeyEvent* event)
{
    CSheet* s = GetSheet();
    if (!s)
        return ui::TDocForm::keyReleaseEvent(event);
    event->accept();
    if (IsScriptRunning())
        return;
    ui::TPaintBox::Drawing d(*PaintBox);
    // The modifiers are those left after the release, so letting go of Ctrl tells the sheet that
    // it is up.
    s->SetCtrlKey(&d.Canvas(), GetMousePos(), event->modifiers() & Qt::ControlModifier,
                  event->modifiers() & Qt::ShiftModifier);
}

void TCirWinForm::CursStep(int d)
{
    CSheet* s = GetSheet();
    if (!s)
        return;
    bool moved;
    {
        ui::TPaintBox::Drawing draw(*PaintBox);
        moved = s->SheetCursStep(&draw.Canvas(), d);
    }
    if (moved) {
        Repaint();
    } else {
        // Without a repaint nothing has measured the sheet again, so the extent is refreshed here
        // before the bars are set from it.
        s->UpdateExtent();
        SetCirScrollBars();
    }
}

bool TCirWinForm::SetCirCursMode(bool doIt, int mode, bool* checked)
{
    CSheet* s = GetSheet();
    // Written before the early returns, so the caller gets a definite value, false when there is
    // no sheet, whatever this method returns.
    if (checked)
        *checked = s && s->m_curs->m_mode == mode;
    if (!s)
        return false;
    // No new wires while a run reads the circuit.
    if (!doIt && mode == 1 && m_doc->IsSimRunning(0xFFFF))
        return false;
    ui::TPaintBox::Drawing d(*PaintBox);
    return s->SetSheetCursMode(doIt, &d.Canvas(), GetMousePos(), mode);
}

// ---- help ---------------------------------------------------------------------------

int TCirWinForm::HelpTopic() const
{
    CSheet* s = GetSheet();
    if (!s)
        return kHelpContext;
    // The element at the cursor comes before a single selected component, and its component's type
    // before its own. If that type has no topic, the general one is used; the selection is not
    // tried as a second choice.
    const SElemType* type = nullptr;
    if (const CElement* e = s->m_curs->m_elem)
        type = e->m_cmp ? e->m_cmp->m_type : e->m_elem_type;
    else if (CCmp* cmp = m_doc->GetOneSelectedCmp())
        type = cmp->m_type;
    return type && type->help > 0 ? type->help : kHelpContext;
}

void TCirWinForm::FormHelp()
{
    if (!HelpFileCheck())
        return;
    ShowHelp(HelpTopic());
}

// ---- sheets -------------------------------------------------------------------------

void TCirWinForm::RebuildTabs()
{
    // An empty bar makes its first added tab current and reports it. Unblocked, that would set
    // m_active to 0 through SheetTabControlChange before the last line here reads it.
    const QSignalBlocker block(SheetTabControl);
    while (SheetTabControl->count() > 0)
        SheetTabControl->removeTab(SheetTabControl->count() - 1);
    if (!m_doc || !m_doc->m_sheets)
        return;
    for (int i = 0; i < m_doc->m_sheets->GetCount(); ++i)
        SheetTabControl->addTab(ui::toQ(m_doc->m_sheets->GetSheet(i)->m_name));
    SheetTabControl->setCurrentIndex(m_doc->m_sheets->m_active);
}

void TCirWinForm::UpdateSheetTab()
{
    m_calls.Record("UpdateSheetTab");
    RebuildTabs();
    Repaint();
}

void TCirWinForm::SheetTabControlChange(int index)
{
    // The bar reports -1 when it has no current tab.
    if (!m_doc || index < 0 || index >= m_doc->m_sheets->GetCount())
        return;
    m_doc->m_sheets->m_active = index;
    Repaint();
}

bool TCirWinForm::SheetTabControlMouseDown(QMouseEvent* event)
{
    if (event->button() != Qt::RightButton || !m_doc)
        return false;
    if (IsScriptRunning())
        return true;
    ActivateForm();
    const int index = SheetTabControl->tabAt(event->position().toPoint());
    if (index >= 0 && index < m_doc->m_sheets->GetCount()) {
        // The switch runs through SheetTabControlChange, so m_active is already the clicked sheet
        // when the actions are updated and the menu opens.
        if (index != m_doc->m_sheets->m_active)
            SheetTabControl->setCurrentIndex(index);
        ui::UpdateActionsNow();
        SheetPopupMenu->popup(event->globalPosition().toPoint());
    }
    // A right press beside the tabs is used up too; other buttons returned false above and get the
    // tab bar's normal handling.
    return true;
}

// ---- caption, preferences, palette ----------------------------------------------------

void TCirWinForm::SetCaption()
{
    m_calls.Record("SetCaption");
    if (!m_doc)
        return;
    const CDoc* d = m_doc->m_doc;
    AnsiString text = " ";
    // A document without a file shows its name even when full paths are wanted. An edited one
    // named amp reads " amp - Schematic (modified)".
    text += DocShowFullPath && !d->m_doc_file.IsEmpty() ? d->m_doc_file : d->m_doc_name;
    text += " - Schematic";
    if (m_doc->m_encrypted && m_doc->m_modified)
        text += " (encrypted + modified)";
    else if (m_doc->m_encrypted)
        text += " (encrypted)";
    else if (m_doc->m_modified)
        text += " (modified)";
    ui::TDocForm::SetCaption(ui::toQ(text));
}

void TCirWinForm::NewAppPrefs()
{
    const int scroll = VertScrollBar->sizeHint().width();
    if (AppTopToolBars) {
        CirToolBar->hide();
        TopCirToolBar->move(CirMenuToolBar->x() + CirMenuToolBar->width(), 4);
        TopCirToolBar->show();
        // The filler at the right of the horizontal bar is as wide as whatever stands right of the
        // paint box, so the bar ends where the box does. Size hints are used because the widgets
        // may not be laid out yet.
        HorPanelEdge->setFixedWidth(scroll);
    } else {
        TopCirToolBar->hide();
        CirToolBar->show();
        HorPanelEdge->setFixedWidth(scroll + CirToolBar->sizeHint().width());
    }
    // setChecked does not emit clicked, so showing the stored state does not start a switch.
    WinFloatToolButton->setChecked(m_win_settings && m_win_settings->m_floating);
}

void TCirWinForm::NewPrefs()
{
    m_calls.Record("NewPrefs");
    NewAppPrefs();
    SetCaption();
    InitSelectCmpList();
    Repaint();
}

// ---- floating and docked --------------------------------------------------------------

void TCirWinForm::WinFloatExecute(bool floating)
{
    // A set m_new_form means that the replacement exists and this window is about to close. The
    // click has already toggled the button, so it is put back to the stored state.
    if (!m_win_settings || !m_doc || m_new_form) {
        WinFloatToolButton->setChecked(m_win_settings && m_win_settings->m_floating);
        return;
    }
    m_win_settings->GetWinSettings(this);
    // Changed after this window's settings are taken and before the new window is built, whose
    // constructor sets its own button from this flag.
    m_win_settings->m_floating = floating;
    auto* next = new TCirWinForm(nullptr, m_doc);
    m_new_form = next;
    m_doc->PlaceWindow(next, m_win_settings);
    next->SelectCmpPanel->resize(next->SelectCmpPanel->width(), SelectCmpPanel->height());
    // isVisibleTo tells whether the panel would show within this window, even if the window itself
    // is hidden or minimised at the moment.
    next->SelectCmpPanel->setVisible(SelectCmpPanel->isVisibleTo(this));
    next->CirSelectCmpSplitter->setVisible(CirSelectCmpSplitter->isVisibleTo(this));
    next->CirStatusPanel->setPalette(CirStatusPanel->palette());
    next->CirStatusPanel->setText(CirStatusPanel->text());
    // This window goes without a question and leaves the document to the
    // new one.
    OnCloseQuery = [] { return true; };
    OnDestroy = nullptr;
    if (CDocHost* host = DocHost())
        host->NewDoc();
    next->ShowForm();
    next->FloatWinTimer->start();
    // Until it closes this window shows nothing: the document may go
    // first.
    m_doc = nullptr;
    // Not from inside the click on this window's own button.
    QTimer::singleShot(0, this, [this] { CloseForm(); });
}

bool TCirWinForm::event(QEvent* event)
{
    // F1 is this window's help, before the main window's shortcut.
    if (event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_F1 && key->modifiers() == Qt::NoModifier) {
            // Accepting the override makes Qt deliver F1 as an ordinary key press instead of
            // running a shortcut; FormKeyDown then opens the help.
            event->accept();
            return true;
        }
    }
    if (event->type() == QEvent::ParentChange)
        UpdateDockedShortcuts();
    return ui::TDocForm::event(event);
}

void TCirWinForm::showEvent(QShowEvent* event)
{
    ui::TDocForm::showEvent(event);
    UpdateDockedShortcuts();
    // Spontaneous shows come from the window system, as after minimising. With m_shown, the stored
    // settings are applied once and do not undo what the user has moved since.
    if (m_shown || event->spontaneous())
        return;
    m_shown = true;
    if (m_win_settings)
        m_win_settings->SetWinSettings(this);
}

bool TCirWinForm::eventFilter(QObject* watched, QEvent* event)
{
    // The form filters the application and some of its own widgets, so an event for one of those
    // comes here twice unless the first pass returns true. What is done below must bear repeating;
    // EndLostGesture, for one, finds its flag cleared the second time.
    bool handled = false;
    // The form's key preview: a key press for any of its controls, once
    // the shortcut map let it pass.
    if (event->type() == QEvent::KeyPress && watched->isWidgetType()) {
        auto* w = static_cast<QWidget*>(watched);
        // isAncestorOf covers only widgets in the same window, so keys typed in a dialog or menu
        // opened from this form keep their normal way.
        if (w == this || isAncestorOf(w)) {
            ui::Guard([&] { handled = FormKeyDown(static_cast<QKeyEvent*>(event)); });
            return handled;
        }
    }
    if (watched == PaintBox && (event->type() == QEvent::FocusOut || event->type() == QEvent::Hide)) {
        ui::Guard([&] {
            // A hidden box needs no new picture, so after Hide the gesture is ended without a
            // repaint.
            if (EndLostGesture(this) && event->type() == QEvent::FocusOut)
                Repaint();
        });
    }
    if (watched == PaintBox && event->type() == QEvent::Wheel) {
        ui::Guard([&] { handled = PaintBoxWheel(static_cast<QWheelEvent*>(event)); });
        return handled;
    }
    if (watched == SheetTabControl && event->type() == QEvent::MouseButtonPress) {
        ui::Guard([&] { handled = SheetTabControlMouseDown(static_cast<QMouseEvent*>(event)); });
        return handled;
    }
    if (watched == TopPanel && event->type() == QEvent::Resize) {
        // The menu bar stands at the left with the top toolbar right behind it, and the window
        // toolbar keeps 2 pixels from the right edge: with a panel of 800 and a width of 60 it
        // starts at 738.
        CirMenuToolBar->setGeometry(0, 4, CirMenuToolBar->sizeHint().width(), 22);
        TopCirToolBar->setGeometry(CirMenuToolBar->x() + CirMenuToolBar->width(), 4,
                                   TopCirToolBar->sizeHint().width(), 22);
        const int w = WindowToolBar->sizeHint().width();
        WindowToolBar->setGeometry(TopPanel->width() - w - 2, 4, w, 22);
        // The bar lays its buttons out once this event is through.
        QTimer::singleShot(0, this, [this] { LayoutBands(); });
    }
    return ui::TDocForm::eventFilter(watched, event);
}
