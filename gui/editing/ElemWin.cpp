/*
 * Shows one document's components in a grid, with the model and parameters of the selected one,
 * and turns edits there into undoable changes. A refill runs through DoUpdate: DoUpdateCmpList
 * writes the cells, DoSelectElem restores the selection by id, and OutCmp rebinds the model box
 * and the parameter frame. The selection is an id looked up anew through ShownCmp, while the
 * frame's rows keep their own id and pointer, because pending text may belong to a component no
 * longer selected. m_filling marks grid changes made by code, and the document's m_updating marks
 * refills that must record no undo step. The toolbar's Elem methods report whether they are
 * available when doIt is false and act when it is true.
 */
#include "ElemWin.h"

#include "Action.h"
#include "CirWin.h"
#include "Cmp.h"
#include "Cmps.h"
#include "Doc.h"
#include "DocHost.h"
#include "ElemSet.h"
#include "GuiDoc.h"
#include "Modal.h"
#include "HelpWin.h"
#include "ParamListFrame.h"
#include "Preferences.h"
#include "QtText.h"
#include "RenameCmp.h"
#include "Scope.h"
#include "Settings.h"
#include "Utils.h"
#include "WinPlacement.h"
#include "xml.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QSplitter>
#include <QTableWidget>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>
#include <string>

TElemWinForm* ElemWinForm = nullptr;

namespace {

// The component rows: those before the first variable.
int CountCmpRows(CCmps* cmps)
{
    int n = 0;
    // Grid row i is GetAt(i) throughout this window, so counting must stop at the first variable.
    // With R1, C1, a variable and then L1 the result is 2.
    while (n < cmps->GetCount() && !cmps->GetAt(n)->IsVariable())
        ++n;
    return n;
}

}  // namespace

