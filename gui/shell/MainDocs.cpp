// The open documents of the main window and the file commands on them:
// new, open, save, save as, save all, save into an attachment, close, the
// recent files, captions and the activation of document windows.

#include "Main.h"

#include "About.h"
#include "CallLog.h"
#include "CirSettings.h"
#include "Action.h"
#include "CirWin.h"
#include "Cmp.h"
#include "Cmps.h"
#include "Doc.h"
#include "EditDataStrings.h"
#include "ElemWin.h"
#include "FileReopen.h"
#include "FreqWin.h"
#include "GuiDoc.h"
#include "GuiTran.h"
#include "MessageBox.h"
#include "MessagesWin.h"
#include "Modal.h"
#include "Password.h"
#include "Preferences.h"
#include "ProgramPaths.h"
#include "QtText.h"
#include "Script.h"
#include "Settings.h"
#include "TList.h"
#include "TStringList.h"
#include "ToolWin.h"
#include "TranPower.h"
#include "TranTable.h"
#include "TranWin.h"
#include "Types.h"
#include "Utils.h"
#include "VarWin.h"
#include "WinSettings.h"
#include "globals.h"
#include "xml.h"

#include <QCheckBox>
#include <QTimer>
#include <QLineEdit>

#include <stdexcept>

namespace {

// AddMRU drops the last entry before it inserts into a list of 50, and UpdateMRU cuts a longer
// list from its end.
constexpr int kMaxRecent = 50;

// Both parts of the link must be set: a component id of at least 1 and the parent's name. With
// either one absent the document counts as an ordinary one and is saved to a file.
bool IsAttachmentDoc(const CGuiDoc* doc)
{
    return doc->m_parentCmpId >= 1 && !doc->m_parentDocName.IsEmpty();
}

bool IsBackupName(const AnsiString& name)
{
    // The string counts from 1, so name[Length()] is its last character: in "a.zq9~" that is
    // name[6]. The test for an empty name has to come first, since such a name has no last
    // character.
    return !name.IsEmpty() && name[name.Length()] == '~';
}

// The splash still standing over the window goes before a file dialog.
void CloseSplash()
{
    if (AboutForm->isVisible())
        AboutForm->CloseSplash();
}

}  // namespace

// ---- the document list ------------------------------------------------------------

bool TMainForm::CreateNewDoc()
{
    CGuiDoc* previous = m_activeGuiDoc;
    CGuiDoc* doc = nullptr;
    try {
        doc = new CGuiDoc;
    } catch (const std::exception&) {
        m_activeGuiDoc = nullptr;
        return false;
    }
    m_activeGuiDoc = doc;
    // The new document goes right after the one that was active: with A, B, C open and B active
    // the list becomes A, B, new, C. Without an active document, or with one that is not in the
    // list, it goes to the end.
    const int at = previous ? m_guiDocs->IndexOf(previous) : -1;
    if (at >= 0)
        m_guiDocs->Insert(at + 1, doc);
    else
        m_guiDocs->Add(doc);
    CreateNavigationBar(false);
    DrawNavigationBar();
    return true;
}

bool TMainForm::FileNewDoc()
{
    if (!CreateNewDoc())
        return false;
    CGuiDoc* doc = m_activeGuiDoc;
    // CreateNewDoc makes the document without a schematic window, so the window is made and placed
    // here. NewDoc then gives the panels the new document before its window is shown.
    doc->m_cirWin = new TCirWinForm(nullptr, doc);
    doc->PlaceWindow(doc->m_cirWin, doc->m_cirSettings);
    NewDoc();
    doc->m_cirWin->ShowForm();
    return true;
}

int TMainForm::GetGuiDocCount() const
{
    return m_guiDocs->Count();
}

CGuiDoc* TMainForm::GetGuiDoc(int index) const
{
    // An index out of range gives null instead of an error. DeleteGuiDocMain counts on this when
    // it asks for the neighbour of the only document.
    if (index < 0 || index >= m_guiDocs->Count())
        return nullptr;
    return static_cast<CGuiDoc*>(m_guiDocs->Items[index]);
}

