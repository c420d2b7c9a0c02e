/*
 * Drives the open, save, picture and folder dialogs without a user and checks what they hand back
 * to the caller. A ScopedModalHandler receives the live QFileDialog during Execute, selects names
 * or filters in it and returns the button pressed; Execute then turns the dialog's state into
 * FileName, Files, FilterIndex or Folder. Some handlers return mrOk directly, while TypeAndOk
 * calls Qt's own accept so that its questions appear as well. One table of filter texts serves
 * both the conversion test and the test of what the dialog displays, and the fixture gives each
 * test on real folders its own temporary directory.
 */
#include "GuiTest.h"

#include "FileDialogs.h"
#include "QtText.h"

#include <QByteArray>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

// Named, so that its helpers cannot meet another file's in a combined build.
namespace file_dialogs_test {

// A filter text alternates descriptions and pattern lists, split by "|", with ";" between
// patterns; expected holds the Qt name filters in the same order. Empty and repeated patterns drop
// out and a missing list means all files: "Odd|*.a;;*.b;*.a|Tail" gives "Odd (*.a *.b)" and "Tail
// (*)".
struct FilterCase {
    const char* filter;
    std::vector<QString> expected;
};

// The filters the program's dialogs use, and broken ones.
const std::vector<FilterCase> kFilters = {
    {"Bitmaps (*.bmp)|*.bmp|All files (*.*)|*.*", {"Bitmaps (*.bmp) (*.bmp)", "All files (*.*) (*)"}},
    {"JPEG Image File (*.jpg)|*.jpg|All files (*.*)|*.*", {"JPEG Image File (*.jpg) (*.jpg)", "All files (*.*) (*)"}},
    {"PNG Image File (*.png)|*.png|All files (*.*)|*.*", {"PNG Image File (*.png) (*.png)", "All files (*.*) (*)"}},
    {"All schematic files (*.zq9,*.zq9~)|*.zq9;*.zq9~|zq9 schematic (*.zq9)|*.zq9|zq9 backup (**.zq9~)|*.zq9~|All files (*.*)|*.*",
     {"All schematic files (*.zq9,*.zq9~) (*.zq9 *.zq9~)", "zq9 schematic (*.zq9) (*.zq9)", "zq9 backup (**.zq9~) (*.zq9~)",
      "All files (*.*) (*)"}},
    {"zq9 schematic files (*.zq9)|*.zq9|All files (*.*)|*.*", {"zq9 schematic files (*.zq9) (*.zq9)", "All files (*.*) (*)"}},
    {"Preferences (*.zqp)|*.zqp|All files (*.*)|*.*", {"Preferences (*.zqp) (*.zqp)", "All files (*.*) (*)"}},
    {"Comma Separated Values (*.csv)|*.csv|Text (*.txt)|*.txt|All files (*.*)|*.*",
     {"Comma Separated Values (*.csv) (*.csv)", "Text (*.txt) (*.txt)", "All files (*.*) (*)"}},
    {"zq9 component (*.zqc)|*.zqc|All files (*.*)|*.*", {"zq9 component (*.zqc) (*.zqc)", "All files (*.*) (*)"}},
    {"All (*.jpg;*.jpeg;*.png;*.bmp)|*.jpg;*.jpeg;*.png;*.bmp|JPEG Image File (*.jpg)|*.jpg|JPEG Image File (*.jpeg)|*.jpeg|"
     "Portable Network Graphics (*.png)|*.png|Bitmaps (*.bmp)|*.bmp",
     {"All (*.jpg;*.jpeg;*.png;*.bmp) (*.jpg *.jpeg *.png *.bmp)", "JPEG Image File (*.jpg) (*.jpg)",
      "JPEG Image File (*.jpeg) (*.jpeg)", "Portable Network Graphics (*.png) (*.png)", "Bitmaps (*.bmp) (*.bmp)"}},
    {"", {}},
    {"|", {}},
    {"||||", {}},
    {"Bitmaps (*.bmp)", {"Bitmaps (*.bmp) (*)"}},
    {"|*.txt", {"*.txt (*.txt)"}},
    {"Odd|*.a;;*.b;*.a|Tail", {"Odd (*.a *.b)", "Tail (*)"}},
    {"Bad|*.a b;*.\xc3\xa9;(x)", {"Bad (*)"}},
    {"Two\nlines;;here|*.x", {"Two lines; here (*.x)"}},
};

// One string for the whole list, so that a failed comparison prints readable text.
std::string Joined(const QStringList& list)
{
    return list.join(QStringLiteral(" | ")).toStdString();
}

std::string Expected(const FilterCase& c)
{
    return Joined(QStringList(c.expected.begin(), c.expected.end()));
}

// What the user should see once Qt hides the pattern details. The cut is at the last " (" because
// a description may have parentheses of its own: "Bitmaps (*.bmp) (*.bmp)" becomes "Bitmaps
// (*.bmp)".
std::string Descriptions(const FilterCase& c)
{
    QStringList r;
    for (const QString& f : c.expected)
        r << f.left(f.lastIndexOf(QStringLiteral(" (")));
    return Joined(r);
}

TEST(FileDialogs, FiltersConvertToQtNameFilters)
{
    for (const FilterCase& c : kFilters)
        EXPECT_EQ(Joined(ui::ConvertFilter(c.filter)), Expected(c)) << c.filter;
}

TEST(FileDialogs, TheDialogShowsEachDescriptionAsWritten)
{
    for (const FilterCase& c : kFilters) {
        ui::TOpenDialog dialog;
        dialog.Filter = c.filter;
        QStringList shown;
        bool hidden = false;
        ui::ScopedModalHandler handler([&](const ui::ModalRequest& r) {
            auto* dlg = qobject_cast<QFileDialog*>(r.widget);
            // With this option Qt strips the final parenthesised patterns from the display;
            // without it the user would read them twice.
            hidden = dlg->testOption(QFileDialog::HideNameFilterDetails);
            // The combo box is found by the object name Qt gives it in its own widget dialog. If
            // it is not found, shown stays empty and the comparison below fails for each filter
            // that expects entries.
            auto* combo = dlg->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
            for (int i = 0; combo && i < combo->count(); ++i)
                shown << combo->itemText(i);
            return ui::mrCancel;
        });
        EXPECT_FALSE(dialog.Execute());
        EXPECT_TRUE(hidden);
        if (c.expected.empty())
            continue;  // Qt then shows its own entry for all files
        EXPECT_EQ(Joined(shown), Descriptions(c)) << c.filter;
    }
}

TEST(FileDialogs, DefaultExtensionGivesTheSuffix)
{
    // Blanks, a leading "*" and the dot are removed. A wildcard in what remains, as in "*.*" or
    // "*.b?p", leaves no usable suffix, so the result is empty.
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"*.bmp", "bmp"}, {"bmp", "bmp"}, {".png", "png"}, {"zq9", "zq9"}, {" *.csv ", "csv"},
        {"", ""}, {"*.*", ""}, {"*", ""}, {"*.b?p", ""}};
    for (const auto& [ext, suffix] : cases)
        EXPECT_EQ(ui::DefaultSuffix(ext).toStdString(), suffix) << ext;
}

