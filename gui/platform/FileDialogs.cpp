/*
 * Runs the open, save and folder dialogs on Qt's own file dialog and turns their outcome into the
 * program's byte names. Execute sets the dialog up from the public fields, hands it to Modal::Run,
 * and reads the choice back only after OK. Meanwhile the FileDialog subclass checks each OK
 * itself, keeping the dialog open when a check fails or the user declines to overwrite. A dialog
 * object remembers its last folder between showings, so reusing one object affects where the next
 * showing starts.
 */
#include "FileDialogs.h"

#include "FileName.h"
#include "MessageBox.h"
#include "Modal.h"
#include "QtText.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

#include <vector>

namespace ui {

namespace {

struct FilterEntry {
    QString description;
    QStringList patterns;
};

// The characters Qt reads inside a name filter's parentheses; a pattern
// with any other would make Qt take the whole entry for patterns.
bool QtReadsPattern(const QString& p)
{
    static const QString extra = QStringLiteral("_.,*?+#-[]@{}/!<>$%&=^~:");
    if (p.isEmpty())
        return false;
    for (QChar c : p) {
        const char16_t u = c.unicode();
        const bool plain = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9');
        if (!plain && !extra.contains(c))
            return false;
    }
    return true;
}

// Line breaks and ";;" would split the entry where Qt parses filters.
QString CleanDescription(QString d)
{
    for (QChar& c : d) {
        if (c.unicode() < 0x20)
            c = u' ';
    }
    while (d.contains(QStringLiteral(";;")))
        d.replace(QStringLiteral(";;"), QStringLiteral("; "));
    return d.trimmed();
}

// Reads the text in pairs split at "|". "Bitmaps|*.bmp;*.*|All|" gives Bitmaps with "*.bmp" and
// "*", then All with an empty pattern part, which becomes "*".
std::vector<FilterEntry> ParseFilter(const AnsiString& filter)
{
    std::vector<FilterEntry> entries;
    const QStringList parts = toQ(filter).split(u'|');
    for (qsizetype i = 0; i < parts.size(); i += 2) {
        FilterEntry e;
        e.description = CleanDescription(parts[i]);
        if (i + 1 < parts.size()) {
            for (QString p : parts[i + 1].split(u';')) {
                p = p.trimmed();
                // Qt's "*.*" needs a dot in the name; the system's means all.
                if (p == QStringLiteral("*.*"))
                    p = QStringLiteral("*");
                if (QtReadsPattern(p) && !e.patterns.contains(p))
                    e.patterns << p;
            }
        }
        // A closing "|" after the last patterns leaves an empty pair at the end; it must not
        // become a filter.
        if (e.description.isEmpty() && e.patterns.isEmpty())
            continue;
        if (e.patterns.isEmpty())
            e.patterns << QStringLiteral("*");
        if (e.description.isEmpty())
            e.description = e.patterns.join(u' ');
        entries.push_back(std::move(e));
    }
    return entries;
}

// A relative path is refused even when it exists, since it would depend on the working directory.
bool IsFolder(const QString& path)
{
    return !path.isEmpty() && QDir::isAbsolutePath(path) && QFileInfo(path).isDir();
}

// By the name's bytes: Qt's QFileInfo misses a name that is not text.
bool OnDisk(const QString& path)
{
    return QFileInfo::exists(path) || FileNameExists(FileNameFromQ(path));
}

QWidget* ParentFor(QWidget* owner)
{
    return owner ? owner : QApplication::activeWindow();
}

// Qt's own checks on OK show message boxes past the modal hook; these ask
// through it instead and leave Qt nothing to ask.
class FileDialog : public QFileDialog {
public:
    FileDialog(QWidget* parent, unsigned options) : QFileDialog(parent), m_options(options)
    {
        setOption(DontUseNativeDialog);
        // Confirmed() asks about overwriting, so Qt must not ask a second time.
        setOption(DontConfirmOverwrite);
        setOption(HideNameFilterDetails);
        setWindowModality(Qt::ApplicationModal);
    }

    // Runs on OK. Returning early leaves the dialog open for another choice; QDialog::accept()
    // closes it without the file checks QFileDialog::accept() makes.
    void accept() override
    {
        if (!Confirmed())
            return;
        // Qt would refuse, unasked, a chosen file whose name is not text.
        if ((fileMode() == ExistingFile || fileMode() == ExistingFiles) && QtMissesAChoice())
            QDialog::accept();
        else
            QFileDialog::accept();
    }

private:
    void Warn(const QString& text) { MessageBox(windowTitle(), text, kMbOk | kMbIconExclamation); }

