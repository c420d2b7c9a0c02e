/*
 * Paints the parameter rows by hand and lays one live editor over the selected row. InitParamList
 * copies the descriptors, but the copies still point at the owner's values. A change of row runs
 * in a fixed order: HideParam takes the text through Accept, the index and start move, Paint
 * settles the scroll position, and ShowParam fills and places the editor. Accept reports a change
 * through m_onChange and stores nothing itself; storing is AcceptParam's work. m_placement counts
 * each hiding and showing, which lets a delayed Accept see that it is out of date.
 */
#include "ParamListFrame.h"

#include "AnsiString.h"
#include "Cmp.h"
#include "Doc.h"
#include "EditCode.h"
#include "EditListStrings.h"
#include "EditPWL.h"
#include "EditRoots.h"
#include "EditStrings.h"
#include "EditTable2.h"
#include "FileDialogs.h"
#include "FormulaValue.h"
#include "GuiDoc.h"
#include "Modal.h"
#include "PWL.h"
#include "PaintBox.h"
#include "Preferences.h"
#include "QtColor.h"
#include "QtFont.h"
#include "QtText.h"
#include "Rename.h"
#include "SText.h"
#include "Scope.h"
#include "Utils.h"
#include "Cursors.h"
#include "globals.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>

#include <algorithm>

namespace {

constexpr TColor kGrey = 0x808080;
constexpr TColor kBlack = 0x000000;
constexpr TColor kWhite = 0xFFFFFF;
constexpr int kButton = 20;

// The kinds whose row carries a button cell with its icon.
bool HasButtonCell(const CParam& p)
{
    // All editable kinds but 1, 2 and 12 have the cell; a kind-12 row gets it while its value
    // holds a formula. ShowParam places its real buttons by the same split.
    const int k = p.m_kind;
    if (k == pkFormula)
        return p.m_ptr && static_cast<const CFormula*>(p.m_ptr)->IsFormula();
    return (k >= 3 && k <= 11) || (k >= 13 && k <= 20);
}

// While this holds, ShowParam locks the file rows and their button, and DrawParam greys them.
bool HasAttachment(const CCmp* cmp) { return cmp && !cmp->m_attachment.IsEmpty(); }

}  // namespace

TParamListFrame::TParamListFrame(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ParamFrame"));
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    Panel = new QFrame(this);
    Panel->setObjectName(QStringLiteral("Panel"));
    Panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Panel->setAutoFillBackground(true);
    QPalette pal = Panel->palette();
    pal.setColor(QPalette::Window, Qt::white);
    Panel->setPalette(pal);
    outer->addWidget(Panel);
    auto* inner = new QHBoxLayout(Panel);
    inner->setContentsMargins(1, 1, 1, 1);
    inner->setSpacing(0);
    ParamPaintBox = new ui::TPaintBox(Panel);
    ParamPaintBox->setObjectName(QStringLiteral("ParamPaintBox"));
    ParamPaintBox->SetColor(ui::tcolor(palette().color(QPalette::Button)));
    // Moves must arrive with no button held too, so that MouseMove can change the cursor near the
    // split line.
    ParamPaintBox->setMouseTracking(true);
    inner->addWidget(ParamPaintBox, 1);
    ParamScrollBar = new QScrollBar(Qt::Vertical, Panel);
    ParamScrollBar->setObjectName(QStringLiteral("ParamScrollBar"));
    ParamScrollBar->setFixedWidth(16);
    // However short the list's window, the bar does not make it taller.
    ParamScrollBar->setMinimumHeight(1);
    ParamScrollBar->setVisible(false);
    inner->addWidget(ParamScrollBar);

    QPalette edit;
    edit.setColor(QPalette::Base, ui::qcolor(kEditColor));
    edit.setColor(QPalette::Text, Qt::black);
    // The editors are children of the paint box, so RowRect's coordinates serve both drawing and
    // placing.
    ParamEdit = new QLineEdit(ParamPaintBox);
    ParamEdit->setObjectName(QStringLiteral("ParamEdit"));
    ParamEdit->setFrame(false);
    ParamEdit->setPalette(edit);
    ParamEdit->hide();
    ParamEdit->installEventFilter(this);
    ParamComboBox = new QComboBox(ParamPaintBox);
    ParamComboBox->setObjectName(QStringLiteral("ParamComboBox"));
    ParamComboBox->setMaxVisibleItems(12);
    ParamComboBox->setPalette(edit);
    ParamComboBox->hide();
    ParamComboBox->installEventFilter(this);
    // The buttons are as wide as the cell Paint draws, so the real one covers the drawn icon. The
    // event filter lets the frame see the press before the click.
    auto button = [this](const char* name, const char* hint, const char* text) {
        auto* b = new QToolButton(ParamPaintBox);
        b->setObjectName(QString::fromLatin1(name));
        b->setToolTip(QString::fromLatin1(hint));
        b->setText(QString::fromLatin1(text));
        b->setFixedWidth(kButton);
        b->hide();
        b->installEventFilter(this);
        return b;
    };
    OpenBtn = button("OpenBtn", "Select file name", "...");
    EditBtn = button("EditBtn", "Edit in table", "...");
    FormulaBtn = button("FormulaBtn", "Show formula/value", "=");
    FormulaBtn->setCheckable(true);

    ParamPaintBox->OnResize = [this] {
        // Paint comes first: it may move m_start, from which ShowParam works out the editor's
        // place.
        Paint();
        ShowParam(true);
    };
    ParamPaintBox->OnMouseDown = [this](ui::TMouseButton, ui::TShiftState, int x, int y) { MouseDown(x, y); };
    ParamPaintBox->OnMouseMove = [this](ui::TShiftState, int x, int y) { MouseMove(x, y); };
    ParamPaintBox->OnMouseUp = [this](ui::TMouseButton, ui::TShiftState, int, int) { MouseUp(); };
    connect(ParamScrollBar, &QScrollBar::valueChanged, this, [this](int v) {
        // A value equal to m_start needs no new layout.
        if (v == m_start)
            return;
        m_start = v;
        Paint();
        ShowParam(true);
    });
    // Qt sends activated for the user's choice and not for setCurrentIndex, so filling the
    // drop-down in ShowParam does not land here.
    connect(ParamComboBox, &QComboBox::activated, this, [this](int) {
        // A choice takes effect at once.
        HideParam();
        ShowParam(true);
    });
    connect(OpenBtn, &QToolButton::clicked, this, [this] { OpenBtnClick(); });
    connect(EditBtn, &QToolButton::clicked, this, [this] { EditBtnClick(); });
    connect(FormulaBtn, &QToolButton::clicked, this, [this] { FormulaBtnClick(); });
}

