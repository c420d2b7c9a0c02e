/*
 * Shows a document's variables as editable rows in a tool window, with commands to add, remove,
 * rename, copy, paste and trace them. The variables are taken to be the last m_varCount
 * components, so row and component index differ by FirstVar(). DoUpdateVarList copies their
 * parameters into the rows, and has to run again after the set of variables changes. An edited
 * value comes back through ParamChanged, which records undo, stores it and has AfterValues
 * recalculate and redraw. Command methods take doIt: false asks whether they may run, true carries
 * them out.
 */
#include "VarWin.h"

#include "Action.h"
#include "CirWin.h"
#include "Clipboard.h"
#include "Cmp.h"
#include "Cmps.h"
#include "Doc.h"
#include "ElemSet.h"
#include "ElemWin.h"
#include "FormulaValue.h"
#include "GuiDoc.h"
#include "Modal.h"
#include "ParamListFrame.h"
#include "Preferences.h"
#include "QtText.h"
#include "RenameCmp.h"
#include "Settings.h"
#include "Utils.h"
#include "Variable.h"
#include "WinPlacement.h"
#include "globals.h"
#include "xml.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>
#include <string>
#include <vector>

TVarWinForm* VarWinForm = nullptr;

TVarWinForm::TVarWinForm(QWidget* parent)
    : ui::TForm(parent, QStringLiteral("VarWinForm"), QStringLiteral("Variables"), true)
{
    HelpContext = 1;
    setMinimumSize(176, 165);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    ToolBar = new QToolBar(this);
    ToolBar->setObjectName(QStringLiteral("ToolBar"));
    ToolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    layout->addWidget(ToolBar);
    ParamFrame = new TParamListFrame(this);
    ParamFrame->m_split = 60;
    ParamFrame->m_onChange = [this](CParam* p, QWidget* e) { ParamChanged(p, e); };
    // Tells the frame whether its rows still belong to living components: each id kept with the
    // rows must lead to the same object as when they were built. A component replaced under the
    // same id fails too, while an empty row set passes.
    ParamFrame->m_rowsAlive = [this] {
        for (const auto& [id, v] : m_rowVars)
            if (!m_doc || m_doc->m_doc->m_cmps->GetCmp(id) != v)
                return false;
        return true;
    };
    ui::FontSpec font;
    font.height = 11;
    ParamFrame->SetFont(font);
    layout->addWidget(ParamFrame, 1);

    // Makes a command action whose one function answers both the availability query and the run,
    // told apart by doIt.
    auto action = [this](const char* name, const char* caption, const char* hint, std::function<bool(bool)> f) {
        auto* a = new ui::TAction(this, QString::fromLatin1(name), QString::fromLatin1(caption));
        a->setToolTip(QString::fromLatin1(hint));
        ui::BindCommand(a, [f](bool doIt, int, bool*) { return f(doIt); });
        return a;
    };
    VarWinPlus = action("VarWinPlus", "+", "Add", [this](bool d) { return VarPlus(d); });
    VarWinMinus = action("VarWinMinus", "-", "Remove", [this](bool d) { return VarMinus(d); });
    VarWinDelete = action("VarWinDelete", "Del", "Delete all", [this](bool d) { return VarDelete(d); });
    VarCopyAction = action("VarCopyAction", "Copy", "Copy", [this](bool d) { return VarCopy(d, false); });
    VarCopySelectedAction =
        action("VarCopySelectedAction", "Copy selected", "Copy selected", [this](bool d) { return VarCopy(d, false); });
    VarCopyAllAction = action("VarCopyAllAction", "Copy all", "Copy all", [this](bool d) { return VarCopy(d, true); });
    VarPasteAction = action("VarPasteAction", "Paste", "Paste", [this](bool d) { return VarPaste(d); });
    VarWinRename = action("VarWinRename", "Rename", "Rename", [this](bool d) { return VarRename(d); });
    VarWinX = action("VarWinX", "X", "Add trace", [this](bool d) { return VarX(d); });
    ToolBar->addAction(VarWinPlus);
    ToolBar->addAction(VarWinMinus);
    ToolBar->addAction(VarWinDelete);
    ToolBar->addSeparator();
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("VarCopyPopupMenu"));
    menu->addAction(VarCopySelectedAction);
    menu->addAction(VarCopyAllAction);
    VarCopyAction->setMenu(menu);
    ToolBar->addAction(VarCopyAction);
    // The button exists only once the action is in the toolbar. MenuButtonPopup lets a click copy
    // the selected row and leaves the menu to the arrow.
    VarCopyButton = qobject_cast<QToolButton*>(ToolBar->widgetForAction(VarCopyAction));
    if (VarCopyButton)
        VarCopyButton->setPopupMode(QToolButton::MenuButtonPopup);
    ToolBar->addAction(VarPasteAction);
    ToolBar->addSeparator();
    ToolBar->addAction(VarWinRename);
    ToolBar->addAction(VarWinX);

    // Undo and redo have no toolbar button, so adding them to the window itself is what makes
    // their shortcuts work while it is active.
    VarWinUndoAction = new ui::TAction(this, QStringLiteral("VarWinUndoAction"), QStringLiteral("Undo"));
    VarWinUndoAction->SetShortCut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    VarWinUndoAction->setShortcutContext(Qt::WindowShortcut);
    VarWinUndoAction->OnExecute = [this](ui::TAction*) { WindowUndo(true); };
    addAction(VarWinUndoAction);
    VarWinRedoAction = new ui::TAction(this, QStringLiteral("VarWinRedoAction"), QStringLiteral("Redo"));
    VarWinRedoAction->SetShortCut(QKeySequence(Qt::CTRL | Qt::Key_Y));
    VarWinRedoAction->setShortcutContext(Qt::WindowShortcut);
    VarWinRedoAction->OnExecute = [this](ui::TAction*) { WindowUndo(false); };
    addAction(VarWinRedoAction);
    resize(260, 240);
}