TElemWinForm::TElemWinForm(QWidget* parent)
    : ui::TForm(parent, QStringLiteral("ElemWinForm"), QStringLiteral("Components"), true)
{
    HelpContext = 10000;
    setMinimumSize(396, 200);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setToolButtonStyle(Qt::ToolButtonTextOnly);
    layout->addWidget(ToolBar1);
    Splitter = new QSplitter(Qt::Horizontal, this);
    Splitter->setObjectName(QStringLiteral("Splitter"));
    Splitter->setOpaqueResize(true);
    layout->addWidget(Splitter, 1);

    CmpStringGrid = new QTableWidget(0, 2, Splitter);
    CmpStringGrid->setObjectName(QStringLiteral("CmpStringGrid"));
    CmpStringGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    CmpStringGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    CmpStringGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    CmpStringGrid->verticalHeader()->hide();
    CmpStringGrid->verticalHeader()->setDefaultSectionSize(16);
    CmpStringGrid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    CmpStringGrid->horizontalHeader()->setStretchLastSection(false);
    CmpStringGrid->setHorizontalHeaderLabels({QStringLiteral("Name"), QStringLiteral("Value")});
    CmpStringGrid->setColumnWidth(0, 50);
    CmpStringGrid->setColumnWidth(1, 70);
    CmpStringGrid->installEventFilter(this);
    CmpStringGrid->viewport()->installEventFilter(this);
    // This also fires when code moves the current cell, which is why such code sets m_filling
    // first and SelectCell tests it.
    connect(CmpStringGrid, &QTableWidget::currentCellChanged, this,
            [this](int row, int, int, int) { SelectCell(row); });
    connect(CmpStringGrid, &QTableWidget::cellDoubleClicked, this, [this](int, int) {
        if (IsScriptRunning() || !ShownCmp())
            return;
        m_enterMode = 2;
        ParamFrame->Edit();
    });

    Panel1 = new QWidget(Splitter);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto* right = new QVBoxLayout(Panel1);
    right->setContentsMargins(0, 0, 0, 0);
    right->setSpacing(2);
    ElemNamePanel = new QLabel(Panel1);
    ElemNamePanel->setObjectName(QStringLiteral("ElemNamePanel"));
    ElemNamePanel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    ElemNamePanel->setAlignment(Qt::AlignCenter);
    ElemNamePanel->setMinimumHeight(ElemNamePanel->fontMetrics().height() + 6);
    right->addWidget(ElemNamePanel);
    ModelsComboBox = new QComboBox(Panel1);
    ModelsComboBox->setObjectName(QStringLiteral("ModelsComboBox"));
    ModelsComboBox->setMaxVisibleItems(15);
    ModelsComboBox->installEventFilter(this);
    right->addWidget(ModelsComboBox);
    connect(ModelsComboBox, &QComboBox::currentIndexChanged, this, [this](int i) { ModelsComboBoxChange(i); });
    ParamFrame = new TParamListFrame(Panel1);
    ParamFrame->m_split = 60;
    ParamFrame->m_onChange = [this](CParam* p, QWidget* e) { ParamChanged(p, e); };
    ParamFrame->m_onEnter = [this] { ParamEnter(); };
    // True when the frame is bound to no component, or when the bound one is still in the
    // document. It turns false once that component is deleted or replaced.
    ParamFrame->m_rowsAlive = [this] { return !m_frameCmp || RowsCmp(); };
    ui::FontSpec font;
    font.size = 12;
    ParamFrame->SetFont(font);
    right->addWidget(ParamFrame, 1);
    Splitter->setStretchFactor(1, 1);
    Splitter->setSizes({190, 270});

    auto action = [this](const char* name, const char* caption, const char* hint) {
        auto* a = new ui::TAction(this, QString::fromLatin1(name), QString::fromLatin1(caption));
        a->setToolTip(QString::fromLatin1(hint));
        return a;
    };
    // Binds an action and gives it a toolbar button. Undo and redo below skip this helper: they
    // are added to the window only, so they work by shortcut and have no button.
    auto command = [this](ui::TAction* a, std::function<bool(bool, int, bool*)> f) {
        ui::BindCommand(a, std::move(f));
        ToolBar1->addAction(a);
    };
    ElemWinRename = action("ElemWinRename", "Rename", "Rename component");
    command(ElemWinRename, [this](bool doIt, int, bool*) { return ElemRename(doIt); });
    ElemWinGroup = action("ElemWinGroup", "Group", "Set component group");
    command(ElemWinGroup, [this](bool doIt, int, bool*) { return ElemGroup(doIt); });
    ToolBar1->addSeparator();
    struct Add {
        ui::TAction** slot;
        const char* name;
        const char* caption;
        const char* hint;
    };
    const Add adds[] = {{&ElemWinAddV, "ElemWinAddV", "Add V", "Add V trace"},
                        {&ElemWinAddI, "ElemWinAddI", "Add I", "Add current trace"},
                        {&ElemWinAddP, "ElemWinAddP", "Add P", "Add power trace"},
                        {&ElemWinAddVAC, "ElemWinAddVAC", "Add VAC", "Add V AC trace"},
                        {&ElemWinAddIAC, "ElemWinAddIAC", "Add IAC", "Add I AC trace"}};
    // The tag is the position in adds and is what ElemAddTrace decodes, so the order of the table
    // and the switch there must change together. The separator before tag 3 sets the AC traces
    // apart.
    for (int tag = 0; tag < 5; ++tag) {
        if (tag == 3)
            ToolBar1->addSeparator();
        ui::TAction* a = action(adds[tag].name, adds[tag].caption, adds[tag].hint);
        a->Tag = tag;
        *adds[tag].slot = a;
        command(a, [this](bool doIt, int t, bool*) { return ElemAddTrace(doIt, t); });
    }
    ElemWinSourceAC = action("ElemWinSourceAC", "AC", "Set AC Source");
    ElemWinSourceAC->setCheckable(true);
    command(ElemWinSourceAC, [this](bool doIt, int, bool* checked) { return ElemACSource(doIt, checked); });
    ToolBar1->addSeparator();
    ElemWinFindCmp = action("ElemWinFindCmp", "Find", "Find component");
    command(ElemWinFindCmp, [this](bool doIt, int, bool*) { return ElemFind(doIt); });
    ElemWinNextViewAction = action("ElemWinNextViewAction", "Next view", "Next view (+/-)");
    command(ElemWinNextViewAction, [this](bool doIt, int, bool*) {
        return m_doc && m_doc->m_cirWin && m_doc->m_cirWin->NextView(doIt);
    });
    ElemWinEditCmp = action("ElemWinEditCmp", "Edit", "Edit component...");
    command(ElemWinEditCmp, [this](bool doIt, int, bool*) {
        return m_doc && m_doc->EditCmp(doIt, m_selectedId, doIt, nullptr);
    });
    ElemWinOpenFile = action("ElemWinOpenFile", "Open", "Open subcircuit");
    command(ElemWinOpenFile, [this](bool doIt, int, bool*) { return ElemOpenFile(doIt); });
    ElemWinAttachment = action("ElemWinAttachment", "Attach", "Attachment");
    ElemWinAttachment->setCheckable(true);
    command(ElemWinAttachment, [this](bool doIt, int, bool* checked) { return ElemAttachment(doIt, checked); });
    ElemWinSaveAttachment = action("ElemWinSaveAttachment", "Save", "Save attachment");
    command(ElemWinSaveAttachment, [this](bool doIt, int, bool*) { return ElemSaveAttachment(doIt); });
    ElemWinHelp = action("ElemWinHelp", "Help", "Help");
    ElemWinHelp->SetShortCut(QKeySequence(Qt::Key_F1));
    command(ElemWinHelp, [this](bool doIt, int, bool*) {
        if (doIt) {
            // Falls back to the window's own topic when no component is shown.
            int topic = 10000;
            if (CCmp* c = ShownCmp())
                topic = c->m_type->help;
            HelpContext = topic;
            ui::TForm::OpenHelp(topic);
        }
        return true;
    });
    ElemWinUndoAction = action("ElemWinUndoAction", "Undo", "Undo");
    ElemWinUndoAction->SetShortCut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    ElemWinUndoAction->setShortcutContext(Qt::WindowShortcut);
    ElemWinUndoAction->OnExecute = [this](ui::TAction*) { WindowUndo(true); };
    addAction(ElemWinUndoAction);
    ElemWinRedoAction = action("ElemWinRedoAction", "Redo", "Redo");
    ElemWinRedoAction->SetShortCut(QKeySequence(Qt::CTRL | Qt::Key_Y));
    ElemWinRedoAction->setShortcutContext(Qt::WindowShortcut);
    ElemWinRedoAction->OnExecute = [this](ui::TAction*) { WindowUndo(false); };
    addAction(ElemWinRedoAction);
    resize(460, 320);
}