    // True lets OK go ahead, false keeps the dialog open. The tests run from folder to file, so
    // the user hears about a missing path before a missing file.
    bool Confirmed()
    {
        const QStringList files = selectedFiles();
        if (files.isEmpty())
            return true;
        if (fileMode() == Directory) {
            if (QFileInfo(files.first()).isDir())
                return true;
            Warn(files.first() + QStringLiteral("\nFolder not found.\nCheck the folder name and try again."));
            return false;
        }
        for (const QString& f : files) {
            const QFileInfo info(f);
            // A folder typed into the name field is entered, not chosen.
            if (info.isDir())
                return true;
            if ((m_options & ofPathMustExist) && !IsFolderName(FileNameFromQ(info.absolutePath()))) {
                Warn(f + QStringLiteral("\nPath does not exist.\nCheck the path and try again."));
                return false;
            }
            if ((fileMode() == ExistingFile || fileMode() == ExistingFiles) && !OnDisk(f)) {
                Warn(f + QStringLiteral("\nFile not found.\nCheck the file name and try again."));
                return false;
            }
        }
        // Only the first name is tested, as a save takes a single file. Any answer but Yes returns
        // to the dialog.
        if (acceptMode() == AcceptSave && (m_options & ofOverwritePrompt) && OnDisk(files.first())) {
            const QString text = files.first() + QStringLiteral(" already exists.\nDo you want to replace it?");
            return MessageBox(windowTitle(), text, kMbYesNo | kMbIconExclamation) == mrYes;
        }
        return true;
    }

    // Every choice is a file on disk, and Qt finds one of them not there.
    bool QtMissesAChoice()
    {
        bool missed = false;
        for (const QString& f : selectedFiles()) {
            const AnsiString name = FileNameFromQ(f);
            // One name that is absent or a folder sends the whole choice through Qt's normal path,
            // so the bypass in accept() applies only to files already found on disk.
            if (!FileNameExists(name) || IsFolderName(name))
                return false;
            missed = missed || !QFileInfo::exists(f);
        }
        return missed;
    }