TVarWinForm::~TVarWinForm()
{
    // The rows use strings held in m_names, and Qt destroys child widgets after this class's
    // members, so the rows have to go first.
    ParamFrame->ClearParamList();
}

bool TVarWinForm::IsVariableClip(const AnsiString& text)
{
    const std::string& s = text.str();
    // Compares the 12 characters after the tag's opening bracket with the root name. The size test
    // comes first because compare throws when its start lies beyond the text.
    return s.size() > 13 && s.compare(1, 12, kClipRoot) == 0;
}

void TVarWinForm::WindowUndo(bool undo)
{
    if (!m_doc)
        return;
    // While m_updating is set, ParamChanged neither records a new undo step nor accepts the edit,
    // so values changed by the undo itself are not taken for typing.
    m_doc->m_updating = true;
    m_doc->Undo(true, undo);
    m_doc->m_updating = false;
}

bool TVarWinForm::Idle() const
{
    return m_doc && !IsScriptRunning() && !m_doc->IsSimRunning(-1);
}

// Index of the first variable: 7 with 10 components and 3 variables. It holds only while the
// variables stand at the end of the list and m_varCount is current.
int TVarWinForm::FirstVar() const
{
    return m_doc ? m_doc->m_doc->m_cmps->GetCount() - m_varCount : 0;
}

// Null without a document or with no valid row selected; the commands that need a variable then
// report themselves unavailable.
CCmp* TVarWinForm::SelectedVar() const
{
    const int r = ParamFrame->m_index;
    if (!m_doc || r < 0 || r >= m_varCount)
        return nullptr;
    return m_doc->m_doc->m_cmps->GetAt(FirstVar() + r);
}

void TVarWinForm::Unbind(CGuiDoc* doc)
{
    // A document other than the one shown is ignored. For the shown one, m_skipAccept keeps
    // pending text from being stored while the rows are released.
    if (!doc || m_doc != doc)
        return;
    ParamFrame->m_skipAccept = true;
    ParamFrame->InitParamList(nullptr, nullptr, nullptr);
    ParamFrame->m_skipAccept = false;
    m_rowVars.clear();
    m_doc = nullptr;
    m_varCount = 0;
}

