// The schematic window's own commands: each checks what the window may do
// now and hands the work to the active sheet or the document.
#include "CirWin.h"

#include "Action.h"
#include "Cmp.h"
#include "Curs.h"
#include "DocHost.h"
#include "ElemSet.h"
#include "ElemWin.h"
#include "FileDialogs.h"
#include "GuiDoc.h"
#include "PaintBox.h"
#include "Pcts.h"
#include "Preferences.h"
#include "Print.h"
#include "Settings.h"
#include "Sheet.h"
#include "Sheets.h"
#include "Utils.h"
#include "VC.h"
#include "VarWin.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMenu>

namespace {

constexpr int kAllAnalyses = 0xFFFF;

}  // namespace

// The gate shared by most commands here. With run true it also refuses while IsSimRunning reports
// an analysis; commands that may work during a run pass false. A missing document counts as
// refused, so code that has passed this check can use m_doc without testing it again.
bool TCirWinForm::Refused(bool run) const
{
    return IsScriptRunning() || !m_doc || (run && m_doc->IsSimRunning(kAllAnalyses));
}

// Mode 0 of the sheet's cursor is the selection mode. Without a sheet the answer is false, so a
// true result also proves that GetSheet gave one.
bool TCirWinForm::InSelectMode() const
{
    const CSheet* s = GetSheet();
    return s && s->m_curs->m_mode == 0;
}

// ---- view -----------------------------------------------------------------------

bool TCirWinForm::Zoom(bool doIt, int dir)
{
    CSheet* s = GetSheet();
    if (IsScriptRunning() || !s)
        return false;
    CVC& vc = *s->m_vc;
    // Only dir 1 means enlarging; every other value is taken as shrinking. The comparisons are
    // strict, so a view already at kMaxSize or kMinSize reports that it can go no further.
    const bool possible = dir == 1 ? vc.m_size < CVC::kMaxSize : vc.m_size > CVC::kMinSize;
    if (!doIt)
        return possible;
    if (vc.Zoom(dir)) {
        s->CursToCenter();
        Repaint();
    }
    // An executed zoom counts as handled even when vc.Zoom changed nothing; only the query above
    // tells whether the limit has been reached.
    return true;
}

bool TCirWinForm::ZoomFitScreen(bool doIt, int tag)
{
    CSheet* s = GetSheet();
    if (IsScriptRunning() || !s)
        return false;
    bool done;
    {
        // The inner block destroys the Drawing before Repaint is called below. The query opens one
        // too, since the sheet decides in the same call whether fitting is possible.
        ui::TPaintBox::Drawing d(*PaintBox);
        done = s->ZoomFitScreen(doIt, &d.Canvas(), tag);
    }
    if (doIt && done)
        Repaint();
    return done;
}

// Fits nothing itself: it settles the layout and asks for a repaint. The fitting of flagged sheets
// is done by FitSheetsToBox.
void TCirWinForm::FitReadSheets()
{
    if (!m_doc || !m_doc->m_sheets)
        return;
    // The drawing area takes its size from the layout now, not on the
    // loop's next turn.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    Repaint();
}

// Raises m_fitView again on sheets that were already fitted once, as m_viewFitted records. Sheets
// without that mark keep the view they have.
void TCirWinForm::RefitReadSheets()
{
    if (!m_doc || !m_doc->m_sheets)
        return;
    for (int i = 0; i < m_doc->m_sheets->GetCount(); ++i)
        if (CSheet* s = m_doc->m_sheets->GetSheet(i); s && s->m_viewFitted)
            s->m_fitView = true;
    FitReadSheets();
}

void TCirWinForm::FitSheetsToBox()
{
    // Not before the window shows: the sizes met while it is being made
    // are not the ones it shows.
    const TRect r{0, 0, PaintBox->width(), PaintBox->height()};
    // Returning here leaves every m_fitView flag raised, so the request is not lost and a later
    // call, with a visible box of real size, can still serve it.
    if (!m_doc || !m_doc->m_sheets || !PaintBox->isVisible() || r.right <= 0 || r.bottom <= 0)
        return;
    for (int i = 0; i < m_doc->m_sheets->GetCount(); ++i) {
        CSheet* s = m_doc->m_sheets->GetSheet(i);
        if (!s || !s->m_fitView)
            continue;
        // The request is used up once. A second call, for instance after the box changes size,
        // leaves this sheet's view alone until RefitReadSheets or other code raises the flag
        // again.
        s->m_fitView = false;
        s->m_viewFitted = true;
        // The view gets the box's rectangle before the fit, because no canvas is passed to
        // ZoomFitScreen here. With a box of 800 by 600, r is {0, 0, 800, 600}.
        s->m_vc->UpdateVC(r);
        s->ZoomFitScreen(true, nullptr, 0);
    }
}