TParamListFrame::~TParamListFrame() = default;

// No document counts as busy, so callers that return on Busy may use m_guiDoc afterwards.
bool TParamListFrame::Busy() const
{
    return !m_guiDoc || IsScriptRunning() || m_guiDoc->IsSimRunning(-1);
}

// Asks the owner whether the values behind the rows still exist, and if not forgets every pointer
// to them. Call it before reading through m_ptr or m_cmp. With no callback set, or nothing loaded,
// the answer is true.
bool TParamListFrame::RowsAlive()
{
    if ((m_params.empty() && !m_cmp) || !m_rowsAlive || m_rowsAlive())
        return true;
    // Makes an Accept still queued from a focus loss out of date.
    ++m_placement;
    // A component without rows can go too; the scope must not hear of it.
    m_cmp = nullptr;
    m_params.clear();
    m_rows.clear();
    m_count = 0;
    m_start = 0;
    m_index = -1;
    // Cleared before the widgets are hidden, so the focus loss that hiding causes finds no active
    // editor. HideParam would not do here, as it calls Accept, which asks RowsAlive again.
    m_activeEditor = nullptr;
    ParamEdit->hide();
    ParamComboBox->hide();
    OpenBtn->hide();
    EditBtn->hide();
    FormulaBtn->hide();
    return false;
}

// With start 3 and height 19, row 5 spans 38 to 57. Rows above the start get a negative top.
TRect TParamListFrame::RowRect(int r) const
{
    const int y = (r - m_start) * m_rowHeight;
    return {0, y, ParamPaintBox->width(), y + m_rowHeight};
}

void TParamListFrame::InitParamList(CGuiDoc* doc, CParam* list, CCmp* cmp)
{
    m_guiDoc = doc;
    m_cmp = cmp;
    // The old rows are still in place, so text typed into the old list is taken before they are
    // cleared.
    HideParam();
    m_cmpName = cmp ? cmp->m_name : AnsiString();
    m_count = 0;
    m_start = 0;
    // No row is selected after loading; a click, SetIndex or Edit picks the first one.
    m_index = -1;
    m_params.clear();
    m_rows.clear();
    if (list) {
        // The list must end with an entry of kind 0. Flags set on a copy stay in the copy, while
        // writes through its m_ptr reach the owner's value.
        for (CParam* p = list; p->m_kind != 0; ++p)
            m_params.push_back(*p);
        m_count = static_cast<int>(m_params.size());
        m_rows.resize(m_params.size());
    }
    Paint();
    if (list)
        ShowParam(false);
}

// Drops the rows without taking typed text and without repainting. With no rows and no active
// editor, Accept, ShowParam and a queued focus loss all return at once.
void TParamListFrame::ClearParamList()
{
    m_params.clear();
    m_rows.clear();
    m_count = 0;
    m_index = -1;
    m_activeEditor = nullptr;
}

// Ends editing of the current row: takes the text, then puts the editors away. It must run while
// m_index and the rows still belong to the text being taken.
void TParamListFrame::HideParam()
{
    // An Accept queued by an earlier focus loss no longer matches; the text is taken right here
    // instead.
    ++m_placement;
    ParamEdit->hide();
    Accept();
    ParamComboBox->hide();
    OpenBtn->hide();
    EditBtn->hide();
    FormulaBtn->hide();
    // Has to follow Accept, which returns without doing anything when no editor is active.
    m_activeEditor = nullptr;
    // Tested again because Accept can end with the rows dropped or, through m_onChange, loaded
    // anew.
    if (m_index >= 0 && m_index < m_count)
        m_params[static_cast<size_t>(m_index)].m_formula_shown = false;
}