void TVarWinForm::InitVarWin(CGuiDoc* doc)
{
    m_calls.Record("InitVarWin");
    // A pending text belongs to the document it was typed for.
    ParamFrame->HideParam();
    m_varCount = 0;
    m_doc = doc;
    SetCaption();
    DoUpdateVarList();
}

void TVarWinForm::SetCaption()
{
    m_calls.Record("SetCaption");
    if (m_doc && m_doc->m_doc)
        setWindowTitle(ui::toQ(m_doc->m_doc->m_doc_name + " - Variables"));
    else
        setWindowTitle(QStringLiteral("Variables"));
}

bool TVarWinForm::SerializeVarWin(CXMLNode* node)
{
    if (!node)
        return false;
    // The node serves both directions: with m_store set the window's state is saved, and only
    // loading changes the window.
    const bool visible = node->AttributeBool("visible", isVisible());
    SerializeWin(node, this);
    // Set before setVisible below, whose show event would otherwise take the window for unplaced
    // and might move it from its loaded position.
    if (!node->m_store)
        m_placed = true;
    const int split = node->AttributeInt("param_width", ParamFrame->m_split);
    if (!node->m_store) {
        ParamFrame->m_split = paramcore::ClampSplit(split);
        setVisible(visible);
    }
    return true;
}

void TVarWinForm::UpdateVarList()
{
    m_calls.Record("UpdateVarList");
    DoUpdateVarList();
}

// Rebuilds the rows from the document. While the window is hidden only the count and the names are
// refreshed, and showEvent calls this again to fill the rows.
void TVarWinForm::DoUpdateVarList()
{
    m_varCount = 0;
    // Raises m_updating only if it is down, and later lowers only what it raised, so a call made
    // during WindowUndo leaves that method's flag standing.
    const bool locked = m_doc && !m_doc->m_updating;
    if (locked)
        m_doc->m_updating = true;
    ParamFrame->SetFont(CirElemFont);
    if (m_doc) {
        CCmps* cmps = m_doc->m_doc->m_cmps;
        std::vector<CParam> list;
        std::vector<AnsiString> names;
        std::vector<std::pair<int, CCmp*>> vars;
        for (int i = 0; i < cmps->GetCount(); ++i) {
            CCmp* c = cmps->GetAt(i);
            if (!c->IsVariable())
                continue;
            CParam* p = c->GetParamsList();
            if (!p)
                continue;
            list.push_back(*p);
            names.push_back(c->m_name);
            vars.emplace_back(c->m_id, c);
            ++m_varCount;
        }
        // The blank entry ends the array, which is passed on without a count. The names are linked
        // after the loop because a growing vector may move its strings and leave the pointers
        // dangling.
        list.emplace_back();
        // The rows show names the window keeps: the old ones stay alive
        // while the frame lets go of its old rows.
        for (size_t i = 0; i < names.size(); ++i)
            list[i].m_name = names[i].c_str();
        if (isVisible()) {
            // Pending text goes to the rows' own variable before they change.
            ParamFrame->HideParam();
            m_rowVars.swap(vars);
            ParamFrame->InitParamList(m_doc, list.data(), nullptr);
        }
        // Swapping vectors moves no string, so the pointers set above stay valid. The previous
        // names are freed at the end of this block.
        m_names.swap(names);
    } else if (isVisible()) {
        ParamFrame->HideParam();
        m_rowVars.clear();
        ParamFrame->InitParamList(nullptr, nullptr, nullptr);
    }
    if (locked)
        m_doc->m_updating = false;
}