void TCirWinForm::ZoomCenter()
{
    CSheet* s = GetSheet();
    // While m_left_down is set the view stays where it is, so the drawing does not shift under the
    // pointer in the middle of a drag. The two methods below keep the same rule.
    if (m_left_down || !s)
        return;
    s->CursToCenter();
    Repaint();
}

void TCirWinForm::ZoomCenterPoint(TPoint p)
{
    CSheet* s = GetSheet();
    if (m_left_down || !s)
        return;
    // The view's centre is passed as the output, so the grid point under p becomes the new centre.
    // The zoom size is not touched.
    s->m_vc->ScreenToDoubleGrid(p, s->m_vc->m_center_x, s->m_vc->m_center_y);
    Repaint();
}

void TCirWinForm::ZoomPoint(bool in, TPoint p)
{
    CSheet* s = GetSheet();
    if (m_left_down || !s)
        return;
    if (s->m_vc->ZoomPoint(in, p))
        Repaint();
}

bool TCirWinForm::SaveCirImage(bool doIt, int kind)
{
    CSheet* s = GetSheet();
    if (Refused(true) || !s)
        return false;
    if (!doIt)
        return true;
    // The picture shows exactly what the window shows; a print lays out
    // its own page.
    if (kind != 4)
        s->m_vc->UpdateVC({0, 0, PaintBox->width(), PaintBox->height()});
    if (!PrintForm)
        return false;
    // The form must know its document, window kind and action before it is shown. The outcome of
    // ShowModal is not examined, so true means the form was shown, not that a picture was saved.
    PrintForm->m_doc = m_doc;
    PrintForm->m_winKind = 0;
    PrintForm->m_action = kind;
    PrintForm->ShowModal();
    return true;
}

// ---- editing --------------------------------------------------------------------

namespace {

// One sheet command through the window's canvas; a performed one repaints.
template <class F>
bool OnSheet(TCirWinForm* w, bool doIt, bool repaint, F&& f)
{
    // Callers that test only Refused depend on this check: f is called with a sheet that is never
    // null.
    CSheet* s = w->GetSheet();
    if (!s)
        return false;
    bool done;
    {
        ui::TPaintBox::Drawing d(*w->PaintBox);
        done = f(s, &d.Canvas());
    }
    // The Drawing is already gone when DrawCir runs. Queries and commands that did nothing skip
    // it; with repaint false, any drawing is left to f, which holds the canvas.
    if (doIt && done && repaint)
        w->DrawCir();
    return done;
}

}  // namespace

bool TCirWinForm::NextView(bool doIt)
{
    // The && stops at a refusal, so a refused command neither opens a Drawing nor reaches the
    // sheet. The commands below are built the same way.
    return !Refused(true) && OnSheet(this, doIt, false, [&](CSheet* s, ui::TCanvas* c) {
        return s->SheetNextView(doIt, c);
    });
}

bool TCirWinForm::Rotate(bool doIt, int tag)
{
    return !Refused(true) && OnSheet(this, doIt, false, [&](CSheet* s, ui::TCanvas* c) {
        return s->Rotate(doIt, c, tag);
    });
}

bool TCirWinForm::Mirror(bool doIt, int tag)
{
    return !Refused(true) && OnSheet(this, doIt, false, [&](CSheet* s, ui::TCanvas* c) {
        return s->Mirror(doIt, c, tag);
    });
}

bool TCirWinForm::RotateText(bool doIt)
{
    // Refused(false) keeps this available while an analysis runs, unlike Rotate and Mirror.
    return !Refused(false) && OnSheet(this, doIt, false, [&](CSheet* s, ui::TCanvas* c) {
        return s->RotateText(doIt, c);
    });
}

bool TCirWinForm::Set45degrees(bool doIt, bool* checked)
{
    // Cleared first, so that a refused command or a missing sheet does not leave the caller with
    // an old check state.
    if (checked)
        *checked = false;
    return !Refused(true) && OnSheet(this, doIt, false, [&](CSheet* s, ui::TCanvas* c) {
        return s->Set45degrees(doIt, c, checked);
    });
}

