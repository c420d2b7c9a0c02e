// The schematic file: the engine part and the GUI part in one XML text,
// optionally followed by a NUL and the samples of the run data.
#include "GuiDoc.h"

#include "AW.h"
#include "CirView.h"
#include "Cmps.h"
#include "ConvertVer3.h"
#include "Doc.h"
#include "DocForm.h"
#include "DocHost.h"
#include "DocViews.h"
#include "GuiTran.h"
#include "Modal.h"
#include "Preferences.h"
#include "QtText.h"
#include "Sheets.h"
#include "Trace.h"
#include "Traces.h"
#include "TranCurs.h"
#include "Tran.h"
#include "Utils.h"
#include "Version.h"
#include "WinSettings.h"
#include "globals.h"
#include "md5.h"
#include "xml.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QStatusBar>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <new>
#include <string>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// These are bits of m_saveOptions and are combined freely: 5 keeps the script and the AC samples,
// 6 the samples of both analyses.
constexpr int kSaveScript = 1;
constexpr int kSaveTranData = 2;
constexpr int kSaveACData = 4;

const char* const kBanner[4] = {"======================================", " CAUTION: DO NOT MODIFY THIS FILE !!! ",
                                "     ...if you don't know how...      ", "======================================"};

// Only the directory and the last extension are dropped: "dir/amp.v2.zq9" gives "amp.v2".
AnsiString BaseName(const AnsiString& fileName)
{
    return AnsiString(fs::path(fileName.str()).stem().string().c_str());
}

// The sample blocks of both lists behind one NUL, as one buffer.
bool SamplesTail(CDoc* doc, int save, std::string& tail)
{
    // open_memstream allocates this buffer and lets it grow. The pointer and the size are
    // dependable only after a flush or close, and the memory must be released with free.
    char* buffer = nullptr;
    size_t size = 0;
    FILE* mem = open_memstream(&buffer, &size);
    if (!mem)
        return false;
    // The NUL ends the XML text and comes first even if a list has no samples.
    bool ok = std::fputc(0, mem) != EOF;
    // Transient samples go before AC samples. OpenGuiDoc reads them in the same order through one
    // running offset, so both places must change together.
    if (ok && (save & kSaveTranData))
        ok = doc->m_tran->m_traces->SaveTracesData(mem);
    if (ok && (save & kSaveACData))
        ok = doc->m_freq->m_traces->SaveTracesData(mem);
    // The close stands first in the expression so that it also happens after a failed write. It
    // must come before the buffer is copied, because it completes the pointer and the size.
    ok = std::fclose(mem) == 0 && ok;
    if (buffer)
        tail.assign(buffer, size);
    std::free(buffer);
    return ok;
}

// The old file under a temporary name beside it, linked where the file
// system allows and copied elsewhere; empty when there is nothing to keep.
std::string KeepOldFile(const std::string& name)
{
    std::error_code ec;
    if (!fs::is_regular_file(name, ec))
        return std::string();
    // Names already in use are skipped: if "amp.zq9.~0" exists, "amp.zq9.~1" is tried. After 100
    // taken names the result is empty and the save goes on without a backup.
    for (int n = 0; n < 100; ++n) {
        const std::string temp = name + ".~" + std::to_string(n);
        if (fs::exists(temp, ec))
            continue;
        // A link costs no copying and still keeps the old contents, because the save puts a new
        // file under the name instead of writing into the old one.
        fs::create_hard_link(name, temp, ec);
        if (!ec)
            return temp;
        ec.clear();
        if (fs::copy_file(name, temp, ec) && !ec)
            return temp;
        return std::string();
    }
    return std::string();
}

}  // namespace

// ---- save ---------------------------------------------------------------------------