TElemWinForm::~TElemWinForm()
{
    // The frame is a child widget, deleted only by the base destructor, when this class's own
    // members are already gone. Clearing the rows here lets the frame's callbacks still find a
    // whole window.
    ParamFrame->ClearParamList();
}

void TElemWinForm::WindowUndo(bool undo)
{
    if (!m_doc)
        return;
    // The refill the replay causes takes no text and records no step.
    m_doc->m_updating = true;
    // DoUpdate finds m_updating already set during the replay and leaves it alone, so the flag
    // holds until the line after this one.
    m_doc->Undo(true, undo);
    m_doc->m_updating = false;
}

// Commands that change the document ask this first. It is false without a document, so code after
// a successful test may use m_doc directly.
bool TElemWinForm::Idle() const
{
    return m_doc && !IsScriptRunning() && !m_doc->IsSimRunning(-1);
}

// Looks the component up by id on each call, so no pointer is left over when an undo or a deletion
// replaces the object. Ids of 0 and below mean none: OutCmp sets 0 when there is no document,
// other places set -1.
CCmp* TElemWinForm::ShownCmp() const
{
    if (!m_doc || m_selectedId <= 0)
        return nullptr;
    return m_doc->m_doc->m_cmps->GetCmp(m_selectedId);
}

// A call for a document other than the bound one does nothing. The rows are cleared with
// m_skipAccept set while m_doc still points to the document, and only then are the pointers
// dropped. The grid keeps its old text until the next refill, but SelectCell ignores clicks in it
// because m_doc is null.
void TElemWinForm::Unbind(CGuiDoc* doc)
{
    if (!doc || m_doc != doc)
        return;
    ParamFrame->m_skipAccept = true;
    ParamFrame->InitParamList(nullptr, nullptr, nullptr);
    ParamFrame->m_skipAccept = false;
    m_doc = nullptr;
    m_selectedId = -1;
    m_frameCmpId = -1;
    m_frameCmp = nullptr;
}

// Compares the stored pointer with what the list now holds under the stored id, without reading
// through it. A deleted component fails the test, and so does one recreated under the same id at
// another address.
CCmp* TElemWinForm::RowsCmp() const
{
    if (!m_doc || !m_frameCmp || m_doc->m_doc->m_cmps->GetCmp(m_frameCmpId) != m_frameCmp)
        return nullptr;
    return m_frameCmp;
}

void TElemWinForm::InitElemWin(CGuiDoc* doc)
{
    m_calls.Record("InitElemWin");
    // A pending text belongs to the document it was typed for.
    ParamFrame->HideParam();
    // An id from the previous document could match an unrelated component in the new one. With -1
    // DoSelectElem fails and DoUpdate falls back to the first row.
    m_selectedId = -1;
    m_rowCount = 0;
    m_doc = doc;
    SetCaption();
    DoUpdate();
}

