#pragma once
// The schematic window of a document: one per open document, and closing
// it closes the document. It shows the active sheet through that sheet's
// view and cursor, lets the user scroll, zoom and switch sheets, and
// passes mouse and keys to the active sheet. The sheet is drawn into the
// paint box's kept picture; the cursor and what the sheet drags go into
// the box's overlay, so that moving them never redraws the sheet.

#include "CallLog.h"
#include "DocForm.h"
#include "MouseInput.h"
#include "Types.h"

#include <QPointer>

class CGuiDoc;
class CSheet;
class CWinSettings;
class QLabel;
class QScrollBar;
class QSplitter;
class QTabBar;
class QTimer;
class QToolBar;
class QToolButton;

namespace ui {
class TCanvas;
class TPaintBox;
}

class TCirWinForm : public ui::TDocForm {
    Q_OBJECT
public:
    static constexpr int kHelpContext = 300;
    static constexpr int kScrollMax = 1000;

    // With a document the window becomes the document's (m_cirWin) and
    // takes its schematic window settings.
    TCirWinForm(QWidget* owner, CGuiDoc* doc);
    ~TCirWinForm() override;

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
    void DrawCir();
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
    TPoint GetMousePos() const;
    void SetCirScrollBars();
    // Tabs from the sheet names, the active one selected, and a repaint.
    void UpdateSheetTab();
    void SetCaption();
    // The tool-bar layout of AppTopToolBars.
    void NewAppPrefs();
    void NewPrefs();
    void InitSelectCmpList();
    // d: 0 right, 1 down, 2 left, 3 up.
    void CursStep(int d);
    // Every key press of the form once no enabled action took it: arrows
    // step the cursor, Space toggles the tool, the rest goes to the sheet.
    // False leaves the key to the control.
    bool FormKeyDown(QKeyEvent* event);
    // mode -1 toggles between selection and wire.
    bool SetCirCursMode(bool doIt, int mode, bool* checked);
    // The same document in a new window, floating or docked; this one
    // closes once the event loop is back.
    void WinFloatExecute(bool floating);
    // The topic F1 opens: the selected or placed element's, else 300.
    int HelpTopic() const;
    void FormHelp();

    ui::CCallLog m_calls;

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildControls();
    void Repaint();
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
};
