/*
 * Checks what MainForm->RegisterFileTypes() leaves in the user's data folder: a desktop entry, a
 * MIME package and a PNG icon for each type. Each test runs inside WithProgram, sets
 * m_programFile, registers, and reads the files back with the small parsers here, so that the
 * expected values do not come from the code under test. The path helpers read XDG_DATA_HOME anew
 * at each call, so a test that changes the variable also moves the place they look at. Inode and
 * time stamps taken around a second call tell whether the files were written again.
 */
#include "GuiTest.h"

#include "Main.h"

#include <QFile>
#include <QImage>
#include <QStandardPaths>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

// Named, so that its helpers cannot meet another file's in a combined build.
namespace main_file_types_test {

namespace fs = std::filesystem;
using guitest::WithProgram;

// Doubles as the list of types for the icon checks, so a type added here needs an icon, and an
// entry in kComments as well. The map sorts its keys: a walk starts with the "ac" type and ends
// with "transient", whatever the order below.
const std::map<std::string, std::string> kGlobs = {
    {"application/x-zq9-schematic", "*.zq9"},   {"application/x-zq9-transient", "*.zqt"},
    {"application/x-zq9-ac", "*.zqf"},          {"application/x-zq9-preferences", "*.zqp"},
    {"application/x-zq9-backup", "*.zq9~"},     {"application/x-zq9-component", "*.zqc"},
};
// Compared whole with what ReadPackage collects, so a missing, extra or differently spelled
// comment fails.
const std::map<std::string, std::string> kComments = {
    {"application/x-zq9-schematic", "ZQ9 schematic"},   {"application/x-zq9-transient", "ZQ9 transient"},
    {"application/x-zq9-ac", "ZQ9 AC"},                 {"application/x-zq9-preferences", "ZQ9 preferences"},
    {"application/x-zq9-backup", "ZQ9 schematic backup"}, {"application/x-zq9-component", "ZQ9 component"},
};

std::string Data()
{
    // The variable must be set, since a std::string cannot be built from a null pointer.
    return std::getenv("XDG_DATA_HOME");
}

std::string DesktopFile()
{
    return Data() + "/applications/zq9.desktop";
}

std::string PackageFile()
{
    return Data() + "/mime/packages/zq9.xml";
}

std::string IconFile(std::string type)
{
    // An icon's file name is the type with a dash for the slash: "application/x-zq9-ac" becomes
    // "application-x-zq9-ac.png". The parameter is a copy, so the caller's key stays as it is. A
    // type without a slash would index past the end.
    type[type.find('/')] = '-';
    return Data() + "/icons/hicolor/48x48/mimetypes/" + type + ".png";
}

std::vector<std::string> WrittenFiles()
{
    // The order is fixed, desktop entry, package, then the icons in map order, because Stamps()
    // and its users find a file by its position.
    std::vector<std::string> files = {DesktopFile(), PackageFile()};
    for (const auto& [type, glob] : kGlobs)
        files.push_back(IconFile(type));
    return files;
}

// Inode and modification time: a file replaced through a rename gets a
// new inode even within the same clock tick.
std::vector<long long> Stamps()
{
    std::vector<long long> stamps;
    for (const std::string& file : WrittenFiles()) {
        // Zeroed, so that a failed stat still adds two numbers and the pairs of the later files
        // stay in place.
        struct stat s {};
        EXPECT_EQ(stat(file.c_str(), &s), 0) << file;
        stamps.push_back(static_cast<long long>(s.st_ino));
        // Seconds and nanoseconds in one number: 2 s and 5 ns give 2000000005.
        stamps.push_back(s.st_mtim.tv_sec * 1000000000LL + s.st_mtim.tv_nsec);
    }
    return stamps;
}

// A key of the desktop entry's main group, as written.
std::string DesktopKey(const std::string& key)
{
    std::istringstream in(guitest::ReadAll(DesktopFile()));
    bool main = false;
    for (std::string line; std::getline(in, line);) {
        // Each header line switches the flag on or off, so a key of the same name in another group
        // is passed over. The "=" belongs to the match: "Exec" must not find a longer key that
        // merely begins with it.
        if (line.starts_with('['))
            main = line == "[Desktop Entry]";
        else if (main && line.starts_with(key + "="))
            return line.substr(key.size() + 1);
    }
    return {};
}

// The words of an Exec value as a desktop reads them: the string escapes
// first, then the quoting (inside double quotes a backslash escapes ",
// `, $ and \ alone), then "%%" as "%". Empty for a value against the rules.
std::vector<std::string> ExecWords(const std::string& value)
{
    // First pass, the string escapes. A literal backslash inside a quoted word takes four in the
    // file: this pass makes two of them, the quoting pass below makes one.
    std::string text;
    for (size_t i = 0; i < value.size(); ++i) {
        if (value[i] != '\\') {
            text += value[i];
            continue;
        }
        // A backslash at the very end escapes nothing, so the value is malformed.
        if (++i == value.size())
            return {};
        switch (value[i]) {
        case 's': text += ' '; break;
        case 'n': text += '\n'; break;
        case 't': text += '\t'; break;
        case 'r': text += '\r'; break;
        case '\\': text += '\\'; break;
        default: return {};
        }
    }
    std::vector<std::string> words;
    // No step in the loop header: each branch moves i itself, past a space or past a whole word.
    for (size_t i = 0; i < text.size();) {
        if (text[i] == ' ') {
            ++i;
            continue;
        }
        std::string word;
        if (text[i] == '"') {
            // Only the closing quote ends this loop; running out of text first means an unclosed
            // quote and gives the empty result.
            for (++i;; ++i) {
                if (i == text.size())
                    return {};
                if (text[i] == '"')
                    break;
                if (text[i] == '\\') {
                    // Steps onto the escaped character, which the line after the checks then adds
                    // to the word without its backslash.
                    if (++i == text.size() || std::string("\"`$\\").find(text[i]) == std::string::npos)
                        return {};
                } else if (std::string("\"`$").find(text[i]) != std::string::npos) {
                    // A bare ` or $ inside quotes breaks the rules. The quote in this set cannot
                    // match here, as it has already ended the loop.
                    return {};
                }
                word += text[i];
            }
            // Past the closing quote. Text that follows without a space starts a new word: "a"b
            // gives a and b.
            ++i;
        } else {
            for (; i < text.size() && text[i] != ' '; ++i)
                word += text[i];
        }
        // Drops one sign of each pair and goes on behind the one that stays, so "%%%%" becomes
        // "%%" and not "%". A single "%f" is left alone, while "%%f" turns into the plain text
        // "%f".
        for (size_t p = word.find("%%"); p != std::string::npos; p = word.find("%%", p + 1))
            word.erase(p, 1);
        words.push_back(word);
    }
    return words;
}

// type -> glob and type -> comment of the MIME package.
void ReadPackage(std::map<std::string, std::string>& globs, std::map<std::string, std::string>& comments)
{
    QFile file(QString::fromStdString(PackageFile()));
    // ASSERT leaves only this function, which is why the results go out through references. The
    // caller then goes on with empty maps, and its comparisons fail as well.
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&file);
    // The type of the last mime-type element seen; the glob and comment elements inside it are
    // filed under this key.
    std::string type;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        if (xml.name() == u"mime-info")
            EXPECT_EQ(xml.namespaceUri(), u"http://www.freedesktop.org/standards/shared-mime-info");
        else if (xml.name() == u"mime-type")
            type = xml.attributes().value("type").toString().toStdString();
        else if (xml.name() == u"glob")
            globs[type] = xml.attributes().value("pattern").toString().toStdString();
        else if (xml.name() == u"comment")
            comments[type] = xml.readElementText().toStdString();
    }
    // The loop also ends at malformed XML, so what was read so far counts only if there was no
    // error.
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
}