bool CGuiDoc::SaveGuiDoc(const AnsiString& fileNameIn)
{
    CWaitCursor wait;
    CheckJunctions();
    if (DocClearUndo)
        ClearUndo();

    AnsiString fileName = fileNameIn;
    // Only a name without any extension gets one: "amp" becomes "amp.zq9", while "amp.xml" stays
    // as it is.
    if (extract_file_ext(fileName).IsEmpty())
        fileName += ".zq9";
    const std::string name = fileName.str();
    const std::string backup = name + "~";
    std::error_code ec;
    std::string kept;
    // The old file is kept when a backup is still pending or when none exists. Once
    // m_backupPending is cleared, further saves leave an existing "~" file alone, so it does not
    // follow each save.
    if (DocBackup && fs::is_regular_file(name, ec) && (m_backupPending || !fs::exists(backup, ec)))
        kept = KeepOldFile(name);

    std::unique_ptr<CXMLNode> root(new (std::nothrow) CXMLNode("ZQ9"));
    if (!root) {
        SetGuiDocError(fileName + " : no enough memory");
        return false;
    }
    // The serializers work in both directions and take the direction from this flag, so it must be
    // set before any of them is called.
    root->m_store = true;
    for (const char* line : kBanner)
        root->CreateNode("c")->CreateData(line);
    SaveDocNode(root.get(), true);

    // One write: text and samples go to a temporary file that replaces the
    // schematic only when complete.
    std::string tail;
    // With neither data bit set the tail stays empty and counts as success. A failure to collect
    // the samples prevents the file from being written at all.
    bool ok = !(m_saveOptions & (kSaveTranData | kSaveACData)) || SamplesTail(m_doc, m_saveOptions, tail);
    ok = ok && root->WriteToFile(fileName, tail);
    // A failed save drops the kept copy and leaves the modified flag, the path and the name as
    // they were, so the document still counts as unsaved.
    if (!ok) {
        if (!kept.empty())
            fs::remove(kept, ec);
        SetGuiDocError(WithWriteReason(fileName + " : error saving file", root->m_error));
        return false;
    }
    // The previous backup is replaced only now, when the new schematic is complete. If the rename
    // fails, the save still succeeds, the kept copy is removed and m_backupPending stays
    // unchanged, so a pending backup is tried again next time.
    if (!kept.empty()) {
        fs::rename(kept, backup, ec);
        if (ec)
            fs::remove(kept, ec);
        else
            m_backupPending = false;
    }
    m_modified = false;
    m_doc->m_doc_file = fileName;
    m_doc->m_doc_name = BaseName(fileName);
    return true;
}

void CGuiDoc::AddVersionNode(CXMLNode* root)
{
    CXMLNode* version = root->CreateNode("Version");
    version->CreateAttributeInt("ver", kZq9Version);
    version->CreateAttributeInt("rev", kZq9Revision);
    version->CreateAttributeInt("core", kZq9Core);
    version->CreateAttributeInt("build", kZq9Build);
    version->CreateAttribute("date", kZq9Date);
}

// Writes the engine part and then the GUI part into the same Doc node, and applies the key last,
// when both are complete. With full false the engine part is told to leave out both kinds of data,
// whatever the save options say.
bool CGuiDoc::SaveDocNode(CXMLNode* root, bool full)
{
    AddVersionNode(root);
    CXMLNode* doc = root->CreateNode("Doc");
    m_doc->SerializeDoc(doc, full && (m_saveOptions & kSaveTranData), full && (m_saveOptions & kSaveACData));
    SerializeGuiDoc(doc, false);
    if (m_encrypted) {
        // The typed text becomes the key and is not kept.
        if (!m_password.IsEmpty()) {
            kR(m_password.c_str(), std::strlen(m_password.c_str()), m_key);
            // With the text gone, the next save skips this block and reuses m_key. A document
            // opened with a password takes the same path, its key having been stored by
            // OpenDocNode.
            m_password = AnsiString();
        }
        doc->M(m_key);
    } else {
        // This picture sits directly under Doc, while SerializeGuiDoc reads its sheets from the
        // Cir node, so the text does not become part of the drawing there.
        CXMLNode* pct = doc->CreateNode("Sheet")->CreateNode("Pcts")->CreateNode("Pct");
        pct->CreateAttribute("type", "pict");
        pct->CreateAttribute("pict", "3");
        pct->CreateAttribute("txt", "New ZQ9 file format not supported");
        pct->CreateNode("Font")->CreateAttribute("Color", "0,255,255");
    }
    return true;
}

// ---- open ---------------------------------------------------------------------------

