#pragma once
// The value table of a result set in a window of its own, for the
// transient (kind 2) and the AC table (kind 10). It has no table logic: the
// graph window of its result set paints its cells and takes its clicks,
// through the two handlers below, exactly as for its docked grid.

#include "DocForm.h"
#include "MouseInput.h"
#include "Types.h"

#include <functional>

class CGuiDoc;
class CGuiTran;
class CWinSettings;
class TTableGrid;

namespace ui {
class TCanvas;
}

class TTranTableForm : public ui::TDocForm {
    Q_OBJECT
public:
    TTranTableForm(QWidget* owner, CGuiDoc* doc, CWinSettings* settings);
    ~TTranTableForm() override;

    TTableGrid* TableGrid;

    CGuiDoc* m_doc;  // null once the window closed
    CWinSettings* m_settings;
    CGuiTran* m_guiTran;
    bool m_transient;
    // A key reached the grid since the window was last activated.
    bool m_wheelEnabled = false;

    // Set by the owning graph window; drawing defaults to the view's cells.
    std::function<void(TTableGrid* sender, ui::TCanvas* canvas, int col, int row, const TRect& rect)> OnGridDrawCell;
    std::function<void(TTableGrid* sender, ui::TMouseButton button, ui::TShiftState shift, int x, int y)>
        OnGridMouseDown;

    void SetCaption();
    // The column widths into the view and the placement into the settings,
    // without closing (before a save).
    void GetTableSettings();
    // The print form on this window with the mode in the sender's tag, and
    // with the given mode.
    void CopyImage(QObject* sender);
    void SaveTableImage(int mode);

    void FormShow();
    void FormClose();
    void FormActivate();
    void FormDeactivate();
    void TableGridDrawCell(TTableGrid* sender, ui::TCanvas* canvas, int col, int row, const TRect& rect);
    void TableGridMouseDown(TTableGrid* sender, ui::TMouseButton button, ui::TShiftState shift, int x, int y);
    // True: the wheel event is taken and the grid does not scroll.
    bool TableGridMouseWheel(TTableGrid* sender);
    void TableGridKeyDown(TTableGrid* sender);

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool m_shown = false;
};
