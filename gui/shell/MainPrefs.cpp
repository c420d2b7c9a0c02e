// The preferences file: every preference group, the main window's place,
// the recent files, the program-wide windows' places and the documents to
// reopen, written and read in one direction-neutral pass.

#include "Main.h"

#include "CallLog.h"
#include "Doc.h"
#include "ElemWin.h"
#include "FileReopen.h"
#include "Globals.h"
#include "GuiDoc.h"
#include "HTTPServer.h"
#include "MessagesWin.h"
#include "Placement.h"
#include "Preferences.h"
#include "QtText.h"
#include "Scope.h"
#include "Screens.h"
#include "Script.h"
#include "Settings.h"
#include "TList.h"
#include "TStringList.h"
#include "Utils.h"
#include "VarWin.h"
#include "xml.h"

#include <QLineEdit>

#include <filesystem>
#include <memory>
#include <system_error>

namespace {

// Writes and reads the preferences as one XML tree. The same functions serve both directions: the
// m_store flag of a node decides whether a value goes out or comes in, so a key is named once and
// cannot differ between saving and loading. SaveLoadPreferences builds or reads the tree, handles
// window places, recent files and open documents itself, and calls SerializePreferences for the
// global settings. When loading, the version is checked before any setting is touched, and
// CheckPreferences runs after the last group is in.
constexpr int kVer = 3;
constexpr int kRev = 0;
constexpr int kCore = 1;
constexpr int kGui = 1;
const char* const kCopyright = "Copyright (c) the zq9 developers";
const char* const kDate = "12/16/2026";

// One group element: store creates it, load finds it (null: skip).
CXMLNode* Group(CXMLNode* parent, const char* name)
{
    // The flag is read from the node at hand, so nested groups work only because children carry
    // the direction of their parent. The root's flag must be set before the first group is made.
    return parent->m_store ? parent->CreateNode(name) : parent->GetNode(name, 0);
}

// Hands the current value in and takes the result back, which is what lets one line serve both
// directions. The typed helpers below work the same way.
void BoolMainPrefs(CXMLNode* n, const char* key, bool& v)
{
    v = n->AttributeBool(key, v);
}

void IntMainPrefs(CXMLNode* n, const char* key, int& v)
{
    v = n->AttributeInt(key, v);
}

void Double(CXMLNode* n, const char* key, double& v)
{
    v = n->AttributeDouble(key, v);
}

void Color(CXMLNode* n, const char* key, TColor& v)
{
    v = n->AttributeColor(key, v);
}

void Text(CXMLNode* n, const char* key, AnsiString& v)
{
    v = n->AttributeSafe(key, v);
}

// A font has several parts, so it gets an element of its own named by the key, where the other
// helpers use a single attribute.
void Font(CXMLNode* n, const char* key, ui::FontSpec& font)
{
    SerializeFont(Group(n, key), font);
}

// Only reads: keys older builds wrote.
void LoadBool(CXMLNode* n, const char* key, bool& v)
{
    // When saving, nothing is written, so an old key disappears from the file with the next save
    // and its value lives on under the new key.
    if (!n->m_store)
        v = n->AttributeBool(key, v);
}

void LoadText(CXMLNode* n, const char* key, AnsiString& v)
{
    if (!n->m_store)
        v = n->AttributeSafe(key, v);
}

// A file name holding "<" would make the whole file unreadable as element
// text; it stays in the session's lists but is not written.
bool Writable(const AnsiString& file_name)
{
    // Pos counts from 1 and gives 0 for no match, so a name that begins with "<" yields 1 and is
    // refused as well.
    return file_name.Pos("<") == 0;
}

// Each group is optional when loading: if its element is missing, the block is skipped and the
// globals keep the values they had.
void SerializeSchematic(CXMLNode* g)
{
    if (CXMLNode* n = Group(g, "Schematic")) {
        Font(n, "Font", CirFont);
        IntMainPrefs(n, "LineWidth", CirWireWidth);
        IntMainPrefs(n, "CursWidth", CirCursWidth);
        BoolMainPrefs(n, "Hints", CirHints);
        BoolMainPrefs(n, "Grid", CirShowGrid);
        // These two are now saved in the New group, which is read before this one. An old file
        // that still holds the keys here therefore has the last word from this place.
        LoadBool(n, "Components", CirComponents);
        LoadBool(n, "EngNotation", CirEngNotation);
        // The colours are nested in this Schematic element, one level deeper than the groups that
        // follow it.
        if (CXMLNode* c = Group(n, "Colors")) {
            Color(c, "Bck", CirBckColor);
            Color(c, "Wire", CirWireColor);
            Color(c, "Ground", CirGroundColor);
            Color(c, "Elem", CirElemColor);
            Color(c, "SolidFill", CirSolidFillColor);
            Color(c, "Curs", CirCursColor);
            Color(c, "Grid", CirGridColor);
            Color(c, "Sel", CirSelColor);
            Color(c, "Disabled", CirDisabledColor);
        }
    }
    if (CXMLNode* n = Group(g, "Components")) {
        Font(n, "Font", CirElemFont);
        IntMainPrefs(n, "Units", CirElemUnits);
        Text(n, "R_txt", CirElemR);
        Text(n, "C_txt", CirElemC);
        Text(n, "L_txt", CirElemL);
        Text(n, "Vd_txt", CirElemVd);
    }
    if (CXMLNode* n = Group(g, "Drawings")) {
        Font(n, "Font", CirPictFont);
        IntMainPrefs(n, "LineWidth", CirPictLineWidth);
        Color(n, "Line", CirPictLineColor);
        Color(n, "Bck", CirPictBckColor);
    }
    if (CXMLNode* n = Group(g, "Warnings")) {
        BoolMainPrefs(n, "Wall", CirWarnings);
        const char* keys[] = {"W0", "W1", "W2", "W3"};
        // The position in keys is the index in CirWarning, so W2 belongs to CirWarning[2]. A
        // further warning needs a new key, a larger limit here and room in the array.
        for (int i = 0; i < 4; ++i)
            BoolMainPrefs(n, keys[i], CirWarning[i]);
    }
    // The graphs have a Mouse group with the same keys. The two do not meet, because each lies
    // under its own parent element.
    if (CXMLNode* n = Group(g, "Mouse")) {
        IntMainPrefs(n, "Wheel", CirWheel);
        IntMainPrefs(n, "WheelCtrl", CirWheelCtrl);
        IntMainPrefs(n, "WheelShift", CirWheelShift);
        IntMainPrefs(n, "WheelCtrlShift", CirWheelCtrlShift);
        BoolMainPrefs(n, "WheelInvZoom", CirWheelInvertZoom);
    }
}

// Built like SerializeSchematic: one element per group, and a group missing from the file leaves
// its globals alone.
void SerializeGraphs(CXMLNode* g)
{
    if (CXMLNode* n = Group(g, "Graphs")) {
        Font(n, "Font", TranFont);
        IntMainPrefs(n, "LineWidth", TranLineWidth);
        IntMainPrefs(n, "PhaseWidth", TranPhaseWidth);
        IntMainPrefs(n, "DataPointSize", TranDataPointSize);
        IntMainPrefs(n, "TableCursWidth", TableCursWidth);
        IntMainPrefs(n, "TableCursStyle", TableCursStyle);
        IntMainPrefs(n, "VertSize", TranVertSize);
        IntMainPrefs(n, "HorSize", TranHorSize);
        IntMainPrefs(n, "LeftRight", TranLeftRight);
    }
    if (CXMLNode* n = Group(g, "Colors")) {
        Color(n, "Bck", TranBckColor);
        Color(n, "BckSelected", TranBckSelectedColor);
        Color(n, "Grid", TranGridColor);
        Color(n, "Curs", TranCursColor);
        Color(n, "Sel", TranSelColor);
        Color(n, "Dimmed", TranDimmedColor);
        Color(n, "VSWR", TranVSWRColor);
        // The keys run from Trace0 to Trace7, matching the index in TranTraceColor.
        for (int i = 0; i < 8; ++i)
            Color(n, ("Trace" + std::to_string(i)).c_str(), TranTraceColor[i]);
    }
    if (CXMLNode* n = Group(g, "Legend")) {
        IntMainPrefs(n, "FontSize", LegendFontSize);
        IntMainPrefs(n, "FrameWidth", LegendFrameWidth);
        // Another old key; the current one is Legend in the New group.
        LoadBool(n, "Show", LegendShow);
        BoolMainPrefs(n, "ColorText", LegendColorText);
        BoolMainPrefs(n, "ColorBox", LegendColorBox);
        Color(n, "Text", LegendTextColor);
        Color(n, "Bck", LegendBckColor);
        Color(n, "TextSelected", LegendTextSelectedColor);
        Color(n, "BckSelected", LegendBckSelectedColor);
        Color(n, "Frame", LegendFrameColor);
    }
    if (CXMLNode* n = Group(g, "Labels")) {
        IntMainPrefs(n, "FontSize", LabelsFontSize);
        BoolMainPrefs(n, "ColorText", LabelsColorText);
    }
    if (CXMLNode* n = Group(g, "Digital_Bus")) {
        IntMainPrefs(n, "Interval", DigitalInterval);
        IntMainPrefs(n, "Height", DigitalHeight);
        IntMainPrefs(n, "BusHeight", BusHeight);
        Font(n, "Font", BusFont);
        IntMainPrefs(n, "BusTransition", BusTransition);
        IntMainPrefs(n, "BusPrefix", BusPrefix);
    }
    if (CXMLNode* n = Group(g, "Table")) {
        Font(n, "Font", TableFont);
        IntMainPrefs(n, "Left", TablePhaseLeft);
        IntMainPrefs(n, "TimeDigits", TableTimeDigits);
        IntMainPrefs(n, "DataDigits", TableDataDigits);
        if (CXMLNode* c = Group(n, "Colors")) {
            Color(c, "Bck", TableBckColor);
            Color(c, "HeaderBck", TableHeaderBckColor);
            Color(c, "DigitalBck", TableDigitalBckColor);
            Color(c, "BusBck", TableBusBckColor);
            Color(c, "BinBck", TableBinBckColor);
            Color(c, "OctBck", TableOctBckColor);
            Color(c, "HexBck", TableHexBckColor);
            Color(c, "TxtBck", TableTxtBckColor);
            Color(c, "Phase", TablePhaseColor);
            Color(c, "PhaseBck", TablePhaseBckColor);
            Color(c, "TableCurs", TableCursColor);
        }
    }
    if (CXMLNode* n = Group(g, "Annotation")) {
        Font(n, "Font", AnnFont);
        IntMainPrefs(n, "Width", AnnLineWidth);
        BoolMainPrefs(n, "Arrow", AnnArrow);
        BoolMainPrefs(n, "LineUseTraceColor", AnnLineUseTraceColor);
        BoolMainPrefs(n, "FontUseTraceColor", AnnFontUseTraceColor);
        IntMainPrefs(n, "TimeDigits", AnnTimeDigits);
        IntMainPrefs(n, "DataDigits", AnnDataDigits);
        Color(n, "Line", AnnLineColor);
        Color(n, "Bck", AnnBckColor);
    }
    if (CXMLNode* n = Group(g, "Text")) {
        Font(n, "Font", TextFont);
        IntMainPrefs(n, "Width", TextLineWidth);
        Color(n, "Line", TextLineColor);
        Color(n, "Bck", TextBckColor);
    }
    if (CXMLNode* n = Group(g, "Mouse")) {
        IntMainPrefs(n, "Wheel", TranWheel);
        IntMainPrefs(n, "WheelCtrl", TranWheelCtrl);
        IntMainPrefs(n, "WheelShift", TranWheelShift);
        IntMainPrefs(n, "WheelCtrlShift", TranWheelCtrlShift);
        BoolMainPrefs(n, "WheelInvZoom", TranWheelInvertZoom);
    }
}

}  // namespace

