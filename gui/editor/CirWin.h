#pragma once
// The schematic window of a document: one per open document, and closing
// it closes the document. It shows the active sheet through that sheet's
// view and cursor, lets the user scroll, zoom and switch sheets, and
// passes mouse and keys to the active sheet. The sheet is drawn into the
// paint box's kept picture; the cursor and what the sheet drags go into
// the box's overlay, so that moving them never redraws the sheet.

#include "CallLog.h"
#include "CirView.h"
#include "DocForm.h"
#include "MouseInput.h"
#include "Types.h"

#include <QPointer>

class CGuiDoc;
class CSheet;
class CWinSettings;
class QAction;
class QLabel;
class QMenu;
class QScrollBar;
class QSplitter;
class QTabBar;
class QTimer;
class QToolBar;
class QToolButton;

namespace ui {
class TAction;
class TCanvas;
class TPaintBox;
}

class TCirWinForm : public ui::TDocForm, public CCirView {
    Q_OBJECT
public:
    static constexpr int kHelpContext = 300;
    static constexpr int kScrollMax = 1000;

    // With a document the window becomes the document's (m_cirWin) and
    // takes its schematic window settings.
    TCirWinForm(QWidget* owner, CGuiDoc* doc);
    ~TCirWinForm() override;
    ui::TDocForm* Form() override { return this; }
    ui::TPaintBox* CirPaintBox() override { return PaintBox; }
    QLabel* CirStatus() override { return CirStatusPanel; }
    QWidget* CmpPanel() override { return SelectCmpPanel; }
    QWidget* CmpSplitter() override { return CirSelectCmpSplitter; }

    // ---- controls, top to bottom ------------------------------------------
    QWidget* TopPanel;
    QWidget* CirPanel;
    QWidget* TranPanel;
    QWidget* ACPanel;
    QToolBar* CirMenuToolBar;
    QToolBar* TopCirToolBar;
    QToolBar* WindowToolBar;
    QToolButton* WinFloatToolButton;
    QWidget* SelectCmpPanel;
    QWidget* SelectCmpPanelLeft;
    // The bar between the palette and the drawing area; hidden with the
    // palette.
    QWidget* CirSelectCmpSplitter;
    ui::TPaintBox* PaintBox;
    QScrollBar* VertScrollBar;
    QToolBar* CirToolBar;
    QWidget* HorPanel;
    QScrollBar* HorScrollBar;
    QWidget* HorPanelEdge;
    QSplitter* PanelStatus;
    QTabBar* SheetTabControl;
    QLabel* CirStatusPanel;
    QTimer* FloatWinTimer;

    CGuiDoc* m_doc;                  // not owned
    CWinSettings* m_win_settings;    // the document's, kind 0; not owned
    QPointer<TCirWinForm> m_new_form;  // the window replacing this one
    bool m_left_down = false;

    // A full repaint: the sheet into the picture, then the cursor overlay.
    void DrawCir() override;
    // The active sheet without the overlay into any canvas, the view bound
    // to r.
    void DrawCirPlot(ui::TCanvas* canvas, TRect r);
    void DrawGrid(ui::TCanvas* canvas);
    // Paints r of the picture again from the sheet, in the view as it is
    // (the canvas clips to r).
    void RestoreCirPlot(ui::TCanvas* canvas, const TRect& r);
    void PaintCirPlot(ui::TCanvas* canvas, const TRect& r, bool whole);
    CSheet* GetSheet() const;
    // The mouse in paint-box pixels.
    TPoint GetMousePos() const override;
    void SetCirScrollBars() override;
    // Tabs from the sheet names, the active one selected, and a repaint.
    void UpdateSheetTab() override;
    // Each sheet read without a view is fitted to the drawing area, as the
    // "Schematic to the screen" command fits it; then a repaint.
    void FitReadSheets();
    // Those fitted so once more, for the window's new size.
    void RefitReadSheets();
    void SetCaption() override;
    // The tool-bar layout of AppTopToolBars.
    void NewAppPrefs();
    void NewPrefs() override;
    void InitSelectCmpList() override;
    // d: 0 right, 1 down, 2 left, 3 up.
    void CursStep(int d);
    // Every key press of the form once no enabled action took it: arrows
    // step the cursor, Space toggles the tool, the rest goes to the sheet.
    // False leaves the key to the control.
    bool FormKeyDown(QKeyEvent* event);
    // mode -1 toggles between selection and wire.
    bool SetCirCursMode(bool doIt, int mode, bool* checked) override;
    // The same document in a new window, floating or docked; this one
    // closes once the event loop is back.
    void WinFloatExecute(bool floating);
    // The topic F1 opens: the selected or placed element's, else 300.
    int HelpTopic() const;
    void FormHelp();

