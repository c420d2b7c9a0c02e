// Component attachments: the content of the file a component names, kept
// inside the schematic; saving it back to a file, opening the file or the
// attachment, a subcircuit's attachment as a document of its own, and the
// question whether the schematic's DLL components may run.
#include "GuiDoc.h"

#include "CirView.h"
#include "Cmp.h"
#include "Cmps.h"
#include "Doc.h"
#include "DocForm.h"
#include "DocHost.h"
#include "DocViews.h"
#include "ElemDll.h"
#include "FileDialogs.h"
#include "Globals.h"
#include "MessageBox.h"
#include "Modal.h"
#include "Preferences.h"
#include "QtText.h"
#include "Signal.h"
#include "SubCir.h"
#include "TList.h"
#include "TStringList.h"
#include "Utils.h"
#include "globals.h"
#include "globalsCipher.h"
#include "xml.h"

#include <QPlainTextEdit>

#include <sys/stat.h>

#include <climits>
#include <cstdio>
#include <exception>
#include <memory>
#include <new>
#include <string>

namespace {

// The file name field of the component, as the user typed it.
AnsiString RawFileName(CCmp* cmp)
{
    switch (cmp->m_model) {
    case mn_File: {
        const CSignal* signal = cmp->GetSignal();
        return signal ? signal->m_file : cmp->m_file_param;
    }
    case mn_CodeFile:
        return cmp->m_file_param;
    case mn_SubCir:
        return cmp->m_subcir.m_file;
    case mn_DLL: {
        const auto* dll = dynamic_cast<const CElemDll*>(cmp);
        return dll ? dll->dll_name : AnsiString();
    }
    default:
        return AnsiString();
    }
}

bool IsAbsolute(const AnsiString& path)
{
    return !path.IsEmpty() && path[1] == '/';
}

// A relative name is taken from the schematic's folder, never from the
// working folder, when the schematic has one.
AnsiString InDocFolder(const CDoc* doc, const AnsiString& name)
{
    if (name.IsEmpty() || IsAbsolute(name) || doc->m_doc_file.IsEmpty())
        return name;
    const AnsiString folder = extract_file_path(doc->m_doc_file);
    return folder.IsEmpty() ? name : folder + name;
}

// The lines of a text file; false with the reason. A pipe or a device
// would block or never end, so only regular files are read.
bool ReadLines(const AnsiString& path, TStringList& lines, AnsiString& error)
{
    struct stat st;
    if (stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        error = path + " : not a regular file";
        return false;
    }
    m_global_errstr = AnsiString();
    if (!LoadFromFile(&lines, path.c_str())) {
        error = m_global_errstr;
        return false;
    }
    return true;
}

// Each line followed by CR LF, as attachments of text files hold them.
AnsiString LinesText(const TStringList& lines)
{
    AnsiString text;
    for (int i = 0; i < lines.Count(); ++i)
        text += lines.Strings[i] + "\r\n";
    return text;
}

// An attachment of one blank stands for a file with no content, so that an
// emptied text stays attached instead of giving way to the file.
AnsiString EditedText(const AnsiString& attachment)
{
    return attachment == " " ? AnsiString() : attachment;
}

AnsiString AttachedText(const AnsiString& edited)
{
    return edited.IsEmpty() ? AnsiString(" ") : edited;
}

void RefreshParams()
{
    DocViews().ElemParamsAgain();
}

bool ParseAttachment(const AnsiString& text, CXMLNode& root)
{
    const int p = CXMLNode::FindNode(text, "ZQ9");
    if (p >= 1 && root.ExecuteNode(text, p) >= 0)
        return true;
    root.ClearNode();
    root.m_error = "Attachment : wrong file format";
    return false;
}

bool ReadTextAttachment(CGuiDoc& doc, CCmp* cmp, AnsiString& text)
{
    const AnsiString raw = RawFileName(cmp);
    const AnsiString full = doc.GetCmpFileName(cmp, true);
    if (full.IsEmpty()) {
        // A name that finds no file must not turn into an empty attachment.
        if (!raw.Trim().IsEmpty()) {
            Err("Attach file", raw + " : file not found");
            return false;
        }
        text = " ";
        return true;
    }
    TStringList lines;
    AnsiString error;
    if (!ReadLines(full, lines, error)) {
        Err("Attach file", "Error: " + error);
        return false;
    }
    text = AttachedText(LinesText(lines));
    return true;
}

bool ReadSubCirAttachment(CGuiDoc& doc, CCmp* cmp, AnsiString& text)
{
    const AnsiString raw = RawFileName(cmp);
    CXMLNode root("ZQ9");
    if (raw.IsEmpty()) {
        // An empty schematic to be edited in place.
        std::unique_ptr<CGuiDoc> fresh;
        try {
            fresh = std::make_unique<CGuiDoc>();
        } catch (const std::exception& e) {
            Err("Attach subcircuit", e.what());
            return false;
        }
        if (!fresh->SaveDocNode(&root, false)) {
            const AnsiString error = root.GetNodeError();
            Err("Attach subcircuit", error.IsEmpty() ? AnsiString("Cannot create new document") : error);
            return false;
        }
    } else {
        const AnsiString full = doc.GetCmpFileName(cmp, true);
        if (full.IsEmpty()) {
            Err("Attach subcircuit", raw + " : file not found");
            return false;
        }
        if (!root.ReadFromFile(full)) {
            Err("Attach subcircuit", root.GetNodeError());
            return false;
        }
    }
    root.WriteToString(text);
    return true;
}

bool ReadDllAttachment(CGuiDoc& doc, CCmp* cmp, AnsiString& text)
{
    const AnsiString raw = RawFileName(cmp);
    if (raw.Trim().IsEmpty())
        return false;
    // The very file a run would load.
    const AnsiString full = doc.GetCmpFileName(cmp, true);
    std::FILE* f = full.IsEmpty() ? nullptr : std::fopen(full.c_str(), "rb");
    if (!f) {
        Err("Attach DLL", "Can't open file " + (full.IsEmpty() ? raw : full));
        return false;
    }
    std::string hex;
    unsigned char buf[16384];
    char digits[2 * sizeof buf + 1];
    bool tooLarge = false;
    bool noMemory = false;
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) {
        // The text's length is an int.
        if (hex.size() + 2 * n > static_cast<size_t>(INT_MAX) - 1) {
            tooLarge = true;
            break;
        }
        bin_to_hex(buf, digits, static_cast<int>(n));
        try {
            hex.append(digits, 2 * n);
        } catch (const std::bad_alloc&) {
            noMemory = true;
            break;
        }
    }
    const bool failed = std::ferror(f) != 0;
    std::fclose(f);
    if (noMemory) {
        Err("Attach DLL", "No enough memory");
        return false;
    }
    if (tooLarge || failed || hex.empty()) {
        Err("Attach DLL", full + (tooLarge ? " : file too large" : failed ? " : error reading file" : " : file is empty"));
        return false;
    }
    text = AnsiString(std::move(hex));
    return true;
}

