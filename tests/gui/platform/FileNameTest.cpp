#include "GuiTest.h"

#include "FileName.h"

#include <QByteArray>
#include <QFile>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

// Named, so that its helpers cannot meet another file's in a combined build.
namespace file_name_test {

QString AsQt(const std::string& bytes)
{
    return QFile::decodeName(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

TEST(FileName, QtsTextOfANameGivesBackTheBytesOnDisk)
{
    guitest::TempFile dir("x");
    const std::string& d = dir.folder;
    std::filesystem::create_directory(d + "/d\xE9j\xE0");
    guitest::WriteAll(d + "/caf\xE9.zq9", "a");
    guitest::WriteAll(d + "/d\xE9j\xE0/na\xEFve.zqt", "b");
    // Two names that Qt reads alike: neither is guessed.
    guitest::WriteAll(d + "/tw\xE9.txt", "c");
    guitest::WriteAll(d + "/tw\xE8.txt", "d");
    guitest::WriteAll(d + "/caf\xC3\xA9 ok.zq9", "e");
    const struct {
        std::string bytes;     // the name Qt was given as text
        std::string expected;  // what comes back
    } cases[] = {
        {d + "/caf\xE9.zq9", d + "/caf\xE9.zq9"},
        {d + "/d\xE9j\xE0/na\xEFve.zqt", d + "/d\xE9j\xE0/na\xEFve.zqt"},
        {d + "/caf\xC3\xA9 ok.zq9", d + "/caf\xC3\xA9 ok.zq9"},
        {d + "/tw\xE9.txt", d + "/tw\xEF\xBF\xBD.txt"},
        // A new file has nothing to match: Qt's text as it encodes.
        {d + "/new\xE9.zq9", d + "/new\xEF\xBF\xBD.zq9"},
        {"plain/name.zq9", "plain/name.zq9"},
    };
    for (const auto& c : cases) {
        const QString shown = AsQt(c.bytes);
        EXPECT_EQ(ui::FileNameFromQ(shown).str(), c.expected) << c.bytes;
    }
    // A name relative to the working folder is matched there.
    const auto cwd = std::filesystem::current_path();
    std::filesystem::current_path(d);
    EXPECT_EQ(ui::FileNameFromQ(AsQt("caf\xE9.zq9")).str(), "caf\xE9.zq9");
    std::filesystem::current_path(cwd);
    // Both ways round, as a dialog shows a name and hands it back.
    EXPECT_EQ(ui::FileNameFromQ(ui::FileNameToQ(AnsiString(d + "/tw\xE8.txt"))).str(), d + "/tw\xEF\xBF\xBD.txt");
    EXPECT_EQ(ui::FileNameFromQ(ui::FileNameToQ(AnsiString(d + "/caf\xE9.zq9"))).str(), d + "/caf\xE9.zq9");
}

TEST(FileName, ChecksGoByTheBytes)
{
    guitest::TempFile dir("x");
    const std::string file = dir.folder + "/caf\xE9.zq9";
    guitest::WriteAll(file, "a");
    const struct {
        std::string name;
        bool exists, folder, regular;
    } cases[] = {
        {file, true, false, true},
        {dir.folder, true, true, false},
        {"/dev/zero", true, false, false},
        {dir.folder + "/none", false, false, false},
        {"", false, false, false},
    };
    for (const auto& c : cases) {
        const AnsiString name(c.name);
        EXPECT_EQ(ui::FileNameExists(name), c.exists) << c.name;
        EXPECT_EQ(ui::IsFolderName(name), c.folder) << c.name;
        EXPECT_EQ(ui::IsRegularFile(name), c.regular) << c.name;
        QFile opened;
        EXPECT_EQ(ui::OpenForReading(opened, name), c.regular) << c.name;
        if (c.regular) {
            EXPECT_EQ(opened.readAll(), QByteArray("a"));
        }
    }
}

TEST(FileName, ReplacingTheExtensionKeepsEveryOtherByte)
{
    const struct {
        const char* name;
        const char* ext;
        const char* expected;
    } cases[] = {
        {"/a/caf\xE9.zq9", ".csv", "/a/caf\xE9.csv"},
        {"/a/b.c.zq9", ".zqt", "/a/b.c.zqt"},
        {"/a.b/doc", ".csv", "/a.b/doc.csv"},
        {"/a/.hidden", ".csv", "/a/.hidden.csv"},
        {"doc.zq9", "", "doc"},
        {"zq1", ".csv", "zq1.csv"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ui::ReplaceExtension(c.name, c.ext).str(), c.expected) << c.name;
}

}  // namespace file_name_test
