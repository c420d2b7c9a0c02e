/*
 * Carries out requests from the document side on the windows and dialogs, so that the callers need
 * only the CDocViews interface. Document windows are found through the pointers in CGuiDoc, by
 * kind number or by a flag choosing transient or frequency; shared dialogs are global forms. A
 * dialog method loads the form's fields, runs it modally and copies the results back. One static
 * object serves all documents and is installed during static initialisation.
 */
#include "WinViews.h"

#include "Annotate.h"
#include "CirFormat.h"
#include "CirSettings.h"
#include "CirWin.h"
#include "ConvertTraces.h"
#include "CustomError.h"
#include "DocViews.h"
#include "EditCmp.h"
#include "EditCode.h"
#include "EditDataStrings.h"
#include "EditListStrings.h"
#include "ElemWin.h"
#include "EnterImage.h"
#include "EnterText.h"
#include "FreqWin.h"
#include "Group.h"
#include "GuiDoc.h"
#include "GuiTran.h"
#include "LabelName.h"
#include "MessagesWin.h"
#include "Modal.h"
#include "OpenVer2.h"
#include "PaintBox.h"
#include "ParamListFrame.h"
#include "Password.h"
#include "QtText.h"
#include "Rename.h"
#include "SaveTraces.h"
#include "Script.h"
#include "Settings.h"
#include "ToolWin.h"
#include "TranAdvanced.h"
#include "TranLog.h"
#include "TranPower.h"
#include "TranTable.h"
#include "TranWin.h"
#include "VarWin.h"
#include "ViewExportTable.h"
#include "ViewExportTraces.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>

#include <new>
#include <type_traits>

