#pragma once
// What the document, the models and the windows ask of the main window
// that holds the documents: its list of documents, the navigation bar, the
// docking area and the document commands it carries out. The main window
// implements it; DocHost() gives it while it exists, else null. GUI thread.

#include "AnsiString.h"

class CGuiDoc;
class CWinSettings;
class QIcon;
class QMdiArea;
class TList;
namespace ui {
class TAction;
class TOpenDialog;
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
    virtual ui::TSaveDialog& TableExportDialog() = 0;

protected:
    ~CDocHost() = default;
};

// The main window, or null.
CDocHost* DocHost();
// Where DocHost() finds the main window.
void SetDocHostSource(CDocHost* (*source)());