void TParamListFrame::PlaceEditor(QWidget* w, int left, int top, int right, int height)
{
    // A split line dragged past the right edge would give a negative width; one pixel is the
    // least.
    w->setGeometry(left, top, std::max(right - left, 1), std::max(height, 1));
}

void TParamListFrame::PlaceButton(QToolButton* b, int y)
{
    const int w = ParamPaintBox->width();
    b->setGeometry(w - kButton, y + 2, kButton, std::max(m_rowHeight - 2, 1));
    b->show();
}

// Fills the editor for the selected row from the stored value and places it. Text typed but not
// yet taken is overwritten, so call HideParam first to keep it. Escape relies on this to discard
// typing.
void TParamListFrame::ShowParam(bool focus)
{
    if (!RowsAlive() || !m_guiDoc || m_params.empty() || m_index < 0 || m_index >= m_count)
        return;
    ++m_placement;
    CParam& p = m_params[static_cast<size_t>(m_index)];
    const int w = ParamPaintBox->width();
    const int h = m_rowHeight;
    const int y = RowRect(m_index).top;
    // One line edit serves many rows, so read-only state and grey text left by the row before are
    // undone first.
    ParamEdit->setReadOnly(false);
    QPalette pal = ParamEdit->palette();
    pal.setColor(QPalette::Text, Qt::black);
    ParamEdit->setPalette(pal);
    ParamEdit->setEnabled(true);
    OpenBtn->hide();
    EditBtn->hide();
    FormulaBtn->hide();
    ParamComboBox->hide();
    QWidget* editor = ParamEdit;
    const int k = p.m_kind;
    const int left = m_split + 4;
    auto readOnly = [&] {
        ParamEdit->setReadOnly(true);
        pal.setColor(QPalette::Text, ui::qcolor(kGrey));
        ParamEdit->setPalette(pal);
        ParamEdit->deselect();
    };
    if (k == 1 || k == 2) {
        PlaceEditor(ParamEdit, left, y + 4, w, h - 4);
        ParamEdit->setText(ui::toQ(p.GetParamText(true)));
        ParamEdit->selectAll();
    } else if ((k >= 3 && k <= 7) || (k >= 17 && k <= 20) || (k >= 8 && k <= 11)) {
        QToolButton* b = paramcore::IsFileKind(k) ? OpenBtn : EditBtn;
        PlaceButton(b, y);
        PlaceEditor(ParamEdit, left, y + 4, w - kButton - 2, h - 4);
        ParamEdit->setText(ui::toQ(p.GetParamText(true)));
        // Long texts are shown from their beginning.
        ParamEdit->setCursorPosition(0);
        if (paramcore::IsReadOnlyKind(k))
            readOnly();
        if (paramcore::IsFileKind(k)) {
            const bool attached = HasAttachment(m_cmp);
            // The attachment locks the row even though file kinds are otherwise typed into.
            if (attached)
                readOnly();
            OpenBtn->setEnabled(!attached);
        }
    } else if (k == pkFormula) {
        const bool hasFormula = static_cast<const CFormula*>(p.m_ptr)->IsFormula();
        if (hasFormula) {
            FormulaBtn->setChecked(p.m_formula_shown);
            PlaceButton(FormulaBtn, y);
            PlaceEditor(ParamEdit, left, y + 4, w - kButton - 2, h - 4);
            ParamEdit->setText(ui::toQ(p.GetParamText(true)));
        } else {
            PlaceEditor(ParamEdit, left, y + 4, w, h - 4);
            ParamEdit->setText(ui::toQ(p.GetParamText(m_guiDoc->m_engNotation)));
        }
        ParamEdit->selectAll();
        // Read back from the edit instead of kept from GetParamText, so both sides of the
        // comparison in CheckParam went through the widget and the same conversion.
        m_rows[static_cast<size_t>(m_index)].shownText = ui::fromQ(ParamEdit->text());
    } else if (paramcore::IsChoiceKind(k)) {
        editor = ParamComboBox;
        // Clearing and refilling changes the current index; the blocker keeps that silent.
        QSignalBlocker block(ParamComboBox);
        ParamComboBox->clear();
        int chosen = 0;
        if (k == pkChoice) {
            const auto* s = static_cast<const SText*>(p.m_ptr);
            // The array of texts ends with a null pointer.
            for (int i = 0; s->texts && s->texts[i]; ++i)
                ParamComboBox->addItem(QString::fromLatin1(s->texts[i]));
            chosen = s->Get();
        } else {
            // The order must follow the kinds from pkOffOn on, because k - pkOffOn picks the pair.
            static const char* const texts[3][2] = {{"Off", "On"}, {"No", "Yes"}, {"Low", "High"}};
            for (const char* t : texts[k - pkOffOn])
                ParamComboBox->addItem(QString::fromLatin1(t));
            // Any value other than 0 shows the second text.
            chosen = *static_cast<const int*>(p.m_ptr) ? 1 : 0;
        }
        ParamComboBox->setCurrentIndex(chosen);
        PlaceEditor(ParamComboBox, m_split + 2, y + 1, w, h);
    } else {
        editor = nullptr;
    }
    m_activeEditor = editor;
    // During a simulation the editor is filled and remembered, but this call neither shows it nor
    // gives it the focus.
    if (!editor || m_guiDoc->IsSimRunning(-1))
        return;
    editor->show();
    editor->raise();
    // Paint passes false, so that a redraw does not pull the focus from elsewhere.
    if (focus && editor->isEnabled())
        editor->setFocus();
}

