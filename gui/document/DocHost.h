#pragma once
// What the document, the models and the windows ask of the main window
// that holds the documents: its list of documents, the navigation bar, the
// docking area and the document commands it carries out. The main window
// implements it; DocHost() gives it while it exists, else null. GUI thread.

#include "AnsiString.h"

class CGuiDoc;
class CWinSettings;
class IScriptExecutor;
class QIcon;
class QMdiArea;
class QWidget;
class TList;
namespace ui {
class TAction;
class TOpenDialog;
class TSavePictureDialog;
class TSaveDialog;
}

class CDocHost {
public:
    // The open documents (CGuiDoc*) and the active one.
    virtual TList* GuiDocs() const = 0;
    virtual CGuiDoc*& ActiveGuiDoc() = 0;
    // Set while the program or a document closes by a command.
    virtual bool ClosingByCommand() const = 0;
    virtual bool CreateNewDoc() = 0;
    virtual bool FileNewDoc() = 0;
    virtual bool OpenGuiDocMain(const AnsiString& file_name, bool silent) = 0;
    virtual bool SaveGuiDocMain(CGuiDoc* doc) = 0;
    virtual void DeleteGuiDocMain(CGuiDoc* doc) = 0;
    virtual void NewDoc() = 0;
    virtual void ActivateForm(bool activated, CGuiDoc* doc, CWinSettings* settings) = 0;
    virtual void DestroyForm(CGuiDoc* doc, CWinSettings* settings) = 0;
    virtual void CreateNavigationBar(bool keep) = 0;
    virtual void DrawNavigationBar() = 0;
    virtual void OutNavigationBar(bool keep) = 0;
    virtual ui::TAction* FindAction(const char* name) const = 0;
    // The keyboard focus to the main window.
    virtual void Focus() = 0;
    // Where docked windows go.
    virtual QMdiArea* DockArea() const = 0;
    // The navigation bar's icon of a window kind.
    virtual QIcon NavigationIcon(int kind) const = 0;
    virtual ui::TOpenDialog& TracesOpenDialog() = 0;
    // The import command's multi-selection dialog for foreign formats.
    virtual ui::TOpenDialog& ImportTracesDialog() = 0;
    virtual ui::TSaveDialog& TableExportDialog() = 0;
    // The picture dialogs: 0 BMP, 1 JPG, 2 PNG.
    virtual ui::TSavePictureDialog& PictureSaveDialog(int index) = 0;
    // The main window as the owner of windows it does not hold.
    virtual QWidget* OwnerWidget() = 0;
    // Every window follows the preferences.
    virtual void NewPrefs(bool flag) = 0;
    virtual bool SaveLoadPreferences(bool save, const AnsiString& file_name, bool windows, bool report) = 0;
    // The reply to a command line of the executor (mode 0 console, 1
    // script, 2 HTTP link) and to a remote ZQ9_ command.
    virtual AnsiString ExecuteCommandLine(int mode, const AnsiString& line) = 0;
    virtual AnsiString ExecuteHTTPFunction(const AnsiString& line) = 0;
    // Ends the script words' data log: the next logdata opens a new file.
    virtual void CloseDataLog() = 0;
    // The script window's runs: the executor their statements go through,
    // and an error line into the data log while one is open.
    virtual IScriptExecutor& ScriptHost() = 0;
    virtual void DataLogLine(const AnsiString& line) = 0;

protected:
    ~CDocHost() = default;
};

// The main window, or null.
CDocHost* DocHost();
// Where DocHost() finds the main window.
void SetDocHostSource(CDocHost* (*source)());