    unsigned m_options;
};

}  // namespace

// Gives one string per ParseFilter entry, in the same order; Execute relies on this to use a
// filter's position as an index into the entries.
QStringList ConvertFilter(const AnsiString& filter)
{
    QStringList r;
    for (const FilterEntry& e : ParseFilter(filter))
        r << e.description + QStringLiteral(" (") + e.patterns.join(u' ') + u')';
    return r;
}

// Leading stars and dots go first: "*.bmp" becomes "bmp" and "*.*" becomes empty. A wildcard,
// slash or space further in, as in "b?p", also gives an empty suffix.
QString DefaultSuffix(const AnsiString& defaultExt)
{
    QString s = toQ(defaultExt).trimmed();
    while (s.startsWith(u'*') || s.startsWith(u'.'))
        s.remove(0, 1);
    for (QChar c : s) {
        if (c == u'*' || c == u'?' || c == u'[' || c == u'/' || c == u'\\' || c.isSpace())
            return QString();
    }
    return s;
}

QString TOpenDialog::StartFolder() const
{
    const QString name = FileNameToQ(FileName);
    if (QDir::isAbsolutePath(name)) {
        const QString folder = QFileInfo(name).absolutePath();
        if (IsFolder(folder))
            return folder;
    }
    const QString initial = FileNameToQ(InitialDir);
    const bool initialChanged = InitialDir != m_lastInitialDir;
    // A changed InitialDir beats the last folder once; Execute then records it, after a cancel
    // too, and later showings return to where the user last chose. An unchanged one still serves
    // while no last folder exists.
    if (IsFolder(initial) && (initialChanged || !IsFolder(m_lastDir)))
        return initial;
    if (IsFolder(m_lastDir))
        return m_lastDir;
    return QDir::homePath();
}

bool TOpenDialog::Execute()
{
    AssertGuiThread();
    ScopedDialog<FileDialog> dlg(ParentFor(m_owner), Options);
    dlg->setWindowTitle(Title.IsEmpty() ? DefaultTitle() : toQ(Title));
    dlg->setAcceptMode(IsSave() ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // Multiple selection takes precedence over ofFileMustExist, and ExistingFiles demands existing
    // files as well. A save uses AnyFile, since its target may be new.
    if (!IsSave() && (Options & ofAllowMultiSelect))
        dlg->setFileMode(QFileDialog::ExistingFiles);
    else if (!IsSave() && (Options & ofFileMustExist))
        dlg->setFileMode(QFileDialog::ExistingFile);
    else
        dlg->setFileMode(QFileDialog::AnyFile);

    const std::vector<FilterEntry> entries = ParseFilter(Filter);
    const QStringList filters = ConvertFilter(Filter);
    if (!filters.isEmpty()) {
        dlg->setNameFilters(filters);
        // FilterIndex counts from 1: 2 selects filters[1], while 0 or a number past the end
        // selects the first.
        const qsizetype index = FilterIndex >= 1 && FilterIndex <= filters.size() ? FilterIndex - 1 : 0;
        dlg->selectNameFilter(filters[index]);
    }
    const QString suffix = DefaultSuffix(DefaultExt);
    dlg->setDefaultSuffix(suffix);
    dlg->setDirectory(StartFolder());
    dlg->selectFile(QFileInfo(FileNameToQ(FileName)).fileName());

    const int result = Modal::Run(dlg.get(), ClassName());
    m_lastInitialDir = InitialDir;
    // dlg is tested again because the dialog may be gone once the modal run returns.
    if (result != mrOk || !dlg)
        return false;

    const QDir folder = dlg->directory();
    QStringList chosen;
    for (const QString& f : dlg->selectedFiles()) {
        if (f.isEmpty())
            continue;
        QString path = QDir::cleanPath(folder.absoluteFilePath(f));
        // With no name given Qt hands back the folder itself.
        if (QFileInfo(path).isDir())
            continue;
        if (!suffix.isEmpty() && !QFileInfo(path).fileName().contains(u'.'))
            path += u'.' + suffix;
        chosen << path;
        if (!(Options & ofAllowMultiSelect) || IsSave())
            break;
    }
    // The public fields are written only below this point, so a showing without a usable file
    // leaves them alone.
    if (chosen.isEmpty())
        return false;

    if (!filters.isEmpty()) {
        // With the details hidden Qt may report the shown text only.
        const QString selected = dlg->selectedNameFilter();
        // Found at position 1, the filter sets FilterIndex to 2. When neither the full text nor a
        // description matches, FilterIndex keeps its value.
        qsizetype index = filters.indexOf(selected);
        for (size_t i = 0; index < 0 && i < entries.size(); ++i) {
            if (entries[i].description.simplified() == selected.simplified())
                index = static_cast<qsizetype>(i);
        }
        if (index >= 0)
            FilterIndex = static_cast<int>(index) + 1;
    }
    FileName = FileNameFromQ(chosen.first());
    Files.Clear();
    for (const QString& f : chosen)
        Files.Add(FileNameFromQ(f));
    m_lastDir = QFileInfo(chosen.first()).absolutePath();
    return true;
}

bool TFolderDialog::Execute()
{
    AssertGuiThread();
    ScopedDialog<FileDialog> dlg(ParentFor(m_owner), 0);
    dlg->setWindowTitle(Title.IsEmpty() ? QStringLiteral("Select Folder") : toQ(Title));
    dlg->setFileMode(QFileDialog::Directory);
    dlg->setOption(QFileDialog::ShowDirsOnly);
    const QString folder = FileNameToQ(Folder);
    // Start order: Folder, the last accepted folder, the home folder.
    dlg->setDirectory(IsFolder(folder) ? folder : IsFolder(m_lastDir) ? m_lastDir : QDir::homePath());

    if (Modal::Run(dlg.get(), QStringLiteral("TFolderDialog")) != mrOk || !dlg)
        return false;
    const QStringList chosen = dlg->selectedFiles();
    if (chosen.isEmpty())
        return false;
    const QString path = QDir::cleanPath(dlg->directory().absoluteFilePath(chosen.first()));
    const AnsiString bytes = FileNameFromQ(path);
    // Tested by bytes, since the path was converted from Qt's text; Folder and m_lastDir change
    // only for a real folder.
    if (!IsFolderName(bytes))
        return false;
    Folder = bytes;
    m_lastDir = path;
    return true;
}

}  // namespace ui
