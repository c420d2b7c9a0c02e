#pragma once
// The main window: the panel with the tool bar and the navigation strip,
// the menus, and the MDI area that holds the docked document windows. It
// runs the program's start-up when first shown and saves the preferences
// when it closes.

#include "AnsiString.h"
#include "DocHost.h"
#include "FileDialogs.h"
#include "ImageList.h"
#include "MainFormBase.h"
#include "MainScriptHost.h"

#include <QStringList>

#include <cstdio>
#include <functional>
#include <memory>

class CGuiDoc;
class CGuiTran;
class CVarList;
class CWinSettings;
class CXMLNode;
class QFrame;
class QMenu;
class QTimer;
class QToolBar;
class TList;
class TStringList;
struct SNumber;

namespace ui {
class CCallLog;
class TAction;
class MenuMerger;
class TDocForm;
class TPaintBox;
}

class TMainForm : public ui::TMainFormBase, public CDocHost {
    Q_OBJECT
public:
    TMainForm();
    ~TMainForm() override;
    TList* GuiDocs() const override { return m_guiDocs; }
    CGuiDoc*& ActiveGuiDoc() override { return m_activeGuiDoc; }
    bool ClosingByCommand() const override { return m_exitByCommand || m_closeByCommand; }
    void Focus() override;
    QMdiArea* DockArea() const override { return MdiArea(); }
    QIcon NavigationIcon(int kind) const override;
    ui::TOpenDialog& TracesOpenDialog() override { return OpenTracesDialog; }
    ui::TOpenDialog& ImportTracesDialog() override { return OpenImportTracesDialog; }
    ui::TSaveDialog& TableExportDialog() override { return ExportTableDialog; }
    ui::TSavePictureDialog& PictureSaveDialog(int index) override;
    QWidget* OwnerWidget() override { return this; }

    QFrame* MainPanel;
    QToolBar* MainToolBar;
    ui::TPaintBox* NavigationLeftPaintBox;
    ui::TPaintBox* NavigationPaintBox;
    ui::TPaintBox* NavigationRightPaintBox;
    QMenu* FileMenu;
    QMenu* ToolsMenu;
    QMenu* WindowMenu;
    QMenu* HelpMenu;
    QMenu* NavigationPopupMenu;
    ui::TImageList ImageList;
    ui::TImageList NBImageList;
    ui::TImageList ToolsIconImageList;
    ui::TOpenDialog OpenFileDialog;
    ui::TSaveDialog SaveDocDialog;
    ui::TSavePictureDialog SaveBmpDialog;
    ui::TSavePictureDialog SaveJpgDialog;
    ui::TSavePictureDialog SavePngDialog;
    ui::TSaveDialog ExportTableDialog;
    ui::TOpenDialog OpenImportTracesDialog;
    ui::TOpenDialog OpenTracesDialog;
    QTimer* FirstTimeTimer;
    QTimer* CFTimer;
    QTimer* HTTPTimer;

    // Remembered placement: state 0 normal, 2 maximised; monitor index and
    // position relative to that monitor.
    unsigned char m_winState = 0;
    int m_winMonitor = 0;
    int m_winLeft = 10;
    int m_winTop = 10;
    int m_winWidth = 700;
    int m_winHeight = 600;
    // The open documents in navigation order (CGuiDoc*).
    TList* m_guiDocs;
    CGuiDoc* m_activeGuiDoc = nullptr;
    int m_activeWinKind = 0;
    // Recent files, newest first.
    TStringList* m_mruList;
    int m_navOffset = 0;
    int m_navWidth = 0;
    bool m_navCanScrollLeft = false;
    bool m_navCanScrollRight = false;
    int m_navHintId = -1;
    CWinSettings* m_popupWinSettings = nullptr;
    // The documents open at the last save of the preferences.
    CXMLNode* m_lastDocs = nullptr;
    // The logdata word's CSV log and the comma text of its quantities; open
    // from its first call until CloseDataLog.
    std::FILE* m_logFile = nullptr;
    AnsiString m_logExpressions;
    // The reply of the command executor's expression and assignment path.
    AnsiString m_commandResult;
    // Set by the exit command: documents close without questions and the
    // preferences are not saved.
    bool m_exitByCommand = false;
    bool m_closeByCommand = false;
    bool m_startupLoaded = false;
    bool m_prefLoadFailed = false;
    AnsiString m_prefVersion;
    // Why the preferences folder cannot be made (shown once at the start);
    // empty when it can. Without it the session's preferences are not saved.
    AnsiString m_prefFolderError;
    // Why an existing preferences file could not be read at the start.
    AnsiString m_prefReadError;