// Executes the dialog in folder with name selected and OK pressed, as a
// person would; each question it asks is kept and gets answer.
bool TypeAndOk(ui::TOpenDialog& dialog, unsigned options, const QString& folder, const QString& name, int answer,
               std::vector<QString>& questions)
{
    // Overwrites the caller's Options and InitialDir; the other properties of dialog are used as
    // they come.
    dialog.Options = options;
    dialog.InitialDir = ui::fromQ(folder);
    ui::ScopedModalHandler handler([&](const ui::ModalRequest& r) {
        // The handler is entered a second time while accept below is still running, when Qt opens
        // a message box over the file dialog. The box therefore has to be told apart first, and
        // answer is returned as the button pressed in it.
        if (auto* box = qobject_cast<QMessageBox*>(r.widget)) {
            questions.push_back(box->text());
            return answer;
        }
        auto* dlg = qobject_cast<QFileDialog*>(r.widget);
        dlg->selectFile(name);
        // QFileDialog makes accept protected, but it is public in QDialog; the call is virtual, so
        // the file dialog's own checks still run.
        static_cast<QDialog*>(dlg)->accept();  // as the OK button does
        // When a check fails or the user says no, accept returns with the dialog still open and
        // its result not Accepted. That is reported as a cancel, so Execute returns false.
        return dlg->result() == QDialog::Accepted ? int(ui::mrOk) : int(ui::mrCancel);
    });
    return dialog.Execute();
}