CGuiTran* TMainForm::GetActiveGuiTran() const
{
    if (!m_activeGuiDoc)
        return nullptr;
    // Kind 1 is the transient window and kind 9 the frequency window, the same values DestroyForm
    // sets when it shows them. Other kinds give null, so callers must check the result.
    if (m_activeWinKind == 1)
        return m_activeGuiDoc->m_tranGuiTran;
    if (m_activeWinKind == 9)
        return m_activeGuiDoc->m_freqGuiTran;
    return nullptr;
}

// ---- opening ------------------------------------------------------------------------

bool TMainForm::OpenGuiDocMain(const AnsiString& file_name, bool silent)
{
    // A name without an extension gets the schematic one, so "amp" is looked for as "amp.zq9".
    // This has to precede the check that the file exists.
    AnsiString name = file_name;
    if (extract_file_ext(name).IsEmpty())
        name = change_file_ext(name, ".zq9");
    // The name the document, the recent list and "Last" keep.
    name = CanonicalFileName(name);
    if (!FileExists(name.c_str())) {
        if (!silent)
            Err("Open", "File not found:\n" + name);
        OutNavigationBar(false);
        return false;
    }
    // The empty document made at start gives way to the file.
    if (CGuiDoc* active = m_activeGuiDoc) {
        // Untouched means no file name, no changes, no link to a parent component and no open
        // window of kinds 1 to 14. The attachment test matters because such a document may have no
        // file name of its own and still hold content.
        bool untouched = active->m_doc->m_doc_file.IsEmpty() && !active->m_modified && !IsAttachmentDoc(active);
        for (int kind = 1; kind < 15 && untouched; ++kind)
            if (GetTileForm(active, kind))
                untouched = false;
        if (untouched && active->m_cirWin) {
            active->m_cirWin->ShowForm();
            active->m_cirWin->CloseForm();
        }
    }
    if (!CreateNewDoc()) {
        if (!silent)
            Err("Open", "Cannot create new document");
        OutNavigationBar(false);
        return false;
    }
    CGuiDoc* doc = m_activeGuiDoc;
    // Emptied first, so that a text found after OpenGuiDoc belongs to this opening. The text is
    // shown even when the opening succeeds, so it can also carry a warning.
    doc->m_error = "";
    const bool ok = doc->OpenGuiDoc(name, silent);
    if (!silent && !doc->m_error.IsEmpty())
        Err("Open", doc->m_error);
    if (!ok) {
        OutNavigationBar(false);
        return false;
    }
    // A silent opening leaves the recent list alone and does not bring up the variables window.
    if (!silent) {
        AddMRU(name);
        if (!global_preview) {
            CCmps* cmps = doc->m_doc->m_cmps;
            for (int i = 0; i < cmps->GetCount(); ++i)
                if (cmps->GetAt(i)->IsVariable()) {
                    VarWinForm->show();
                    break;
                }
        }
    }
    doc->SetCaptions();
    if (doc->m_cirWin)
        doc->m_cirWin->UpdateSheetTab();
    // Results saved with the file came back with it: their views and tools
    // show them again.
    if (doc->m_saveOptions & 2) {
        doc->OpenTran(true, false);
        doc->m_tranGuiTran->DrawTran(true);
        doc->DrawCS();
        doc->DrawXY(true);
        doc->CalcFFT();
        doc->DrawFFT();
        doc->CalcAH();
        doc->DrawAH(true);
        doc->DrawED(true);
        doc->CalcPower();
    }
    if (doc->m_saveOptions & 4) {
        doc->OpenFreq(true);
        doc->m_freqGuiTran->DrawTran(true);
        doc->DrawFCS();
        doc->DrawSmith(true);
        doc->DrawNy(true);
    }
    SettingsForm->UpdateStorage();
    NewDoc();
    if (doc->m_cirWin) {
        doc->m_cirWin->ShowForm();
        doc->m_cirWin->FitReadSheets();
    }
    setFocus();
    return true;
}

bool TMainForm::FileOpenDoc()
{
    CloseSplash();
    // The starting folder is that of the active document's file, else that of the newest recent
    // file, else the program's. The result is true even when the dialog is cancelled.
    AnsiString folder;
    if (m_mruList->Count() > 0)
        folder = extract_file_path(m_mruList->Strings[0]);
    if (folder.IsEmpty())
        folder = m_exeFilePath;
    if (m_activeGuiDoc) {
        const AnsiString own = extract_file_path(m_activeGuiDoc->m_doc->m_doc_file);
        if (!own.IsEmpty())
            folder = own;
    }
    OpenFileDialog.InitialDir = folder;
    if (OpenFileDialog.Execute())
        OpenGuiDocMain(OpenFileDialog.FileName, false);
    return true;
}