// The DLL components of a list and of the subcircuits attached in it, by
// their full names; nested attachments are bounded as a run bounds them.
void CollectDllNames(CDoc* doc, CCmps* list, const AnsiString& prefix, int depth, TStringList& names)
{
    for (int i = 0; list && i < list->GetCount(); ++i) {
        CCmp* cmp = list->GetAt(i);
        if (cmp->m_model == mn_DLL) {
            names.Add(prefix + cmp->m_name);
        } else if (cmp->m_model == mn_SubCir && !cmp->m_attachment.IsEmpty() && depth < CSubCir::kMaxDepth) {
            // A list of its own, so that the component's state stays as read.
            CSubCir inner;
            inner.m_owner = cmp;
            if (inner.LoadAttachment(doc))
                CollectDllNames(doc, inner.m_cmps, prefix + cmp->m_name + ".", depth + 1, names);
        }
    }
}

// The document a failed open made goes again, so that no half-read
// document can be saved over the attachment.
void DiscardNewDoc(CGuiDoc* doc, CGuiDoc* parent)
{
    CDocHost* host = DocHost();
    host->GuiDocs()->Remove(doc);
    if (host->ActiveGuiDoc() == doc)
        host->ActiveGuiDoc() = parent;
    if (doc->m_cirWin) {
        ui::TDocForm* win = doc->CirView()->Form();
        doc->m_cirWin = nullptr;
        win->close();
        delete win;
    }
    delete doc;
    host->CreateNavigationBar(true);
    host->DrawNavigationBar();
}

}  // namespace

