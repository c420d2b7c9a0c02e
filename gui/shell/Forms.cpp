/*
 * Holds the table from which the program's forms are created and destroyed. Each entry joins a
 * name to two functions: one constructs the form and stores it in its global pointer, the other
 * deletes it and sets the pointer back to null. Building the table constructs no form; that
 * happens when a caller runs the entries' functions, which has to be done in table order. A form's
 * pointer is assigned only after its constructor returns, so code reached from that constructor
 * still sees null there, MainForm included.
 */
#include "Forms.h"

#include "About.h"
#include "Annotate.h"
#include "CF.h"
#include "CirFormat.h"
#include "CirSettings.h"
#include "ConvertTraces.h"
#include "CustomError.h"
#include "Debug.h"
#include "EditCmp.h"
#include "EditCode.h"
#include "EditDataStrings.h"
#include "EditListStrings.h"
#include "EditPWL.h"
#include "EditPreferences.h"
#include "EditRoots.h"
#include "EditStrings.h"
#include "EditTable2.h"
#include "ElemWin.h"
#include "EnterImage.h"
#include "EnterText.h"
#include "FileReopen.h"
#include "FreqList.h"
#include "Group.h"
#include "HTTPServer.h"
#include "ImportACTraces.h"
#include "ImportTraces.h"
#include "LabelName.h"
#include "Main.h"
#include "MatrOut.h"
#include "MessagesWin.h"
#include "MoreWindows.h"
#include "OpenVer2.h"
#include "Password.h"
#include "Print.h"
#include "Rename.h"
#include "RenameCmp.h"
#include "SaveTraces.h"
#include "Scope.h"
#include "ScopeSettings.h"
#include "Script.h"
#include "SelectRAW.h"
#include "Settings.h"
#include "StartUp.h"
#include "Subscribe.h"
#include "Support.h"
#include "TraceOperEdit.h"
#include "TranAdvanced.h"
#include "TranLog.h"
#include "VarWin.h"
#include "ViewExportTable.h"
#include "ViewExportTools.h"
#include "ViewExportTraces.h"