bool TCirWinForm::Enable(bool doIt, bool enable)
{
    return !Refused(true) && InSelectMode() && OnSheet(this, doIt, false, [&](CSheet* s, ui::TCanvas* c) {
        return s->Enable(doIt, c, enable);
    });
}

bool TCirWinForm::SelectAll(bool doIt)
{
    return !Refused(false) && OnSheet(this, doIt, false, [&](CSheet* s, ui::TCanvas* c) {
        return s->SelectSheetAll(doIt, c);
    });
}

bool TCirWinForm::SelectNet(bool doIt)
{
    CSheet* s = GetSheet();
    if (Refused(false) || !s)
        return false;
    if (!doIt)
        return InSelectMode() && s->m_pcts->SelectPctNetCheck();
    {
        // A net can reach over several sheets, so this takes two passes. The first clears the
        // selection on the other sheets but keeps the active one, which the net starts from; the
        // second selects the net on every sheet.
        ui::TPaintBox::Drawing d(*PaintBox);
        for (int i = 0; i < m_doc->m_sheets->GetCount(); ++i)
            if (CSheet* other = m_doc->m_sheets->GetSheet(i); other && other != s)
                other->UnselectAll(nullptr);
        for (int i = 0; i < m_doc->m_sheets->GetCount(); ++i)
            if (CSheet* each = m_doc->m_sheets->GetSheet(i))
                each->SheetSelectNet(each == s ? &d.Canvas() : nullptr);
    }
    Repaint();
    return true;
}

bool TCirWinForm::CirFormat(bool doIt)
{
    return !Refused(false) && InSelectMode() && OnSheet(this, doIt, true, [&](CSheet* s, ui::TCanvas* c) {
        return s->CirSheetFormat(doIt, c);
    });
}

namespace {

// The text, variables and picture commands work on pictures: not with a
// single component selected and only in the selection mode.
bool PictCommandPossible(TCirWinForm* w)
{
    // A running analysis does not block these commands. The order of the tests matters: the
    // document and the sheet are proved present before m_curs and GetOneSelectedCmp are reached.
    return !IsScriptRunning() && w->m_doc && w->GetSheet() && w->GetSheet()->m_curs->m_mode == 0 &&
           !w->m_doc->GetOneSelectedCmp();
}

}  // namespace

bool TCirWinForm::CirText(bool doIt, int tag)
{
    return PictCommandPossible(this) && OnSheet(this, doIt, false, [&](CSheet* s, ui::TCanvas* c) {
        return s->EnterText(doIt, c, tag);
    });
}

bool TCirWinForm::CirVariables(bool doIt, int tag)
{
    return PictCommandPossible(this) && OnSheet(this, doIt, false, [&](CSheet* s, ui::TCanvas* c) {
        return s->ShowVars(doIt, c, tag);
    });
}

bool TCirWinForm::CirImage(bool doIt, int tag)
{
    return PictCommandPossible(this) && OnSheet(this, doIt, false, [&](CSheet* s, ui::TCanvas* c) {
        return s->EnterImage(doIt, c, tag);
    });
}

bool TCirWinForm::EditCopy(bool doIt)
{
    CSheet* s = GetSheet();
    return !Refused(true) && s && s->CopySelection(doIt);
}

bool TCirWinForm::EditCut(bool doIt)
{
    CSheet* s = GetSheet();
    // CopySelection does the real copy inside this condition when doIt is set. The deletion below
    // is therefore reached only after a successful copy, and a failed one leaves the selection in
    // place.
    if (Refused(true) || !s || !s->CopySelection(doIt))
        return false;
    if (doIt) {
        s->DeleteSelected();
        Repaint();
    }
    return true;
}

bool TCirWinForm::EditPaste(bool doIt)
{
    CSheet* s = GetSheet();
    if (Refused(true) || !s || !s->PasteSelection(doIt))
        return false;
    if (doIt) {
        // The picture variables are updated before the repaint, so the window is drawn from the
        // refreshed document.
        m_doc->UpdatePictVars();
        Repaint();
        m_doc->SetTranContMode(4);
    }
    return true;
}

