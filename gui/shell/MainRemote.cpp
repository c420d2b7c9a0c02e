// The remote ZQ9_ commands of the HTTP link and the script console: the
// frame, and the document and parameter commands.

#include "MainRemote.h"

#include "CallLog.h"
#include "CirView.h"
#include "CirWin.h"
#include "Cmps.h"
#include "Doc.h"
#include "ElemWin.h"
#include "GuiDoc.h"
#include "Main.h"
#include "ParamListFrame.h"
#include "RemoteScope.h"
#include "TList.h"
#include "VarWin.h"
#include "globals.h"

#include <stdexcept>

namespace {

// The number a client knows a document by: New, Open, Show and GetActive reply with it, and Show
// takes it back through GuiDocOfHandle. The document must not be null.
int remote_doc_handle(const CGuiDoc* doc)
{
    return doc->m_doc->m_handle;
}

// True for a name Save must not write to. The empty test has to come first, because AnsiString
// counts from 1 and name[name.Length()] would otherwise read index 0.
bool remote_backup_name(const AnsiString& name)
{
    return name.IsEmpty() || name[name.Length()] == '~';
}

// The value of a SetParam item as the component list takes it.
AnsiString remote_param_value(AnsiString value)
{
    if (value.IsEmpty())
        return AnsiString(" ");
    // A quoted "10k" has 5 characters, so SubString(2, 3) leaves 10k. Asking for two characters
    // keeps a lone quote from being cut with a negative length.
    if (value.Length() >= 2 && value[1] == '"')
        value = value.SubString(2, value.Length() - 2);
    // A value of two quotes alone passes the first test and is empty only now, so it is turned
    // into a space here as well.
    return value.IsEmpty() ? AnsiString(" ") : value;
}

}  // namespace