namespace {

// Calls f with the document's slot of a window kind (its typed pointer, by
// reference); nothing for a kind without one.
template <class F>
void WithSlot(CGuiDoc* doc, int kind, F&& f)
{
    // The slot is passed by reference so that f can also replace or clear it. As each slot has its
    // own type, f must be a generic lambda that compiles for every one of them.
    switch (kind) {
    case 1: f(doc->m_tranWin); break;
    case 2: f(doc->m_tranTableWin); break;
    case 3: f(doc->m_xyWin); break;
    case 4: f(doc->m_edWin); break;
    case 5: f(doc->m_ahWin); break;
    case 6: f(doc->m_fftWin); break;
    case 7: f(doc->m_csWin); break;
    case 8: f(doc->m_powerWin); break;
    case 9: f(doc->m_freqWin); break;
    case 10: f(doc->m_freqTableWin); break;
    case 11: f(doc->m_smithWin); break;
    case 12: f(doc->m_nyWin); break;
    case 13: f(doc->m_fcsWin); break;
    case 14: f(doc->m_dcWin); break;
    default: break;
    }
}

// Adds no data of its own: each call looks up the window or form afresh, so nothing here can go
// stale when a window closes.
class CWinViews : public CDocViews {
public:
    ui::TDocForm* Win(CGuiDoc* doc, int kind) override
    {
        ui::TDocForm* form = nullptr;
        // The typed pointer converts to the common base. An empty slot and an unknown kind both
        // give null, so the caller cannot tell them apart.
        WithSlot(doc, kind, [&](auto*& win) { form = win; });
        return form;
    }
    ui::TDocForm* NewWin(CGuiDoc* doc, int kind, CWinSettings* settings) override
    {
        ui::TDocForm* form = nullptr;
        WithSlot(doc, kind, [&](auto*& win) {
            using T = std::remove_pointer_t<std::remove_reference_t<decltype(win)>>;
            // The constructor with settings is tried first; in the other order a class accepting
            // both forms would silently lose its settings. A class with neither leaves the slot
            // untouched and the result null.
            if constexpr (std::is_constructible_v<T, QWidget*, CGuiDoc*, CWinSettings*>)
                win = new T(nullptr, doc, settings);
            else if constexpr (std::is_constructible_v<T, QWidget*, CGuiDoc*>)
                win = new T(nullptr, doc);
            else
                return;
            // Reached after the constructor has returned, so code run during construction does not
            // yet find the new window in the slot.
            form = win;
        });
        return form;
    }
    void CloseWin(CGuiDoc* doc, int kind) override
    {
        WithSlot(doc, kind, [](auto*& win) {
            if (!win)
                return;
            auto* w = win;
            // The slot is emptied before closing. Handlers run by close() may ask for this window,
            // and they must find none instead of one about to be deleted, or a second CloseWin
            // could delete it again.
            win = nullptr;
            w->close();
            delete w;
        });
    }
    void WinSetCaption(CGuiDoc* doc, int kind) override
    {
        WithSlot(doc, kind, [](auto*& win) {
            // Kinds whose class has no SetCaption compile to nothing, so the caller may send the
            // request to every kind. WinNewPrefs and WinNewTrace work the same way.
            if constexpr (requires { win->SetCaption(); })
                if (win)
                    win->SetCaption();
        });
    }
    void WinNewPrefs(CGuiDoc* doc, int kind) override
    {
        WithSlot(doc, kind, [](auto*& win) {
            if constexpr (requires { win->NewPrefs(); })
                if (win)
                    win->NewPrefs();
        });
    }
    void WinNewTrace(CGuiDoc* doc, int kind) override
    {
        WithSlot(doc, kind, [](auto*& win) {
            if constexpr (requires { win->NewTrace(); })
                if (win)
                    win->NewTrace();
        });
    }
    void SetCloseForced(CGuiDoc* doc, bool forced) override
    {
        // The transient window alone receives this flag; without one the call has no effect.
        if (doc->m_tranWin)
            doc->m_tranWin->m_closeForced = forced;
    }
    void ToolDraw(CGuiDoc* doc, int kind, bool full) override
    {
        // A null result means that no such tool window is there, and the request is dropped. The
        // other tool calls follow the same rule.
        if (TToolWinForm* win = doc->GetToolWinForm(kind))
            win->DrawPlot(full);
    }
    void ToolDrawCursors(CGuiDoc* doc, int kind) override
    {
        if (TToolWinForm* win = doc->GetToolWinForm(kind))
            win->DrawCursors();
    }
    void ToolCalc(CGuiDoc* doc, int kind) override
    {
        if (TToolWinForm* win = doc->GetToolWinForm(kind))
            win->CalcToolData(false);
    }
    void ToolCopyFFT(CGuiDoc* doc) override
    {
        if (doc->m_fftWin)
            doc->m_fftWin->CopyFFTToAC();
    }
    bool PowerUpdateTraceList(CGuiDoc* doc) override
    {
        // False also stands for a missing power window.
        return doc->m_powerWin && doc->m_powerWin->UpdateTraceList();
    }
    void CalcTranPower(CGuiDoc* doc, double from, double to) override
    {
        if (doc->m_powerWin)
            doc->m_powerWin->CalcTranPower(from, to);
    }
    // The thread pointer itself is the running flag: it must be null whenever no sweep is under
    // way.
    bool DCSweepRunning(CGuiDoc* doc) override { return doc->m_dcWin && doc->m_dcWin->m_dcThread; }
    CCirView* Cir(CGuiDoc* doc) override { return doc->m_cirWin; }
    TCirWinForm* NewCirWin(CGuiDoc* doc, bool nothrow) override
    {
        // With nothrow a failed allocation returns null instead of throwing, so the caller must
        // test the result. Exceptions from the constructor itself still get through.
        if (nothrow)
            return new (std::nothrow) TCirWinForm(nullptr, doc);
        return new TCirWinForm(nullptr, doc);
    }
    CSettingsView* Settings() override { return SettingsForm; }
    bool CirSettingsModal(CGuiDoc* doc, int page) override
    {
        if (!CirSettingsForm)
            return false;
        CirSettingsForm->m_doc = doc;
        // Each flag is assigned on every call, so the choice of an earlier call cannot linger.
        // Page 2 sets just the logic levels, and a page outside 1 to 3 clears all three flags.
        CirSettingsForm->m_showSheets = page == 1;
        CirSettingsForm->m_showLogicalLevels = page == 2;
        CirSettingsForm->m_showGroups = page == 3;
        CirSettingsForm->ShowModal();
        return true;
    }
    bool HasCirSettings() override { return CirSettingsForm; }
    bool LogicLevelsReminderOff() override
    {
        // Without the form the answer is false, which leaves the reminder on.
        return CirSettingsForm && CirSettingsForm->LogicalLevelsReminderCheckBox->isChecked();
    }
    int GroupModal(const AnsiString& caption, const std::vector<AnsiString>& names, const AnsiString& proposal,
                   AnsiString& text) override
    {
        QComboBox* box = GroupForm->GroupComboBox;
        GroupForm->setWindowTitle(ui::toQ(caption));
        // The form is shared, so the names of the previous call have to go first.
        box->clear();
        for (const AnsiString& name : names)
            if (!name.IsEmpty() && box->findText(ui::toQ(name)) < 0)
                box->addItem(ui::toQ(name));
        // Set after the list is filled, because adding the first item to an empty box selects it
        // and would overwrite the proposal.
        box->setEditText(ui::toQ(proposal));
        const int result = GroupForm->ShowModal();
        // Filled even when the dialog was cancelled, so the caller must look at the result before
        // using the text.
        text = ui::fromQ(box->currentText().trimmed());
        return result;
    }
    int RenameModal(const AnsiString& caption, const AnsiString& first, const AnsiString& second,
                    const AnsiString& proposal, AnsiString& typed) override
    {
        RenameForm->InitRename(caption, first, second, proposal);
        const int result = RenameForm->ShowModal();
        // As in GroupModal, the text is returned for a cancelled dialog too.
        typed = RenameForm->Text();
        return result;
    }
    int PasswordModal(AnsiString& typed) override
    {
        const int answer = PasswordForm->ShowModal();
        // Read before the field is emptied below. The field is cleared after a cancel as well, so
        // the next prompt starts blank.
        typed = ui::fromQ(PasswordForm->Edit->text());
        // Emptied without undo history, which would keep the text.
        PasswordForm->Edit->setText(QString());
        return answer;
    }
    void Ver2Notes(const AnsiString& caption, const AnsiString& text) override
    {
        OpenVer2Form->setWindowTitle(ui::toQ(caption));
        OpenVer2Form->Memo->setPlainText(ui::toQ(text));
        OpenVer2Form->ShowModal();
    }
    void SwitchingError(CGuiDoc* doc, const AnsiString& text) override
    {
        CustomErrorForm->setWindowTitle(QStringLiteral("Transient error"));
        CustomErrorForm->CustomErrorMemo->setPlainText(ui::toQ(text));
        // The form also serves other errors, so the button is shown for this dialog alone and
        // hidden again afterwards.
        CustomErrorForm->AdvancedSettingsBtn->show();
        // This result asks for the advanced settings, which open on the transient page once the
        // error dialog has closed.
        if (CustomErrorForm->ShowModal() == ui::mrOther) {
            TranAdvancedForm->m_doc = doc;
            TranAdvancedForm->m_page = "Transient";
            TranAdvancedForm->ShowModal();
        }
        CustomErrorForm->AdvancedSettingsBtn->hide();
    }
    void ShowLog(CGuiTran* view, const char* caption) override
    {
        TTranLogForm* form = TranLogForm;
        if (!form)
            return;
        // The form may still be open without blocking from an earlier call; it has to be closed
        // before it can run modally.
        if (form->isVisible())
            form->close();
        form->ReopenBtn->show();
        // This copy is kept through the dialog so that clearing can name exactly the text the user
        // saw, even if the log has grown.
        const AnsiString shown = view->GetLog();
        form->SetLogText(shown);
        form->setWindowTitle(QString::fromLatin1(caption));
        const int result = form->ShowModal();
        // Only "Clear" changes the view's log: writing the memo back would drop
        // the lines a running simulation added meanwhile.
        if (form->Cleared())
            view->ClearShownLog(shown);
        if (result == ui::mrOther) {
            // Reopened as an ordinary window, where the button has no further use; the next modal
            // run shows it again.
            form->ReopenBtn->hide();
            form->show();
        }
    }
    bool ShowMessagesWin(CGuiDoc* doc) override
    {
        if (!MessagesWinForm)
            return false;
        // Filled before it is shown, so the messages of another document do not appear first.
        MessagesWinForm->InitMessages(doc);
        MessagesWinForm->show();
        return true;
    }
    bool HideMessagesWin() override
    {
        if (!MessagesWinForm)
            return false;
        MessagesWinForm->hide();
        return true;
    }
    void ForgetMessages(CGuiDoc* doc) override
    {
        // Acts only if the window shows this very document; another document's messages stay.
        // Dropping the pointer keeps the window from using a document that is going away.
        if (MessagesWinForm && MessagesWinForm->m_doc == doc) {
            MessagesWinForm->hide();
            MessagesWinForm->InitMessages(nullptr);
        }
    }
    bool CirFormatModal(CGuiDoc* doc, CSheet* sheet, bool record) override
    {
        if (!CirFormatForm)
            return false;
        // The call is noted before the modal loop starts, so the record is there while the dialog
        // is still open.
        if (record)
            CirFormatForm->m_calls.Record("ShowModal");
        CirFormatForm->m_doc = doc;
        CirFormatForm->m_sheet = sheet;
        CirFormatForm->ShowModal();
        return true;
    }
    bool EditPict(CGuiDoc* doc, CPict* pict, bool image, ui::TCanvas* canvas, CVC* vc, CCurs* curs) override
    {
        // The image flag picks the form. If the wanted form does not exist the result is false,
        // and the other one is not used in its place.
        if (!image && EnterTextForm) {
            EnterTextForm->m_doc = doc;
            EnterTextForm->m_canvas = canvas;
            EnterTextForm->m_vc = vc;
            EnterTextForm->m_curs = curs;
            EnterTextForm->m_pict = pict;
            // EnterTextForm is shared with EditTranText. One of m_pict and m_tranText is set and
            // the other null, which tells the form what it is editing.
            EnterTextForm->m_tranText = nullptr;
            EnterTextForm->ShowModal();
            // The picture may be deleted after the dialog, so the form must not keep its pointer.
            EnterTextForm->m_pict = nullptr;
            return true;
        }
        if (image && EnterImageForm) {
            EnterImageForm->m_pict = pict;
            EnterImageForm->m_doc = doc;
            EnterImageForm->m_vc = vc;
            EnterImageForm->m_canvas = canvas;
            EnterImageForm->m_curs = curs;
            EnterImageForm->ShowModal();
            EnterImageForm->m_pict = nullptr;
            return true;
        }
        return false;
    }
    bool LabelNameModal(CGuiDoc* doc, AnsiString& name, AnsiString& description) override
    {
        if (!LabelNameForm)
            return false;
        LabelNameForm->m_doc = doc;
        // On a cancel both strings stay as the caller passed them; false therefore means cancelled
        // or no form.
        if (LabelNameForm->ShowModal() != ui::mrOk)
            return false;
        name = ui::fromQ(LabelNameForm->NameEdit->text()).Trim();
        description = ui::fromQ(LabelNameForm->DescriptionMemo->toPlainText()).Trim();
        return true;
    }
    bool HasEditCode() override { return EditCodeForm; }
    int EditCodeModal(int mode, const AnsiString& caption, AnsiString& text, AnsiString& fileName) override
    {
        // A result of 0 with untouched strings is what a caller gets without the form; HasEditCode
        // tells this case apart beforehand.
        if (!EditCodeForm)
            return 0;
        EditCodeForm->m_mode = mode;
        EditCodeForm->setWindowTitle(ui::toQ(caption));
        EditCodeForm->CodeMemo->setPlainText(ui::toQ(text));
        EditCodeForm->m_fileName = fileName;
        const int result = EditCodeForm->ShowModal();
        // Text and file name are copied back whatever the result, so a caller that wants to drop a
        // cancelled edit has to keep its own copy or test the result.
        text = ui::fromQ(EditCodeForm->CodeMemo->toPlainText());
        fileName = EditCodeForm->m_fileName;
        return result;
    }
    bool HasEditListStrings() override { return EditListStringsForm; }
    int EditListStringsModal(CDoc* doc, int kind, const AnsiString& caption, AnsiString& commaText,
                             AnsiString& fileName) override
    {
        if (!EditListStringsForm)
            return 0;
        EditListStringsForm->m_doc = doc;
        // The text travels through the form's field in both directions, not through a widget as in
        // EditCodeModal, and it too comes back after a cancel.
        EditListStringsForm->m_text = commaText;
        EditListStringsForm->m_kind = kind;
        EditListStringsForm->m_keepLines = true;
        EditListStringsForm->m_fileName = fileName;
        EditListStringsForm->setWindowTitle(ui::toQ(caption));
        const int result = EditListStringsForm->ShowModal();
        commaText = EditListStringsForm->m_text;
        fileName = EditListStringsForm->m_fileName;
        return result;
    }
    void UpdateDataStrings() override
    {
        // Refreshes the form in place; it is not opened for this.
        if (EditDataStringsForm)
            EditDataStringsForm->UpdateData();
    }
    bool AnnotateModal(CGuiTran* view, CAnnotation* annotation) override
    {
        if (!AnnotateForm)
            return false;
        AnnotateForm->m_annotation = annotation;
        AnnotateForm->m_guiTran = view;
        AnnotateForm->ShowModal();
        // Both pointers were lent for the length of the dialog. Clearing them keeps the form from
        // reaching an annotation or view deleted later.
        AnnotateForm->m_annotation = nullptr;
        AnnotateForm->m_guiTran = nullptr;
        return true;
    }
    bool HasSaveTraces() override { return SaveTracesForm; }
    void SaveTracesModal(CGuiTran* view) override
    {
        // The method returns nothing, so a caller that needs to know whether saving is possible
        // asks HasSaveTraces first.
        if (!SaveTracesForm)
            return;
        SaveTracesForm->m_guiTran = view;
        SaveTracesForm->ShowModal();
    }
    bool HasViewExportTraces() override { return ViewExportTracesForm; }
    int ViewExportTracesModal(CGuiTran* view) override
    {
        if (!ViewExportTracesForm)
            return 0;
        ViewExportTracesForm->m_guiTran = view;
        return ViewExportTracesForm->ShowModal();
    }
    bool HasViewExportTable() override { return ViewExportTableForm; }
    void ViewExportTableModal(CGuiTran* view, int cols, int rows, const std::vector<AnsiString>& texts) override
    {
        if (!ViewExportTableForm)
            return;
        ViewExportTableForm->m_guiTran = view;
        // The cells are loaded before the dialog runs, together with the column and row counts
        // needed to place the flat list of texts.
        ViewExportTableForm->SetTable(cols, rows, texts);
        ViewExportTableForm->ShowModal();
    }
    int ConvertTracesModal(const AnsiString& caption, CDoc* doc, SConvertChoice& choice) override
    {
        TConvertTracesForm* form = ConvertTracesForm;
        if (!form)
            return 0;
        form->setWindowTitle(ui::toQ(caption));
        form->m_doc = doc;
        // Three pairs go in and four come back: the fourth pair is purely a result, read from what
        // the form holds when it closes.
        for (int i = 0; i < 3; ++i) {
            form->m_left[i] = choice.left[i];
            form->m_right[i] = choice.right[i];
        }
        const int result = form->ShowModal();
        // The choice is overwritten even if the dialog was cancelled, so the result decides
        // whether it may be used.
        choice.kind = form->m_kind;
        for (int i = 0; i < 4; ++i) {
            choice.left[i] = form->m_left[i];
            choice.right[i] = form->m_right[i];
        }
        choice.valueOn = form->m_valueOn;
        choice.valueType = form->m_valueType;
        choice.valueOffset = form->m_valueOffset;
        choice.valueScale = form->m_valueScale;
        choice.timeOn = form->m_timeOn;
        choice.timeType = form->m_timeType;
        choice.timeShift = form->m_timeShift;
        choice.timeScale = form->m_timeScale;
        return result;
    }
    bool EditTranText(CGuiDoc* doc, CWinSettings* settings, CTranText* text) override
    {
        if (!EnterTextForm)
            return false;
        EnterTextForm->m_doc = doc;
        EnterTextForm->m_winSettings = settings;
        // The reverse of EditPict: the picture is cleared and the text set, so the form cannot
        // mistake one for the other.
        EnterTextForm->m_pict = nullptr;
        EnterTextForm->m_tranText = text;
        EnterTextForm->ShowModal();
        EnterTextForm->m_tranText = nullptr;
        return true;
    }
    bool ScriptText(AnsiString& text) override
    {
        // False means that there is no script form, which differs from a form with an empty
        // script; the text is then untouched.
        if (!ScriptForm)
            return false;
        text = ui::fromQ(ScriptForm->ScriptMemo->toPlainText());
        return true;
    }
    void SetScript(const AnsiString& text, const AnsiString& fileName) override
    {
        if (!ScriptForm)
            return;
        ScriptForm->ScriptMemo->setPlainText(ui::toQ(text));
        ScriptForm->m_fileName = fileName;
        // The status bar shows the stored name, so the user can see which file the new text
        // belongs to.
        ScriptForm->ScriptStatusBar->showMessage(ui::toQ(ScriptForm->m_fileName));
    }
    void SweepToDoc() override
    {
        if (ScriptForm)
            ScriptForm->SweepToDoc();
    }
    void OptimizationToDoc() override
    {
        if (ScriptForm)
            ScriptForm->OptimizationToDoc();
    }
    void UpdateScriptButtons() override
    {
        if (ScriptForm)
            ScriptForm->UpdateScriptButtons();
    }
    void ChangeAllRefToIdScript(bool toId) override
    {
        if (ScriptForm)
            ScriptForm->ChangeAllRefToIdScript(toId);
    }
    void ShowSweep(bool tran) override
    {
        TScriptForm* form = ScriptForm;
        if (!form)
            return;
        form->show();
        // The outer page is chosen first and then the loop page inside it, so the settings changed
        // below are in view.
        form->PageControl->setCurrentWidget(form->SweepTabSheet);
        form->SweepPageControl->setCurrentWidget(form->SweepLoopTabSheet);
        form->SweepClearStorageCheckBox->setChecked(true);
        // The two boxes are set as opposites, whatever was ticked before, so the sweep runs
        // exactly the requested analysis.
        form->SweepTranCheckBox->setChecked(tran);
        form->SweepFreqCheckBox->setChecked(!tran);
    }
    void ElemUpdate() override
    {
        if (ElemWinForm)
            ElemWinForm->Update();
    }
    void UnbindDoc(CGuiDoc* doc) override
    {
        // These two forms are shared and can outlive the document, so each has to let go of it
        // before it is destroyed.
        if (ElemWinForm)
            ElemWinForm->Unbind(doc);
        if (VarWinForm)
            VarWinForm->Unbind(doc);
    }
    void ElemUpdateCmpList() override
    {
        if (ElemWinForm)
            ElemWinForm->UpdateCmpList();
    }
    void ElemSelect(int id) override
    {
        if (ElemWinForm)
            ElemWinForm->SelectElem(id);
    }
    void ElemEdit(int id) override
    {
        if (ElemWinForm)
            ElemWinForm->EditElemWin(id);
    }
    // -1 stands for a missing form.
    int ElemSelectedId() override { return ElemWinForm ? ElemWinForm->m_selectedId : -1; }
    void ElemHoldParams(bool hold) override
    {
        if (ElemWinForm && ElemWinForm->ParamFrame)
            ElemWinForm->ParamFrame->m_noPaint = hold;
    }
    void ElemParamsAgain() override
    {
        // A hidden form is left alone, which saves the work while nobody can see the result.
        if (ElemWinForm && ElemWinForm->isVisible() && ElemWinForm->ParamFrame)
            ElemWinForm->ParamFrame->UpdateParams();
    }
    void ShownParamsAgain() override
    {
        if (ElemWinForm && ElemWinForm->isVisible()) {
            // The list is refreshed before the parameters, so these are read for the selection the
            // new list leaves.
            ElemWinForm->UpdateCmpList();
            ElemWinForm->ParamFrame->UpdateParams();
        }
        if (VarWinForm && VarWinForm->isVisible())
            VarWinForm->ParamFrame->UpdateParams();
    }
    void VarUpdateList() override
    {
        if (VarWinForm)
            VarWinForm->UpdateVarList();
    }
    void VarShow() override
    {
        if (VarWinForm)
            VarWinForm->show();
    }
    void VarSelect(int id) override
    {
        if (VarWinForm) {
            // Shown first, then selected, so the chosen variable is seen at once even if the form
            // was hidden.
            VarWinForm->show();
            VarWinForm->SelectVar(id);
        }
    }
    void SetRunning(bool running) override
    {
        // Each form is told on its own, so a missing element window does not keep the variable
        // window from hearing of the change.
        if (ElemWinForm)
            ElemWinForm->SetRunningElemForm(running);
        if (VarWinForm)
            VarWinForm->SetRunningVarForm(running);
    }
    int EditCmpModal(CGuiDoc* doc, CCmp* cmp, bool option) override
    {
        // The form is shared, so all three inputs are set on every call; one left out would still
        // hold the value from the last component.
        EditCmpForm->m_doc = doc;
        EditCmpForm->m_cmp = cmp;
        EditCmpForm->m_option = option;
        return EditCmpForm->ShowModal();
    }
    void DrawPlot(CGuiDoc* doc, bool tran, bool full) override
    {
        // The second test of tran is needed: with a plain else, a missing transient window would
        // send the request to the frequency window. The methods below that choose by tran keep to
        // the same rule.
        if (tran && doc->m_tranWin)
            doc->m_tranWin->DrawPlot(full);
        else if (!tran && doc->m_freqWin)
            doc->m_freqWin->DrawPlot(full);
    }
    void DisplayStatus(CGuiDoc* doc, bool tran) override
    {
        if (tran && doc->m_tranWin)
            doc->m_tranWin->DisplayTranStatus();
        else if (!tran && doc->m_freqWin)
            doc->m_freqWin->DisplayFreqStatus();
    }
    void DisplayStatusText(CGuiDoc* doc, bool tran, const AnsiString& text) override
    {
        if (tran && doc->m_tranWin)
            doc->m_tranWin->DisplayTranStatusText(text);
        else if (!tran && doc->m_freqWin)
            doc->m_freqWin->DisplayFreqStatusText(text);
    }
    void DisplayStatusCursors(CGuiDoc* doc, bool tran) override
    {
        if (tran && doc->m_tranWin)
            doc->m_tranWin->DisplayTranStatusCursors();
        else if (!tran && doc->m_freqWin)
            doc->m_freqWin->DisplayFreqStatusCursors();
    }
    void UpdateStorageTab(CGuiDoc* doc, bool tran) override
    {
        if (tran && doc->m_tranWin)
            doc->m_tranWin->UpdateStorageTab();
        else if (!tran && doc->m_freqWin)
            doc->m_freqWin->UpdateStorageTab();
    }
    void FitScreen(CGuiDoc* doc, bool tran) override
    {
        if (tran && doc->m_tranWin) {
            // The time fit goes first because the vertical fit of the transient window measures
            // the traces within the shown time span. Both methods hold their own locks and redraw
            // themselves.
            doc->m_tranWin->HorFitScreen();
            doc->m_tranWin->VertFitScreen();
        } else if (!tran && doc->m_freqWin) {
            doc->m_freqWin->HorFitScreen();
            doc->m_freqWin->VertFitScreen();
        }
    }
    void GetTableSettings(CGuiDoc* doc, bool tran) override
    {
        if (tran && doc->m_tranWin)
            doc->m_tranWin->GetTranTableSettings();
        else if (!tran && doc->m_freqWin)
            doc->m_freqWin->GetFreqTableSettings();
    }
    void ShowTable(CGuiDoc* doc, bool tran) override
    {
        if (tran && doc->m_tranWin)
            doc->m_tranWin->ShowTable();
        else if (!tran && doc->m_freqWin)
            doc->m_freqWin->ShowTable();
    }
    QLabel* ProgressPanel(CGuiDoc* doc, bool tran) override
    {
        // Null means that the chosen window is not open; the label of the other window is never
        // given instead.
        if (tran)
            return doc->m_tranWin ? doc->m_tranWin->TranProgressPanel : nullptr;
        return doc->m_freqWin ? doc->m_freqWin->FreqProgressPanel : nullptr;
    }
    TTableGrid* GraphTableGrid(CGuiDoc* doc, bool tran) override
    {
        if (tran)
            return doc->m_tranWin ? doc->m_tranWin->TableGrid : nullptr;
        return doc->m_freqWin ? doc->m_freqWin->TableGrid : nullptr;
    }
    TTableGrid* TableWinGrid(CGuiDoc* doc, bool tran) override
    {
        // Both table windows are of one class, so picking the pointer is enough and the rest is
        // common code.
        TTranTableForm* win = tran ? doc->m_tranTableWin : doc->m_freqTableWin;
        return win ? win->TableGrid : nullptr;
    }
    void SetTableWinCaption(CGuiDoc* doc, bool tran) override
    {
        if (TTranTableForm* win = tran ? doc->m_tranTableWin : doc->m_freqTableWin)
            win->SetCaption();
    }
    void ShowWin(CGuiDoc* doc, bool tran) override
    {
        if (tran && doc->m_tranWin)
            doc->m_tranWin->show();
        else if (!tran && doc->m_freqWin)
            doc->m_freqWin->show();
    }
    void FreqFormPaint(CGuiDoc* doc) override
    {
        if (doc->m_freqWin)
            doc->m_freqWin->FreqFormPaint();
    }
    bool UpdateAnnotations(CGuiDoc* doc) override
    {
        // False is returned without a transient window as well as when the window itself reports
        // it.
        return doc->m_tranWin && doc->m_tranWin->UpdateAnnotations();
    }
    void DrawPreview(CGuiDoc* doc) override
    {
        if (doc->m_tranWin)
            doc->m_tranWin->DrawPreview();
    }
    void UpdateBusContent(CGuiDoc* doc) override
    {
        if (doc->m_tranWin)
            doc->m_tranWin->UpdateBusContent();
    }
    void DrawLegend(CGuiDoc* doc) override
    {
        if (doc->m_tranWin)
            doc->m_tranWin->DrawLegend();
    }
    void DisplayMemory(CGuiDoc* doc, const QString& text) override
    {
        // The text goes straight into the panel's label; with no transient window it is dropped.
        if (doc->m_tranWin)
            doc->m_tranWin->TranMemoryPanel->setText(text);
    }
    void UpdatePreviewCursors(CGuiDoc* doc) override
    {
        if (doc->m_tranWin)
            doc->m_tranWin->UpdatePreviewCursors();
    }
    ui::TPaintBox* LivePaintBox(CGuiDoc* doc) override
    {
        // A window too small has no picture.
        TTranWinForm* win = doc->m_tranWin;
        // The bitmap is tested as well as the size, so a caller that gets a box can count on a
        // picture to draw over.
        if (win && win->m_bitmap && win->PaintBox->width() > 0 && win->PaintBox->height() > 0)
            return win->PaintBox;
        return nullptr;
    }
    bool LiveMarkers(CGuiDoc* doc, CTrace* trace) override
    {
        return doc->m_tranWin && doc->m_tranWin->FDMarkers(trace);
    }
    bool DisplayTraceLast(CGuiDoc* doc, ui::TCanvas* canvas, CTrace* trace, bool flush) override
    {
        // Short-circuiting gives false without a window, so the caller can tell that nothing was
        // drawn.
        return doc->m_tranWin && doc->m_tranWin->DisplayTraceLast(canvas, trace, flush);
    }
    void DisplayTraceLastDataPoint(CGuiDoc* doc, ui::TCanvas* canvas, CTrace* trace, double t, double v) override
    {
        if (doc->m_tranWin)
            doc->m_tranWin->DisplayTraceLastDataPoint(canvas, trace, t, v);
    }
    void SetPlotGeometry(CGuiDoc* doc) override
    {
        if (doc->m_tranWin) {
            doc->m_tranWin->SetScrollBars();
            doc->m_tranWin->ApplyPlotGeometry();
        }
    }
};

// A static object, so the pointer handed to SetDocViews stays valid for the run of the program. It
// is defined above s_installed because objects in one unit are initialised in order.
CWinViews s_winViews;

// Installed before any window or test runs, wherever this unit is linked.
[[maybe_unused]] const bool s_installed = (InstallWinViews(), true);

}  // namespace

void InstallWinViews()
{
    // Calling this again does no harm to the setup, as the same address is passed each time.
    SetDocViews(&s_winViews);
}