paramcore::SEditorValue TParamListFrame::EditorValue(QWidget* editor) const
{
    paramcore::SEditorValue v;
    v.text = ui::fromQ(ParamEdit->text());
    // An index of -1 stands for no drop-down. The text is read in either case, and the choice
    // kinds ignore it.
    v.index = editor == ParamComboBox ? ParamComboBox->currentIndex() : -1;
    return v;
}

// Matches by address, so it finds just pointers into m_params. The owner's original descriptor
// gives null, and CheckParam then reports no change.
paramcore::SRowState* TParamListFrame::RowOf(const CParam* param)
{
    for (size_t i = 0; i < m_params.size(); ++i)
        if (&m_params[i] == param)
            return &m_rows[i];
    return nullptr;
}

// Decides whether the row's editor holds a change and tells the owner. Both HideParam and a
// delayed focus loss come through here, so it must bear being called with nothing to take.
void TParamListFrame::Accept()
{
    if (!RowsAlive() || m_params.empty() || !m_activeEditor || !m_guiDoc || IsScriptRunning() || m_guiDoc->IsSimRunning(-1) ||
        m_index < 0 || m_index >= m_count)
        return;
    // Skips one call and resets itself. The early return above leaves the flag set for the next
    // call that gets this far.
    if (m_skipAccept) {
        m_skipAccept = false;
        return;
    }
    CParam* p = &m_params[static_cast<size_t>(m_index)];
    QWidget* editor = m_activeEditor;
    if (CheckParam(p, editor)) {
        // The handler gets a pointer into m_params, which is good until the list is loaded again.
        // For that reason p is not used after the call.
        if (m_onChange)
            m_onChange(p, editor);
    } else if (p->m_formula_shown) {
        // An unchanged formula goes back to the display of its value.
        p->m_formula_shown = false;
        ShowParam(true);
    }
}

// Compares what the widgets hold now. For the code kind the answer also uses up the row's flag, so
// ask once per change.
bool TParamListFrame::CheckParam(CParam* param, QWidget* editor)
{
    paramcore::SRowState* row = RowOf(param);
    if (!m_guiDoc || !param || !row)
        return false;
    return paramcore::CheckParam(*param, *row, EditorValue(editor));
}

// The storing half, apart from Accept: it writes the editor's present content through param's
// m_ptr, so the editor must still hold the new text when this is called.
void TParamListFrame::AcceptParam(CParam* param, QWidget* editor, CGuiDoc* doc)
{
    if (!doc || !editor || m_params.empty() || !param)
        return;
    // With no dialog, or on leaving it without OK, the answer is false, which the core takes as
    // giving up. On OK the corrected text goes back through the reference.
    auto ask = [](const AnsiString& caption, const AnsiString& error, const AnsiString& label, AnsiString& text) {
        if (!RenameForm)
            return false;
        RenameForm->InitRename(caption, error, label, text);
        if (RenameForm->ShowModal() != ui::mrOk)
            return false;
        text = RenameForm->Text();
        return true;
    };
    paramcore::AcceptParam(*param, EditorValue(editor), doc->m_doc, ask);
}

void TParamListFrame::UpdateParams()
{
    // Redraws the rows from the stored values; text in an open editor stays as typed.
    Paint();
}

void TParamListFrame::SetFont(const ui::FontSpec& font)
{
    // Drawing, editor placing and hit tests all work from this height, so it is set before the
    // repaint.
    m_rowHeight = paramcore::RowHeight(font.size);
    QFont f = ui::qfont(font);
    setFont(f);
    ParamEdit->setFont(f);
    ParamComboBox->setFont(f);
    Paint();
}

void TParamListFrame::MoveTo(int row)
{
    // Must come before m_index changes, or the text would be taken for the new row.
    HideParam();
    m_index = row;
    // Before the first Paint m_visibleRows may be 0, with which ScrollToShow would not scroll
    // down; 1 at least brings the row into view.
    m_start = paramcore::ScrollToShow(row, m_start, std::max(m_visibleRows, 1));
    Paint();
    ShowParam(true);
}

// A row past the end selects the last one; a negative one is ignored.
void TParamListFrame::SetIndex(int row)
{
    if (row < 0 || m_count == 0)
        return;
    MoveTo(std::min(row, m_count - 1));
}

// Scrolls just as far as the selected row needs and returns its index, or -1 when none is
// selected.
int TParamListFrame::CheckVisible()
{
    if (m_index >= 0) {
        const int start = paramcore::ScrollToShow(m_index, m_start, std::max(m_visibleRows, 1));
        if (start != m_start) {
            m_start = start;
            Paint();
        }
    }
    return m_index;
}