bool CGuiDoc::OpenGuiDoc(const AnsiString& fileName, bool byScript)
{
    ClearUndo();
    // Kept so that a failed open can put the name back, because the new one must be set before the
    // document is read.
    const AnsiString previousName = m_doc->m_doc_name;
    std::unique_ptr<CXMLNode> root(new (std::nothrow) CXMLNode("ZQ9"));
    if (!root) {
        Err("Open", "No enough memory");
        return false;
    }
    bool ok = root->ReadFromFile(fileName);
    // The reader's refusals that name the file (a device, a pipe, a file
    // too large) say more than a wrong format.
    if (!ok && root->m_error.Pos(fileName + " : ") != 1)
        root->m_error = fileName + " : wrong file format";
    bool converted = false;
    if (ok) {
        // ConvertToVer3_str has two uses: after a failure it is the error shown here, after a
        // success it holds the notes shown at the end of the open.
        ok = ConvertToVer3(root.get());
        converted = ok && is_ver2;
        if (!ok)
            Err("Open", ConvertToVer3_str);
    }
    if (ok) {
        std::error_code ec;
        // The path is made absolute so that it does not depend on a later change of the working
        // directory. If that fails, the name is used as given. The normal form is computed on the
        // text alone: "/a/b/../c.zq9" becomes "/a/c.zq9".
        const fs::path full = fs::absolute(fs::path(fileName.str()), ec);
        m_doc->m_doc_file = AnsiString((ec ? fs::path(fileName.str()) : full.lexically_normal()).string().c_str());
        m_doc->m_doc_name = BaseName(fileName);
        // The path and the name are set before this call because SerializeGuiDoc derives the name
        // of the script file from m_doc_file.
        ok = OpenDocNode(root.get(), fileName, byScript);
        if (!ok) {
            // A refused password gets no format message, since the file itself was not found to be
            // wrong.
            if (!m_passwordRefused)
                Err("Open", "Wrong file format");
            m_doc->m_doc_file = AnsiString();
            m_doc->m_doc_name = previousName;
        }
    }
    // m_saveOptions has just been read from this file by SerializeGuiDoc, so it tells which sample
    // blocks should follow the text.
    if (ok && (m_saveOptions & (kSaveTranData | kSaveACData))) {
        int64_t offset = 0;
        // An absent block counts as read. The offset is passed on from one list to the next, so
        // the AC block is looked for after the transient one and is not tried when that one
        // failed.
        const bool tran = !(m_saveOptions & kSaveTranData) || m_doc->m_tran->m_traces->OpenTraceData(fileName, &offset);
        const bool ac = tran && (!(m_saveOptions & kSaveACData) || m_doc->m_freq->m_traces->OpenTraceData(fileName, &offset));
        if (!tran || !ac) {
            root->m_error = "Can't read data from the file " + fileName;
            // Without its samples the document must not save over the file.
            m_doc->m_doc_file = AnsiString();
            m_doc->m_doc_name = previousName;
            ok = false;
        } else {
            // Math is recalculated only once both lists have been read, as it needs their samples.
            m_tranGuiTran->RecalcAllMath(false);
            m_freqGuiTran->RecalcAllMath(false);
        }
    }
    if (ok) {
        UpdateAllTraces();
        m_doc->m_cmps->CalculateFormulas();
        // A script must not be stopped by a dialog, so neither this question nor the conversion
        // notes appear when it opens the file.
        if (!byScript)
            AskDllConsent();
        if (converted && !byScript) {
            AnsiString text = "This schematic is in Ver.2 format, and it has been converted into a new Ver.3 format. "
                              "When saved into the file, it cannot be opened by ZQ9 Ver.2 anymore.\n";
            if (!ConvertToVer3_str.IsEmpty())
                text += "\nConversion notes:\n\n" + ConvertToVer3_str;
            DocViews().Ver2Notes("Ver.2 schematic: " + m_doc->m_doc_name, text);
        }
    }
    // SerializeGuiDoc normally makes the window while loading. This covers an open that failed
    // before reaching that point, so the document still gets a window.
    if (!m_cirWin) {
        m_cirWin = DocViews().NewCirWin(this, false);
        if (m_cirWin)
            PlaceWindow(CirView()->Form(), m_cirSettings);
    }
    SetGuiDocError(root->GetNodeError());
    return ok;
}