void TElemWinForm::SetCaption()
{
    m_calls.Record("SetCaption");
    if (m_doc && m_doc->m_doc)
        setWindowTitle(ui::toQ(m_doc->m_doc->m_doc_name + " - Components"));
    else
        setWindowTitle(QStringLiteral("Components"));
}

void TElemWinForm::Update()
{
    // Only calls from outside are logged. Refills started inside the window go straight to
    // DoUpdate.
    m_calls.Record("Update");
    DoUpdate();
}

void TElemWinForm::DoUpdate()
{
    m_rowCount = 0;
    // True only when this call sets the flag. A refill nested in WindowUndo or in another update
    // must not clear a flag its caller still relies on.
    const bool locked = m_doc && !m_doc->m_updating;
    if (locked)
        m_doc->m_updating = true;
    m_filling = true;
    ParamFrame->SetFont(CirElemFont);
    CmpStringGrid->horizontalHeaderItem(0)->setText(QStringLiteral("Name"));
    CmpStringGrid->horizontalHeaderItem(1)->setText(QStringLiteral("Value"));
    if (m_doc) {
        m_rowCount = CountCmpRows(m_doc->m_doc->m_cmps);
        // An empty document still shows one row, filled with blank items. m_rowCount stays 0, so
        // SelectCell rejects that row.
        CmpStringGrid->setRowCount(std::max(m_rowCount, 1));
        if (m_rowCount == 0)
            for (int c = 0; c < CmpStringGrid->columnCount(); ++c)
                CmpStringGrid->setItem(0, c, new QTableWidgetItem());
        DoUpdateCmpList();
        // Fails when the id is -1 or its component is gone. The first row is then taken, and
        // m_selectedId is set by hand because m_filling keeps SelectCell from doing it.
        if (!DoSelectElem(m_selectedId)) {
            if (m_rowCount > 0) {
                CmpStringGrid->setCurrentCell(0, 0);
                m_selectedId = m_doc->m_doc->m_cmps->GetAt(0)->m_id;
            } else {
                m_selectedId = -1;
            }
        }
    } else {
        // Dropping the third column loses its width, so it is saved for the next document that has
        // groups.
        if (CmpStringGrid->columnCount() == 3)
            m_groupWidth = CmpStringGrid->columnWidth(2);
        CmpStringGrid->setColumnCount(2);
        CmpStringGrid->setRowCount(1);
        CmpStringGrid->setItem(0, 0, new QTableWidgetItem());
        CmpStringGrid->setItem(0, 1, new QTableWidgetItem());
        m_selectedId = -1;
    }
    m_filling = false;
    // Runs while m_updating is still set. If the frame reports pending text now, ParamChanged
    // neither accepts it nor records a step.
    OutCmp();
    if (locked)
        m_doc->m_updating = false;
}

void TElemWinForm::UpdateCmpList()
{
    m_calls.Record("UpdateCmpList");
    DoUpdateCmpList();
}

void TElemWinForm::DoUpdateCmpList()
{
    if (!m_doc)
        return;
    // This is called both inside DoUpdate and alone after an edit, so the flag is put back to its
    // former value, not cleared.
    const bool wasFilling = m_filling;
    m_filling = true;
    if (CmpStringGrid->columnCount() == 3)
        m_groupWidth = CmpStringGrid->columnWidth(2);
    CCmps* cmps = m_doc->m_doc->m_cmps;
    // m_rowCount dates from the last full refill and the list may have shrunk since. With 5 rows
    // and 3 components left, only 3 rows are written. Added components wait for DoUpdate, which
    // sets the row count.
    const int rows = std::min(m_rowCount, CountCmpRows(cmps));
    bool grouped = false;
    // One component with a group is enough to give the whole grid its third column.
    for (int i = 0; i < rows; ++i)
        grouped = grouped || !cmps->GetAt(i)->m_group.IsEmpty();
    const int columns = grouped ? 3 : 2;
    if (CmpStringGrid->columnCount() != columns) {
        CmpStringGrid->setColumnCount(columns);
        if (grouped) {
            CmpStringGrid->setHorizontalHeaderItem(2, new QTableWidgetItem(QStringLiteral("Group")));
            CmpStringGrid->setColumnWidth(2, m_groupWidth);
        }
    }
    // Reuses the item already in the cell and creates one only where a new row or column has none.
    auto set = [this](int r, int c, const AnsiString& text) {
        QTableWidgetItem* item = CmpStringGrid->item(r, c);
        if (!item)
            CmpStringGrid->setItem(r, c, item = new QTableWidgetItem());
        item->setText(ui::toQ(text));
    };
    for (int i = 0; i < rows; ++i) {
        CCmp* cmp = cmps->GetAt(i);
        AnsiString name = cmp->m_name;
        // The mark goes on the local copy, so V1 reads "V1 (AC)" in the grid while the component
        // keeps its name.
        if (cmp->m_id == m_doc->m_doc->id)
            name += " (AC)";
        set(i, 0, name);
        set(i, 1, m_doc->GetMainValue(cmp, true, 0));
        if (grouped)
            set(i, 2, cmp->m_group);
    }
    m_filling = wasFilling;
    FitGridColumns();
}