// Takes one command line through split, lookup, refusal and dispatch. The document and parameter
// commands run in the switch, the others go to the family functions with the active document. A
// line without items or with an unknown name is answered with -2 before any document is touched.
AnsiString TMainForm::ExecuteHTTPFunction(const AnsiString& line)
{
    m_calls->Record("ExecuteHTTPFunction " + line.str());
    // Error text left by an earlier command would otherwise mix with what dll_add_error appends
    // during this one.
    dll_set_error("");
    const CRemoteLine items(line);
    if (items.Count() == 0)
        return FormatHTTPReply(-2, "no function");
    int variant = 0;
    const SRemoteCommand* command = FindRemoteCommand(items.Raw(0), variant);
    if (!command)
        return FormatHTTPReply(-2, "function not found");
    CGuiDoc* doc = m_activeGuiDoc;
    // The running test is passed as a function because doc may be null here, so it may be called
    // only when a document exists. Cases such as rrSave and rrGetParam use doc without a null
    // check and depend on this refusal.
    const AnsiString refused =
        RemoteRefusal(*command, doc != nullptr, [doc] { return doc->IsSimRunning(-1); });
    if (!refused.IsEmpty())
        return refused;

    switch (command->row) {
    case rrGetInfo:
        return RemoteInfo();
    case rrNew:
        if (!FileNewDoc() || !m_activeGuiDoc)
            return RemoteFailure("cannot create new document");
        return FormatHTTPReply(remote_doc_handle(m_activeGuiDoc), "");
    case rrOpen: {
        AnsiString name = items.Arg(1);
        if (name.IsEmpty())
            return RemoteFailure("no file name");
        try {
            name = CRemoteScope::FileName(name, false);
        } catch (const std::runtime_error& e) {
            return RemoteFailure(e.what());
        }
        if (!OpenGuiDocMain(name, true) || !m_activeGuiDoc)
            return RemoteFailure("cannot open file");
        return FormatHTTPReply(remote_doc_handle(m_activeGuiDoc), "");
    }
    case rrSave: {
        // Cleared first, so that the failure reply below carries the text of this save and not of
        // an older one.
        doc->m_error = "";
        AnsiString name = items.Arg(1);
        if (!name.IsEmpty()) {
            try {
                name = CRemoteScope::FileName(name, true);
            } catch (const std::runtime_error& e) {
                return RemoteFailure(e.what());
            }
        } else {
            // Without a name the document goes back to its own file, which for a document not yet
            // saved may be empty and is then refused below.
            name = doc->m_doc->m_doc_file;
        }
        if (remote_backup_name(name))
            return RemoteFailure("no file name");
        if (!doc->SaveGuiDoc(name))
            return RemoteFailure(doc->m_error);
        SetAllCaptions();
        return "0";
    }
    case rrClose: {
        // The close query agrees without a question; the modified mark stays
        // for a close the window refuses.
        const bool before = m_closeByCommand;
        m_closeByCommand = true;
        try {
            CloseGuiDocMain(false);
        } catch (...) {
            m_closeByCommand = before;
            throw;
        }
        m_closeByCommand = before;
        // The close may have destroyed the document, so its pointer is only looked up in the list,
        // and it is dereferenced only when still found there. A document that stays listed with
        // its circuit window hidden counts as closed.
        const bool open = m_guiDocs->IndexOf(doc) >= 0 && !(doc->m_cirWin && doc->m_cirWin->isHidden());
        return open ? RemoteFailure("document not closed") : AnsiString("0");
    }
    case rrShow: {
        const int handle = RemoteInt(items.Arg(1), -1);
        CGuiDoc* target = nullptr;
        // Show can be asked for without an active document, so this branch checks doc itself. A
        // negative handle means the active document.
        if (handle < 0) {
            if (!doc)
                return RemoteFailure("no active document");
            target = doc;
        } else {
            target = GuiDocOfHandle(handle);
            if (!target)
                return RemoteFailure("document not found");
        }
        if (variant == 1) {
            target->OpenTran(true, false);
        } else if (variant == 2) {
            target->OpenFreq(true);
        } else {
            if (target != m_activeGuiDoc) {
                m_activeGuiDoc = target;
                NewDoc();
            }
            ActivateCircuit(target);
        }
        return FormatHTTPReply(remote_doc_handle(target), "");
    }
    case rrGetActive:
        return FormatHTTPReply(remote_doc_handle(doc), "");
    case rrGetParam: {
        const AnsiString name = items.Arg(1);
        if (name.IsEmpty())
            return RemoteFailure("no parameter name");
        AnsiString reply;
        bool ok = false;
        // Two different failures: a null result means that no component took the name, while ok
        // false means that reply holds the error text instead of the value.
        if (!doc->m_doc->m_cmps->ExecuteCommandCmps(0, name, 0, AnsiString(), reply, ok, nullptr, nullptr)) {
            dll_add_error(("parameter " + name + " not found").c_str());
            return RemoteErrorReply();
        }
        return ok ? FormatHTTPReply(0, reply) : RemoteFailure(reply);
    }
    case rrSetParam:
        // Items are applied one after another up to the first empty one. A failure at the third
        // item returns at once and leaves the first two set.
        for (int i = 1; !items.Raw(i).IsEmpty(); ++i) {
            AnsiString name, value;
            items.NameValue(i, name, value);
            value = remote_param_value(value);
            if (ElemWinForm && ElemWinForm->ParamFrame)
                ElemWinForm->ParamFrame->m_reshowAfterPaint = true;
            if (VarWinForm && VarWinForm->ParamFrame)
                VarWinForm->ParamFrame->m_reshowAfterPaint = true;
            AnsiString reply;
            bool ok = false;
            CCmp* cmp = doc->m_doc->m_cmps->ExecuteCommandCmps(20, name, 0, value, reply, ok, nullptr, nullptr);
            if (!cmp) {
                dll_add_error(("parameter " + name + " not found").c_str());
                return RemoteErrorReply();
            }
            if (!ok)
                return RemoteFailure(reply);
            // The follow-up runs for each item, not once at the end, so a later item that fails
            // cannot leave earlier changes without recalculated formulas or the modified mark.
            doc->m_doc->UpdateGroup(cmp);
            doc->CalculateFormulas(true);
            doc->SetTranContMode(4);
            doc->Modified();
            if (ElemWinForm)
                ElemWinForm->Update();
        }
        return "0";
    case rrEnableCmp: {
        AnsiString reply("0");
        for (int i = 1; !items.Raw(i).IsEmpty(); ++i) {
            const AnsiString name = items.Arg(i);
            // Variant 0 of the command enables the component, any other variant disables it.
            if (!doc->HTTPEnableCmp(name, variant == 0)) {
                dll_add_error(("component " + name + " not found").c_str());
                reply = RemoteErrorReply();
                // The components switched before stay so, and the file
                // must not lose them.
                if (i == 1)
                    return reply;
                break;
            }
        }
        doc->SetTranContMode(4);
        doc->Modified();
        if (doc->m_cirWin)
            doc->CirView()->DrawCir();
        return reply;
    }
    case rrStart:
    case rrPause:
    case rrContinue:
    case rrStop:
    case rrSaveIC:
    case rrIsRunning:
    case rrStartAC:
    case rrStopAC:
        return RemoteRunCommand(*this, doc, command->row, items);
    case rrSetScreen:
    case rrSetACScreen:
    case rrCursors:
        return RemoteScreenCommand(doc, command->row, variant == 0, items);
    case rrGetDataSize:
    case rrGetDataAt:
    case rrGetData:
    case rrAddData:
    case rrExport:
    case rrGetStorageSize:
    case rrStore:
    case rrDeleteStorage:
        return RemoteDataCommand(doc, command->row, variant == 0, items);
    default:
        // The rows not named above are taken as trace commands, so a new row needs its own case
        // unless it belongs there.
        return RemoteTraceCommand(doc, command->row, variant == 0, items);
    }
}