    ui::CCallLog m_calls;

    // ---- palette (CirWinPalette.cpp) ----------------------------------------------
    // One entry of the shown tab's strip; the entries end with one whose
    // type is null.
    struct SSelectCmpItem {
        const struct SElemType* m_type = nullptr;  // not owned
        int m_scale = 0;  // pixels per grid step of its symbol
        int m_x0 = 0;     // its edges on the unscrolled strip, pixels
        int m_x1 = 0;
        TPoint m_origin{0, 0};  // grid units
        std::string m_hint;
    };
    struct SPaletteTab {
        std::string caption;  // " All ", " R ", ...
        std::vector<const struct SElemType*> list;
    };
    // The tabs of a registry: " All " and one for each letter that begins
    // a type ID, each list led by the four special entries.
    static std::vector<SPaletteTab> PaletteTabs(const class CElemSet& set);
    // The entries of a tab's list on a strip height pixels high.
    static std::vector<SSelectCmpItem> PaletteEntries(int height, const std::vector<const struct SElemType*>& list);

    ui::TPaintBox* SelectCmpPaintBox;
    QTabBar* SelectCmpTabSet;
    QTimer* SelectCmpTimer;
    std::vector<SSelectCmpItem> m_palette;
    int m_palette_margin = 20;  // the width of each scroll button
    int m_palette_first = 0;    // the first entry shown
    bool m_palette_can_left = false;
    bool m_palette_can_right = false;
    int m_palette_hover = -1;  // the entry whose hint shows
    bool m_palette_repeat_left = false;

    void ClearSelectCmpList();
    // The entries of the selected tab, scrolled back to the first.
    void CreateSelectCmpList();
    // Selects the type's tab and scrolls it into view; null only repaints.
    void SelectCmpNew(const struct SElemType* type) override;
    void PlaceLibCmp();
    void SelectCmpPaintBoxPaint();
    // ---- end of palette -------------------------------------------------------------

    // ---- commands, actions and menus (CirWinActions.cpp, CirWinCommands.cpp) -------
    // With doIt false a command only answers whether it can run now; the
    // action's update uses that answer, its execute runs it with true.
    bool Zoom(bool doIt, int dir);
    bool ZoomFitScreen(bool doIt, int tag);
    // kind: 0 clipboard, 1 BMP, 2 JPEG, 3 PNG, 4 print.
    bool SaveCirImage(bool doIt, int kind);
    bool NextView(bool doIt);
    bool Rotate(bool doIt, int tag);
    bool Mirror(bool doIt, int tag);
    bool RotateText(bool doIt);
    bool Set45degrees(bool doIt, bool* checked);
    bool Enable(bool doIt, bool enable);
    bool SelectAll(bool doIt);
    bool SelectNet(bool doIt);
    bool CirFormat(bool doIt);
    bool CirText(bool doIt, int tag);
    bool CirVariables(bool doIt, int tag);
    bool CirImage(bool doIt, int tag);
    bool EditCopy(bool doIt);
    bool EditCut(bool doIt);
    bool EditPaste(bool doIt);
    bool CirAddTrace(bool doIt, int tag);
    bool CirACSource(bool doIt, bool* checked);
    // The component commands set the action's state when asked (action may
    // be null).
    bool CirOpenFile(bool doIt, ui::TAction* action);
    bool CirAttachment(bool doIt, ui::TAction* action);
    bool CirSaveAttachment(bool doIt, bool* visible);
    bool CirReloadSubcir(bool doIt);
    bool CirSaveLibrary(bool doIt, bool* visible);
    bool CirEncrypt(bool doIt, ui::TAction* action);
    bool CirFileSaveDoc(bool doIt);
    bool Label();
    bool Ground();
    bool Connect();
    void ZoomCenter();
    void ZoomCenterPoint(TPoint p);
    void ZoomPoint(bool in, TPoint p);
    void TranSettingsItemClick(int tag);
    void ACSettingsItemClick(int tag);
    void EditMenuItemClick();