void TParamListFrame::SetStart(int row)
{
    if (row < 0)
        return;
    // No upper limit is needed here: Paint pulls the start back. With 10 rows of which 4 fit, 9
    // becomes 6.
    m_start = row;
    HideParam();
    Paint();
    ShowParam(true);
}

// Starts editing at the first row when none is selected.
void TParamListFrame::Edit()
{
    if (m_index < 0 && m_count > 0)
        m_index = 0;
    Paint();
    ShowParam(true);
}

// At the start of a run the editors go away. Accept does nothing while a simulation runs, so typed
// text is taken only if this is called before that. At the end the rows are redrawn and no editor
// is placed.
void TParamListFrame::SetRunningParams(bool running)
{
    if (running)
        HideParam();
    else
        Paint();
}

// Toggles six one-pixel lines from m_split - 3 to m_split + 2. A second call at the same m_split
// takes them off again, so calls go in pairs and m_split must not change between the two.
void TParamListFrame::DrawPLSplitter()
{
    const int h = ParamPaintBox->height();
    for (int x = m_split - 3; x < m_split + 3; ++x) {
        ui::OverlayPrimitive line;
        line.kind = ui::OverlayKind::Line;
        line.points = {{x, 0}, {x, h}};
        line.color = kWhite;
        ParamPaintBox->Overlays().Toggle(line);
    }
}

void TParamListFrame::DrawIcon(ui::TCanvas& c, int kind, int y)
{
    const int w = ParamPaintBox->width();
    // Centres a 16-pixel icon in the row's height.
    const int top = y + (m_rowHeight - 16) / 2;
    c.pen.color = kBlack;
    c.brush.color = kBlack;
    if (kind >= 13 && kind <= 16) {
        // A drop-down arrow.
        const int x = w - 16;
        const TPoint tri[3] = {{x + 4, top + 6}, {x + 11, top + 6}, {x + 7, top + 10}};
        c.Polygon(tri, 3);
    } else if (kind == pkFormula) {
        const int x = w - 19;
        c.FillRect({x + 4, top + 5, x + 12, top + 6});
        c.FillRect({x + 4, top + 9, x + 12, top + 10});
    } else if (kind >= 8 && kind <= 11) {
        // A folder.
        const int x = w - 19;
        c.brush.color = 0x66CCFF;
        c.Rectangle(x + 2, top + 4, x + 15, top + 13);
    } else {
        // Three dots: a dialog opens.
        const int x = w - 19;
        // Squares two pixels wide, four apart: they start at x + 3, x + 7 and x + 11.
        for (int i = 0; i < 3; ++i)
            c.FillRect({x + 3 + i * 4, top + 10, x + 5 + i * 4, top + 12});
    }
}

void TParamListFrame::DrawParam(ui::TCanvas& c, int row, bool selected)
{
    const CParam& p = m_params[static_cast<size_t>(row)];
    const int w = ParamPaintBox->width();
    const int h = m_rowHeight;
    const int y = RowRect(row).top;
    c.brush.color = selected ? kEditColor : kWhite;
    c.brush.style = ui::TBrushStyle::Solid;
    c.FillRect({1, y + 1, w - 1, y + h});
    c.font.color = kBlack;
    // Keeps a long name from running over the split line into the value.
    c.PushClip({1, y + 1, m_split, y + h});
    c.TextOut(2, y + 3, p.m_name ? AnsiString(p.m_name) : AnsiString());
    // At 0 no unit is drawn, at 1 it is grey, above that black.
    if (CirElemUnits > 0 && p.m_unit && *p.m_unit) {
        c.font.color = CirElemUnits == 1 ? kGrey : kBlack;
        const AnsiString unit(p.m_unit);
        // Set from the right: the unit ends 6 pixels before the split line, whatever its width.
        c.TextOut(m_split - 6 - c.TextWidth(unit), y + 3, unit);
        c.font.color = kBlack;
    }
    c.PopClip();
    // The same rule by which ShowParam makes the edit read-only, so a row looks alike with and
    // without its editor.
    const bool grey = paramcore::IsReadOnlyKind(p.m_kind) || (paramcore::IsFileKind(p.m_kind) && HasAttachment(m_cmp));
    c.font.color = grey ? kGrey : kBlack;
    c.PushClip({m_split + 1, y + 1, w - 1, y + h});
    c.TextOut(m_split + 3, y + 3, p.GetParamText(m_guiDoc ? m_guiDoc->m_engNotation : true));
    c.PopClip();
    c.font.color = kBlack;
    c.brush.color = kWhite;
}

