// Controls and look-ups the two graph windows share.

#include "GraphControls.h"

#include "Annotation.h"
#include "CirWin.h"
#include "DocForm.h"
#include "Data.h"
#include "EditPreferences.h"
#include "GraphInput.h"
#include "Guard.h"
#include "GuiDoc.h"
#include "GuiTran.h"
#include "PaintBox.h"
#include "Print.h"
#include "QtText.h"
#include "Scale.h"
#include "StoreLock.h"
#include "Utils.h"
#include "KeyCode.h"
#include "TableGrid.h"
#include "Trace.h"
#include "TranText.h"
#include "Traces.h"
#include "Tran.h"
#include "WinSettings.h"

#include <QKeyEvent>
#include <QMenu>
#include <QScrollBar>
#include <QMouseEvent>
#include <QTabBar>
#include <QWheelEvent>

namespace graphwin {

namespace {

// A press into handler; the control still gets it (a grid's current cell,
// a tab bar's current tab).
bool Press(QEvent* event, const std::function<void(ui::TMouseButton, ui::TShiftState, int, int)>& handler)
{
    auto* mouse = static_cast<QMouseEvent*>(event);
    ui::TMouseButton button{};
    const QPoint p = mouse->position().toPoint();
    // A button that ButtonOf can't translate is dropped here, and the control alone gets that
    // press.
    if (handler && ui::ButtonOf(mouse, button))
        ui::Guard([&] { handler(button, ui::ShiftOf(mouse), p.x(), p.y()); });
    // True even if no handler ran, because the event still belongs to the grid or the tabs. The
    // caller's handled stays false, and that is what lets the press go on to the control.
    return true;
}

}  // namespace

bool ControlEvent(QObject* watched, QEvent* event, TTableGrid* grid, QTabBar* tabs, const SControlHandlers& handlers,
                  bool& handled)
{
    handled = false;
    const QEvent::Type type = event->type();
    if (grid && watched == grid && (type == QEvent::KeyPress || type == QEvent::KeyRelease)) {
        auto* key = static_cast<QKeyEvent*>(event);
        int code = ui::KeyCode(key);
        // A key without a code is not claimed, so FormEvent still offers it to PreviewKey.
        if (code == 0)
            return false;
        const ui::TShiftState shift = ui::ShiftOf(key->modifiers());
        const auto& handler = type == QEvent::KeyPress ? handlers.gridKeyDown : handlers.gridKeyUp;
        // The handler gets code by reference, but code is a local copy. A handler that sets it to
        // 0, as GridKeyToForm does, leaves the Qt event as it was; what keeps the key from the
        // grid is handled.
        if (handler)
            ui::Guard([&] { handled = handler(code, shift); });
        return true;
    }
    // Mouse and wheel events arrive at the viewport, not at the grid itself as keys do, so their
    // positions are already in the cell area.
    if (grid && watched == grid->viewport()) {
        switch (type) {
        case QEvent::MouseButtonPress: return Press(event, handlers.gridMouseDown);
        // Qt sends this in place of the second press, so gridMouseDown runs once for a double
        // click.
        case QEvent::MouseButtonDblClick:
            if (handlers.gridDblClick)
                ui::Guard([&] { handlers.gridDblClick(); });
            return true;
        case QEvent::Wheel: {
            auto* wheel = static_cast<QWheelEvent*>(event);
            const QPoint p = wheel->position().toPoint();
            if (handlers.gridWheel)
                ui::Guard([&] {
                    handlers.gridWheel(ui::ShiftOf(wheel->modifiers()), wheel->angleDelta().y(), {p.x(), p.y()}, handled);
                });
            // An ignored wheel event would be offered to the parent widgets as well; accepting it
            // ends it here.
            if (handled)
                event->accept();
            return true;
        }
        default: return false;
        }
    }
    if (tabs && watched == tabs && type == QEvent::MouseButtonPress)
        return Press(event, handlers.tabMouseDown);
    return false;
}

bool FormEvent(QWidget* form, QWidget* plot, QObject* watched, QEvent* event, TTableGrid* grid, QTabBar* tabs,
               const SControlHandlers& handlers, bool& handled)
{
    // This comes before PreviewKey so that a key typed into the grid reaches gridKeyDown or
    // gridKeyUp and not the form's handlers directly.
    if (ControlEvent(watched, event, grid, tabs, handlers, handled))
        return true;
    if (ui::PreviewKey(form, watched, event, handlers.formKeyDown, handlers.formKeyUp, handled))
        return true;
    int delta = 0;
    ui::TShiftState shift = 0;
    if (watched == plot && ui::WheelTurn(event, delta, shift)) {
        // handled was passed by reference to both calls above, so it is cleared again in case no
        // wheel handler is set.
        handled = false;
        if (handlers.plotWheel)
            ui::Guard([&] { handled = handlers.plotWheel(shift, delta); });
        if (handled)
            event->accept();
        return true;
    }
    return false;
}

void StorageTabDown(ui::TDocForm* form, CGuiTran* view, QTabBar* tabs, QMenu* menu, ui::TMouseButton button, int x,
                    int y)
{
    if (IsScriptRunning() || !tabs || !view)
        return;
    if (!form->isActiveWindow())
        form->ShowForm();
    // A tab's index counts shown records alone and is no index into the storage list. With records
    // A, B (hidden) and C, tab 1 is C, whose list index is 2. Beside the tabs tabAt gives -1.
    const SStorage* record = view->ShownStorage(tabs->tabAt(QPoint(x, y)));
    if (!record)
        return;
    view->DrawStorage(record->id);
    // The run was selected above for either button, so the menu opens on the tab that was clicked.
    // popup returns at once and takes screen coordinates.
    if (button == ui::TMouseButton::Right && menu)
        menu->popup(tabs->mapToGlobal(QPoint(x, y)));
}

void StorageTabNames(const CGuiTran* view, std::vector<AnsiString>& names, int& index)
{
    names.clear();
    index = -1;
    // The outputs are already reset, so without a view or a result set the caller gets no names
    // and -1, which makes SyncTabs empty the row.
    if (!view || !view->m_tran)
        return;
    for (int i = 0; i < view->m_tran->GetStorageSize(); ++i) {
        const SStorage* record = view->m_tran->GetStorageAt(i);
        if (!record || !record->shown)
            continue;
        // Taken before the push, the size is the tab this record is about to get: with two names
        // in the list it becomes tab 2. A shown run whose record is hidden leaves -1.
        if (record->id == view->m_shownRun)
            index = static_cast<int>(names.size());
        names.push_back(record->name);
    }
}

void SyncTabs(QTabBar* tabs, const std::vector<AnsiString>& names, int index)
{
    // Removing and adding tabs can also move the current index, so the blocker has to cover the
    // rebuild as well as setCurrentIndex.
    const QSignalBlocker blocker(tabs);
    bool same = tabs->count() == static_cast<int>(names.size());
    for (int i = 0; same && i < tabs->count(); ++i)
        same = tabs->tabText(i) == ui::toQ(names[static_cast<size_t>(i)]);
    if (!same) {
        while (tabs->count() > 0)
            tabs->removeTab(tabs->count() - 1);
        for (const AnsiString& name : names)
            tabs->addTab(ui::toQ(name));
    }
    // An index of -1 selects nothing new: the current tab stays, or after a rebuild it is the
    // first one.
    if (index >= 0 && index < tabs->count())
        tabs->setCurrentIndex(index);
}

CTranText* LiveText(const CWinSettings* settings, CTranText* text)
{
    // The pointer is compared with the list's entries and never followed, so it may belong to an
    // item that is already deleted.
    return settings && text && settings->m_texts.IndexOf(text) >= 0 ? text : nullptr;
}

CAnnotation* LiveAnnotation(const CTraces* traces, CAnnotation* annotation)
{
    if (!annotation || !traces)
        return nullptr;
    for (int i = 0; i < traces->GetSize(); ++i) {
        const CTrace* t = traces->At(i);
        for (int k = 0; k < t->GetDataSize(); ++k) {
            const CAnnotations* list = t->GetDataAt(k)->m_annotations;
            // A data set may have no annotation list.
            for (int j = 0; list && j < list->GetAnnotationsSize(); ++j)
                if (list->GetAnnotationAt(j) == annotation)
                    return annotation;
        }
    }
    return nullptr;
}

void EditText(const SPopupTarget& t)
{
    // Null settings give a null text, so the test below covers both.
    CTranText* text = LiveText(t.settings, t.text);
    if (IsScriptRunning() || !text || !t.doc)
        return;
    t.settings->EditText(t.doc, text);
    t.doc->Modified();
    t.redraw();
}

void DeleteText(const SPopupTarget& t)
{
    CTranText* text = LiveText(t.settings, t.text);
    if (IsScriptRunning() || !text || !t.doc || !t.tran)
        return;
    // Held to the end of the function, so redraw runs with the lock already taken by this thread.
    const CStoreLock lock(t.tran);
    t.settings->DeleteText(text);
    // text is a reference member, so this clears the window's own pointer although t is const.
    t.text = nullptr;
    t.doc->Modified();
    t.redraw();
}

void CopyText(const SPopupTarget& t)
{
    // Copying changes nothing in the document, hence neither Modified nor redraw.
    if (CTranText* text = LiveText(t.settings, t.text); text && t.doc && !IsScriptRunning())
        t.settings->CopyText(t.doc, text);
}

void InsertText(const SPopupTarget& t)
{
    if (IsScriptRunning() || !t.settings || !t.doc)
        return;
    CTranText* text = t.settings->InsertText(t.point);
    t.text = text;
    if (text) {
        // The new item is drawn straight away so that it is visible while its dialog is open. The
        // Drawing ends with this block, before the dialog starts.
        if (t.box) {
            ui::TPaintBox::Drawing d(*t.box);
            text->DrawTextW(&d.Canvas());
        }
        t.settings->EditText(t.doc, text);
        t.doc->Modified();
    }
    t.redraw();
}

void PasteText(const SPopupTarget& t)
{
    if (IsScriptRunning() || !t.settings || !t.doc)
        return;
    if (t.settings->PasteText(true, t.doc, t.point))
        t.doc->Modified();
    t.redraw();
}

void EditAnnotation(const SPopupTarget& t)
{
    CAnnotation* a = LiveAnnotation(t.traces, t.annotation);
    if (IsScriptRunning() || !a || !t.view)
        return;
    // The view redraws after the dialog.
    t.view->EditAnnotation(a);
}

void RemoveAnnotation(const SPopupTarget& t)
{
    CAnnotation* a = LiveAnnotation(t.traces, t.annotation);
    if (IsScriptRunning() || !a || !t.view || !t.tran)
        return;
    const CStoreLock lock(t.tran);
    // Clears the window's pointer before the annotation goes; a still holds it for the deletion.
    t.annotation = nullptr;
    t.view->DeleteAnnotation(a);
}

void ConnectScrollBar(QWidget* form, QScrollBar* bar, std::function<void(int code)> event)
{
    // Qt emits this before the bar's value changes; sliderPosition already has the new place. A
    // drag also arrives here as SliderMove, which falls to the default because sliderMoved below
    // reports it.
    ui::Connect(bar, &QScrollBar::actionTriggered, form, [event](int action) {
        switch (action) {
        case QAbstractSlider::SliderSingleStepSub: event(scLineUp); break;
        case QAbstractSlider::SliderSingleStepAdd: event(scLineDown); break;
        case QAbstractSlider::SliderPageStepSub: event(scPageUp); break;
        case QAbstractSlider::SliderPageStepAdd: event(scPageDown); break;
        default: break;
        }
    });
    ui::Connect(bar, &QScrollBar::sliderMoved, form, [event](int) { event(scTrack); });
    ui::Connect(bar, &QScrollBar::sliderReleased, form, [event] { event(scEndScroll); });
    bar->installEventFilter(form);
}

void ShowSchematic(CGuiDoc* doc)
{
    if (!doc || !doc->m_cirWin)
        return;
    TCirWinForm* cir = doc->m_cirWin;
    if (cir->isMinimized())
        cir->showNormal();
    cir->ShowForm();
    // A document without schematic settings counts as docked, so its window gets the focus.
    if (!(doc->m_cirSettings && doc->m_cirSettings->m_floating))
        cir->setFocus();
}

void ShowPictureDialog(CGuiDoc* doc, int kind, int action)
{
    if (!PrintForm || !doc)
        return;
    // PrintForm is one shared dialog, so all three fields are set anew before it is shown;
    // otherwise it would act on the previous call's window.
    PrintForm->m_doc = doc;
    PrintForm->m_winKind = kind;
    PrintForm->m_action = action;
    PrintForm->ShowModal();
}

void ShowPreferences()
{
    EditPreferences();
}

}  // namespace graphwin
