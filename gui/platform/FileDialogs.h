#pragma once
// The program's file and folder dialogs: Qt's own (non-native) file
// dialog, application-modal, shown through the modal hook under these
// class names:
//   TOpenDialog, TSaveDialog, TOpenPictureDialog, TSavePictureDialog,
//   TFolderDialog.
// A handler receives the QFileDialog, may select a file (selectFile() or
// the name edit) and returns 1 for OK; Execute then reads the choice from
// the dialog as it would after a person's OK.
//
// Start folder of a showing: the folder of FileName when it names one that
// exists; else InitialDir when the caller changed it since the last
// showing; else the folder of the last accepted choice; else InitialDir;
// else the home folder.

#include "AnsiString.h"
#include "TStringList.h"

#include <QString>
#include <QStringList>

class QFileDialog;
class QWidget;

namespace ui {

// Qt name filters of a filter text "desc|pat1;pat2|desc2|pat|...": each
// "desc (pat1 pat2)", shown as desc alone (HideNameFilterDetails). "*.*"
// becomes "*"; an entry without patterns gets "*", one without a
// description shows its patterns; patterns Qt cannot read are left out.
QStringList ConvertFilter(const AnsiString& filter);

// The suffix QFileDialog adds to a name that has none: "*.bmp", ".bmp"
// and "bmp" all give "bmp"; a wildcard gives none.
QString DefaultSuffix(const AnsiString& defaultExt);

// Options, as the system's dialogs name them.
enum TOpenOption : unsigned {
    ofOverwritePrompt = 1u << 0,   // save: ask before replacing a file
    ofFileMustExist = 1u << 1,     // open: only existing files
    ofPathMustExist = 1u << 2,     // the chosen file's folder must exist
    ofAllowMultiSelect = 1u << 3,  // open: several files, into Files
    ofHideReadOnly = 1u << 4,      // kept for callers; Qt has no such box
};

class TOpenDialog {
public:
    explicit TOpenDialog(QWidget* owner = nullptr) : m_owner(owner) {}
    virtual ~TOpenDialog() = default;
    TOpenDialog(const TOpenDialog&) = delete;
    TOpenDialog& operator=(const TOpenDialog&) = delete;

    AnsiString Filter;
    int FilterIndex = 1;  // 1-based; set to the filter chosen on OK
    AnsiString DefaultExt;
    AnsiString FileName;  // the (first) chosen file, absolute, on OK
    TStringList Files;    // every chosen file on OK
    AnsiString InitialDir;
    AnsiString Title;
    unsigned Options = ofHideReadOnly;

    // True when the user chose a file; FileName, Files and FilterIndex
    // are then set. Cancel leaves them as they were.
    bool Execute();

protected:
    virtual QString ClassName() const { return QStringLiteral("TOpenDialog"); }
    virtual bool IsSave() const { return false; }
    virtual QString DefaultTitle() const { return QStringLiteral("Open"); }

private:
    QString StartFolder() const;

    QWidget* m_owner;
    QString m_lastDir;
    AnsiString m_lastInitialDir;
};

class TSaveDialog : public TOpenDialog {
public:
    using TOpenDialog::TOpenDialog;

protected:
    QString ClassName() const override { return QStringLiteral("TSaveDialog"); }
    bool IsSave() const override { return true; }
    QString DefaultTitle() const override { return QStringLiteral("Save As"); }
};

class TOpenPictureDialog : public TOpenDialog {
public:
    using TOpenDialog::TOpenDialog;

protected:
    QString ClassName() const override { return QStringLiteral("TOpenPictureDialog"); }
};

class TSavePictureDialog : public TSaveDialog {
public:
    using TSaveDialog::TSaveDialog;

protected:
    QString ClassName() const override { return QStringLiteral("TSavePictureDialog"); }
};

// Picks a folder; Folder holds it, absolute, on OK.
class TFolderDialog {
public:
    explicit TFolderDialog(QWidget* owner = nullptr) : m_owner(owner) {}
    TFolderDialog(const TFolderDialog&) = delete;
    TFolderDialog& operator=(const TFolderDialog&) = delete;

    AnsiString Folder;  // also the start folder when it exists
    AnsiString Title;

    bool Execute();

private:
    QWidget* m_owner;
    QString m_lastDir;
};

}  // namespace ui