// Goes from the password to the engine part and then to the GUI part, and stops at the first
// failure. A refused password returns before either part has been read, while a later failure can
// leave the document partly loaded.
bool CGuiDoc::OpenDocNode(CXMLNode* root, const AnsiString&, bool byScript)
{
    m_encrypted = false;
    m_passwordRefused = false;
    CXMLNode* doc = root->GetNode("Doc", 0);
    if (!doc)
        return false;
    unsigned char key[16] = {};
    const bool protectedDoc = doc->AttributeExists("Encr1");
    if (protectedDoc) {
        AnsiString typed;
        const int answer = DocViews().PasswordModal(typed);
        // Set before the answer is examined, so that each early return below counts as a refusal.
        // It is cleared only when the key has been accepted.
        m_passwordRefused = true;
        if (answer != ui::mrOk || typed.IsEmpty())
            return false;
        kR(typed.c_str(), std::strlen(typed.c_str()), key);
        // This must succeed before the serializers look into the node.
        if (!doc->N(key)) {
            root->m_error = "Wrong password";
            return false;
        }
        m_passwordRefused = false;
    }
    doc->m_store = false;
    if (!m_doc->SerializeDoc(doc, false, false))
        return false;
    if (!SerializeGuiDoc(doc, byScript))
        return false;
    // The document stays protected: a plain save enciphers it again.
    if (protectedDoc) {
        // Stored only after SerializeGuiDoc, which clears m_encrypted on loading. Set any earlier,
        // the flag would be lost and the next save would write the document unprotected.
        std::memcpy(m_key, key, sizeof m_key);
        m_encrypted = true;
    }
    return true;
}

// ---- the GUI part -----------------------------------------------------------------------