// With ownFile true the tree belongs to the program's own preferences file, and the service and
// server settings that are kept out of other files take part. Groups are handled in a fixed order,
// which matters where an old key and its successor set the same global.
bool SerializePreferences(CXMLNode* root, bool ownFile)
{
    const bool store = root->m_store;
    if (CXMLNode* g = Group(root, "Globals")) {
        Text(g, "CustomColors", CustomColors);
        Font(g, "ScriptFont", ScriptFont);
        Font(g, "CodeFont", CodeFont);
    }
    if (CXMLNode* g = Group(root, "Application")) {
        BoolMainPrefs(g, "Beep", AppBeep);
        IntMainPrefs(g, "OnStart", AppOnStart);
        BoolMainPrefs(g, "Top", AppTopToolBars);
        IntMainPrefs(g, "Delimiter", AppDelimiter);
        BoolMainPrefs(g, "Update", AppNewUpdate);
        IntMainPrefs(g, "LastUpdate", AppLastUpdate);
        IntMainPrefs(g, "Runs", AppRuns);
        // The old key had the opposite sense: Registry "true" turns AppShowRegistry off. It is
        // read first so that ShowRegistry, read next, can override it.
        if (!store && g->AttributeExists("Registry"))
            AppShowRegistry = g->GetAttribute("Registry", "") != "true";
        BoolMainPrefs(g, "ShowRegistry", AppShowRegistry);
        BoolMainPrefs(g, "ShowSubscribe", AppShowSubscribe);
        BoolMainPrefs(g, "SaveOptionsReminder", AppSaveOptionsReminder);
        BoolMainPrefs(g, "LogicalLevelsReminder", AppLogicalLevelsReminder);
        if (store) {
            // Saved as false so that the notice below comes up only until the preferences have
            // been saved once. A file without the key counts as true, and the notice then appears
            // if the program's path contains "Program Files".
            g->CreateAttributeBool("ProgramFilesReminder", false);
        } else if (m_exeFilePath.Pos("Program Files") > 0 && g->GetAttributeBool("ProgramFilesReminder", true)) {
            Err("ZQ9", "The program file is in the \"Program Files\" folder, where the system restricts "
                       "writing, which can keep the preferences from being saved.\n\n"
                       "Move the program to another folder, for example a folder zq9 of your own.");
        }
        // What widens the program's reach is kept in its own file only.
        if (ownFile) {
            Text(g, "ServiceAddress", AppServiceAddress);
            // Loading looks for the key in any case, but saving leaves it out while it is empty.
            if (!store || !AppDefaultKey.IsEmpty())
                Text(g, "DefaultKey", AppDefaultKey);
        }
    }
    if (CXMLNode* g = Group(root, "Library")) {
        Text(g, "Lib", AppLib);
        Text(g, "SavedCmp", LibSavedCmp);
    }
    if (CXMLNode* g = Group(root, "Document")) {
        // Read before the New group, which holds the current keys for the same two globals and so
        // has the last word.
        LoadText(g, "Author", DocAuthor);
        LoadText(g, "Organization", DocOrganization);
        BoolMainPrefs(g, "Backup", DocBackup);
        BoolMainPrefs(g, "AutoSaveOnStart", DocAutoSaveOnStart);
        BoolMainPrefs(g, "ClearUndo", DocClearUndo);
        BoolMainPrefs(g, "ClearScaleUndo", DocClearScaleUndo);
        BoolMainPrefs(g, "ShowFullPath", DocShowFullPath);
    }
    if (CXMLNode* g = Group(root, "New")) {
        Text(g, "Author", DocAuthor);
        Text(g, "Organization", DocOrganization);
        BoolMainPrefs(g, "Components", CirComponents);
        BoolMainPrefs(g, "EngNotation", CirEngNotation);
        BoolMainPrefs(g, "Legend", LegendShow);
        BoolMainPrefs(g, "Labels", LabelsShow);
        IntMainPrefs(g, "Save", SaveOptions);
        Double(g, "LogicalLow", LogicalLow);
        Double(g, "LogicalHigh", LogicalHigh);
        Double(g, "LogicalThreshold", LogicalThreshold);
    }
    if (CXMLNode* g = Group(root, "Schematic"))
        SerializeSchematic(g);
    if (CXMLNode* g = Group(root, "Graphs"))
        SerializeGraphs(g);
    if (CXMLNode* g = Group(root, "Transient")) {
        BoolMainPrefs(g, "HoldMode", TranHoldMode);
        IntMainPrefs(g, "HoldTime", TranHoldTime);
        IntMainPrefs(g, "UpdateStatusTimer", TranUpdateStatusTimer);
    }
    if (CXMLNode* g = Group(root, "HTTP")) {
        // The port in the window's edit may be newer than the global, so a save takes it from
        // there first. " 8080 " is trimmed and becomes 8080; "80a" is no whole number, and the
        // port already in HTTPPort is written.
        if (store && HTTPServerForm) {
            bool whole = false;
            const int port = HTTPServerForm->PortEdit->text().trimmed().toInt(&whole);
            if (whole)
                HTTPPort = port;
        }
        BoolMainPrefs(g, "Log", HTTPLog);
        IntMainPrefs(g, "Lines", HTTPLines);
        IntMainPrefs(g, "Port", HTTPPort);
        // The edit shows the port read, or the next save would take its old text.
        if (!store && HTTPServerForm)
            HTTPServerForm->FormShow();
        // Address, permission to run and folder follow the rule of the service address: loading
        // some other preferences file leaves them as they are.
        if (ownFile) {
            Text(g, "Address", HTTPAddress);
            BoolMainPrefs(g, "AllowRun", HTTPAllowRun);
            Text(g, "Folder", HTTPFolder);
        }
    }
    // Values from a file can be anything, so they are checked once all groups are in. A save skips
    // this.
    if (!store)
        CheckPreferences();
    return true;
}