void TVarWinForm::SelectRowOf(int id)
{
    // The row is the component index less FirstVar(): index 8 of 10 with 3 variables gives row 1.
    // A component before the variables gives a negative row and an unknown id gives 0, so both end
    // at the first row.
    int row = 0;
    if (m_doc) {
        CCmps* cmps = m_doc->m_doc->m_cmps;
        for (int i = 0; i < cmps->GetCount(); ++i)
            if (cmps->GetAt(i)->m_id == id)
                row = i - cmps->GetCount() + m_varCount;
    }
    ParamFrame->SetIndex(std::max(row, 0));
}

void TVarWinForm::SelectVar(int id)
{
    m_calls.Record("SelectVar " + std::to_string(id));
    DoUpdateVarList();
    SelectRowOf(id);
}

void TVarWinForm::SetRunningVarForm(bool running)
{
    m_calls.Record(running ? "SetRunningVarForm true" : "SetRunningVarForm false");
    ParamFrame->SetRunningParams(running);
}

// Needs a document, which the callers have checked. Formulas are recalculated first, so that the
// pictures and the circuit are updated from the new results.
void TVarWinForm::AfterValues()
{
    m_doc->CalculateFormulas(false);
    m_doc->CmpModified();
    m_doc->Modified();
    m_doc->SetTranContMode(4);
    m_doc->UpdatePictVars();
    if (m_doc->m_cirWin)
        m_doc->m_cirWin->DrawCir();
}

void TVarWinForm::ParamChanged(CParam* param, QWidget* editor)
{
    if (!m_doc)
        return;
    // The undo step is recorded before AcceptParam stores the edit, while the variable still has
    // its old value. With m_updating set only the follow-up below runs.
    if (!m_doc->m_updating) {
        if (CCmp* v = SelectedVar()) {
            m_doc->StartUndo();
            m_doc->AddUndo("param_cmp", v, param);
        }
        ParamFrame->AcceptParam(param, editor, m_doc);
    }
    AfterValues();
}

bool TVarWinForm::VarPlus(bool doIt)
{
    if (!Idle())
        return false;
    if (!doIt)
        return true;
    m_calls.Record("VarPlus");
    if (!RenameCmpForm)
        return false;
    m_doc->StartUndo();
    // The dialog carries name, format and bits both ways: they are preset here and read back after
    // OK.
    RenameCmpForm->m_doc = m_doc;
    RenameCmpForm->m_cmp = nullptr;
    RenameCmpForm->m_format = 0;
    RenameCmpForm->m_bits = 32;
    RenameCmpForm->NameEdit->setText(ui::toQ(m_doc->m_doc->m_cmps->GetNewName(AnsiString("Var"))));
    if (RenameCmpForm->ShowModal() != ui::mrOk)
        return false;
    const AnsiString name = ui::fromQ(RenameCmpForm->NameEdit->text()).Trim();
    // Checked after trimming, so blanks around the name cannot hide a clash with an existing
    // component.
    if (m_doc->m_doc->m_cmps->GetCmp(name)) {
        Err("Add variable", name + " : name is already used by another component");
        return false;
    }
    const int id = m_doc->AddVariable(name);
    if (id < 0)
        return false;
    // Done before the list is rebuilt, because the rows are copies of the variable's parameters.
    if (auto* v = dynamic_cast<CVariable*>(m_doc->m_doc->m_cmps->GetCmp(id))) {
        v->val.m_format = RenameCmpForm->m_format;
        v->val.m_bits = RenameCmpForm->m_bits;
    }
    DoUpdateVarList();
    ParamFrame->SetIndex(m_varCount - 1);
    return true;
}

bool TVarWinForm::VarMinus(bool doIt)
{
    CCmp* v = SelectedVar();
    if (!Idle() || !v)
        return false;
    if (!doIt)
        return true;
    if (!Ask("", "Do you want to remove variable '" + v->m_name + "' ?"))
        return false;
    // Kept because the rows are about to go. The same row is selected again and then holds the
    // next variable; removing row 2 of three selects row 1.
    const int row = ParamFrame->m_index;
    // The removed row's pending text is not stored, and the frame lets go
    // of the rows before their values go.
    ParamFrame->m_skipAccept = true;
    ParamFrame->InitParamList(m_doc, nullptr, nullptr);
    ParamFrame->m_skipAccept = false;
    m_doc->RemoveVariable(v);
    DoUpdateVarList();
    if (m_varCount > 0)
        ParamFrame->SetIndex(row < m_varCount ? row : m_varCount - 1);
    if (ElemWinForm)
        ElemWinForm->Update();
    return true;
}