// Redraws all rows and, on the way, settles m_visibleRows, m_start and the scroll bar. Code that
// moves the selection or the start calls this before ShowParam, which relies on the settled start.
void TParamListFrame::Paint()
{
    // Skips the rest too: a pending reshow stays pending and the scope is not told.
    if (m_noPaint)
        return;
    // The answer is not needed: if the owner's values are gone the rows are empty by now, and the
    // blank branch below runs.
    RowsAlive();
    const int w = ParamPaintBox->width();
    const int ch = ParamPaintBox->height();
    const int h = m_rowHeight;
    {
        ui::TPaintBox::Drawing d(*ParamPaintBox);
        ui::TCanvas& c = d.Canvas();
        c.font = CirElemFont;
        c.font.color = kBlack;
        c.pen.color = kGrey;
        c.transparentText = true;
        c.brush.color = ParamPaintBox->Color();
        c.FillRect({0, 0, w, ch});
        if (!m_params.empty() && m_count > 0) {
            // Counts whole rows: a height of 100 with rows of 19 fits 5. With 8 rows and a start
            // of 6, the start falls back to 3, so that no room stays empty below the last row.
            const int fit = ch / h;
            m_visibleRows = std::min(fit, m_count);
            if (m_start + m_visibleRows > m_count)
                m_start = m_count - m_visibleRows;
            m_start = std::max(m_start, 0);
            {
                // Setting the range or value would send valueChanged and start another Paint from
                // inside this one.
                QSignalBlocker block(ParamScrollBar);
                ParamScrollBar->setVisible(m_count > fit);
                if (m_count > m_visibleRows) {
                    ParamScrollBar->setRange(0, m_count - m_visibleRows);
                    ParamScrollBar->setPageStep(std::max(m_visibleRows, 1));
                    ParamScrollBar->setValue(m_start);
                }
            }
            // Runs beyond m_visibleRows on purpose, so that a last row cut off by the lower edge
            // is drawn as well.
            for (int r = m_start; r < m_count; ++r) {
                const int y = RowRect(r).top;
                if (y >= ch)
                    break;
                DrawParam(c, r, r == m_index);
                c.pen.color = kGrey;
                c.MoveTo(0, y + h);
                c.LineTo(w, y + h);
                const CParam& p = m_params[static_cast<size_t>(r)];
                if (HasButtonCell(p)) {
                    // Painted after the value, whose text may reach into the cell; the fill wipes
                    // it before the icon goes on.
                    c.brush.color = r == m_index ? kEditColor : kWhite;
                    c.FillRect({w - kButton, y + 1, w, y + h});
                    DrawIcon(c, p.m_kind, y);
                }
            }
            c.pen.color = kGrey;
            c.MoveTo(m_split, 0);
            // The split line stops below the last row, or at the lower edge if the rows go on.
            c.LineTo(m_split, std::min((m_count - m_start) * h, ch));
        } else {
            m_visibleRows = 0;
            ParamScrollBar->setVisible(false);
        }
    }
    // Places the editor once after a repaint. The flag is reset first, and the drawing block above
    // is closed by then.
    if (m_reshowAfterPaint) {
        m_reshowAfterPaint = false;
        ShowParam(false);
    }
    // The scope hears of the component on each repaint. RowsAlive above has cleared m_cmp if the
    // owner said it is gone.
    if (ScopeForm && m_cmp)
        ScopeForm->UpdateCmp(m_cmp);
}

void TParamListFrame::MouseDown(int x, int y)
{
    // The split line wins over the row beneath it, so a press close to it starts a drag and leaves
    // the selection alone.
    if (paramcore::NearSplit(x, m_split)) {
        // The value 14 marks a split drag; MouseMove and MouseUp act on it.
        m_dragMode = 14;
        m_split = x;
        DrawPLSplitter();
        return;
    }
    const int row = paramcore::RowAt(y, m_start, m_count, m_rowHeight);
    // A press below the last row leaves the selection and the editor as they are.
    if (row < 0)
        return;
    MoveTo(row);
}

void TParamListFrame::MouseMove(int x, int)
{
    if (m_dragMode == 14) {
        // The lines must be taken off at the old position before m_split changes, then drawn at
        // the new one.
        DrawPLSplitter();
        m_split = paramcore::ClampSplit(x);
        DrawPLSplitter();
        return;
    }
    ui::SetCursor(ParamPaintBox, paramcore::NearSplit(x, m_split) ? ui::crHSplit : ui::crDefault);
}

void TParamListFrame::MouseUp()
{
    if (m_dragMode != 14)
        return;
    // Takes the dragged lines off; the repaint and ShowParam then put the rows and the editor at
    // the new split.
    DrawPLSplitter();
    m_dragMode = 0;
    Paint();
    ShowParam(true);
}

// Handles the list's own keys from either editor; true means the key is used up and the editor
// does not see it.
bool TParamListFrame::KeyDown(int key)
{
    using paramcore::EMove;
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Hiding takes the text, showing again displays the value as it was stored.
        HideParam();
        ShowParam(true);
        if (m_onEnter)
            m_onEnter();
        return true;
    case Qt::Key_Escape:
        // No HideParam here: ShowParam refills the editor from the stored value, and the typed
        // text is dropped without being taken.
        ShowParam(true);
        if (m_onEnter)
            m_onEnter();
        return true;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Up:
    case Qt::Key_Down: {
        const EMove move = key == Qt::Key_PageUp     ? EMove::PageUp
                           : key == Qt::Key_PageDown ? EMove::PageDown
                           : key == Qt::Key_Up       ? EMove::Up
                                                     : EMove::Down;
        const int to = paramcore::MoveIndex(move, m_index, m_count, m_visibleRows);
        if (to >= 0)
            MoveTo(to);
        // Used up even when the row stays, so that Up and Down do not change the choice in a
        // closed drop-down.
        return true;
    }
    default:
        return false;
    }
}