AnsiString CGuiDoc::GetCmpFileName(CCmp* cmp, bool full)
{
    if (!cmp)
        return AnsiString();
    const AnsiString name = RawFileName(cmp);
    switch (cmp->m_model) {
    case mn_File:
        return m_doc->GetFullFileName(name, AnsiString());
    case mn_SubCir:
        return full ? m_doc->GetFullFileName(name, ".zq9") : name;
    case mn_DLL:
        return full ? CElemDll::FindLibraryFile(name, m_doc) : name;
    case mn_CodeFile:
        return full ? m_doc->GetFullFileName(name, AnsiString()) : name;
    default:
        return AnsiString();
    }
}

void CGuiDoc::AttachmentExecute(CCmp* cmp, bool ask, bool saveFirst)
{
    if (!cmp)
        cmp = GetOneSelectedCmp();
    if (!cmp || cmp->IsProtected())
        return;
    if (!cmp->m_attachment.IsEmpty()) {
        bool save = saveFirst;
        if (ask) {
            const int answer = ui::MessageBox(QStringLiteral("Remove attachment"),
                                              QStringLiteral("Do you want to save attachment before removing it?"),
                                              ui::kMbYesNoCancel | ui::kMbIconExclamation);
            if (answer != ui::mrYes && answer != ui::mrNo)
                return;
            save = answer == ui::mrYes;
        }
        // A failed save keeps the attachment.
        if (save && !SaveAttachmentExecute(cmp))
            return;
        cmp->m_attachment = AnsiString();
    } else {
        if (ask && !Ask(cmp->m_name, "Do you want to attach a file to the component?"))
            return;
        AnsiString text;
        bool read = false;
        switch (cmp->m_model) {
        case mn_File:
        case mn_CodeFile:
            read = ReadTextAttachment(*this, cmp, text);
            break;
        case mn_SubCir:
            read = ReadSubCirAttachment(*this, cmp, text);
            break;
        case mn_DLL:
            read = ReadDllAttachment(*this, cmp, text);
            break;
        default:
            break;
        }
        if (!read)
            return;
        cmp->m_attachment = text;
    }
    RefreshParams();
    Modified();
}

