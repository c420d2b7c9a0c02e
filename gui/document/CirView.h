#pragma once
// What the document and the schematic's model ask of the schematic window:
// redraws, the sheet tabs, scroll bars and modes, and the few parts they
// read or set. The window implements it; CGuiDoc::CirView() gives it while
// the window is open. GUI thread.

#include "Types.h"

class QLabel;
class QWidget;
struct SElemType;
namespace ui {
class TDocForm;
class TPaintBox;
}

class CCirView {
public:
    // The window as a form: placed, shown, closed and saved as one.
    virtual ui::TDocForm* Form() = 0;
    virtual void DrawCir() = 0;
    virtual void UpdateSheetTab() = 0;
    virtual void SetCaption() = 0;
    virtual void NewPrefs() = 0;
    virtual TPoint GetMousePos() const = 0;
    virtual void SetCirScrollBars() = 0;
    virtual bool SetCirCursMode(bool doIt, int mode, bool* checked) = 0;
    virtual void SelectCmpNew(const SElemType* type) = 0;
    virtual void InitSelectCmpList() = 0;
    virtual ui::TPaintBox* CirPaintBox() = 0;
    virtual QLabel* CirStatus() = 0;
    // The component selector and its splitter.
    virtual QWidget* CmpPanel() = 0;
    virtual QWidget* CmpSplitter() = 0;

protected:
    ~CCirView() = default;
};