bool TVarWinForm::VarDelete(bool doIt)
{
    if (!Idle() || m_varCount == 0)
        return false;
    if (!doIt)
        return true;
    if (!Ask("", "Do you want to delete all variables?"))
        return false;
    // The same order as in VarMinus: pending text is dropped and the rows are released before the
    // variables they show are deleted.
    ParamFrame->m_skipAccept = true;
    ParamFrame->InitParamList(m_doc, nullptr, nullptr);
    ParamFrame->m_skipAccept = false;
    m_doc->DeleteVariables();
    DoUpdateVarList();
    if (ElemWinForm)
        ElemWinForm->Update();
    return true;
}

bool TVarWinForm::VarRename(bool doIt)
{
    CCmp* v = SelectedVar();
    if (!Idle() || !v)
        return false;
    if (!doIt)
        return true;
    m_calls.Record("VarRename");
    if (!RenameCmpForm)
        return false;
    auto* var = dynamic_cast<CVariable*>(v);
    RenameCmpForm->m_doc = m_doc;
    RenameCmpForm->m_cmp = v;
    RenameCmpForm->m_format = var ? var->val.m_format : 0;
    RenameCmpForm->m_bits = var ? var->val.m_bits : 32;
    if (RenameCmpForm->ShowModal() != ui::mrOk)
        return false;
    // The id identifies the variable from here on: after the rename and the rebuild it is looked
    // up afresh instead of relying on v.
    const int id = v->m_id;
    const AnsiString name = ui::fromQ(RenameCmpForm->NameEdit->text()).Trim();
    if (name != v->m_name)
        m_doc->RenameCmp(v, name);
    DoUpdateVarList();
    if (auto* again = dynamic_cast<CVariable*>(m_doc->m_doc->m_cmps->GetCmp(id))) {
        again->val.m_format = RenameCmpForm->m_format;
        again->val.m_bits = RenameCmpForm->m_bits;
    }
    // Rebuilt a second time because the first pass copied the rows before format and bits were
    // set.
    DoUpdateVarList();
    SelectRowOf(id);
    if (SettingsForm) {
        SettingsForm->UpdateTraceNames();
        SettingsForm->UpdateActive();
    }
    m_doc->UpdatePictVars();
    if (m_doc->m_cirWin)
        m_doc->m_cirWin->DrawCir();
    return true;
}

bool TVarWinForm::VarX(bool doIt)
{
    CCmp* v = SelectedVar();
    if (!Idle() || !v)
        return false;
    // The query goes on to AddCmpTrace, so the command is available only if that call agrees as
    // well.
    if (!doIt)
        return m_doc->AddCmpTrace(false, v, 4, true);
    if (!m_doc->AddCmpTrace(true, v, 4, true))
        return false;
    m_doc->Modified();
    return true;
}

bool TVarWinForm::VarCopy(bool doIt, bool all)
{
    // Copying the selection needs a selected row, while copying all needs just one variable in the
    // list.
    if (!Idle() || m_varCount == 0 || (!all && !SelectedVar()))
        return false;
    if (!doIt)
        return true;
    CXMLNode root(kClipRoot);
    CCmps* cmps = m_doc->m_doc->m_cmps;
    // Starting at FirstVar() passes over the other components and keeps the variables in document
    // order.
    for (int i = FirstVar(); i < cmps->GetCount(); ++i) {
        CCmp* v = cmps->GetAt(i);
        if (!all && v != SelectedVar())
            continue;
        v->SerializeCmp(root.CreateNode("var"), false, true);
    }
    AnsiString text;
    root.WriteToString(text);
    ui::SetClipboardText(text);
    return true;
}