bool CGuiDoc::SaveAttachmentExecute(CCmp* cmp)
{
    if (!cmp || cmp->IsProtected() || cmp->m_attachment.IsEmpty())
        return false;
    ui::TSaveDialog dialog;
    dialog.Title = "Save attachment: " + cmp->m_name;
    switch (cmp->m_model) {
    case mn_SubCir:
        dialog.DefaultExt = "zq9";
        dialog.Filter = "zq9 schematic (*.zq9)|*.zq9|All files (*.*)|*.*";
        break;
    case mn_File:
        dialog.DefaultExt = "csv";
        dialog.Filter = "All text files (*.csv,*.txt)|*.csv;*.txt|Comma Separated Values (*.csv)|*.csv|"
                        "Text (*.txt)|*.txt|All files (*.*)|*.*";
        break;
    case mn_CodeFile:
        dialog.DefaultExt = "c";
        dialog.Filter = "C-code (*.c)|*.c|Text (*.txt)|*.txt|All files (*.*)|*.*";
        break;
    case mn_DLL:
        dialog.DefaultExt = "dll";
        dialog.Filter = "dll (*.dll)|*.dll|All files (*.*)|*.*";
        break;
    default:
        dialog.Filter = "All files (*.*)|*.*";
        break;
    }
    const AnsiString folder = m_doc->m_doc_file.IsEmpty() ? AnsiString() : extract_file_path(m_doc->m_doc_file);
    dialog.InitialDir = folder.IsEmpty() ? m_exeFilePath : folder;
    dialog.Options |= ui::ofOverwritePrompt;
    if (!dialog.Execute() || dialog.FileName.IsEmpty())
        return false;
    const AnsiString fileName = dialog.FileName;
    const AnsiString& attachment = cmp->m_attachment;

    // Every write goes to a new file renamed over the old one: a failed
    // save leaves an existing file as it was.
    bool ok = true;
    AnsiString error;
    switch (cmp->m_model) {
    case mn_SubCir: {
        CXMLNode root("ZQ9");
        ok = ParseAttachment(attachment, root);
        if (ok && !root.WriteToFile(fileName)) {
            error = root.m_error;
            ok = false;
        }
        break;
    }
    case mn_File:
    case mn_CodeFile: {
        TStringList lines;
        SetStringListText(&lines, attachment);
        ok = ReplaceFileData(fileName, lines.Text().str(), error);
        break;
    }
    case mn_DLL: {
        // The whole text is checked and converted before the file is touched.
        std::string bytes;
        try {
            bytes.resize(static_cast<size_t>(attachment.Length() / 2) + 1);
        } catch (const std::bad_alloc&) {
            Err("Save attachment", "No enough memory");
            return false;
        }
        const int count =
            hex_to_bin(attachment.c_str(), reinterpret_cast<unsigned char*>(bytes.data()), attachment.Length());
        if (count < 0) {
            Err("Save attachment", "Invalid format of DLL attachment");
            return false;
        }
        bytes.resize(static_cast<size_t>(count));
        if (!ReplaceFileData(fileName, bytes, error)) {
            Err("Save attachment", WithWriteReason("Can't create DLL file " + fileName, error));
            return false;
        }
        return true;
    }
    default:
        break;
    }
    // A write that failed names the file and the reason; an attachment
    // that does not parse has neither.
    if (!ok)
        Err("Save attachment", error.IsEmpty() ? AnsiString("Error saving attachment")
                                               : WithWriteReason("Error saving attachment to " + fileName, error));
    return ok;
}

void CGuiDoc::SaveGuiDocToAttachment(CCmp* cmp)
{
    if (!cmp)
        return;
    DoDotsVerifyNodes(0, true);
    if (m_cirWin)
        CirView()->DrawCir();
    if (DocClearUndo)
        ClearUndo();
    std::unique_ptr<CXMLNode> root(new (std::nothrow) CXMLNode("ZQ9"));
    if (!root) {
        Err("Save to attachment", "No enough memory");
        return;
    }
    // A failed write leaves the attachment and the modified mark as they were.
    if (!SaveDocNode(root.get(), false)) {
        const AnsiString error = root->GetNodeError();
        Err("Save to attachment", error.IsEmpty() ? AnsiString("Error saving attachment") : error);
        return;
    }
    AnsiString text;
    root->WriteToString(text);
    cmp->m_attachment = text;
    m_modified = false;
    // The parent now holds a change of its own to be saved.
    for (int i = 0; DocHost() && i < DocHost()->GuiDocs()->Count(); ++i) {
        auto* parent = static_cast<CGuiDoc*>(DocHost()->GuiDocs()->Items[i]);
        if (parent != this && parent->m_doc->m_handle == m_parentHandle &&
            parent->m_doc->m_cmps->GetCmp(m_parentCmpId) == cmp)
            parent->Modified();
    }
}