// Gives each test a fresh temporary folder, which QTemporaryDir deletes with its contents when the
// test ends.
class FileDialogsIn : public ::testing::Test {
protected:
    QString Path(const QString& name) const { return QDir(m_dir.path()).filePath(name); }
    void Touch(const QString& name) const
    {
        QFile f(Path(name));
        // A failed ASSERT leaves only Touch, not the calling test, which goes on with the failure
        // recorded.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    QTemporaryDir m_dir;
};

TEST_F(FileDialogsIn, ANameTypedInTheHookIsChosenWithTheSuffixAddedWhenMissing)
{
    // The suffix is added only to a name without a dot: "picture" becomes "picture.bmp", but
    // "pic.ture" already counts as having one.
    const std::vector<std::pair<QString, QString>> cases = {
        {"picture", "picture.bmp"}, {"picture.png", "picture.png"}, {"pic.ture", "pic.ture"}};
    for (const auto& named : cases) {
        // Plain references, because a lambda cannot portably capture structured bindings before
        // C++20.
        const QString& typed = named.first;
        const QString& chosen = named.second;
        ui::TSavePictureDialog dialog;
        dialog.Title = "Save picture";
        dialog.DefaultExt = "*.bmp";
        dialog.Filter = "Bitmaps (*.bmp)|*.bmp|All files (*.*)|*.*";
        dialog.InitialDir = ui::fromQ(m_dir.path());
        ui::ScopedModalHandler handler([&](const ui::ModalRequest& r) {
            EXPECT_EQ(r.className, "TSavePictureDialog");
            EXPECT_EQ(r.caption, "Save picture");
            auto* dlg = qobject_cast<QFileDialog*>(r.widget);
            EXPECT_EQ(dlg->directory().absolutePath().toStdString(), m_dir.path().toStdString());
            EXPECT_EQ(dlg->defaultSuffix(), "bmp");
            EXPECT_EQ(dlg->acceptMode(), QFileDialog::AcceptSave);
            dlg->selectFile(typed);
            // The handler never calls accept, so the chosen name has to be read from the selection
            // once mrOk is returned.
            return ui::mrOk;
        });
        ASSERT_TRUE(dialog.Execute()) << typed.toStdString();
        EXPECT_EQ(dialog.FileName.str(), Path(chosen).toStdString());
        ASSERT_EQ(dialog.Files.Count(), 1);
        EXPECT_EQ(dialog.Files.Strings[0].str(), dialog.FileName.str());
    }
}

TEST_F(FileDialogsIn, CancelOrNoNameLeavesTheFileNameAndFilter)
{
    struct Case {
        bool save;
        QString typed;
        int result;
    };
    // OK without a name: Qt hands back the folder, which is no choice.
    const std::vector<Case> cases = {{false, "other.txt", ui::mrCancel}, {true, "other.txt", ui::mrCancel},
                                     {true, "", ui::mrOk}, {false, "", ui::mrOk}};
    for (const Case& c : cases) {
        ui::TSaveDialog save;
        ui::TOpenDialog open;
        // TSaveDialog converts to its base as an lvalue here, so dialog refers to the object
        // itself and not to a sliced copy; the class name checked in the handler depends on that.
        ui::TOpenDialog& dialog = c.save ? save : open;
        dialog.Filter = "Text (*.txt)|*.txt|All files (*.*)|*.*";
        dialog.FilterIndex = 2;
        dialog.FileName = "kept.txt";
        dialog.InitialDir = ui::fromQ(m_dir.path());
        ui::ScopedModalHandler handler([&](const ui::ModalRequest& r) {
            EXPECT_EQ(r.className, c.save ? "TSaveDialog" : "TOpenDialog");
            auto* dlg = qobject_cast<QFileDialog*>(r.widget);
            dlg->selectFile(c.typed.isEmpty() ? QString() : Path(c.typed));
            // An empty selection alone may leave a name in the edit, so the edit is cleared too.
            if (auto* edit = dlg->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")); edit && c.typed.isEmpty())
                edit->clear();
            // Moves the dialog off the second filter, so that FilterIndex still being 2 afterwards
            // shows that nothing was written back.
            dlg->selectNameFilter(dlg->nameFilters().first());
            return c.result;
        });
        EXPECT_FALSE(dialog.Execute()) << c.save << c.typed.toStdString();
        EXPECT_EQ(dialog.FileName.str(), "kept.txt");
        EXPECT_EQ(dialog.FilterIndex, 2);
    }
}

TEST_F(FileDialogsIn, TheFilterIndexSelectsAndReportsTheFilter)
{
    ui::TSaveDialog dialog;
    dialog.Filter = "Comma Separated Values (*.csv)|*.csv|Text (*.txt)|*.txt|All files (*.*)|*.*";
    // FilterIndex counts from 1 and Qt's combo box from 0: 2 must select entry 1, and choosing
    // name filter 2 must come back as 3.
    dialog.FilterIndex = 2;
    dialog.InitialDir = ui::fromQ(m_dir.path());
    ui::ScopedModalHandler handler([&](const ui::ModalRequest& r) {
        auto* dlg = qobject_cast<QFileDialog*>(r.widget);
        auto* combo = dlg->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        EXPECT_EQ(combo ? combo->currentIndex() : -1, 1);
        dlg->selectNameFilter(dlg->nameFilters()[2]);
        dlg->selectFile("table.csv");
        return ui::mrOk;
    });
    ASSERT_TRUE(dialog.Execute());
    EXPECT_EQ(dialog.FilterIndex, 3);
}

TEST_F(FileDialogsIn, TheDialogRemembersItsFolderUnlessTheCallerNamesAnother)
{
    ASSERT_TRUE(QDir(m_dir.path()).mkpath("a"));
    ASSERT_TRUE(QDir(m_dir.path()).mkpath("b"));
    ASSERT_TRUE(QDir(m_dir.path()).mkpath("c"));
    ui::TOpenDialog dialog;
    dialog.InitialDir = ui::fromQ(Path("a"));
    QString startedIn;
    QString pick;
    // The handler captures pick and startedIn by reference, so this one handler serves all three
    // runs, with pick changed between them.
    ui::ScopedModalHandler handler([&](const ui::ModalRequest& r) {
        auto* dlg = qobject_cast<QFileDialog*>(r.widget);
        startedIn = dlg->directory().absolutePath();
        dlg->selectFile(pick);
        return ui::mrOk;
    });
    // The file chosen lies outside InitialDir, so the folder to remember, b, differs from the one
    // the run started in, a.
    pick = Path("b/x.txt");
    ASSERT_TRUE(dialog.Execute());
    EXPECT_EQ(startedIn.toStdString(), Path("a").toStdString());

    // FileName still holds the full path from the first run; it is cleared so that it cannot
    // decide the starting folder. InitialDir is still a, yet the remembered b wins because the
    // caller has not changed it.
    dialog.FileName = "";
    pick = "y.txt";
    ASSERT_TRUE(dialog.Execute());
    EXPECT_EQ(startedIn.toStdString(), Path("b").toStdString());
    EXPECT_EQ(dialog.FileName.str(), Path("b/y.txt").toStdString());

    dialog.FileName = "";
    // A new InitialDir counts as the caller naming a folder and overrides the remembered b.
    dialog.InitialDir = ui::fromQ(Path("c"));
    ASSERT_TRUE(dialog.Execute());
    EXPECT_EQ(startedIn.toStdString(), Path("c").toStdString());
}

TEST_F(FileDialogsIn, OkAsksThroughTheHook)
{
    Touch("old.zq9");
    struct Case {
        bool save;
        unsigned options;
        QString name;
        int answer;  // to the question, if one comes
        bool asked;
        bool chosen;
    };
    // An overwrite question comes only when the option is set and the file exists, and No then
    // leaves nothing chosen. For a missing file or folder the question is a mere notice: mrOk
    // closes it, and the name is still refused.
    const std::vector<Case> cases = {
        {true, ui::ofOverwritePrompt, "old.zq9", ui::mrYes, true, true},
        {true, ui::ofOverwritePrompt, "old.zq9", ui::mrNo, true, false},
        {true, 0, "old.zq9", ui::mrNo, false, true},
        {true, ui::ofOverwritePrompt, "new.zq9", ui::mrNo, false, true},
        {false, ui::ofFileMustExist, "missing.zq9", ui::mrOk, true, false},
        {false, ui::ofFileMustExist, "old.zq9", ui::mrOk, false, true},
        {true, ui::ofPathMustExist, "nowhere/new.zq9", ui::mrOk, true, false},
    };
    for (const Case& c : cases) {
        ui::TSaveDialog save;
        ui::TOpenDialog open;
        ui::TOpenDialog& dialog = c.save ? save : open;
        std::vector<QString> questions;
        EXPECT_EQ(TypeAndOk(dialog, c.options, m_dir.path(), c.name, c.answer, questions), c.chosen)
            << c.name.toStdString();
        // An ASSERT, because questions[0] below would be out of range if nothing had been asked.
        ASSERT_EQ(questions.size(), c.asked ? 1u : 0u) << c.name.toStdString();
        if (c.asked) {
            EXPECT_TRUE(questions[0].contains(c.name)) << questions[0].toStdString();
        }
    }
}

// Latin-1 "café" on a UTF-8 system: Qt lists it with U+FFFD, which Qt's
// own checks cannot find again.
TEST_F(FileDialogsIn, ANameThatIsNotTextIsChosenAsItIsOnDisk)
{
    // The byte E9 followed by "." is not valid UTF-8, so this name cannot survive a trip through
    // QString.
    const std::string name = ui::fromQ(m_dir.path()).str() + "/caf\xE9.zq9";
    { std::ofstream(name) << "x"; }
    // Opening must raise no question although Qt alone would report the file as missing; saving
    // must still notice that it exists and ask once before overwriting.
    const struct {
        bool save;
        unsigned options;
        size_t asked;  // questions before the choice
    } cases[] = {
        {false, ui::ofFileMustExist | ui::ofPathMustExist, 0},
        {true, ui::ofOverwritePrompt, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.save ? "save" : "open");
        ui::TSaveDialog save;
        ui::TOpenDialog open;
        ui::TOpenDialog& dialog = c.save ? save : open;
        std::vector<QString> questions;
        // decodeName yields the damaged name as the dialog would list it, with U+FFFD for the bad
        // byte; the result must nevertheless carry the original bytes.
        ASSERT_TRUE(TypeAndOk(dialog, c.options, m_dir.path(), QFile::decodeName(QByteArray(name.c_str())), ui::mrYes,
                              questions));
        EXPECT_EQ(questions.size(), c.asked);
        EXPECT_EQ(dialog.FileName.str(), name);
        ASSERT_EQ(dialog.Files.Count(), 1);
        EXPECT_EQ(dialog.Files.Strings[0].str(), name);
    }
}

TEST_F(FileDialogsIn, MultiSelectFillsFiles)
{
    Touch("a.txt");
    Touch("b.txt");
    ui::TOpenDialog dialog;
    dialog.Options = ui::ofAllowMultiSelect | ui::ofFileMustExist;
    dialog.InitialDir = ui::fromQ(m_dir.path());
    ui::ScopedModalHandler handler([&](const ui::ModalRequest& r) {
        auto* dlg = qobject_cast<QFileDialog*>(r.widget);
        EXPECT_EQ(dlg->fileMode(), QFileDialog::ExistingFiles);
        auto* edit = dlg->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        // Qt reads several quoted names from the edit as several files, resolved against the
        // dialog's folder. Files has to keep their order, since FileName is the first of them.
        if (edit)
            edit->setText("\"a.txt\" \"b.txt\"");
        return ui::mrOk;
    });
    ASSERT_TRUE(dialog.Execute());
    ASSERT_EQ(dialog.Files.Count(), 2);
    EXPECT_EQ(dialog.Files.Strings[0].str(), Path("a.txt").toStdString());
    EXPECT_EQ(dialog.Files.Strings[1].str(), Path("b.txt").toStdString());
    EXPECT_EQ(dialog.FileName.str(), dialog.Files.Strings[0].str());
}

TEST_F(FileDialogsIn, TheFolderDialogGivesTheFolderChosen)
{
    ASSERT_TRUE(QDir(m_dir.path()).mkpath("sub"));
    ui::TFolderDialog dialog;
    dialog.Folder = ui::fromQ(m_dir.path());
    ui::ScopedModalHandler handler([&](const ui::ModalRequest& r) {
        EXPECT_EQ(r.className, "TFolderDialog");
        auto* dlg = qobject_cast<QFileDialog*>(r.widget);
        EXPECT_EQ(dlg->directory().absolutePath().toStdString(), m_dir.path().toStdString());
        // Nothing is selected inside the folder: entering it and pressing OK is enough to choose
        // it.
        dlg->setDirectory(Path("sub"));
        return ui::mrOk;
    });
    ASSERT_TRUE(dialog.Execute());
    EXPECT_EQ(dialog.Folder.str(), Path("sub").toStdString());
}

}  // namespace file_dialogs_test