void TElemWinForm::FitGridColumns()
{
    // Name and value stay readable: the name at least as wide as the
    // names, the value taking the width left beside it.
    QTableWidget* g = CmpStringGrid;
    // QTableView makes sizeHintForColumn protected, so it is called through the base class, where
    // it is public.
    const QAbstractItemView* view = g;
    const int name = std::max(view->sizeHintForColumn(0), g->horizontalHeader()->sectionSizeHint(0));
    if (g->columnWidth(0) < name)
        g->setColumnWidth(0, name);
    const int group = g->columnCount() == 3 ? g->columnWidth(2) : 0;
    // With a viewport of 190, a name of 50 and a group of 60, the value column gets 80. With a
    // viewport of 130 only 20 would be left, so the minimum of 40 applies and the grid scrolls
    // sideways.
    g->setColumnWidth(1, std::max(g->viewport()->width() - g->columnWidth(0) - group, 40));
}

void TElemWinForm::OutCmp()
{
    // Clearing and filling the box changes its current index. Unblocked, that would reach
    // ModelsComboBoxChange and could be taken for a model chosen by the user.
    QSignalBlocker block(ModelsComboBox);
    ModelsComboBox->clear();
    ElemNamePanel->clear();
    if (!m_doc)
        m_selectedId = 0;
    CCmp* cmp = ShownCmp();
    CParam* list = nullptr;
    if (cmp) {
        list = cmp->GetParamsList();
        // A protected component shows its file name as the only entry, and ModelsComboBoxChange
        // refuses to act on it.
        if (cmp->IsProtected()) {
            ModelsComboBox->addItem(ui::toQ(cmp->m_file_name));
            ModelsComboBox->setCurrentIndex(0);
        } else {
            int chosen = -1;
            int i = 0;
            // The table ends at an entry with a null name. The component stores the model's
            // number, not its position, so the position is searched for. If no number matches,
            // chosen stays -1 and the box shows no selection.
            for (const SElemModel* m = cmp->m_type->models; m && m->name; ++m, ++i) {
                ModelsComboBox->addItem(QString::fromLatin1(m->name));
                if (m->number == cmp->m_model)
                    chosen = i;
            }
            ModelsComboBox->setCurrentIndex(chosen);
        }
        ModelsComboBox->setEnabled(!m_doc->IsSimRunning(-1) && !IsScriptRunning());
        ElemNamePanel->setText(ui::toQ(cmp->m_name));
    }
    // A hidden window leaves the frame as it is. showEvent refills and binds the rows later.
    if (isVisible()) {
        // Pending text goes to the rows' own component before they change.
        ParamFrame->HideParam();
        // These change only after HideParam, because ParamChanged uses them to find the component
        // that the pending text was typed for.
        m_frameCmpId = cmp ? cmp->m_id : -1;
        m_frameCmp = cmp;
        ParamFrame->InitParamList(cmp ? m_doc : nullptr, list, cmp);
    }
}

bool TElemWinForm::SelectElem(int id)
{
    m_calls.Record("SelectElem " + std::to_string(id));
    return DoSelectElem(id);
}

bool TElemWinForm::DoSelectElem(int id)
{
    if (id < 0 || !m_doc)
        return false;
    CCmps* cmps = m_doc->m_doc->m_cmps;
    const int rows = std::min(m_rowCount, CountCmpRows(cmps));
    int found = -1;
    for (int i = 0; i < rows && found < 0; ++i)
        if (cmps->GetAt(i)->m_id == id)
            found = i;
    // An id that is not in the grid clears the scope's component and leaves the selection as it
    // was. A negative id or a missing document returns earlier and does not touch the scope.
    if (found < 0) {
        if (ScopeForm)
            ScopeForm->SetCmp(nullptr);
        return false;
    }
    const bool wasFilling = m_filling;
    // Without the flag, setCurrentCell would run SelectCell, which can send the selection back to
    // the document that may have asked for it.
    m_filling = true;
    CmpStringGrid->setCurrentCell(found, 0);
    CmpStringGrid->scrollToItem(CmpStringGrid->item(found, 0));
    m_filling = wasFilling;
    m_selectedId = id;
    OutCmp();
    if (ScopeForm)
        ScopeForm->SetCmp(cmps->GetAt(found));
    return true;
}