bool CGuiDoc::OpenFileUpdate(CCmp* cmp, AnsiString& caption)
{
    if (!cmp || cmp->IsProtected())
        return false;
    const bool attached = !cmp->m_attachment.IsEmpty();
    switch (cmp->m_model) {
    case mn_File:
    case mn_CodeFile:
        caption = attached ? "Open attachment" : "Open file";
        return true;
    case mn_SubCir:
        caption = attached ? "Open attachment" : "Open subcircuit";
        return true;
    default:
        caption = "Open";
        return false;
    }
}

void CGuiDoc::OpenFileExecute(CGuiDoc* doc, CCmp* cmp)
{
    CGuiDoc& owner = doc ? *doc : *this;
    if (!cmp || cmp->IsProtected())
        return;
    const AnsiString attachment = cmp->m_attachment;
    const bool attached = !attachment.IsEmpty();
    bool changed = false;

    switch (cmp->m_model) {
    case mn_SubCir: {
        if (attached) {
            owner.OpenAttachedDoc(cmp);
            return;
        }
        if (cmp->m_subcir.m_file.IsEmpty()) {
            if (CDocHost* host = DocHost())
                host->FileNewDoc();
            return;
        }
        const AnsiString full = owner.GetCmpFileName(cmp, true);
        if (full.IsEmpty())
            Err("Open file", "File not found:\n" + cmp->m_subcir.m_file);
        else if (CDocHost* host = DocHost())
            host->OpenGuiDocMain(full, false);
        return;
    }
    case mn_CodeFile: {
        if (!DocViews().HasEditCode())
            return;
        AnsiString text;
        AnsiString given;
        AnsiString caption = "Attachment";
        if (attached) {
            text = EditedText(attachment);
        } else {
            const AnsiString full = owner.GetCmpFileName(cmp, true);
            if (!full.IsEmpty()) {
                TStringList lines;
                AnsiString error;
                if (!ReadLines(full, lines, error)) {
                    Err("Open file", "Error: " + error);
                    return;
                }
                text = lines.Text();
                given = caption = full;
            } else {
                // A new file goes where the name will be looked up.
                given = InDocFolder(owner.m_doc, cmp->m_file_param);
                caption = "(new file)";
            }
        }
        AnsiString saved = given;
        if (DocViews().EditCodeModal(attached ? 2 : 1, caption, text, saved) != ui::mrOk)
            return;
        if (attached) {
            const AnsiString edited = AttachedText(text);
            changed = edited != attachment;
            cmp->m_attachment = edited;
        } else if (!saved.IsEmpty() && saved != given) {
            // Only a name the editor saved under replaces the typed one, so
            // a relative name does not become this machine's full path.
            cmp->m_file_param = saved;
            changed = true;
        }
        break;
    }
    case mn_File: {
        if (!DocViews().HasEditListStrings())
            return;
        int kind = 0;
        bool ownName = false;
        switch (cmp->m_type_no) {
        case tn_label:
        case tn_I_I:
        case tn_I_CI:
        case tn_V_V:
        case tn_V_CV:
            kind = 4;
            break;
        case tn_F_S:
        case tn_Z_Z:
            kind = 20;
            ownName = true;
            break;
        case tn_S_S:
        case tn_S_S3:
        case tn_S_S45:
        case tn_Y_LG:
            kind = 5;
            break;
        default:
            return;
        }
        CSignal* signal = ownName ? nullptr : cmp->GetSignal();
        if (!ownName && !signal)
            return;
        AnsiString& field = ownName ? cmp->m_file_param : signal->m_file;
        TStringList lines;
        AnsiString path;
        if (attached) {
            SetStringListText(&lines, EditedText(attachment));
        } else if (!field.IsEmpty()) {
            path = InDocFolder(owner.m_doc, field);
            AnsiString error;
            if (!ReadLines(path, lines, error)) {
                Err("Open file", "Error: " + error);
                return;
            }
        }
        AnsiString commaText = lines.CommaText();
        AnsiString saved = path;
        const AnsiString caption = attached ? AnsiString("Attachment") : path.IsEmpty() ? AnsiString("(new file)") : path;
        if (DocViews().EditListStringsModal(owner.m_doc, kind, caption, commaText, saved) != ui::mrOk)
            return;
        if (attached) {
            // Back to the lines the attachment holds.
            TStringList edited;
            edited.SetCommaText(commaText);
            const AnsiString text = AttachedText(LinesText(edited));
            changed = text != attachment;
            cmp->m_attachment = text;
        } else if (!saved.IsEmpty() && saved != path) {
            field = saved;
            changed = true;
        }
        break;
    }
    default:
        return;
    }
    // An edit nobody is asked to save would go with the document.
    if (changed) {
        RefreshParams();
        owner.Modified();
    }
}