    // The arguments after the program's name.
    QStringList m_commandLine;
    // Days since 1899-12-30; replaceable for tests.
    std::function<int()> m_today;

    void FormShow();
    void KeepUnreadablePreferences();
    void FirstTimeTimerTimer();
    void CFTimerTimer();
    void NewPrefs(bool flag) override;
    void ProcessCommandLine(const QStringList& args);

    // ---- documents and file commands ------------------------------------------
    // A command with a bool first argument only answers whether it can run
    // when that is false, and runs it when it is true.
    bool CreateNewDoc() override;
    bool FileNewDoc() override;
    bool OpenGuiDocMain(const AnsiString& file_name, bool silent) override;
    bool FileOpenDoc();
    bool FileOpenRecentDoc(bool doIt);
    void FileMRUItemClick(int index);
    void OpenLast();
    bool FileSaveDoc(bool doIt);
    bool SaveGuiDocMain(CGuiDoc* doc) override;
    bool FileSaveDocAs(bool doIt, bool encrypted);
    bool SaveGuiDocMainAs(CGuiDoc* doc, bool encrypted);
    bool SaveGuiDocMainToAttachment(CGuiDoc* doc);
    bool FileSaveAll(bool doIt);
    bool FileClose(bool doIt);
    void CloseGuiDocMain(bool discard);
    // A schematic window was destroyed: its document goes with it.
    void DeleteGuiDocMain(CGuiDoc* doc) override;
    // The window that stands for the document: its schematic window, or
    // for run data opened alone its transient or else its AC window.
    ui::TDocForm* DocWindow(const CGuiDoc* doc) const;
    // Closes a document without a schematic window as its schematic
    // window's close would: after its question, and after the handler
    // when a command of one of its windows asked. False when refused.
    bool CloseDocWithoutSchematic(CGuiDoc* doc);
    void AddMRU(const AnsiString& file_name);
    void UpdateMRU();
    void SetAllCaptions();
    // Binds the program-wide windows to the active document.
    void NewDoc() override;
    void ActivateForm(bool activated, CGuiDoc* doc, CWinSettings* settings) override;
    void ActivateCircuit(CGuiDoc* doc);
    // A result, table or tool window of doc was destroyed.
    void DestroyForm(CGuiDoc* doc, CWinSettings* settings) override;
    int GetGuiDocCount() const;
    CGuiDoc* GetGuiDoc(int index) const;
    CGuiTran* GetActiveGuiTran() const;

    // ---- navigation bar ---------------------------------------------------------
    void CreateNavigationBar(bool keep) override;
    void DrawNavigationBar() override;
    void OutNavigationBar(bool keep) override;
    // Restores a minimised form unless restore is false, then shows it.
    bool NavigationMouseDown(QWidget* form, bool restore);
    // One icon of doc's item, drawn into box (the bar).
    void DrawNavigationItem(ui::TPaintBox* box, CGuiDoc* doc, CWinSettings* ws);
    void DrawNavigationScrollBar(bool right);
    void NavigationScrollPaintBoxPaint(ui::TPaintBox* sender);
    void NavigationPaintBoxPaint();
    // Both take the mouse position from ui::Mouse, not from the event.
    void NavigationPaintBoxMouseMove();
    void NavigationPaintBoxMouseDown(Qt::MouseButton button, int x, int y);
    void NavigationScrollPaintBoxMouseDown(ui::TPaintBox* sender, Qt::MouseButton button);
    void ShowNavigationHint(int id, const AnsiString& text);
    void CloseToolItemClick(ui::TAction* sender);
    void FloatCirActionExecute(ui::TAction* sender);

    // ---- actions, menus and the window list ------------------------------------
    // The window in slot kind of doc (0..14), or null.
    ui::TDocForm* GetTileForm(CGuiDoc* doc, int kind) const;
    // The document's docked windows share the main window's area.
    void TileDocWindows(CGuiDoc* doc);
    // A first start's window: most of its monitor's work area.
    void PlaceFirstStart();
    void CreateWindowList();
    // Brings the n-th window (from 1, documents then kinds) forward.
    bool ShowWindowList(int n);
    void WinMoreClick();
    ui::TAction* FindAction(const char* name) const override;
    // Builds the action list, menus and tool bar.
    void CreateActions();
    std::unique_ptr<ui::MenuMerger> m_menuMerger;