// Handles a row chosen by the user. Changes made by code, the blank placeholder row and the
// component already shown are all ignored.
void TElemWinForm::SelectCell(int row)
{
    if (m_filling || IsScriptRunning() || !m_doc || row < 0 || row >= m_rowCount)
        return;
    CCmp* cmp = m_doc->m_doc->m_cmps->GetAt(row);
    if (!cmp || cmp->m_id == m_selectedId)
        return;
    m_selectedId = cmp->m_id;
    OutCmp();
    // The document is told only when the grid has the focus, that is, when the change comes from
    // keys or the mouse in the grid.
    if (CmpStringGrid->hasFocus())
        m_doc->SelectCmp(cmp->m_id, true);
}

void TElemWinForm::EditElemWin(int id)
{
    m_calls.Record("EditElemWin " + std::to_string(id));
    // The window must be visible before DoSelectElem, since OutCmp binds the parameter rows only
    // then and Edit needs them.
    if (!isVisible())
        show();
    m_enterMode = 1;
    DoSelectElem(id);
    ParamFrame->Edit();
}

void TElemWinForm::SetRunningElemForm(bool running)
{
    m_calls.Record(running ? "SetRunningElemForm true" : "SetRunningElemForm false");
    ParamFrame->SetRunningParams(running);
    ModelsComboBox->setEnabled(!running);
}

bool TElemWinForm::SerializeElemWin(CXMLNode* node)
{
    if (!node)
        return false;
    const bool visible = node->AttributeBool("visible", isVisible());
    SerializeWin(node, this);
    // Tells a stored list width from the default that AttributeInt returns. Without a stored one,
    // m_splitPlaced stays as it was and showEvent may still set the first proportions.
    const bool hasList = node->m_store || node->AttributeExists("list");
    const int list = node->AttributeInt("list", CmpStringGrid->width());
    const int split = node->AttributeInt("param_width", ParamFrame->m_split);
    const int name = node->AttributeInt("name", CmpStringGrid->columnWidth(0));
    const int value = node->AttributeInt("value", CmpStringGrid->columnWidth(1));
    if (!node->m_store) {
        ParamFrame->m_split = paramcore::ClampSplit(split);
        CmpStringGrid->setColumnWidth(0, name);
        CmpStringGrid->setColumnWidth(1, value);
        if (hasList) {
            // The right side gets what the list leaves, but at least 100: a splitter of 460 with a
            // list of 190 gives 190 and 270.
            Splitter->setSizes({list, std::max(Splitter->width() - list, 100)});
            m_splitPlaced = true;
        }
        // Comes last, so that a showEvent it causes finds the stored splitter position already
        // marked as placed.
        setVisible(visible);
    }
    return true;
}

void TElemWinForm::ParamChanged(CParam* param, QWidget* editor)
{
    // The rows' component: a selection that moved on rebinds the frame,
    // and the pending text it takes belongs to the component it was typed for.
    CCmp* cmp = RowsCmp();
    if (!cmp)
        return;
    // During a refill or an undo replay the text is not taken and no step is recorded. Otherwise
    // the step is added before AcceptParam, while the component still holds its old value.
    if (!m_doc->m_updating) {
        m_doc->StartUndo();
        m_doc->AddUndo("param_cmp", cmp, param);
        ParamFrame->AcceptParam(param, editor, m_doc);
    }
    m_doc->m_doc->UpdateGroup(cmp);
    DoUpdateCmpList();
    m_doc->CalculateFormulas(true);
    m_doc->Modified();
    m_doc->SetTranContMode(4);
    if (ScopeForm)
        ScopeForm->SetCmp(cmp);
}