// Desktops keep the user's chosen default programs in mimeapps.list. Registration may offer the
// program for its types but must not make it the default, so no such file may turn up anywhere
// below HOME.
void ExpectNoDefaultApplications()
{
    for (const auto& entry : fs::recursive_directory_iterator(std::getenv("HOME")))
        EXPECT_NE(entry.path().filename(), "mimeapps.list") << entry.path();
}

TEST(MainFileTypes, TheFirstCallRegistersEveryType)
{
    WithProgram([] {
        const std::string program = "/opt/zq9/bin/zq9";
        MainForm->m_programFile = program;
        ASSERT_TRUE(MainForm->RegisterFileTypes());

        // The words must be exactly the program and "%f", the field code that a desktop replaces
        // with the file to open.
        EXPECT_EQ(ExecWords(DesktopKey("Exec")), (std::vector<std::string>{program, "%f"}));
        EXPECT_EQ(DesktopKey("Type"), "Application");
        // The component type is missing here although it has a glob, a comment and an icon: the
        // entry does not offer the program for it. The string is compared whole, so the order and
        // the last semicolon count.
        EXPECT_EQ(DesktopKey("MimeType"), "application/x-zq9-schematic;application/x-zq9-transient;"
                                          "application/x-zq9-ac;application/x-zq9-preferences;"
                                          "application/x-zq9-backup;");
        std::map<std::string, std::string> globs, comments;
        ReadPackage(globs, comments);
        EXPECT_EQ(globs, kGlobs);
        EXPECT_EQ(comments, kComments);

        std::vector<QImage> icons;
        // Each icon is compared with the ones before it; i + 1 < size leaves out the comparison
        // with itself. An icon that cannot be read has size 0 x 0 and fails the size check.
        for (const auto& [type, glob] : kGlobs) {
            icons.emplace_back(QString::fromStdString(IconFile(type)), "PNG");
            EXPECT_EQ(icons.back().size(), QSize(48, 48)) << type;
            for (size_t i = 0; i + 1 < icons.size(); ++i)
                EXPECT_NE(icons[i], icons.back()) << type;
        }
        // The desktop's own tool accepted the package.
        if (!QStandardPaths::findExecutable("update-mime-database").isEmpty()) {
            // A line of globs2 is weight:type:glob, so looking for "type:glob" works whatever the
            // weight.
            const std::string cache = guitest::ReadAll(Data() + "/mime/globs2");
            for (const auto& [type, glob] : kGlobs)
                EXPECT_NE(cache.find(type + ":" + glob), std::string::npos) << type;
        }
        ExpectNoDefaultApplications();
    });
}

