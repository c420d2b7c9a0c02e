#pragma once
// What the transient and the AC window share around their plots: the
// input of the value table's grid and of the storage tabs, the text item and annotation a pop-up menu was opened
// for, and the schematic button.

#include "AnsiString.h"
#include "MouseInput.h"
#include "Types.h"

#include <functional>
#include <vector>

class CAnnotation;
class CGuiDoc;
class CGuiTran;
class CTran;
class CTraces;
class CTranText;
class CWinSettings;
class QEvent;
class QMenu;
class QObject;
class QScrollBar;
class QTabBar;
class QWidget;
class TTableGrid;

namespace ui {
class TDocForm;
class TPaintBox;
}

namespace graphwin {

// The handlers the grid's and the tabs' events go to. A key handler
// answers false to leave the key to the grid.
struct SControlHandlers {
    std::function<bool(int& key, ui::TShiftState shift)> gridKeyDown;
    std::function<bool(int& key, ui::TShiftState shift)> gridKeyUp;
    std::function<void(ui::TMouseButton, ui::TShiftState, int x, int y)> gridMouseDown;
    std::function<void()> gridDblClick;  // may be empty
    std::function<void(ui::TShiftState, int delta, TPoint, bool& handled)> gridWheel;
    std::function<void(ui::TMouseButton, ui::TShiftState, int x, int y)> tabMouseDown;
    // The form's own key handlers and the plot's wheel.
    std::function<bool(int& key, ui::TShiftState shift)> formKeyDown;
    std::function<void(int& key, ui::TShiftState shift)> formKeyUp;
    std::function<bool(ui::TShiftState shift, int delta)> plotWheel;
};

// The grid's and the tabs' handlers of a graph window.
template <class W>
SControlHandlers ControlHandlers(W* w)
{
    SControlHandlers h;
    h.gridKeyDown = [w](int& key, ui::TShiftState shift) { return w->TableGridKeyDown(w->TableGrid, key, shift); };
    h.gridKeyUp = [w](int& key, ui::TShiftState shift) { return w->TableGridKeyUp(w->TableGrid, key, shift); };
    h.gridMouseDown = [w](ui::TMouseButton b, ui::TShiftState s, int x, int y) {
        w->TableGridMouseDown(w->TableGrid, b, s, x, y);
    };
    if constexpr (requires { w->TableGridDblClick(w->TableGrid); })
        h.gridDblClick = [w] { w->TableGridDblClick(w->TableGrid); };
    h.gridWheel = [w](ui::TShiftState s, int delta, TPoint p, bool& taken) {
        w->TableGridMouseWheel(w->TableGrid, s, delta, p, taken);
    };
    h.tabMouseDown = [w](ui::TMouseButton b, ui::TShiftState s, int x, int y) {
        w->StorageTabControlMouseDown(w->StorageTabControl, b, s, x, y);
    };
    h.formKeyDown = [w](int& key, ui::TShiftState shift) { return w->FormKeyDown(key, shift); };
    h.formKeyUp = [w](int& key, ui::TShiftState shift) { w->FormKeyUp(key, shift); };
    h.plotWheel = [w](ui::TShiftState shift, int delta) { return w->FormMouseWheel(shift, delta); };
    return h;
}

// A key typed into a graph window's value table goes to the window's key
// handlers (a key down also marks the grid keyed, which gives it the
// wheel); false, leaving the key to the grid, while input is blocked.
template <class W>
bool GridKeyToForm(W* w, bool down, int& key, ui::TShiftState shift, bool& keyed)
{
    if (w->InputBlocked())
        return false;
    if (down) {
        keyed = true;
        w->FormKeyDown(key, shift);
    } else {
        w->FormKeyUp(key, shift);
    }
    key = 0;
    return true;
}

// An event of the grid, its viewport or the tab bar into its handler; true
// when the event was one of theirs, with handled what the filter answers
// (presses always pass on to the control).
bool ControlEvent(QObject* watched, QEvent* event, TTableGrid* grid, QTabBar* tabs, const SControlHandlers& handlers,
                  bool& handled);

// The events a graph window's filter takes first: the grid's and the
// tabs' (ControlEvent), keys meant for the form or its controls, and the
// wheel over the plot. True when the event was one of them, with handled
// what the filter answers.
bool FormEvent(QWidget* form, QWidget* plot, QObject* watched, QEvent* event, TTableGrid* grid, QTabBar* tabs,
               const SControlHandlers& handlers, bool& handled);

// A press on a storage tab of form: the form shown, the tab's run
// selected, and at a right click the storage menu.
void StorageTabDown(ui::TDocForm* form, CGuiTran* view, QTabBar* tabs, QMenu* menu, ui::TMouseButton button, int x,
                    int y);

// The storage tabs of a result view: the names of the records marked
// shown, in list order, and the shown run's tab (-1 for none).
void StorageTabNames(const CGuiTran* view, std::vector<AnsiString>& names, int& index);
// The tab row shows names with index current; rebuilt only when the
// names changed, without change signals.
void SyncTabs(QTabBar* tabs, const std::vector<AnsiString>& names, int index);

// The item or annotation a menu was opened for, if it still exists: a
// run or a dialog may have removed it meanwhile.
CTranText* LiveText(const CWinSettings* settings, CTranText* text);
CAnnotation* LiveAnnotation(const CTraces* traces, CAnnotation* annotation);

// What the text item and annotation commands of a window's pop-up menus
// act on: the item and annotation the right click found (set to null when
// a command removes them) and the point, redraw repainting the plot.
struct SPopupTarget {
    CGuiDoc* doc;
    CWinSettings* settings;
    CGuiTran* view;
    CTran* tran;
    CTraces* traces;
    ui::TPaintBox* box;
    CTranText*& text;
    CAnnotation*& annotation;
    TPoint point;
    std::function<void()> redraw;
};
// Each does nothing while a script runs or when its object is gone. The
// dialogs run without the run-data lock: a run goes on meanwhile.
void EditText(const SPopupTarget& t);
void DeleteText(const SPopupTarget& t);
void CopyText(const SPopupTarget& t);
void InsertText(const SPopupTarget& t);
void PasteText(const SPopupTarget& t);
void EditAnnotation(const SPopupTarget& t);
void RemoveAnnotation(const SPopupTarget& t);

// A bar's steps, thumb drag and release into event with the bar's codes
// (towards the minimum 0 and 2, away 1 and 3, the drag 5, the end 8);
// form filters the bar's other events.
void ConnectScrollBar(QWidget* form, QScrollBar* bar, std::function<void(int code)> event);

// The document's schematic window restored, shown, and given the focus
// unless it floats.
void ShowSchematic(CGuiDoc* doc);

// The picture dialog on the document's window of a kind, shown modally:
// action 0 copies, 1 … 3 save BMP, JPEG or PNG, 4 prints.
void ShowPictureDialog(CGuiDoc* doc, int kind, int action);
// The preferences dialog.
void ShowPreferences();

}  // namespace graphwin