bool TCirWinForm::CirAddTrace(bool doIt, int tag)
{
    // The tag is an index into this table, so the order of the rows must match the tags callers
    // send. Tags 0 and 3 both have kind 0 but differ in tran: the first is true, the second false.
    static const struct {
        int kind;
        bool tran;
    } kTraces[] = {{0, true}, {1, true}, {2, true}, {0, false}, {1, false}, {3, true}, {14, true}};
    // The range test must come before the table is read. With seven rows, tags 0 to 6 pass and 7
    // is refused.
    if (Refused(true) || !InSelectMode() || tag < 0 || tag >= int(std::size(kTraces)))
        return false;
    CCmp* cmp = m_doc->GetOneSelectedCmp();
    return cmp && m_doc->AddCmpTrace(doIt, cmp, kTraces[tag].kind, kTraces[tag].tran);
}

bool TCirWinForm::CirACSource(bool doIt, bool* checked)
{
    if (checked)
        *checked = false;
    CSheet* s = GetSheet();
    if (Refused(true) || !s || !s->SetSource(doIt, checked))
        return false;
    if (doIt) {
        if (ElemWinForm)
            ElemWinForm->UpdateCmpList();
        Repaint();
    }
    return true;
}

// ---- component commands ---------------------------------------------------------

bool TCirWinForm::CirOpenFile(bool doIt, ui::TAction* action)
{
    CCmp* cmp = m_doc ? m_doc->GetOneSelectedCmp() : nullptr;
    if (!doIt) {
        if (action) {
            AnsiString caption;
            // Visibility and the return value are separate answers. The item shows only in
            // selection mode and when OpenFileUpdate accepts the component, which also fills in
            // the caption; the return value depends on the component and Refused alone.
            const bool hasFile = cmp && InSelectMode() && m_doc->OpenFileUpdate(cmp, caption);
            action->SetVisible(hasFile);
            if (hasFile)
                action->SetCaption(caption);
        }
        return cmp && !Refused(true);
    }
    if (!cmp || Refused(true))
        return false;
    m_doc->OpenFileExecute(m_doc, cmp);
    return true;
}

bool TCirWinForm::CirAttachment(bool doIt, ui::TAction* action)
{
    CCmp* cmp = m_doc ? m_doc->GetOneSelectedCmp() : nullptr;
    // A component that is encrypted, or marked to be, does not offer the command at all. The
    // leading cmp test guards the member accesses after it, and a true result lets the code below
    // use cmp freely.
    const bool shown = cmp && !cmp->m_encrypted && !cmp->m_encrypt && cmp->CanAttach();
    if (!doIt) {
        // Narrower than shown: during a run the item stays visible but cannot be used.
        bool possible = shown && !Refused(true);
        if (action) {
            action->SetVisible(shown);
            if (shown && !cmp->m_attachment.IsEmpty()) {
                action->SetChecked(true);
                action->SetCaption("Remove attachment");
            } else if (shown) {
                action->SetChecked(false);
                switch (cmp->m_model) {
                case mn_File:
                case mn_CodeFile: action->SetCaption("Attach file"); break;
                case mn_SubCir: action->SetCaption("Attach subcircuit"); break;
                case mn_DLL: action->SetCaption("Attach DLL"); break;
                default: action->SetCaption("Attachment"); break;
                }
            }
        }
        // A DLL is attached from the file it names.
        if (possible && cmp->m_attachment.IsEmpty() && cmp->m_model == mn_DLL)
            possible = !m_doc->GetCmpFileName(cmp, true).IsEmpty();
        return possible;
    }
    if (!shown || Refused(true))
        return false;
    m_doc->AttachmentExecute(nullptr, true, true);
    return true;
}

bool TCirWinForm::CirSaveAttachment(bool doIt, bool* visible)
{
    CCmp* cmp = m_doc ? m_doc->GetOneSelectedCmp() : nullptr;
    const bool has = cmp && !cmp->m_attachment.IsEmpty();
    if (visible)
        *visible = has;
    // The item's visibility was settled above by the attachment alone, so a protected component
    // still shows the command but is refused here.
    if (!has || Refused(true) || cmp->IsProtected())
        return false;
    return !doIt || m_doc->SaveAttachmentExecute(cmp);
}