bool CGuiDoc::SerializeGuiDoc(CXMLNode* node, bool byScript)
{
    // One body serves both directions. Each attribute call is given the current value: storing
    // writes it, and loading falls back on it when the attribute is absent. A field added here is
    // therefore saved and read by the same line.
    const bool store = node->m_store;
    if (!store) {
        // Because an absent attribute keeps the current value, these are emptied first. Otherwise
        // a file without properties would inherit the texts and save options of the document
        // loaded before.
        for (AnsiString* text : {&m_title, &m_revision, &m_author, &m_project, &m_organization, &m_comments,
                                 &m_created, &m_modifiedTime})
            *text = AnsiString();
        m_saveOptions = 0;
        m_encrypted = false;
    }
    if (CXMLNode* p = node->Node("Properties")) {
        m_title = p->AttributeSafe("title", m_title);
        m_revision = p->AttributeSafe("revision", m_revision);
        m_author = p->AttributeSafe("author", m_author);
        m_project = p->AttributeSafe("project", m_project);
        m_organization = p->AttributeSafe("organization", m_organization);
        m_comments = p->AttributeSafe("comments", m_comments);
        m_created = p->AttributeSafe("created", m_created);
        m_modifiedTime = p->AttributeSafe("modified", m_modifiedTime);
        m_saveOptions = p->AttributeInt("save", m_saveOptions);
        m_engNotation = p->AttributeBool("eng_notation", m_engNotation);
    }

    // The Cir node is required and its absence fails the whole call, while the other sections are
    // skipped when they are missing.
    CXMLNode* cir = node->GetNode("Cir", 0);
    if (!cir)
        return false;
    // The direction is handed on by hand, since the calls below ask this node and not its parent.
    // The Tran and Freq nodes get the same treatment.
    cir->m_store = store;
    m_displayMode = cir->AttributeInt("mode", m_displayMode);
    CXMLNode* sheets = cir->Node("Sheets");
    if (!store && !sheets) {
        // The library and hand-written files have no drawing: one empty
        // sheet, and the components keep their numbers.
        CXMLNode empty("Sheets");
        empty.CreateNode("Sheet");
        empty.m_store = false;
        if (!m_sheets->SerializeSheets(&empty))
            return false;
    } else if (!m_sheets->SerializeSheets(sheets)) {
        return false;
    }
    bool bar = true;
    // An open window gives its present placement to the settings before they are written. Without
    // a window the last known settings are saved.
    if (store) {
        if (m_cirWin)
            m_cirSettings->GetWinSettings(CirView()->Form());
        m_cirSettings->SerializeWinSettings(cir);
        bar = m_cirWin != nullptr;
    } else {
        // The settings are read before the window is made, because PlaceWindow puts it where they
        // say.
        m_cirSettings->SerializeWinSettings(cir);
        if (!m_cirWin) {
            m_cirWin = DocViews().NewCirWin(this, true);
            if (m_cirWin)
                PlaceWindow(CirView()->Form(), m_cirSettings);
        }
        bar = m_cirWin != nullptr;
    }
    // The bar is measured and resized on the live window, so its node is skipped when there is
    // none.
    if (bar) {
        if (CXMLNode* c = cir->Node("ComponentsBar")) {
            // The live state serves as the value to store and as the fallback on loading, so a
            // file without these attributes leaves the bar as it is.
            const bool visible = c->AttributeBool("visible", CirView()->CmpPanel()->isVisibleTo(CirView()->Form()));
            const int size = c->AttributeInt("size", CirView()->CmpPanel()->height());
            CirView()->CmpPanel()->resize(CirView()->CmpPanel()->width(), size);
            if (!store) {
                CirView()->InitSelectCmpList();
                CirView()->CmpSplitter()->setVisible(visible);
                CirView()->CmpPanel()->setVisible(visible);
            }
        }
    }

    AnsiString script;
    // A document opened by a script must not replace the script text, so byScript skips this
    // section altogether.
    if (!byScript && (m_saveOptions & kSaveScript) && DocViews().ScriptText(script)) {
        if (CXMLNode* s = node->Node("Script")) {
            // On saving this returns the editor's text and on loading the stored one. SetScript
            // gets it with the schematic's path under another extension: "amp.zq9" gives
            // "amp.txt".
            const AnsiString text = s->AttributeSafe("Script", script);
            DocViews().SetScript(
                text, AnsiString(fs::path(m_doc->m_doc_file.str()).replace_extension(".txt").string().c_str()));
        }
    }

    if (CXMLNode* tran = node->GetNode("Tran", 0)) {
        tran->m_store = store;
        SerializeTranNode(tran);
    }
    if (CXMLNode* freq = node->GetNode("Freq", 0)) {
        freq->m_store = store;
        SerializeFreqNode(freq);
    }
    SerializeToolNodes(node);

    if (CXMLNode* s = node->Node("Sweep")) {
        // Values still being edited in the sweep view are brought into the members first, or the
        // lines below would save old ones. The optimization section does the same.
        if (store)
            DocViews().SweepToDoc();
        m_sweepName = s->AttributeSafe("name", m_sweepName);
        m_sweepFrom = s->AttributeSafe("from", m_sweepFrom);
        m_sweepTo = s->AttributeSafe("to", m_sweepTo);
        m_sweepStep = s->AttributeSafe("step", m_sweepStep);
        m_sweepType = s->AttributeInt("type", m_sweepType);
        m_sweepList = s->AttributeSafe("list", m_sweepList);
    }
    if (CXMLNode* o = node->Node("Optimization")) {
        if (store)
            DocViews().OptimizationToDoc();
        // The rows are fixed: a larger count reads the rows there are.
        m_optCount = std::clamp(o->AttributeInt("n", m_optCount), 0, kOptRows);
        m_optTran = o->AttributeBool("tran", m_optTran);
        m_optAC = o->AttributeBool("ac", m_optAC);
        m_optRun = o->AttributeBool("run", m_optRun);
        for (int i = 0; i < m_optCount; ++i) {
            // Rows are named from zero, so a count of 3 uses r0, r1 and r2. A missing row is
            // passed over and keeps its present values.
            CXMLNode* r = o->Node("r" + AnsiString(i));
            if (!r)
                continue;
            m_optName[i] = r->AttributeSafe("n", m_optName[i]);
            m_optValue[i] = r->AttributeSafe("v", m_optValue[i]);
            m_optStep[i] = r->AttributeSafe("s", m_optStep[i]);
        }
    }
    if (!store)
        UpdatePictVars();
    return true;
}