// With doIt false nothing is opened and the result only tells whether the command is available,
// here whether the list has an entry. The other commands with a doIt parameter work the same way.
bool TMainForm::FileOpenRecentDoc(bool doIt)
{
    if (IsScriptRunning())
        return false;
    const int n = m_mruList->Count();
    if (n < 1 || !doIt)
        return n > 0;
    CloseSplash();
    const int result = FileReopenForm->ShowModal();
    if (result == ui::mrCancel)
        return false;
    // The form answers 4 when the user wants the ordinary open dialog instead of an entry of the
    // list.
    if (result == 4) {
        FileOpenDoc();
        return true;
    }
    const int index = FileReopenForm->m_selectedIndex;
    if (index < 0 || index >= m_mruList->Count())
        return false;
    FileMRUItemClick(index);
    return true;
}

void TMainForm::FileMRUItemClick(int index)
{
    if (IsScriptRunning() || index < 0 || index >= m_mruList->Count())
        return;
    CloseSplash();
    // Taken as a copy, because a successful opening moves the entry to the front through AddMRU:
    // entry 3 becomes entry 0 and the index no longer fits.
    const AnsiString name = m_mruList->Strings[index];
    if (!OpenGuiDocMain(name, false)) {
        // The entry may have moved; drop the name, not the index.
        const int at = m_mruList->IndexOf(name);
        if (at >= 0)
            m_mruList->Delete(at);
    }
}

void TMainForm::OpenLast()
{
    CXMLNode* last = m_lastDocs;
    if (!last)
        return;
    // Detached before the loop, so that a second call, even one made during an opening, finds null
    // and the node is deleted once. Files that are gone are skipped without a message.
    m_lastDocs = nullptr;
    for (int i = 0; i < last->GetNodeCount(); ++i) {
        const AnsiString name = last->GetNode(i)->GetData();
        if (FileExists(name.c_str()))
            OpenGuiDocMain(name, false);
    }
    delete last;
}

// ---- saving -------------------------------------------------------------------------

bool TMainForm::FileSaveDoc(bool doIt)
{
    // The argument of IsSimRunning is a bit mask and -1 has every bit set, so a simulation of any
    // kind blocks saving. FileClose passes 2 | 4 to ask about two kinds only.
    const bool can = m_activeGuiDoc && !IsScriptRunning() && !m_activeGuiDoc->IsSimRunning(-1);
    if (!doIt || !can)
        return can;
    // The result is not passed on: true means that the command was carried out, not that the file
    // was written. SaveGuiDocMain reports a failed write itself.
    SaveGuiDocMain(m_activeGuiDoc);
    return true;
}

bool TMainForm::SaveGuiDocMain(CGuiDoc* doc)
{
    if (!doc || IsScriptRunning() || doc->IsSimRunning(-1))
        return false;
    doc->m_error = "";
    const AnsiString file = doc->m_doc->m_doc_file;
    // Tested before the empty file name, otherwise an attachment without a file of its own would
    // end in the Save As dialog.
    if (IsAttachmentDoc(doc))
        return SaveGuiDocMainToAttachment(doc);
    if (file.IsEmpty()) {
        if (AppSaveOptionsReminder) {
            CirSettingsForm->m_doc = doc;
            CirSettingsForm->m_showSaveOptions = true;
            CirSettingsForm->ShowModal();
            // A ticked box turns the reminder off, hence the negation.
            AppSaveOptionsReminder = !CirSettingsForm->SaveOptionsReminderCheckBox->isChecked();
        }
        return SaveGuiDocMainAs(doc, false);
    }
    // Saving an opened backup such as "amp.zq9~" asks for a name instead of writing straight over
    // the backup.
    if (IsBackupName(file))
        return SaveGuiDocMainAs(doc, false);
    const bool ok = doc->SaveGuiDoc(file);
    if (!ok)
        Err("Save", doc->m_error);
    SetAllCaptions();
    return ok;
}