bool TParamListFrame::eventFilter(QObject* watched, QEvent* event)
{
    const bool editor = watched == ParamEdit || watched == ParamComboBox;
    if (editor && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // While its list is open, the drop-down keeps the arrow keys, Enter and Escape for itself.
        if (watched == ParamComboBox && ParamComboBox->view() && ParamComboBox->view()->isVisible())
            return false;
        if (KeyDown(key->key()))
            return true;
    }
    if (editor && event->type() == QEvent::FocusOut && watched == m_activeEditor) {
        // A re-ask dialog must not open inside the focus change: take the
        // text once it is over, when the same editor is still placed.
        const int placement = m_placement;
        QPointer<TParamListFrame> self(this);
        QTimer::singleShot(0, this, [self, placement] {
            // A hide or show in the meantime has raised m_placement, and the text has been dealt
            // with there. The empty test covers ClearParamList, which does not raise it.
            if (self && self->m_placement == placement && !self->m_params.empty())
                self->Accept();
        });
    }
    // The press comes before the click, and it is passed on, so the button still works. FormulaBtn
    // is left out because its click handler deals with the text itself.
    if ((watched == OpenBtn || watched == EditBtn) && event->type() == QEvent::MouseButtonPress)
        ButtonPressed();
    return QWidget::eventFilter(watched, event);
}

void TParamListFrame::ButtonPressed()
{
    // Typed text is taken before the button acts.
    if (Busy())
        return;
    // The click handler's HideParam and ShowParam bring the edit back.
    ParamEdit->hide();
    Accept();
}

// Sends a dialog's result the way typed text goes: into the edit, then through HideParam and
// Accept to m_onChange. The row's edit must be the active editor, which the ShowParam in the click
// handlers sees to. A text equal to the stored one reports nothing.
void TParamListFrame::Take(const AnsiString& text)
{
    ParamEdit->setText(ui::toQ(text));
    HideParam();
    ShowParam(true);
}

void TParamListFrame::OpenBtnClick()
{
    if (!m_guiDoc || m_params.empty() || IsScriptRunning() || m_index < 0 || m_guiDoc->IsTranRunning())
        return;
    // Takes typed text, then refills the edit from the stored value, which the dialog starts from.
    HideParam();
    ShowParam(true);
    // Fetched after HideParam, since its change handler could have loaded the list anew.
    const CParam& p = m_params[static_cast<size_t>(m_index)];
    const int k = p.m_kind;
    if (!paramcore::IsFileKind(k))
        return;
    ui::TOpenDialog dialog(this);
    dialog.Title = m_cmpName + "." + p.m_name;
    // One entry for each of the kinds 8 to 11 in that order, picked by k - 8: filter and default
    // extension.
    static const char* const filters[4][2] = {
        {"zq9 schematic (*.zq9)|*.zq9|All files (*.*)|*.*", "zq9"},
        {"All text files (*.csv,*.txt)|*.csv;*.txt|Comma Separated Values (*.csv)|*.csv|Text (*.txt)|*.txt|All "
         "files (*.*)|*.*",
         "csv"},
        {"DLL (*.dll)|*.dll|All files (*.*)|*.*", "dll"},
        {"C-code (*.c)|*.c|Text (*.txt)|*.txt|All files (*.*)|*.*", "c"},
    };
    dialog.Filter = filters[k - 8][0];
    dialog.DefaultExt = filters[k - 8][1];
    dialog.Options = ui::ofHideReadOnly | ui::ofPathMustExist | ui::ofFileMustExist;
    dialog.FileName = ui::fromQ(ParamEdit->text());
    if (!dialog.Execute())
        return;
    // An empty document name makes PickedFileValue keep the full path.
    const std::string docFile = m_guiDoc->m_doc ? m_guiDoc->m_doc->m_doc_file.str() : std::string();
    Take(paramcore::PickedFileValue(docFile, dialog.FileName.str(), k));
}