// The main window comes first: every later form has it as parent, and a
// form's constructor may rely on the forms before it, never after.
const std::vector<SFormSlot>& ProgramForms()
{
    // The table is built on the first call and kept for later ones. MainForm is read when a create
    // function runs, not when the table is built, so running a later entry before the first would
    // pass a null parent. Destruction wants the reverse order: a Qt parent deletes its children,
    // so if the main window went first, the pointers of forms parented to it would be left
    // dangling and their own delete functions would delete them again. A new form belongs below
    // the forms its constructor uses, with its string spelled like its global, as in the other
    // entries.
    static const std::vector<SFormSlot> forms = {
        {"MainForm", [] { MainForm = new TMainForm(); }, [] { delete MainForm; MainForm = nullptr; }},
        {"AboutForm", [] { AboutForm = new TAboutForm(MainForm); }, [] { delete AboutForm; AboutForm = nullptr; }},
        {"AnnotateForm", [] { AnnotateForm = new TAnnotateForm(MainForm); }, [] { delete AnnotateForm; AnnotateForm = nullptr; }},
        {"CirFormatForm", [] { CirFormatForm = new TCirFormatForm(MainForm); }, [] { delete CirFormatForm; CirFormatForm = nullptr; }},
        {"DebugForm", [] { DebugForm = new TDebugForm(MainForm); }, [] { delete DebugForm; DebugForm = nullptr; }},
        {"EditCodeForm", [] { EditCodeForm = new TEditCodeForm(MainForm); }, [] { delete EditCodeForm; EditCodeForm = nullptr; }},
        {"EditPreferencesForm", [] { EditPreferencesForm = new TEditPreferencesForm(MainForm); }, [] { delete EditPreferencesForm; EditPreferencesForm = nullptr; }},
        {"EditPWLForm", [] { EditPWLForm = new TEditPWLForm(MainForm); }, [] { delete EditPWLForm; EditPWLForm = nullptr; }},
        {"EditRootsForm", [] { EditRootsForm = new TEditRootsForm(MainForm); }, [] { delete EditRootsForm; EditRootsForm = nullptr; }},
        {"EditStringsForm", [] { EditStringsForm = new TEditStringsForm(MainForm); }, [] { delete EditStringsForm; EditStringsForm = nullptr; }},
        {"EnterTextForm", [] { EnterTextForm = new TEnterTextForm(MainForm); }, [] { delete EnterTextForm; EnterTextForm = nullptr; }},
        {"FileReopenForm", [] { FileReopenForm = new TFileReopenForm(MainForm); }, [] { delete FileReopenForm; FileReopenForm = nullptr; }},
        {"FreqListForm", [] { FreqListForm = new TFreqListForm(MainForm); }, [] { delete FreqListForm; FreqListForm = nullptr; }},
        {"GroupForm", [] { GroupForm = new TGroupForm(MainForm); }, [] { delete GroupForm; GroupForm = nullptr; }},
        {"HTTPServerForm", [] { HTTPServerForm = new THTTPServerForm(MainForm); }, [] { delete HTTPServerForm; HTTPServerForm = nullptr; }},
        {"ImportTracesForm", [] { ImportTracesForm = new TImportTracesForm(MainForm); }, [] { delete ImportTracesForm; ImportTracesForm = nullptr; }},
        {"LabelNameForm", [] { LabelNameForm = new TLabelNameForm(MainForm); }, [] { delete LabelNameForm; LabelNameForm = nullptr; }},
        {"MatrOutForm", [] { MatrOutForm = new TMatrOutForm(MainForm); }, [] { delete MatrOutForm; MatrOutForm = nullptr; }},
        {"MessagesWinForm", [] { MessagesWinForm = new TMessagesWinForm(MainForm); }, [] { delete MessagesWinForm; MessagesWinForm = nullptr; }},
        {"MoreWindowsForm", [] { MoreWindowsForm = new TMoreWindowsForm(MainForm); }, [] { delete MoreWindowsForm; MoreWindowsForm = nullptr; }},
        {"OpenVer2Form", [] { OpenVer2Form = new TOpenVer2Form(MainForm); }, [] { delete OpenVer2Form; OpenVer2Form = nullptr; }},
        {"PasswordForm", [] { PasswordForm = new TPasswordForm(MainForm); }, [] { delete PasswordForm; PasswordForm = nullptr; }},
        {"CirSettingsForm", [] { CirSettingsForm = new TCirSettingsForm(MainForm); }, [] { delete CirSettingsForm; CirSettingsForm = nullptr; }},
        {"RenameForm", [] { RenameForm = new TRenameForm(MainForm); }, [] { delete RenameForm; RenameForm = nullptr; }},
        {"RenameCmpForm", [] { RenameCmpForm = new TRenameCmpForm(MainForm); }, [] { delete RenameCmpForm; RenameCmpForm = nullptr; }},
        {"SaveTracesForm", [] { SaveTracesForm = new TSaveTracesForm(MainForm); }, [] { delete SaveTracesForm; SaveTracesForm = nullptr; }},
        {"ScopeSettingsForm", [] { ScopeSettingsForm = new TScopeSettingsForm(MainForm); }, [] { delete ScopeSettingsForm; ScopeSettingsForm = nullptr; }},
        {"ScriptForm", [] { ScriptForm = new TScriptForm(MainForm); }, [] { delete ScriptForm; ScriptForm = nullptr; }},
        {"SelectRAWForm", [] { SelectRAWForm = new TSelectRAWForm(MainForm); }, [] { delete SelectRAWForm; SelectRAWForm = nullptr; }},
        {"SettingsForm", [] { SettingsForm = new TSettingsForm(MainForm); }, [] { delete SettingsForm; SettingsForm = nullptr; }},
        {"StartUpForm", [] { StartUpForm = new TStartUpForm(MainForm); }, [] { delete StartUpForm; StartUpForm = nullptr; }},
        {"SupportForm", [] { SupportForm = new TSupportForm(MainForm); }, [] { delete SupportForm; SupportForm = nullptr; }},
        {"TraceOperEditForm", [] { TraceOperEditForm = new TTraceOperEditForm(MainForm); }, [] { delete TraceOperEditForm; TraceOperEditForm = nullptr; }},
        {"TranLogForm", [] { TranLogForm = new TTranLogForm(MainForm); }, [] { delete TranLogForm; TranLogForm = nullptr; }},
        {"ViewExportToolsForm", [] { ViewExportToolsForm = new TViewExportToolsForm(MainForm); }, [] { delete ViewExportToolsForm; ViewExportToolsForm = nullptr; }},
        {"ViewExportTracesForm", [] { ViewExportTracesForm = new TViewExportTracesForm(MainForm); }, [] { delete ViewExportTracesForm; ViewExportTracesForm = nullptr; }},
        {"VarWinForm", [] { VarWinForm = new TVarWinForm(MainForm); }, [] { delete VarWinForm; VarWinForm = nullptr; }},
        {"ElemWinForm", [] { ElemWinForm = new TElemWinForm(MainForm); }, [] { delete ElemWinForm; ElemWinForm = nullptr; }},
        {"ScopeForm", [] { ScopeForm = new TScopeForm(MainForm); }, [] { delete ScopeForm; ScopeForm = nullptr; }},
        {"CF", [] { CF = new TCF(MainForm); }, [] { delete CF; CF = nullptr; }},
        {"PrintForm", [] { PrintForm = new TPrintForm(MainForm); }, [] { delete PrintForm; PrintForm = nullptr; }},
        {"ImportACTracesForm", [] { ImportACTracesForm = new TImportACTracesForm(MainForm); }, [] { delete ImportACTracesForm; ImportACTracesForm = nullptr; }},
        {"CustomErrorForm", [] { CustomErrorForm = new TCustomErrorForm(MainForm); }, [] { delete CustomErrorForm; CustomErrorForm = nullptr; }},
        {"TranAdvancedForm", [] { TranAdvancedForm = new TTranAdvancedForm(MainForm); }, [] { delete TranAdvancedForm; TranAdvancedForm = nullptr; }},
        {"SubscribeForm", [] { SubscribeForm = new TSubscribeForm(MainForm); }, [] { delete SubscribeForm; SubscribeForm = nullptr; }},
        {"ViewExportTableForm", [] { ViewExportTableForm = new TViewExportTableForm(MainForm); }, [] { delete ViewExportTableForm; ViewExportTableForm = nullptr; }},
        {"ConvertTracesForm", [] { ConvertTracesForm = new TConvertTracesForm(MainForm); }, [] { delete ConvertTracesForm; ConvertTracesForm = nullptr; }},
        {"EditTable2Form", [] { EditTable2Form = new TEditTable2Form(MainForm); }, [] { delete EditTable2Form; EditTable2Form = nullptr; }},
        {"EditDataStringsForm", [] { EditDataStringsForm = new TEditDataStringsForm(MainForm); }, [] { delete EditDataStringsForm; EditDataStringsForm = nullptr; }},
        {"EditListStringsForm", [] { EditListStringsForm = new TEditListStringsForm(MainForm); }, [] { delete EditListStringsForm; EditListStringsForm = nullptr; }},
        {"EnterImageForm", [] { EnterImageForm = new TEnterImageForm(MainForm); }, [] { delete EnterImageForm; EnterImageForm = nullptr; }},
        {"EditCmpForm", [] { EditCmpForm = new TEditCmpForm(MainForm); }, [] { delete EditCmpForm; EditCmpForm = nullptr; }},
    };
    // The caller gets a reference to the one shared table, not a copy, and can keep it while the
    // program runs. Running a delete function twice does no harm, since the first run leaves the
    // pointer null and deleting null does nothing; running a create function twice would overwrite
    // the pointer to the earlier form.
    return forms;
}