bool TMainForm::SaveLoadPreferences(bool save, const AnsiString& file_name, bool windows, bool report)
{
    // Recorded before the hook is asked, so a call the hook takes over appears in the log too.
    m_calls->Record(std::string(save ? "save " : "load ") + file_name.str() + (windows ? " windows" : "") +
                    (report ? " report" : ""));
    // A hook replaces the whole operation, and its answer becomes the result.
    if (m_saveLoadHook)
        return m_saveLoadHook(save, file_name, windows, report);
    // Decided by comparing names. The same file reached by a differently written path counts as a
    // foreign one, and the settings kept for the own file stay out.
    const bool ownFile = file_name == m_prefFileName;
    // Its folder cannot be made: the start said so once.
    if (save && ownFile && !m_prefFolderError.IsEmpty())
        return false;
    // Frees the tree on every way out, so whatever must outlive this call has to be copied from
    // it.
    auto root = std::make_unique<CXMLNode>("ZQ9_preferences");
    if (save) {
        // Must precede the first CreateNode, since the groups take their direction from the nodes.
        root->m_store = true;
        CXMLNode* version = root->CreateNode("Version");
        version->CreateAttribute("Copyright", kCopyright);
        version->CreateAttribute("Date", kDate);
        version->CreateAttributeInt("Ver", kVer);
        version->CreateAttributeInt("Rev", kRev);
        version->CreateAttributeInt("Core", kCore);
        version->CreateAttributeInt("GUI", kGui);
        if (windows) {
            m_winMonitor = ui::MonitorOf(this);
            // The codes are 2 for maximised, 1 for minimised and 0 for normal;
            // PlaceMainWindowFromMembers reads them back.
            m_winState = isMaximized() ? 2 : isMinimized() ? 1 : 0;
            // A maximised window has the size of the screen. Its members are left alone, so the
            // file keeps the last known normal rectangle to return to.
            if (m_winState != 2) {
                const TRect b = ui::MonitorBounds(m_winMonitor);
                // The same rectangle the load sets, so nothing drifts by
                // the frame from run to run.
                const QRect g = geometry();
                // Stored relative to the monitor. On a monitor that starts at 1920, a window at
                // 2020 is saved as 100, and it keeps its place there if the monitors are arranged
                // differently next time.
                m_winLeft = g.left() - b.left;
                m_winTop = g.top() - b.top;
                m_winWidth = g.width();
                m_winHeight = g.height();
            }
            CXMLNode* win = root->CreateNode("Win");
            win->CreateAttributeInt("state", m_winState);
            win->CreateAttributeInt("monitor", m_winMonitor);
            win->CreateAttributeInt("left", m_winLeft);
            win->CreateAttributeInt("top", m_winTop);
            win->CreateAttributeInt("width", m_winWidth);
            win->CreateAttributeInt("height", m_winHeight);
            CXMLNode* mru = root->CreateNode("MRU");
            for (int i = 0; i < m_mruList->Count(); ++i)
                if (Writable(m_mruList->Strings[i]))
                    mru->CreateNode("file")->CreateData(m_mruList->Strings[i]);
            // Each program-wide window writes into an element of its own. The names must match
            // those in the loading half below, which looks the elements up by them.
            ElemWinForm->SerializeElemWin(root->CreateNode("Components"));
            VarWinForm->SerializeVarWin(root->CreateNode("Variables"));
            MessagesWinForm->SerializeMessages(root->CreateNode("Messages"));
            ScriptForm->SerializeScript(root->CreateNode("Script"));
            SettingsForm->SerializeSettings(root->CreateNode("Settings"));
            ScopeForm->SerializeScope(root->CreateNode("Scope"));
            FileReopenForm->SerializeReopenWin(root->CreateNode("Reopen"));
        }
        HTTPServerForm->SerializeHTTPServer(root->CreateNode("HTTPWin"));
        SerializePreferences(root.get(), ownFile);
        // The open documents are written whether or not the windows are, in the order of the list.
        CXMLNode* last = root->CreateNode("Last");
        for (int i = 0; i < GetGuiDocCount(); ++i) {
            const AnsiString name = GetGuiDoc(i)->m_doc->m_doc_file;
            if (Writable(name))
                last->CreateNode("file")->CreateData(name);
        }
        root->CreateAttributeInt("Ver", kVer);
        // The result is returned in either case; report only decides whether the user is told
        // about a failure.
        const bool ok = root->WriteToFile(file_name);
        if (!ok && report)
            Err("Preferences", "Cannot save ZQ9 Preferences:\n" + file_name + "\n\n" + root->m_error);
        return ok;
    }

    root->m_store = false;
    if (!root->ReadFromFile(file_name)) {
        // A load without windows tells the user at once. One with windows only keeps the error,
        // and only if the own file exists, so a missing file, as on a first start, is not taken
        // for a damaged one.
        if (!windows)
            Err("Preferences", root->m_error);
        else if (std::error_code ec; ownFile && std::filesystem::exists(file_name.str(), ec)) {
            m_prefReadError = root->m_error;
            // A line number of 0 means there is none to tell.
            if (const int line = CXMLNode::ReadErrorLine())
                m_prefReadError += AnsiString(", line ") + AnsiString(line);
        }
        return false;
    }
    root->m_store = false;
    // A file without a Version element, or without one of its numbers, counts as 0 there and so
    // differs from the current version.
    int ver = 0, rev = 0, core = 0, gui = 0;
    if (CXMLNode* version = root->GetNode("Version", 0)) {
        ver = version->GetAttributeInt("Ver", 0);
        rev = version->GetAttributeInt("Rev", 0);
        core = version->GetAttributeInt("Core", 0);
        gui = version->GetAttributeInt("GUI", 0);
    }
    if (ver != kVer || rev != kRev || core != kCore || gui != kGui)
        m_prefVersion = AnsiString(
            (std::to_string(ver) + "." + std::to_string(rev) + "." + std::to_string(core) + "." + std::to_string(gui))
                .c_str());
    // Comes before the first setting is taken over, so a refused file leaves the preferences in
    // memory as they were.
    if (ver != kVer) {
        Done("ZQ9", "Welcome to ZQ9 Ver.3!\n\nYou see this message because your have\nan old version of preferences "
                    "file zq9.zqp,\nand will be directed to ZQ9 Ver.3 Start-up window.\n\nThank you for using ZQ9!");
        return false;
    }
    if (windows) {
        if (CXMLNode* win = root->GetNode("Win", 0)) {
            // Each value falls back on the member's present one, so an incomplete Win element
            // changes just what it names.
            m_winState = static_cast<unsigned char>(win->GetAttributeInt("state", m_winState));
            m_winMonitor = win->GetAttributeInt("monitor", m_winMonitor);
            m_winLeft = win->GetAttributeInt("left", m_winLeft);
            m_winTop = win->GetAttributeInt("top", m_winTop);
            m_winWidth = win->GetAttributeInt("width", m_winWidth);
            m_winHeight = win->GetAttributeInt("height", m_winHeight);
        }
        PlaceMainWindowFromMembers();
        // Cleared even if the file has no MRU element, so the list never mixes old entries with
        // loaded ones.
        m_mruList->Clear();
        if (CXMLNode* mru = root->GetNode("MRU", 0))
            for (int i = 0; i < mru->GetNodeCount(); ++i) {
                const AnsiString name = mru->GetNode(i)->GetData();
                // Files that have since been moved or deleted drop out of the list here.
                if (FileExists(name.c_str()))
                    m_mruList->Add(name);
            }
        // A section the file lacks arrives in these methods as a null node, so they have to accept
        // one.
        ElemWinForm->SerializeElemWin(root->GetNode("Components", 0));
        VarWinForm->SerializeVarWin(root->GetNode("Variables", 0));
        MessagesWinForm->SerializeMessages(root->GetNode("Messages", 0));
        ScriptForm->SerializeScript(root->GetNode("Script", 0));
        SettingsForm->SerializeSettings(root->GetNode("Settings", 0));
        ScopeForm->SerializeScope(root->GetNode("Scope", 0));
        FileReopenForm->SerializeReopenWin(root->GetNode("Reopen", 0));
    }
    HTTPServerForm->SerializeHTTPServer(root->GetNode("HTTPWin", 0));
    // The direction comes from the root's m_store, which is false here, so this same call now
    // fills the globals.
    SerializePreferences(root.get(), ownFile);
    if (CXMLNode* last = root->GetNode("Last", 0)) {
        // The member owns its tree: the old one is freed and the names are copied, because root
        // goes away on return. If the file has no Last element, the earlier list stays.
        delete m_lastDocs;
        m_lastDocs = new CXMLNode("Last");
        for (int i = 0; i < last->GetNodeCount(); ++i)
            m_lastDocs->CreateNode("file")->CreateData(last->GetNode(i)->GetData());
    }
    return true;
}

void TMainForm::PlaceMainWindowFromMembers()
{
    // The saved monitor may no longer be connected, so its number is first matched against the
    // monitors present now.
    const int monitor = PlacementMonitor(m_winMonitor, ui::MonitorCount());
    const TRect r = PlaceMainWindow(ui::MonitorBounds(monitor), m_winLeft, m_winTop, m_winWidth, m_winHeight);
    // Maximising is undone before the rectangle is set, so that the rectangle applies to the
    // normal state and is there to return to.
    if (isMaximized())
        showNormal();
    // The rectangle's right and bottom are outer edges, so plain differences give the size: left
    // 100 and right 900 make a width of 800.
    setGeometry(r.left, r.top, r.right - r.left, r.bottom - r.top);
    const Qt::WindowStates want = m_winState == 2   ? Qt::WindowMaximized
                                  : m_winState == 1 ? Qt::WindowMinimized
                                                    : Qt::WindowNoState;
    // Only the maximised and minimised bits are compared and replaced; other state bits of the
    // window pass through. When they already agree nothing is set.
    if ((windowState() & (Qt::WindowMaximized | Qt::WindowMinimized)) != want)
        setWindowState((windowState() & ~(Qt::WindowMaximized | Qt::WindowMinimized)) | want);
}