// Opens the dialog that fits the row's kind. Most cases follow one pattern: hand over caption and
// text, run the dialog, and give the result to Take on OK. Leaving it otherwise changes nothing.
// The forms are shared globals, so each case sets the fields it depends on before showing one.
void TParamListFrame::EditBtnClick()
{
    if (Busy() || m_params.empty() || m_index < 0)
        return;
    HideParam();
    ShowParam(true);
    CParam& p = m_params[static_cast<size_t>(m_index)];
    const AnsiString caption = m_cmpName + "." + p.m_name;
    const QString qcaption = ui::toQ(caption);
    // After the ShowParam above this is the stored value as the edit shows it.
    const AnsiString text = ui::fromQ(ParamEdit->text());
    switch (p.m_kind) {
    case 3: {
        if (!EditStringsForm)
            return;
        EditStringsForm->setWindowTitle(qcaption);
        EditStringsForm->PlusBtn->setVisible(false);
        EditStringsForm->EditStringsMemo->clear();
        // The items are edited one a line; LinesToItems joins them again after OK and drops blank
        // lines.
        for (const AnsiString& line : paramcore::ItemsToLines(text))
            EditStringsForm->EditStringsMemo->appendPlainText(ui::toQ(line));
        if (EditStringsForm->ShowModal() != ui::mrOk)
            return;
        std::vector<AnsiString> lines;
        for (const QString& l : EditStringsForm->EditStringsMemo->toPlainText().split(QLatin1Char('\n')))
            lines.push_back(ui::fromQ(l));
        Take(paramcore::LinesToItems(lines));
        return;
    }
    // These four kinds share a form, which is told the kind by m_kind.
    case 4:
    case 5:
    case 6:
    case pkTable2:
        if (!EditListStringsForm)
            return;
        EditListStringsForm->setWindowTitle(qcaption);
        EditListStringsForm->m_doc = m_guiDoc->m_doc;
        EditListStringsForm->m_text = text;
        EditListStringsForm->m_kind = p.m_kind;
        EditListStringsForm->m_keepLines = false;
        EditListStringsForm->m_fileName = AnsiString();
        if (EditListStringsForm->ShowModal() == ui::mrOk)
            Take(EditListStringsForm->m_text);
        return;
    case 7:
        if (!EditTable2Form)
            return;
        EditTable2Form->setWindowTitle(qcaption);
        EditTable2Form->m_text = text;
        EditTable2Form->m_cmp = m_cmp;
        if (EditTable2Form->ShowModal() == ui::mrOk)
            Take(EditTable2Form->m_text);
        return;
    case pkPWL: {
        if (!EditPWLForm)
            return;
        CPWL* pwl = m_cmp ? m_cmp->GetParamPWL(&p) : nullptr;
        EditPWLForm->setWindowTitle(qcaption);
        EditPWLForm->m_pwl = pwl;
        EditPWLForm->m_text = text;
        EditPWLForm->m_guiDoc = m_guiDoc;
        // Copied before the dialog runs, because its OK writes the function fields straight into
        // pwl.
        const AnsiString function = pwl ? pwl->m_approx_text : AnsiString();
        const int mode = pwl ? pwl->m_approx_mode : 0;
        if (EditPWLForm->ShowModal() != ui::mrOk)
            return;
        // With no pwl, or its function fields untouched, the text is all that can have changed.
        if (!pwl || (pwl->m_approx_text == function && pwl->m_approx_mode == mode)) {
            Take(EditPWLForm->m_text);
            return;
        }
        // OK wrote the function fields in place: the step must record them
        // as they were, and a change of them alone is still a change.
        const AnsiString newFunction = pwl->m_approx_text;
        const int newMode = pwl->m_approx_mode;
        pwl->m_approx_text = function;
        pwl->m_approx_mode = mode;
        const AnsiString* stored = static_cast<const AnsiString*>(p.m_ptr);
        // A copy, not the pointer, so that a store made during Take can be seen afterwards.
        const AnsiString before = stored ? *stored : AnsiString();
        Take(EditPWLForm->m_text);
        // If Take stored nothing new, Accept reported nothing either, so the handler is called
        // directly. RowsAlive has to be asked before stored is read, as the handler may have
        // removed the values.
        if (RowsAlive() && stored && *stored == before && m_onChange && m_index >= 0 && m_index < m_count)
            m_onChange(&m_params[static_cast<size_t>(m_index)], ParamEdit);
        // Put in after the handler has run, so that it still saw the old function fields.
        pwl->m_approx_text = newFunction;
        pwl->m_approx_mode = newMode;
        return;
    }
    case pkCode: {
        if (!EditCodeForm)
            return;
        auto* code = static_cast<AnsiString*>(p.m_ptr);
        EditCodeForm->setWindowTitle(qcaption);
        EditCodeForm->CodeMemo->setPlainText(ui::toQ(*code));
        EditCodeForm->m_mode = 0;
        if (EditCodeForm->ShowModal() != ui::mrOk)
            return;
        const AnsiString typed = ui::fromQ(EditCodeForm->CodeMemo->toPlainText());
        paramcore::SRowState& row = m_rows[static_cast<size_t>(m_index)];
        // The text goes into the value right here, so CheckParam could not see a difference later;
        // the flag carries the news to it through HideParam.
        row.codeChanged = typed != *code;
        if (row.codeChanged)
            *code = typed;
        HideParam();
        ShowParam(true);
        return;
    }
    case pkRoots:
        if (!EditRootsForm)
            return;
        EditRootsForm->setWindowTitle(qcaption);
        EditRootsForm->m_text = text;
        if (EditRootsForm->ShowModal() == ui::mrOk)
            Take(EditRootsForm->m_text);
        return;
    default:
        return;
    }
}

// Switches a formula row between its formula and its value.
void TParamListFrame::FormulaBtnClick()
{
    if (Busy() || m_params.empty() || m_index < 0)
        return;
    CParam& p = m_params[static_cast<size_t>(m_index)];
    if (p.m_formula_shown) {
        // Cleared before Accept, so that its branch for unchanged text does not call ShowParam on
        // its own. An edited formula is taken here before the value replaces it in the edit.
        p.m_formula_shown = false;
        ParamEdit->hide();
        Accept();
    } else {
        p.m_formula_shown = true;
    }
    // Both ways end here. p is not used after Accept, whose handler may have reloaded the rows.
    ShowParam(true);
}
