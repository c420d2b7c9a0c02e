#pragma once
// The main window: the panel with the tool bar and the navigation strip,
// the menus, and the MDI area that holds the docked document windows. It
// runs the program's start-up when first shown and saves the preferences
// when it closes.

#include "AnsiString.h"
#include "FileDialogs.h"
#include "ImageList.h"
#include "MainFormBase.h"

#include <QStringList>

#include <cstdio>
#include <functional>
#include <memory>

class CGuiDoc;
class CWinSettings;
class CXMLNode;
class QFrame;
class QMenu;
class QTimer;
class QToolBar;
class TList;
class TStringList;

namespace ui {
class CCallLog;
class TPaintBox;
}

class TMainForm : public ui::TMainFormBase {
    Q_OBJECT
public:
    TMainForm();
    ~TMainForm() override;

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
    std::FILE* m_logFile = nullptr;
    AnsiString m_logExpressions;
    // Set by the exit command: documents close without questions and the
    // preferences are not saved.
    bool m_exitByCommand = false;
    bool m_closeByCommand = false;
    bool m_startupLoaded = false;
    bool m_prefLoadFailed = false;
    AnsiString m_prefVersion;

    // The arguments after the program's name.
    QStringList m_commandLine;
    // Days since 1899-12-30; replaceable for tests.
    std::function<int()> m_today;

    void FormShow();
    void FirstTimeTimerTimer();
    void CFTimerTimer();
    void NewPrefs(bool flag);
    void ProcessCommandLine(const QStringList& args);

    // Document commands, the navigation bar, the preferences file, file
    // types and the command executor: stand-ins that record their calls
    // and answer as set.
    bool CreateNewDoc();
    bool FileNewDoc();
    bool OpenGuiDocMain(const AnsiString& file_name, bool silent);
    bool SaveGuiDocMain(CGuiDoc* doc);
    bool SaveGuiDocMainAs(CGuiDoc* doc);
    bool SaveGuiDocMainToAttachment(CGuiDoc* doc);
    void NewDoc();
    // A document's window was destroyed: forget it.
    void DestroyForm(CGuiDoc* doc, CWinSettings* settings);
    void OutNavigationBar(bool scroll);
    // What SaveGuiDocMain answers until saving is built.
    bool m_saveAnswer = false;
    bool OpenLast();
    bool UpdateMRU();
    bool ExecuteCommand(const AnsiString& command);
    void HTTPTimerTimer();
    void CreateNavigationBar(bool keep);
    void DrawNavigationBar();
    bool SaveLoadPreferences(bool save, const AnsiString& file_name, bool windows, bool report);
    bool RegisterFileTypes();
    std::function<bool(bool save, const AnsiString& file_name, bool windows, bool report)> m_saveLoadHook;
    std::function<bool()> m_registerHook;
    std::unique_ptr<ui::CCallLog> m_calls;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    bool FormCloseQuery();
    void FormClose();
    void ShowRegistryWarning();
    void ShowSubscribePrompt();
    void OpenScript(const AnsiString& file_name);
    void OpenRunData(bool freq, const AnsiString& file_name);

    bool m_shown = false;
};

extern TMainForm* MainForm;