void TElemWinForm::ModelsComboBoxChange(int index)
{
    CCmp* cmp = ShownCmp();
    if (!cmp || cmp->IsProtected() || index < 0)
        return;
    int i = 0;
    const SElemModel* chosen = nullptr;
    // Counts entries just as OutCmp added them, so the index leads back to the model's number. If
    // the numbers were 0, 3 and 7, index 1 would choose 3.
    for (const SElemModel* m = cmp->m_type->models; m && m->name; ++m, ++i)
        if (i == index)
            chosen = m;
    if (!chosen || chosen->number == cmp->m_model)
        return;
    m_doc->StartUndo();
    // Recorded before m_model changes, so the step is taken from the old state.
    m_doc->AddUndo("model_cmp", cmp, nullptr);
    cmp->m_model = chosen->number;
    // The parameter list is asked for only after m_model is set, and the frame is rebuilt from
    // that answer. A hidden window skips this, as in OutCmp.
    if (isVisible()) {
        m_frameCmpId = cmp->m_id;
        m_frameCmp = cmp;
        ParamFrame->InitParamList(m_doc, cmp->GetParamsList(), cmp);
    }
    m_doc->m_doc->UpdateGroup(cmp);
    m_doc->CalculateFormulas(true);
    m_doc->CmpModified();
    m_doc->Modified();
    m_doc->SetTranContMode(4);
    if (ScopeForm)
        ScopeForm->SetCmp(cmp);
}

// Gives the focus back to where editing began: the grid for mode 2, the schematic for mode 1, or
// the host's widget if the document has no schematic window. The mode is then cleared, so it
// serves a single edit.
void TElemWinForm::ParamEnter()
{
    if (m_enterMode == 2) {
        CmpStringGrid->setFocus();
    } else if (m_enterMode == 1) {
        QWidget* target = m_doc && m_doc->m_cirWin ? static_cast<QWidget*>(m_doc->m_cirWin) : nullptr;
        if (!target && DocHost())
            target = DocHost()->OwnerWidget();
        if (target) {
            target->activateWindow();
            target->setFocus();
        }
    }
    m_enterMode = 0;
}

bool TElemWinForm::ElemRename(bool doIt)
{
    CCmp* cmp = ShownCmp();
    if (!Idle() || !cmp)
        return false;
    if (!doIt)
        return true;
    if (!RenameCmpForm)
        return false;
    // The dialog is shared and works on these two fields, so they must be set before it is shown.
    RenameCmpForm->m_doc = m_doc;
    RenameCmpForm->m_cmp = cmp;
    if (RenameCmpForm->ShowModal() != ui::mrOk)
        return false;
    const AnsiString name = ui::fromQ(RenameCmpForm->NameEdit->text()).Trim();
    const AnsiString descr = ui::fromQ(RenameCmpForm->DescriptionMemo->toPlainText()).Trim();
    bool changed = false;
    // Both texts are trimmed first, so blanks typed around a name do not count as a change to it.
    // Name and description are compared separately, and the grid is refilled once if either
    // differs.
    if (name != cmp->m_name) {
        m_doc->RenameCmp(cmp, name);
        if (SettingsForm) {
            SettingsForm->UpdateTraceNames();
            SettingsForm->UpdateACSource();
            SettingsForm->UpdateActive();
        }
        if (ScopeForm)
            ScopeForm->SetCmp(cmp);
        changed = true;
    }
    // Letter case counts: a description typed anew in other case is kept.
    if (descr != cmp->m_descr) {
        m_doc->RenameDescription(cmp, descr);
        changed = true;
    }
    if (changed)
        DoUpdate();
    return true;
}

bool TElemWinForm::ElemGroup(bool doIt)
{
    CCmp* cmp = ShownCmp();
    if (!Idle() || !cmp || cmp->IsProtected())
        return false;
    if (!doIt)
        return true;
    // Emptied first, so that a message shown after a failure comes from this call and not an
    // earlier one.
    m_doc->m_error = AnsiString();
    if (!m_doc->GroupCmp(cmp)) {
        Err("Group", m_doc->m_error);
        return false;
    }
    DoUpdate();
    return true;
}

bool TElemWinForm::ElemAddTrace(bool doIt, int tag)
{
    CCmp* cmp = ShownCmp();
    if (!Idle() || !cmp)
        return false;
    int type = 0;
    bool tran = true;
    // Turns the button's tag into a trace type and a transient flag. Tags 0, 1 and 2 give types 0,
    // 1 and 2 with tran true; tag 3 gives type 0 and tag 4 type 1, both with tran false.
    switch (tag) {
    case 1:
    case 2:
        type = tag;
        break;
    case 3:
        tran = false;
        break;
    case 4:
        type = 1;
        tran = false;
        break;
    default:
        break;
    }
    return m_doc->AddCmpTrace(doIt, cmp, type, tran);
}