bool TVarWinForm::VarPaste(bool doIt)
{
    if (!Idle())
        return false;
    const AnsiString text = ui::GetClipboardText();
    // Also runs on a mere query, so only the start of the text is examined before any parsing. The
    // 30 characters cover the 14 that the check needs at least.
    if (!IsVariableClip(text.SubString(1, 30)))
        return false;
    if (!doIt)
        return true;
    // Each entry is first read into this throwaway variable, so that a bad one is dropped before
    // the document is touched.
    std::unique_ptr<CCmp> scratchCmp(CElemSet::NewVariable());
    auto* scratch = dynamic_cast<CVariable*>(scratchCmp.get());
    if (!scratch)
        return false;
    CXMLNode root;
    root.m_store = false;
    root.ExecuteNode(text, 1);
    CCmps* cmps = m_doc->m_doc->m_cmps;
    for (int i = 0; i < root.GetNodeCount(); ++i) {
        CXMLNode* child = root.GetNode(i);
        child->m_store = false;
        // The scratch variable is reused, so the previous name has to be cleared, or an entry
        // without a name could pass under it.
        scratch->m_name = AnsiString();
        if (!scratch->SerializeCmp(child, false, true))
            continue;
        // The clipboard is outside input: a name that is no identifier
        // would make a variable no formula can reach.
        if (scratch->m_name.IsEmpty() || is_valid_name(scratch->m_name.c_str()) != 0)
            continue;
        AnsiString name = scratch->m_name;
        // A taken name gets a number: with "a" and "a_1" present, the pasted "a" becomes "a_2".
        // Variables added earlier in this loop count as taken too.
        for (int k = 1; cmps->GetCmp(name) && k < 1000000; ++k)
            name = scratch->m_name + "_" + AnsiString(k);
        const int id = m_doc->AddVariable(name);
        if (id < 0)
            continue;
        auto* v = dynamic_cast<CVariable*>(cmps->GetCmp(id));
        if (!v)
            continue;
        // Only the value fields are carried over; the new variable keeps the id and name it was
        // added with.
        v->val.m_formula = scratch->val.m_formula;
        v->val.m_text = scratch->val.m_text;
        v->val.m_value = scratch->val.m_value;
        v->val.m_invalid = scratch->val.m_invalid;
        v->val.m_empty = scratch->val.m_empty;
        v->val.m_format = scratch->val.m_format;
        v->val.m_bits = scratch->val.m_bits;
        DoUpdateVarList();
        ParamFrame->SetIndex(m_varCount - 1);
    }
    // Runs once after the loop, so the formulas are recalculated with all the accepted variables
    // in place.
    AfterValues();
    return true;
}

void TVarWinForm::showEvent(QShowEvent* event)
{
    ui::TForm::showEvent(event);
    // Opened first without a stored place, it goes below the components
    // window rather than over it.
    if (!m_placed) {
        // Set before the move, so the window is placed here at most once and later shows leave it
        // where it is.
        m_placed = true;
        if (ElemWinForm && ElemWinForm->isVisible() && frameGeometry().intersects(ElemWinForm->frameGeometry()))
            move(ElemWinForm->frameGeometry().left(), ElemWinForm->frameGeometry().bottom() + 1);
    }
    // Rows are not filled while the window is hidden, so they are built now.
    DoUpdateVarList();
}

void TVarWinForm::closeEvent(QCloseEvent* event)
{
    // Tells changeEvent that the coming deactivation is due to closing, so that it does not store
    // the pending text.
    m_closing = true;
    ui::TForm::closeEvent(event);
}

void TVarWinForm::changeEvent(QEvent* event)
{
    // Switching to another window stores the pending text, but closing this one does not. The flag
    // is cleared here so that the next deactivation stores again.
    if (event->type() == QEvent::ActivationChange && !isActiveWindow()) {
        if (!m_closing)
            ParamFrame->Accept();
        m_closing = false;
    }
    ui::TForm::changeEvent(event);
}