// Carries the transient settings, panes and preview in either direction. When loading, the window
// is opened at the very end, so that it finds everything already read.
void CGuiDoc::SerializeTranNode(CXMLNode* tran)
{
    const bool store = tran->m_store;
    m_labelsShow = tran->AttributeBool("labels", m_labelsShow);
    m_tranSelection = tran->AttributeBool("selection", m_tranSelection);
    m_digitalPosition = tran->AttributeInt("digital_position", m_digitalPosition);
    m_advancedFormat = tran->AttributeBool("advanced_format", m_advancedFormat);
    m_showReminder = tran->AttributeBool("show_reminder", m_showReminder);
    if (store) {
        // Table and window settings are taken from the live window before they are written. If it
        // is closed, the members already hold what is to be saved.
        if (m_tranWin) {
            DocViews().GetTableSettings(this, true);
            m_tranSettings->GetWinSettings(DocViews().Win(this, 1));
        }
        // Visibility is saved as whether the window exists, and on loading this flag decides
        // whether OpenTran is called.
        m_tranSettings->m_visible = m_tranWin != nullptr;
        m_tranSettings->SerializeWinSettings(tran->CreateNode("Window"));
        m_tranGuiTran->SerializeGuiTran(tran);
    } else {
        // A file with vert_mode has it turned into vert before SerializeGuiTran gets the node. The
        // value moves down by one and stops at zero: 3 becomes 2, while 1 and 0 both become 0.
        if (tran->AttributeExists("vert_mode"))
            tran->SetAttributeInt("vert", std::max(0, tran->GetAttributeInt("vert_mode", 0) - 1));
        m_tranGuiTran->SerializeGuiTran(tran);
        m_tranSettings->SerializeWinSettings(tran->GetNode("Window", 0));
    }

    if (CXMLNode* panes = tran->Node("AnalogWindows")) {
        if (store) {
            panes->CreateAttributeBool("Maximized", m_awMaximized);
            for (int i = 0; i < GetAWSize(); ++i)
                GetAW(i)->SerializeAW(panes->CreateNode("AnalogWindow"));
        } else {
            // The panes of the previous document go first, or the loaded ones would be added to
            // them. Each object is deleted before its list entry, as its pointer is found through
            // that entry. Working from the end avoids shifting the rest.
            while (m_awList->Count() > 0) {
                delete GetAW(m_awList->Count() - 1);
                m_awList->Delete(m_awList->Count() - 1);
            }
            for (int i = 0; i < panes->GetNodeCount(); ++i) {
                CXMLNode* child = panes->GetNode(i);
                if (child->m_name != "AnalogWindow")
                    continue;
                CAW* pane = AddAW(true);
                // If a pane cannot be made, reading stops and the panes loaded so far are kept.
                if (!pane)
                    break;
                child->m_store = false;
                pane->SerializeAW(child);
            }
            // A section without any usable pane still yields one, so the list does not stay empty
            // after loading.
            if (m_awList->Count() == 0)
                AddAW(false);
            m_awMaximized = panes->GetAttributeBool("Maximized", false);
        }
    }
    m_tranTableSettings->SerializeWinSettings(tran->Node("TableWindow"));

    if (CXMLNode* preview = tran->Node("Preview")) {
        m_previewPosition = preview->AttributeInt("Position", m_previewPosition);
        m_previewLeft->m_x = preview->AttributeInt("Left", m_previewLeft->m_x);
        m_previewRight->m_x = preview->AttributeInt("Right", m_previewRight->m_x);
        CTraces* traces = m_doc->m_tran->m_traces;
        if (store) {
            // The preview trace is stored by its position in the list. Without a preview trace no
            // attribute is written, and loading then gets -1 and marks nothing.
            for (int i = 0; i < traces->GetSize(); ++i)
                if (traces->At(i) == traces->GetPreviewTrace())
                    preview->CreateAttributeInt("Trace", i);
        } else {
            const int index = preview->GetAttributeInt("Trace", -1);
            // The position comes from the file and may not fit the list: with three traces 0 to 2
            // are accepted, while 3 and -1 are ignored.
            if (index >= 0 && index < traces->GetSize())
                traces->At(index)->m_preview = true;
        }
    }
    if (!store && m_tranSettings->m_visible)
        OpenTran(true, false);
}