TEST(MainFileTypes, OnlyAnotherProgramFileRegistersAgain)
{
    WithProgram([] {
        MainForm->m_programFile = "/opt/zq9/bin/zq9";
        ASSERT_TRUE(MainForm->RegisterFileTypes());
        const std::vector<long long> first = Stamps();
        ASSERT_TRUE(MainForm->RegisterFileTypes());
        // Equal stamps mean that the second call replaced no file.
        EXPECT_EQ(Stamps(), first);

        // With another path all the files must be replaced, not only the desktop entry that holds
        // the path.
        MainForm->m_programFile = "/home/user/zq9/zq9";
        ASSERT_TRUE(MainForm->RegisterFileTypes());
        const std::vector<long long> moved = Stamps();
        // A replaced file may get the inode its old self freed: then its
        // time tells.
        for (size_t i = 0; i < first.size(); i += 2)
            EXPECT_TRUE(moved[i] != first[i] || moved[i + 1] != first[i + 1]) << WrittenFiles()[i / 2];
        EXPECT_EQ(ExecWords(DesktopKey("Exec")), (std::vector<std::string>{"/home/user/zq9/zq9", "%f"}));
        ExpectNoDefaultApplications();
    });
}

TEST(MainFileTypes, AnyProgramPathReadsBackFromTheExecLine)
{
    const char* programs[] = {
        "/opt/my zq9/zq9",
        "/opt/say \"hi\"/zq9",
        "/opt/$HOME/`id`/zq9",
        "/opt/100%/zq9 %f",
        "/opt/back\\slash\\/zq9",
        "/opt/a \"b\" $c %d \\e `f` %%g/zq9",
        "/opt/two\nlines\tand tab/zq9",
    };
    WithProgram([&] {
        // The paths share one data folder, so each registration has to replace the entry of the
        // path before. A path holding "%f" shows why the percent sign needs doubling: undoubled,
        // it would read as a field code.
        for (const char* program : programs) {
            SCOPED_TRACE(program);
            MainForm->m_programFile = program;
            ASSERT_TRUE(MainForm->RegisterFileTypes());
            EXPECT_EQ(ExecWords(DesktopKey("Exec")), (std::vector<std::string>{program, "%f"}));
            // The same path is found registered.
            const std::vector<long long> stamps = Stamps();
            ASSERT_TRUE(MainForm->RegisterFileTypes());
            EXPECT_EQ(Stamps(), stamps);
        }
    });
}

