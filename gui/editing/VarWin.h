#pragma once
// Variables: the active document's variables, each with its name and
// value, edited in place; add, remove, delete all, rename, a value trace,
// and copy and paste through the clipboard as "ZQ9_variable" XML text.
// Every value edit is one undo step "param_cmp". One window serves the
// whole program; the main window binds it to the active document.

#include "AnsiString.h"
#include "CallLog.h"
#include "Form.h"

#include <utility>
#include <vector>

class CCmp;
class CGuiDoc;
class CParam;
class CXMLNode;
class QToolBar;
class QToolButton;
class TParamListFrame;

namespace ui {
class TAction;
}

class TVarWinForm : public ui::TForm {
    Q_OBJECT
public:
    explicit TVarWinForm(QWidget* parent);
    ~TVarWinForm() override;

    QToolBar* ToolBar;
    TParamListFrame* ParamFrame;
    QToolButton* VarCopyButton;
    ui::TAction* VarWinPlus;
    ui::TAction* VarWinMinus;
    ui::TAction* VarWinDelete;
    ui::TAction* VarCopyAction;
    ui::TAction* VarCopySelectedAction;
    ui::TAction* VarCopyAllAction;
    ui::TAction* VarPasteAction;
    ui::TAction* VarWinRename;
    ui::TAction* VarWinX;
    ui::TAction* VarWinUndoAction;
    ui::TAction* VarWinRedoAction;

    CGuiDoc* m_doc = nullptr;
    int m_varCount = 0;
    bool m_closing = false;
    // Placed by the preferences or by its first showing.
    bool m_placed = false;

    void InitVarWin(CGuiDoc* doc);
    // Lets go of a document that is going away, its pending text dropped.
    void Unbind(CGuiDoc* doc);
    void SetCaption();
    bool SerializeVarWin(CXMLNode* node);
    void UpdateVarList();
    void SelectVar(int id);
    void SetRunningVarForm(bool running);
    void ParamChanged(CParam* param, QWidget* editor);

    bool VarPlus(bool doIt);
    bool VarMinus(bool doIt);
    bool VarDelete(bool doIt);
    bool VarRename(bool doIt);
    bool VarX(bool doIt);
    bool VarCopy(bool doIt, bool all);
    bool VarPaste(bool doIt);

    // The variable of the selected row, null when none.
    CCmp* SelectedVar() const;
    // The first variable's position in the component list.
    int FirstVar() const;

    // The clipboard text's root.
    static constexpr const char* kClipRoot = "ZQ9_variable";
    static bool IsVariableClip(const AnsiString& text);

    ui::CCallLog m_calls;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void DoUpdateVarList();
    bool Idle() const;
    void AfterValues();
    void WindowUndo(bool undo);
    // Selects the row of the variable with that id; the first row when
    // there is none.
    void SelectRowOf(int id);
    std::vector<AnsiString> m_names;
    // The id and object of each row's variable.
    std::vector<std::pair<int, CCmp*>> m_rowVars;
};

extern TVarWinForm* VarWinForm;