bool CGuiDoc::OpenAttachedDoc(CCmp* cmp)
{
    CDocHost* host = DocHost();
    if (!cmp || cmp->IsProtected() || !host)
        return false;
    // The component is this document's: it is the parent, whichever is active.
    CGuiDoc* parent = this;
    if (!host->CreateNewDoc()) {
        if (!host->ActiveGuiDoc())
            host->ActiveGuiDoc() = parent;
        return false;
    }
    CGuiDoc* doc = host->ActiveGuiDoc();
    if (!doc || doc == parent)
        return false;
    doc->m_parentDocName = parent->m_doc->m_doc_name;
    doc->m_parentCmpId = cmp->m_id;
    doc->m_parentHandle = parent->m_doc->m_handle;

    CXMLNode root("ZQ9");
    const bool parsed = ParseAttachment(cmp->m_attachment, root);
    const AnsiString name = parent->m_doc->m_doc_name + "." + cmp->m_name + ".Attachment";
    doc->m_doc->m_doc_name = name;
    doc->m_doc->m_doc_file = AnsiString();
    const bool ok = parsed && doc->OpenDocNode(&root, "Attachment", false);
    // Without a file name a plain save goes back into the attachment.
    doc->m_doc->m_doc_name = name;
    doc->m_doc->m_doc_file = AnsiString();
    // What the parent refused runs no more from its attachment.
    doc->m_doc->m_dllAllowed = parent->m_doc->m_dllAllowed;
    if (doc->m_cirWin)
        doc->CirView()->UpdateSheetTab();
    doc->SetCaptions();

    const AnsiString errors = root.GetNodeError();
    if (!errors.IsEmpty())
        Err("Open attachment", errors);
    if (!ok) {
        DiscardNewDoc(doc, parent);
        return false;
    }
    host->NewDoc();
    return true;
}

bool CGuiDoc::AllowPastedDll(CXMLNode* cmps)
{
    if (!cmps)
        return true;
    CCmps incoming(m_doc);
    cmps->m_store = false;
    incoming.SerializeCmps(cmps);
    TStringList names;
    CollectDllNames(m_doc, &incoming, AnsiString(), 0, names);
    if (names.Count() == 0)
        return true;
    AnsiString list;
    for (int i = 0; i < names.Count(); ++i)
        list += (i ? ", " : "") + names.Strings[i];
    return Ask("DLL component", "The pasted part contains DLL components (" + list +
                                    ").\nThey run as native code when the schematic is simulated.\nAllow them?");
}

void CGuiDoc::AskDllConsent()
{
    TStringList names;
    CollectDllNames(m_doc, m_doc->m_cmps, AnsiString(), 0, names);
    if (names.Count() == 0)
        return;
    AnsiString list;
    for (int i = 0; i < names.Count(); ++i)
        list += (i ? ", " : "") + names.Strings[i];
    m_doc->m_dllAllowed = Ask("DLL component", "This schematic contains DLL components (" + list +
                                                    ").\nThey run as native code when the schematic is simulated."
                                                    "\nAllow them?");
}