    // The action list: every command of the window by object name.
    ui::TAction* FindAction(const char* name) const;
    QMenu* CirMDIFileMenu = nullptr;
    QMenu* EditMenu = nullptr;
    QMenu* ComponentMenu = nullptr;
    QMenu* AddTraceMenu = nullptr;
    QMenu* CirElemPopupMenu = nullptr;
    QMenu* CirPopupMenu = nullptr;
    QMenu* SheetPopupMenu = nullptr;
    QMenu* TranSettingsPopupMenu = nullptr;
    QMenu* ACSettingsPopupMenu = nullptr;
    QToolButton* Edit45ToolButton = nullptr;
    // ---- end of commands --------------------------------------------------------------

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildControls();
    void Repaint();
    // FitReadSheets' fit, once the drawing area shows at a size.
    void FitSheetsToBox();
    void RebuildTabs();
    bool IsActiveForm() const;
    void ActivateForm();
    void PaintBoxMouseDown(ui::TMouseButton button, ui::TShiftState shift, TPoint p);
    void PaintBoxMouseMove(ui::TShiftState shift, TPoint p);
    void PaintBoxMouseUp(ui::TMouseButton button, ui::TShiftState shift, TPoint p);
    void PaintBoxDblClick(TPoint p);
    bool PaintBoxWheel(QWheelEvent* event);
    void ScrollBarAction(bool horizontal, int action);
    void SheetTabControlChange(int index);
    bool SheetTabControlMouseDown(QMouseEvent* event);

    bool m_shown = false;
    int m_wheelRest = 0;  // eighths of a degree not yet turned into a step

    // ---- palette, private (CirWinPalette.cpp) -----------------------------------------
    // The panel, its strip, tabs and splitter (from BuildControls).
    void BuildPalette();
    // The controls outlive the form's part of the object: their calls
    // into it end here (destructor).
    void DetachPalette();
    // Puts the strip and the tab row into the panel at its height.
    void LayoutPalette();
    void SelectCmpPaintBoxMouseDown(ui::TMouseButton button, ui::TShiftState shift, TPoint p);
    void SelectCmpPaintBoxMouseMove(ui::TShiftState shift, TPoint p);
    void SelectCmpPaintBoxMouseUp(ui::TMouseButton button, ui::TShiftState shift, TPoint p);
    void SelectCmpTimerTimer();
    void SelectCmpTabSetChange(int index);
    void CirSelectCmpSplitterMoved();
    // One scroll step; false when the strip cannot go that way.
    bool PaletteStep(bool left);
    // The entry chosen by a click between the scroll buttons.
    void PaletteChoose(int index);
    bool PaletteHasEntries() const { return m_palette.size() > 1; }

    std::vector<SPaletteTab> m_palette_tabs;
    int m_palette_height = -1;  // the strip height the entries were built for
    // ---- end of palette, private ------------------------------------------------------

    // ---- commands, private (CirWinActions.cpp, CirWinCommands.cpp) --------------------
    void CreateActions();
    void CreateMenus();
    void CreateToolBars();
    // The document refuses while a script runs or, with run, while any
    // analysis runs.
    bool Refused(bool run) const;
    bool InSelectMode() const;
    // kind 1 transient, 9 AC; tag the page as the settings menus number it.
    void ShowSettingsPage(int kind, int tag);
    void PreparePopup();
    void UpdateDockedShortcuts();
    // The coloured bands behind the schematic, transient and AC groups of
    // the tool bar follow the buttons.
    void LayoutBands();
    QMenu* m_popupComponentMenu = nullptr;
    QMenu* m_popupTraceMenu = nullptr;
    QAction* m_cmpSeparator = nullptr;
    // ---- end of commands, private -----------------------------------------------------
};