bool TCirWinForm::CirEncrypt(bool doIt, ui::TAction* action)
{
    CCmp* cmp = m_doc ? m_doc->GetOneSelectedCmp() : nullptr;
    if (!doIt) {
        if (!cmp) {
            if (action)
                action->SetChecked(false);
            return false;
        }
        // Encryption already carried out cannot be undone by this command: the item is shown
        // checked and the query returns false.
        if (cmp->m_encrypted) {
            if (action) {
                action->SetChecked(true);
                action->SetCaption("Encrypted");
            }
            return false;
        }
        if (action) {
            action->SetChecked(cmp->m_encrypt);
            // The check mark gives the present state, the caption the next action. With m_encrypt
            // true the item is checked and reads "Decrypt".
            action->SetCaption(cmp->m_encrypt ? "Decrypt" : "Encrypt");
        }
        return !Refused(true);
    }
    if (!cmp || cmp->m_encrypted || Refused(true))
        return false;
    // The protection itself happens when the document is saved.
    cmp->m_encrypt = !cmp->m_encrypt;
    Repaint();
    if (ElemWinForm)
        ElemWinForm->Update();
    return true;
}

bool TCirWinForm::CirReloadSubcir(bool doIt)
{
    // The transient thread object must exist while no analysis counts as running, since
    // Refused(true) turns down a run in progress.
    if (Refused(true) || !m_doc->m_tranThread || !InSelectMode())
        return false;
    CCmp* cmp = m_doc->GetOneSelectedCmp();
    if (!cmp || cmp->IsProtected() || cmp->m_model != mn_SubCir)
        return false;
    if (!doIt)
        return true;
    // The subcircuit's state is saved before the reload is requested. m_reload only marks the
    // component; nothing is reloaded in this method.
    cmp->m_subcir.SaveSubCirIC();
    cmp->m_reload = true;
    m_doc->SetTranContMode(4);
    return true;
}

bool TCirWinForm::CirSaveLibrary(bool doIt, bool* visible)
{
    CCmp* cmp = m_doc ? m_doc->GetOneSelectedCmp() : nullptr;
    if (visible)
        *visible = cmp != nullptr;
    if (!cmp || Refused(true))
        return false;
    if (!doIt)
        return true;
    ui::TSaveDialog dialog(this);
    dialog.Title = "Save component";
    dialog.DefaultExt = "zqc";
    dialog.Filter = "zq9 component (*.zqc)|*.zqc|All files (*.*)|*.*";
    dialog.InitialDir = LibSavedCmp;
    // Adds the overwrite question to the dialog's default options instead of replacing them.
    dialog.Options |= ui::ofOverwritePrompt;
    // Cancelling the dialog ends the command with false and writes nothing.
    if (!dialog.Execute())
        return false;
    m_doc->SaveCmpToFile(cmp, dialog.FileName);
    return true;
}

bool TCirWinForm::CirFileSaveDoc(bool doIt)
{
    if (Refused(true) || !DocHost())
        return false;
    return !doIt || DocHost()->SaveGuiDocMain(m_doc);
}

// ---- at the cursor --------------------------------------------------------------

bool TCirWinForm::Label()
{
    // The cursor commands have no query form, so doIt is fixed at true. They repaint only if the
    // sheet reports that something was done.
    return !m_left_down && OnSheet(this, true, true, [](CSheet* s, ui::TCanvas* c) { return s->Label(c); });
}

bool TCirWinForm::Ground()
{
    return !m_left_down && OnSheet(this, true, true, [](CSheet* s, ui::TCanvas* c) { return s->Ground(c); });
}

bool TCirWinForm::Connect()
{
    return !m_left_down && OnSheet(this, true, true, [](CSheet* s, ui::TCanvas* c) { return s->Connect(c); });
}

// ---- settings pages -------------------------------------------------------------

void TCirWinForm::ShowSettingsPage(int kind, int tag)
{
    if (IsScriptRunning() || !m_doc || !SettingsForm || tag < 0 || tag > 6)
        return;
    TSettingsForm& f = *SettingsForm;
    // Kind 1 picks the transient settings; any other value, such as the 9 sent by
    // ACSettingsItemClick, picks m_freqSettings. The same flag also goes to SettingsPage, so the
    // page and the settings agree.
    const bool tran = kind == 1;
    f.InitSettings(m_doc, tran ? m_doc->m_tranSettings : m_doc->m_freqSettings, f.SettingsPage(tran, tag));
    // The form is filled before it is shown. If it is already open, show() changes little, and
    // raise() with activateWindow() brings it to the front.
    f.show();
    f.raise();
    f.activateWindow();
}

void TCirWinForm::TranSettingsItemClick(int tag)
{
    ShowSettingsPage(1, tag);
}

void TCirWinForm::ACSettingsItemClick(int tag)
{
    ShowSettingsPage(9, tag);
}