bool TElemWinForm::ElemACSource(bool doIt, bool* checked)
{
    if (!Idle() || m_selectedId < 1)
        return false;
    if (!doIt)
        return m_doc->SetSource(false, m_selectedId, checked);
    if (!m_doc->SetSource(true, m_selectedId, nullptr))
        return false;
    // The "(AC)" mark belongs to another row now, so the names are written again before the
    // schematic is redrawn.
    DoUpdateCmpList();
    if (m_doc->m_cirWin)
        m_doc->m_cirWin->DrawCir();
    return true;
}

bool TElemWinForm::ElemOpenFile(bool doIt)
{
    CCmp* cmp = ShownCmp();
    if (!Idle() || !cmp)
        return false;
    AnsiString caption;
    if (!doIt)
        return m_doc->OpenFileUpdate(cmp, caption);
    // Takes text still being typed into the component first, so that the file is opened with the
    // current parameters.
    ParamFrame->Accept();
    m_doc->OpenFileExecute(m_doc, cmp);
    return true;
}

bool TElemWinForm::ElemAttachment(bool doIt, bool* checked)
{
    CCmp* cmp = ShownCmp();
    // Set before the tests below, so the button shows whether there is an attachment even while
    // the command is unavailable.
    if (checked)
        *checked = cmp && !cmp->m_attachment.IsEmpty();
    if (!Idle() || !cmp || cmp->IsProtected() || !cmp->CanAttach())
        return false;
    // Model 50 needs either an attachment or a file name; with neither, the command is off.
    if (cmp->m_model == 50 && cmp->m_attachment.IsEmpty() && m_doc->GetCmpFileName(cmp, true).IsEmpty())
        return false;
    if (doIt)
        m_doc->AttachmentExecute(cmp, true, true);
    return true;
}

bool TElemWinForm::ElemSaveAttachment(bool doIt)
{
    CCmp* cmp = ShownCmp();
    if (!Idle() || !cmp || cmp->IsProtected() || cmp->m_attachment.IsEmpty())
        return false;
    if (doIt)
        m_doc->SaveAttachmentExecute(cmp);
    return true;
}

bool TElemWinForm::ElemFind(bool doIt)
{
    // Does not ask Idle, so finding a component stays possible while a simulation runs.
    if (!m_doc || IsScriptRunning() || m_selectedId <= 0)
        return false;
    if (doIt)
        m_doc->FindCmp(m_selectedId);
    return true;
}

void TElemWinForm::showEvent(QShowEvent* event)
{
    ui::TForm::showEvent(event);
    if (!m_splitPlaced) {
        // The grid's share, until the preferences give one; the splitter
        // has its width once the window is laid out.
        m_splitPlaced = true;
        // The timer fires once control returns to the event loop, and is dropped if the window is
        // destroyed first. A width of 452 gives 180 and 272; subtracting keeps the sum exact
        // despite integer division.
        QTimer::singleShot(0, this, [this] {
            const int w = Splitter->width();
            Splitter->setSizes({w * 2 / 5, w - w * 2 / 5});
        });
    }
    // OutCmp bound no rows while the window was hidden, so everything is filled again here.
    DoUpdate();
}

void TElemWinForm::closeEvent(QCloseEvent* event)
{
    // Lets changeEvent tell a loss of activation caused by closing from an ordinary one; only the
    // ordinary one accepts typed text.
    m_closing = true;
    ui::TForm::closeEvent(event);
}

void TElemWinForm::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::ActivationChange && !isActiveWindow()) {
        // Typed text is taken when the window loses activation.
        if (!m_closing)
            ParamFrame->Accept();
        m_closing = false;
        m_enterMode = 0;
    }
    ui::TForm::changeEvent(event);
}

bool TElemWinForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == CmpStringGrid && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && !IsScriptRunning()) {
            if (ShownCmp()) {
                m_enterMode = 2;
                ParamFrame->Edit();
            }
            // The key is consumed even when no component is shown, so the table does not handle it
            // as well.
            return true;
        }
    }
    if (watched == CmpStringGrid->viewport() && event->type() == QEvent::Resize)
        FitGridColumns();
    // Focus arriving here ends any memory of where editing began. Code that starts an edit from
    // the grid therefore sets the mode after the grid has the focus.
    if ((watched == CmpStringGrid || watched == ModelsComboBox) && event->type() == QEvent::FocusIn)
        m_enterMode = 0;
    return ui::TForm::eventFilter(watched, event);
}
