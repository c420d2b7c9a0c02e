#pragma once
// Components: a grid of the active document's components with their main
// values and groups, and for the one shown its model and its parameter
// list. Every parameter edit is one undo step "param_cmp", every model
// change one "model_cmp". One window serves the whole program; the main
// window binds it to the active document.

#include "CallLog.h"
#include "Form.h"

class CCmp;
class CGuiDoc;
class CParam;
class CXMLNode;
class QComboBox;
class QLabel;
class QSplitter;
class QTableWidget;
class QToolBar;
class TParamListFrame;

namespace ui {
class TAction;
}

class TElemWinForm : public ui::TForm {
    Q_OBJECT
public:
    explicit TElemWinForm(QWidget* parent);
    ~TElemWinForm() override;

    QToolBar* ToolBar1;
    QTableWidget* CmpStringGrid;
    QSplitter* Splitter;
    QWidget* Panel1;
    QLabel* ElemNamePanel;
    QComboBox* ModelsComboBox;
    TParamListFrame* ParamFrame;

    ui::TAction* ElemWinRename;
    ui::TAction* ElemWinGroup;
    ui::TAction* ElemWinAddV;
    ui::TAction* ElemWinAddI;
    ui::TAction* ElemWinAddP;
    ui::TAction* ElemWinAddVAC;
    ui::TAction* ElemWinAddIAC;
    ui::TAction* ElemWinSourceAC;
    ui::TAction* ElemWinFindCmp;
    ui::TAction* ElemWinNextViewAction;
    ui::TAction* ElemWinEditCmp;
    ui::TAction* ElemWinOpenFile;
    ui::TAction* ElemWinAttachment;
    ui::TAction* ElemWinSaveAttachment;
    ui::TAction* ElemWinHelp;
    ui::TAction* ElemWinUndoAction;
    ui::TAction* ElemWinRedoAction;

    CGuiDoc* m_doc = nullptr;
    // The shown component's id, -1 none.
    int m_selectedId = -1;
    int m_rowCount = 0;
    // Where in-place editing began: 0 nowhere, 1 the schematic, 2 the grid.
    int m_enterMode = 0;
    bool m_closing = false;

    void InitElemWin(CGuiDoc* doc);
    // Lets go of a document that is going away, its pending text dropped.
    void Unbind(CGuiDoc* doc);
    void SetCaption();
    // Refills the whole window from the active document's components.
    virtual void Update();
    void UpdateCmpList();
    void OutCmp();
    bool SelectElem(int id);
    void EditElemWin(int id);
    void SetRunningElemForm(bool running);
    bool SerializeElemWin(CXMLNode* node);
    void ParamChanged(CParam* param, QWidget* editor);
    void ParamEnter();

    bool ElemRename(bool doIt);
    bool ElemGroup(bool doIt);
    bool ElemAddTrace(bool doIt, int tag);
    bool ElemACSource(bool doIt, bool* checked);
    bool ElemOpenFile(bool doIt);
    bool ElemAttachment(bool doIt, bool* checked);
    bool ElemSaveAttachment(bool doIt);
    bool ElemFind(bool doIt);

    // The shown component, null when none.
    CCmp* ShownCmp() const;

    // The entry calls its callers made, for their tests.
    ui::CCallLog m_calls;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void DoUpdate();
    void DoUpdateCmpList();
    void FitGridColumns();
    bool DoSelectElem(int id);
    void SelectCell(int row);
    void ModelsComboBoxChange(int index);
    void StartEdit();
    bool Idle() const;
    void WindowUndo(bool undo);
    int m_groupWidth = 60;
    bool m_filling = false;
    bool m_splitPlaced = false;
    // The id of the component whose rows the frame shows.
    int m_frameCmpId = -1;
    CCmp* m_frameCmp = nullptr;
    // The component of the frame's rows while it exists, else null.
    CCmp* RowsCmp() const;
};

extern TElemWinForm* ElemWinForm;