bool TMainForm::FileSaveDocAs(bool doIt, bool encrypted)
{
    const bool can = m_activeGuiDoc && !IsScriptRunning() && !m_activeGuiDoc->IsSimRunning(-1);
    if (!doIt || !can)
        return can;
    SaveGuiDocMainAs(m_activeGuiDoc, encrypted);
    return true;
}

bool TMainForm::SaveGuiDocMainAs(CGuiDoc* doc, bool encrypted)
{
    if (!doc || IsScriptRunning() || doc->IsSimRunning(-1))
        return false;
    doc->m_error = "";
    SaveDocDialog.Title = "Save " + doc->m_doc->m_doc_name + " As";
    SaveDocDialog.FileName = doc->m_doc->m_doc_name;
    AnsiString folder = extract_file_path(doc->m_doc->m_doc_file);
    if (folder.IsEmpty() && m_mruList->Count() > 0)
        folder = extract_file_path(m_mruList->Strings[0]);
    if (folder.IsEmpty())
        folder = m_exeFilePath;
    SaveDocDialog.InitialDir = folder;
    if (!SaveDocDialog.Execute())
        return false;
    // The document's protection changes only once the user has said how.
    if (encrypted) {
        // A cancelled dialog or an empty password ends the save here, with the document's password
        // and encryption flag as they were.
        if (PasswordForm->ShowModal() != ui::mrOk)
            return false;
        const AnsiString password = ui::fromQ(PasswordForm->Edit->text());
        PasswordForm->Edit->clear();
        if (password.IsEmpty())
            return false;
        doc->m_password = password;
        doc->m_encrypted = true;
    } else {
        // Saving without encryption lifts the protection of a document that had it. Only the flag
        // changes; m_password keeps its value.
        doc->m_encrypted = false;
    }
    const AnsiString name = SaveDocDialog.FileName;
    const bool ok = doc->SaveGuiDoc(name);
    if (!ok)
        Err("Save", doc->m_error);
    SetAllCaptions();
    if (!ok)
        return false;
    // Only a file that was really written enters the recent list.
    AddMRU(name);
    return true;
}

bool TMainForm::SaveGuiDocMainToAttachment(CGuiDoc* doc)
{
    if (!doc || IsScriptRunning() || doc->IsSimRunning(-1))
        return false;
    // By the parent's handle: two open documents may share a name.
    CGuiDoc* parent = nullptr;
    // The document itself is skipped, and the search ends at the first match.
    for (int i = 0; i < GetGuiDocCount() && !parent; ++i)
        if (GetGuiDoc(i) != doc && GetGuiDoc(i)->m_doc->m_handle == doc->m_parentHandle)
            parent = GetGuiDoc(i);
    if (!parent) {
        Err("Save", "Document with this attachment not found");
        return false;
    }
    // The attachment is stored in a component of the parent, so a transient running there needs
    // the user's consent, although the attachment itself is not simulating.
    if (parent->m_tranThread && !Ask("Save", "Transient is not stopped.\nSave attachment anyway?"))
        return false;
    // Looked up by id at each save, because the component may have been deleted from the parent
    // since the attachment was opened.
    CCmp* cmp = parent->m_doc->m_cmps->GetCmp(doc->m_parentCmpId);
    if (!cmp) {
        Err("Save", "Component with this attachment not found");
        return false;
    }
    doc->SaveGuiDocToAttachment(cmp);
    doc->SetCaptions();
    parent->CalculateFormulas(true);
    return true;
}

bool TMainForm::FileSaveAll(bool doIt)
{
    if (IsScriptRunning())
        return false;
    const bool can = GetGuiDocCount() >= 2;
    if (!doIt || !can)
        return can;
    // Documents with a running simulation are passed over, and a failed or cancelled save does not
    // keep the following ones from being saved.
    for (int i = 0; i < GetGuiDocCount(); ++i)
        if (!GetGuiDoc(i)->IsSimRunning(-1))
            SaveGuiDocMain(GetGuiDoc(i));
    return true;
}

// ---- closing ------------------------------------------------------------------------