    // The whole preferences file; see SerializePreferences for the groups.
    bool SaveLoadPreferences(bool save, const AnsiString& file_name, bool windows, bool report) override;
    // The remembered placement onto a present monitor, kept reachable.
    void PlaceMainWindowFromMembers();
    // Makes the desktop know the program's file types, their icons and the
    // program that opens them, in the user's data folder; nothing when the
    // desktop entry already starts this program file. The hook, when set,
    // answers instead.
    bool RegisterFileTypes();
    // One type: its icon (picture number icon, none for 0) and its entry in
    // the MIME package. False when a file or folder cannot be written.
    bool RegisterFileType(const AnsiString& ext, const AnsiString& mimeType, const AnsiString& description, int icon);
    // The program file the registration names; empty: this one.
    AnsiString m_programFile;
    std::function<bool(bool save, const AnsiString& file_name, bool windows, bool report)> m_saveLoadHook;
    std::function<bool()> m_registerHook;
    // The command executor: one line from the console (mode 0), a script
    // statement (1, with the script's variables) or the HTTP link (2); the
    // reply text. A failure is a std::runtime_error with its message.
    // number, when given, receives an expression's or assignment's value.
    AnsiString ExecuteCommand(int mode, const AnsiString& line, CVarList* vars = nullptr, SNumber* number = nullptr);
    AnsiString ExecuteCommandLine(int mode, const AnsiString& line) override { return ExecuteCommand(mode, line); }
    // Closes the data log of logdata and forgets it, so that a later
    // logdata starts a new one.
    void CloseDataLog() override;
    IScriptExecutor& ScriptHost() override { return m_scriptHost; }
    void DataLogLine(const AnsiString& line) override;
    CMainScriptHost m_scriptHost{*this};
    AnsiString ExecuteHTTPFunction(const AnsiString& line) override;
    // Stops the AC analysis of the document that ArmStopAC named, if it is
    // still open.
    void HTTPTimerTimer();
    // The remote AC stop: the next HTTPTimer tick stops the AC analysis of
    // the document of that handle (CDoc::m_handle), outside the request.
    void ArmStopAC(int docHandle);
    int m_stopACHandle = -1;
    // A script statement's wait, in the event loop: what >= 0 that many
    // milliseconds in steps of 100 ms; -1 the end of the transient run of
    // the document of docHandle (-1: the active one), other negative values
    // the end of its AC analysis. Throws std::runtime_error with the
    // solver's error, with "No active document" when that document was
    // closed meanwhile, or with an empty message for the script's stop
    // button.
    void WaitForReady(int what, int docHandle = -1);
    // The open document of that handle, or null.
    CGuiDoc* GuiDocOfHandle(int docHandle) const;
    std::unique_ptr<ui::CCallLog> m_calls;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // ---- navigation bar ---------------------------------------------------------
    // Connects the bar's boxes and fills its pictures and pop-up menu.
    void CreateNavigation();
    void CreateNavigationPopup();
    // ws null: the pop-up for empty bar space; at in screen pixels.
    void PopupNavigationMenu(CWinSettings* ws, const QPoint& at);
    // Shows doc's schematic window, makes doc active and closes it.
    void CloseNavigationDoc(CGuiDoc* doc);

    bool FormCloseQuery();
    void FormClose();
    void ShowRegistryWarning();
    void ShowSubscribePrompt();
    void OpenScript(const AnsiString& file_name);
    void OpenRunData(bool freq, const AnsiString& file_name);

    bool m_shown = false;
};

extern TMainForm* MainForm;

// Where the file types are registered: $XDG_DATA_HOME, or ~/.local/share
// when that is unset, empty or relative; empty without an absolute folder.
QString UserDataFolder();

// Stores or loads the preference groups of the preferences file's root by
// its direction, then checks what was loaded. The keys that widen what the
// program may do are read and written only when ownFile is set (the
// program's own file). Always true.
bool SerializePreferences(CXMLNode* root, bool ownFile);