// Follows the transient node in taking the live window's settings first and reopening the window
// last. The phase fields are read before OpenFreq for the same reason.
void CGuiDoc::SerializeFreqNode(CXMLNode* freq)
{
    const bool store = freq->m_store;
    if (store) {
        if (m_freqWin) {
            DocViews().GetTableSettings(this, false);
            m_freqSettings->GetWinSettings(DocViews().Win(this, 9));
        }
        m_freqSettings->m_visible = m_freqWin != nullptr;
        m_freqSettings->SerializeWinSettings(freq->CreateNode("Window"));
        m_freqGuiTran->SerializeGuiTran(freq);
    } else {
        m_freqGuiTran->SerializeGuiTran(freq);
        m_freqSettings->SerializeWinSettings(freq->GetNode("Window", 0));
    }
    m_freqTableSettings->SerializeWinSettings(freq->Node("TableWindow"));
    m_freqPhase = freq->AttributeInt("phase", m_freqPhase);
    m_freqPhaseRatio = freq->AttributeDouble("phase_ratio", m_freqPhaseRatio);
    if (!store && m_freqSettings->m_visible)
        OpenFreq(true);
}

// Handles the tool windows one by one with the same pattern: the node is written or read, and on
// loading a window whose settings say visible is opened again. A tool without a node in the file
// is skipped and keeps its settings.
void CGuiDoc::SerializeToolNodes(CXMLNode* node)
{
    const bool store = node->m_store;
    // A window without a command of its own: made for this document and shown.
    auto showTool = [this](CWinSettings* settings) {
        CDocViews& views = DocViews();
        // A window that already exists for this document is reused, so loading does not make a
        // second one of the same kind. If none can be made, nothing is shown.
        ui::TDocForm* form = views.Win(this, settings->m_kind);
        if (!form)
            form = views.NewWin(this, settings->m_kind, settings);
        if (form)
            form->show();
        if (CDocHost* host = DocHost())
            host->OutNavigationBar(false);
    };
    if (CXMLNode* n = node->Node("CS")) {
        SerializeCS(n);
        if (!store && m_csSettings->m_visible)
            showTool(m_csSettings);
    }
    if (CXMLNode* n = node->Node("XY")) {
        // The present window is handed over along with its settings, and it may be null when the
        // tool is closed. The ED and Nyquist sections call it the same way.
        SerializeRecord(n, m_xySettings, DocViews().Win(this, m_xySettings->m_kind));
        if (!store && m_xySettings->m_visible)
            OpenXY(true);
    }
    if (CXMLNode* n = node->Node("FFT")) {
        SerializeFFT(n);
        if (!store && m_fftSettings->m_visible)
            OpenFFT(true);
    }
    if (CXMLNode* n = node->Node("AH")) {
        SerializeAH(n);
        if (!store && m_ahSettings->m_visible)
            OpenAH(true);
    }
    // Visibility is tested after the node has been read, as the flag belongs to the settings just
    // loaded. Storing opens nothing.
    if (CXMLNode* n = node->Node("DC")) {
        SerializeDC(n);
        if (!store && m_dcSettings->m_visible)
            showTool(m_dcSettings);
    }
    if (CXMLNode* n = node->Node("ED")) {
        SerializeRecord(n, m_edSettings, DocViews().Win(this, m_edSettings->m_kind));
        if (!store && m_edSettings->m_visible)
            OpenED(true);
    }
    if (CXMLNode* n = node->Node("Power")) {
        SerializePower(n);
        if (!store && m_powerSettings->m_visible)
            showTool(m_powerSettings);
    }
    if (CXMLNode* n = node->Node("FCS")) {
        SerializeFCS(n);
        if (!store && m_fcsSettings->m_visible)
            showTool(m_fcsSettings);
    }
    if (CXMLNode* n = node->Node("Smith")) {
        SerializeSmith(n);
        if (!store && m_smithSettings->m_visible)
            OpenSmith(true);
    }
    if (CXMLNode* n = node->Node("Nyquist")) {
        SerializeRecord(n, m_nySettings, DocViews().Win(this, m_nySettings->m_kind));
        if (!store && m_nySettings->m_visible)
            OpenNy(true);
    }
}