bool TMainForm::FileClose(bool doIt)
{
    if (IsScriptRunning())
        return false;
    CGuiDoc* doc = m_activeGuiDoc;
    if (!doc || !doIt)
        return doc != nullptr;
    // Tested before the transient is stopped, so that a close refused for this reason leaves the
    // transient running.
    if (doc->IsSimRunning(2 | 4)) {
        Err("Close", "Cannot close document: simulation is running");
        return false;
    }
    if (doc->m_tranThread) {
        doc->StopTran(true);
    } else if (doc->IsSimRunning(-1)) {
        Err("Close", "Cannot close document: simulation is running");
        return false;
    }
    if (doc->m_cirWin) {
        doc->m_cirWin->ShowForm();
        doc->m_cirWin->CloseForm();
    } else {
        CloseDocWithoutSchematic(doc);
    }
    return true;
}

void TMainForm::CloseGuiDocMain(bool discard)
{
    CGuiDoc* doc = m_activeGuiDoc;
    if (!doc)
        return;
    // Cleared before the choice between the two ways of closing, so that both start from a
    // document marked as unmodified.
    if (discard)
        doc->m_modified = false;
    if (!doc->m_cirWin) {
        CloseDocWithoutSchematic(doc);
        return;
    }
    doc->m_cirWin->ShowForm();
    doc->m_cirWin->CloseForm();
}

// The schematic window comes first, then the transient and then the frequency window. The result
// is null when the document has none of them, and callers must allow for that.
ui::TDocForm* TMainForm::DocWindow(const CGuiDoc* doc) const
{
    if (doc->m_cirWin)
        return doc->m_cirWin;
    if (doc->m_tranWin)
        return doc->m_tranWin;
    return doc->m_freqWin;
}

bool TMainForm::CloseDocWithoutSchematic(CGuiDoc* doc)
{
    if (!doc->GuiDocMainCloseQuery())
        return false;
    // Inside an action's trigger the deletion waits until control is back in the event loop, so
    // that the document and its windows are not destroyed under the code still running. The
    // windows are hidden at once, and true then means that the close was accepted, not that the
    // document is gone.
    if (!ui::InActionTrigger()) {
        DeleteGuiDocMain(doc);
        return true;
    }
    for (ui::TDocForm* w : {static_cast<ui::TDocForm*>(doc->m_tranWin), static_cast<ui::TDocForm*>(doc->m_freqWin)})
        if (w)
            w->hide();
    // By the time the timer fires the document may already be deleted. IndexOf only looks the
    // pointer up in the list, so a stale one is dropped without being followed. With this as
    // context, the call is also dropped when the main form is gone.
    QTimer::singleShot(0, this, [this, doc] {
        if (m_guiDocs->IndexOf(doc) >= 0)
            DeleteGuiDocMain(doc);
    });
    return true;
}

void TMainForm::DeleteGuiDocMain(CGuiDoc* doc)
{
    const int i = m_guiDocs->IndexOf(doc);
    // The neighbour before takes over, or the one after when the first is deleted: of three
    // documents, deleting 2 activates 1 and deleting 0 also activates 1. For a single document,
    // index 1 is out of range and next becomes null.
    const int j = i == 0 ? 1 : i - 1;
    CGuiDoc* next = i >= 0 ? GetGuiDoc(j) : nullptr;
    if (ui::TDocForm* w = next ? DocWindow(next) : nullptr) {
        w->Restore();
        w->ShowForm();
        // Activation is the window system's: make it certain here.
        if (m_activeGuiDoc != next)
            ActivateForm(true, next, next->m_cirSettings);
        OutNavigationBar(true);
    } else {
        m_activeGuiDoc = nullptr;
        m_activeWinKind = 0;
    }
    // The activation above may not have taken effect, and the active pointer must not outlive the
    // document.
    if (m_activeGuiDoc == doc) {
        m_activeGuiDoc = nullptr;
        m_activeWinKind = 0;
    }
    // Taken out of the list before the delete, so that ActivateForm ignores calls from windows
    // being destroyed and DestroyForm does not delete the document a second time.
    if (i >= 0)
        m_guiDocs->Delete(i);
    doc->m_cirWin = nullptr;
    delete doc;
    // Runs after the delete, with m_activeGuiDoc already settled, so that the panels get the next
    // document or null in place of the deleted one.
    NewDoc();
}

// ---- recent files -------------------------------------------------------------------