TEST(MainFileTypes, AFolderThatCannotBeWrittenAnswersFalse)
{
    struct Case {
        const char* name;
        std::string blocked;  // below the data folder; "" for the data folder itself
        bool asFolder;        // a folder where a file belongs, else a file where a folder does
        // Paths below the data folder that must, or must not, exist after the failed call.
        std::vector<std::string> written, unwritten;
    };
    const std::string schematic = "icons/hicolor/48x48/mimetypes/application-x-zq9-schematic.png";
    const std::string transient = "icons/hicolor/48x48/mimetypes/application-x-zq9-transient.png";
    const std::string ac = "icons/hicolor/48x48/mimetypes/application-x-zq9-ac.png";
    const std::string component = "icons/hicolor/48x48/mimetypes/application-x-zq9-component.png";
    // Together the rows pin the order of writing: the schematic icon, the package, the other
    // icons, and the desktop entry last.
    std::vector<Case> cases = {
        {"data folder is a file", "", false, {}, {schematic}},
        {"icons folder is a file", "icons", false, {}, {"mime/packages/zq9.xml"}},
        // The types after the failing one are not tried.
        {"transient icon is a folder", transient, true, {schematic, "mime/packages/zq9.xml"}, {ac}},
        {"packages folder is a file", "mime/packages", false, {schematic}, {transient}},
        {"applications folder is a file", "applications", false, {component, "mime/packages/zq9.xml"}, {}},
    };
    const bool root = geteuid() == 0;  // a mode does not stop root
    WithProgram([&] {
        const std::string home = std::getenv("HOME");
        // The five rows, and for a user other than root a sixth turn, n == 5, that takes away the
        // write permission instead.
        for (size_t n = 0; n < cases.size() + (root ? 0 : 1); ++n) {
            const bool byMode = n == cases.size();
            const Case c = byMode ? Case{"data folder is read-only", "", false, {}, {schematic}} : cases[n];
            SCOPED_TRACE(c.name);
            const std::string data = home + "/case" + std::to_string(n) + "/share";
            // A data folder of its own for each case, so that files from one case cannot satisfy
            // the checks of the next.
            setenv("XDG_DATA_HOME", data.c_str(), 1);
            const fs::path blocked = c.blocked.empty() ? fs::path(data) : fs::path(data) / c.blocked;
            fs::create_directories(blocked.parent_path());
            if (byMode) {
                fs::create_directories(blocked);
                // Reading and entering stay allowed, so the exists checks below still work; only
                // creating something inside fails.
                fs::permissions(blocked, fs::perms::owner_read | fs::perms::owner_exec);
            } else if (c.asFolder) {
                fs::create_directories(blocked);
            } else {
                guitest::WriteAll(blocked.string(), "x");
            }
            MainForm->m_programFile = "/opt/zq9/bin/zq9";
            EXPECT_FALSE(MainForm->RegisterFileTypes());
            // Whichever step failed, no desktop entry may be left.
            EXPECT_FALSE(fs::exists(DesktopFile()));
            for (const std::string& file : c.written)
                EXPECT_TRUE(fs::is_regular_file(fs::path(data) / file)) << file;
            for (const std::string& file : c.unwritten)
                EXPECT_FALSE(fs::exists(fs::path(data) / file)) << file;

            // Once the folder can be written, the next start registers.
            if (byMode)
                fs::permissions(blocked, fs::perms::owner_all);
            else
                fs::remove_all(blocked);
            EXPECT_TRUE(MainForm->RegisterFileTypes());
            EXPECT_EQ(ExecWords(DesktopKey("Exec")), (std::vector<std::string>{"/opt/zq9/bin/zq9", "%f"}));
        }
        ExpectNoDefaultApplications();
    });
}

TEST(MainFileTypes, TheDataFolderDefaultsToTheHomeFolder)
{
    for (const char* value : {"", "relative/share"}) {
        SCOPED_TRACE(value);
        WithProgram([&] {
            // An empty value and a relative path both count as not set, and the folder is then
            // .local/share below HOME.
            setenv("XDG_DATA_HOME", value, 1);
            MainForm->m_programFile = "/opt/zq9/bin/zq9";
            ASSERT_TRUE(MainForm->RegisterFileTypes());
            EXPECT_TRUE(fs::is_regular_file(std::string(std::getenv("HOME")) + "/.local/share/applications/zq9.desktop"));
            // A relative value taken literally would have made this folder in the working
            // directory.
            EXPECT_FALSE(fs::exists("relative"));
            // Removed, so that the second value cannot pass on files left by the first.
            fs::remove_all(std::string(std::getenv("HOME")) + "/.local");
        });
    }
}

}  // namespace main_file_types_test