void TMainForm::AddMRU(const AnsiString& given)
{
    const AnsiString file_name = CanonicalFileName(given);
    if (!IsBackupName(file_name)) {
        // An entry already present is removed first, so the file moves to the front without a
        // duplicate: adding C to A, B, C gives C, A, B. It also makes room, so a full list loses
        // its last entry only to a new file.
        const int at = m_mruList->IndexOf(file_name);
        if (at >= 0)
            m_mruList->Delete(at);
        if (m_mruList->Count() >= kMaxRecent)
            m_mruList->Delete(m_mruList->Count() - 1);
        m_mruList->Insert(0, file_name);
    }
    UpdateMRU();
}

void TMainForm::UpdateMRU()
{
    // This matters for a list that was already too long: with 52 entries AddMRU removes one and
    // inserts one, and the two left over are cut here.
    while (m_mruList->Count() > kMaxRecent)
        m_mruList->Delete(m_mruList->Count() - 1);
}

// ---- captions and activation --------------------------------------------------------

void TMainForm::NewDoc()
{
    // Callers set m_activeGuiDoc first, since the panels below are filled from it. Null is allowed
    // and stands for no open document.
    MessagesWinForm->hide();
    OutNavigationBar(false);
    ElemWinForm->InitElemWin(m_activeGuiDoc);
    VarWinForm->InitVarWin(m_activeGuiDoc);
    SettingsForm->InitSettings(m_activeGuiDoc, nullptr, nullptr);
    if (!m_activeGuiDoc)
        EditDataStringsForm->InitDataStrings(nullptr);
    ScriptForm->NewDoc(m_activeGuiDoc);
}

void TMainForm::SetAllCaptions()
{
    MessagesWinForm->hide();
    OutNavigationBar(false);
    ElemWinForm->SetCaption();
    VarWinForm->SetCaption();
    ScriptForm->SetCaption();
    SettingsForm->SetCaption();
    EditDataStringsForm->SetCaption();
    for (int i = 0; i < GetGuiDocCount(); ++i)
        GetGuiDoc(i)->SetCaptions();
}

void TMainForm::ActivateForm(bool activated, CGuiDoc* doc, CWinSettings* settings)
{
    // A document being deleted has left the list.
    if (!doc || m_guiDocs->IndexOf(doc) < 0 || !DocWindow(doc))
        return;
    // A deactivation only refreshes the navigation bar. The active document and window kind stay,
    // so commands still have their target while another window has the focus.
    if (activated && settings) {
        m_activeWinKind = settings->m_kind;
        if (doc != m_activeGuiDoc) {
            m_activeGuiDoc = doc;
            NewDoc();
        }
        // Comes after NewDoc, which passes no window settings to the panel. Moving between windows
        // of the same kind in one document leaves the panel as it is.
        if (!SettingsForm->m_settings || SettingsForm->m_settings->m_kind != settings->m_kind)
            SettingsForm->InitSettings(m_activeGuiDoc, settings, nullptr);
    }
    OutNavigationBar(true);
}

void TMainForm::ActivateCircuit(CGuiDoc* doc)
{
    ui::TDocForm* w = doc ? DocWindow(doc) : nullptr;
    if (!w)
        return;
    w->Restore();
    w->ShowForm();
    OutNavigationBar(true);
}

// Shows another window of the document in place of the one that closed. When none is left the
// document is deleted too, unless its destruction is under way or it has left the list.
void TMainForm::DestroyForm(CGuiDoc* doc, CWinSettings* settings)
{
    if (!doc || !settings)
        return;
    const int kind = settings->m_kind;
    auto show = [&](ui::TDocForm* form, int newKind, CWinSettings* ws) {
        m_activeWinKind = newKind;
        form->ShowForm();
        if (ws)
            SettingsForm->InitSettings(doc, ws, nullptr);
    };
    // Kinds 10 to 13 go back to the frequency window. If that is gone, and for other kinds, the
    // transient window is next and then the schematic: kind 11 without a frequency window shows
    // the transient one.
    if (kind >= 10 && kind <= 13 && doc->m_freqWin)
        show(doc->m_freqWin, 9, doc->m_freqSettings);
    else if (doc->m_tranWin)
        show(doc->m_tranWin, 1, doc->m_tranSettings);
    else if (doc->m_cirWin)
        show(doc->m_cirWin, 0, doc->m_cirSettings);
    // Run data opened alone lives in its graph windows.
    if (!DocWindow(doc) && !doc->m_destroying && m_guiDocs->IndexOf(doc) >= 0)
        DeleteGuiDocMain(doc);
    else
        OutNavigationBar(false);
}
