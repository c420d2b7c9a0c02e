/*
 * Checks how file names are completed for local scripts and confined for remote requests. Folders
 * builds a real directory tree with symbolic links, because links that lead outside can be judged
 * only on disk. Remote turns the exception of a refused name into text, so one table holds both
 * outcomes. The last test goes through CRemoteScope, whose lifetime decides whether the global
 * HTTPFolder applies.
 */
#include "Preferences.h"
#include "RemoteScope.h"
#include "ScriptFileNames.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

namespace script_file_names_test {

namespace fs = std::filesystem;

// A folder of served files beside one outside it, with a link from
// inside to outside; removed with the object.
struct Folders {
    fs::path root;
    fs::path served;
    fs::path outside;
    Folders()
    {
        // mkdtemp writes the generated name over the X characters, so the pattern must be a
        // writable array and not a pointer to a literal.
        char pattern[] = "/tmp/zq9-names-XXXXXX";
        root = fs::path(mkdtemp(pattern));
        served = root / "served";
        outside = root / "outside";
        fs::create_directories(served / "sub");
        fs::create_directories(outside);
        std::ofstream(outside / "x.zq9") << "x";
        std::ofstream(served / "in.csv") << "x";
        fs::create_directory_symlink(outside, served / "away");
        fs::create_symlink(outside / "x.zq9", served / "evil.zq9");
        // A link to a file not yet made: a write would create it outside.
        fs::create_symlink(outside / "new.csv", served / "dangling.csv");
        fs::create_symlink(outside / "none", served / "gone");
    }
    ~Folders()
    {
        // The overload with an error code reports a failed removal without throwing, which matters
        // in a destructor. remove_all deletes links themselves and does not follow them.
        std::error_code ec;
        fs::remove_all(root, ec);
    }
};

// The name used, or "refused: " and the message.
std::string Remote(const std::string& name, const std::string& folder, bool schematic = false)
{
    try {
        return RemoteFileName(name.c_str(), folder.c_str(), schematic).str();
    } catch (const std::runtime_error& e) {
        return std::string("refused: ") + e.what();
    }
}

}  // namespace script_file_names_test

TEST(ScriptFileNames, ScriptNamesTakeTheScriptsFolder)
{
    // Only a bare name takes the script's folder; a name with any slash, an empty name, or an
    // empty script path leaves the name as it is.
    EXPECT_EQ(CompleteScriptFileName("out.csv", "/a/b/run.txt"), "/a/b/out.csv");
    EXPECT_EQ(CompleteScriptFileName("d/out.csv", "/a/b/run.txt"), "d/out.csv");
    EXPECT_EQ(CompleteScriptFileName("/x/out.csv", "/a/b/run.txt"), "/x/out.csv");
    EXPECT_EQ(CompleteScriptFileName("out.csv", ""), "out.csv");
    EXPECT_EQ(CompleteScriptFileName("", "/a/b/run.txt"), "");
}

TEST(ScriptFileNames, RemoteNamesStayInsideTheServedFolder)
{
    using script_file_names_test::Remote;
    script_file_names_test::Folders f;
    const std::string served = f.served.string();
    // An empty folder lifts the confinement, but control characters and a schematic without the
    // zq9 extension are still refused. With a folder, the dots are resolved first: sub/../x.csv
    // stays inside and is accepted, while sub/../../x.csv climbs out. evil.zq9 has the right
    // extension, so its refusal comes from the link. The folder itself, given as a dot or an empty
    // name, is no valid file.
    const struct {
        std::string name;
        std::string folder;
        bool schematic;
        std::string used;  // "refused" for a refusal
    } cases[] = {
        {"/etc/passwd", "", false, "/etc/passwd"},
        {"../x.csv", "", false, "../x.csv"},
        {std::string("a\x01") + "b.csv", "", false, "refused"},
        {"a\nb.csv", served, false, "refused"},
        {"x.csv", served, false, served + "/x.csv"},
        {"in.csv", served + "/", false, served + "/in.csv"},
        {"sub/../x.csv", served, false, served + "/x.csv"},
        {"./sub/y.csv", served, false, served + "/sub/y.csv"},
        {served + "/sub/y.csv", served, false, served + "/sub/y.csv"},
        {"../x.csv", served, false, "refused"},
        {"sub/../../x.csv", served, false, "refused"},
        {"/etc/passwd", served, false, "refused"},
        {"away/x.zq9", served, false, "refused"},
        {"evil.zq9", served, true, "refused"},
        {"dangling.csv", served, false, "refused"},
        {"gone/x.csv", served, false, "refused"},
        {".", served, false, "refused"},
        {"", served, false, "refused"},
        {"a.csv", "", true, "refused"},
        {"a.ZQ9", "", true, "a.ZQ9"},
        {"sub/a.zq9", served, true, served + "/sub/a.zq9"},
    };
    for (const auto& c : cases) {
        const std::string got = Remote(c.name, c.folder, c.schematic);
        if (c.used == "refused")
            EXPECT_EQ(got, "refused: File name not allowed: " + c.name) << c.name << " in " << c.folder;
        else
            EXPECT_EQ(got, c.used) << c.name << " in " << c.folder;
    }
}

TEST(ScriptFileNames, OnlyARemoteRequestConfinesNames)
{
    script_file_names_test::Folders f;
    // HTTPFolder is global, so it is put back at the end. The checks use EXPECT, which carries on
    // after a failure; an ASSERT would return before the restore.
    const AnsiString saved = HTTPFolder;
    HTTPFolder = f.served.string().c_str();
    EXPECT_EQ(CRemoteScope::Active(), nullptr);
    EXPECT_EQ(CRemoteScope::FileName("/etc/passwd", false), "/etc/passwd");
    {
        CRemoteScope scope;
        EXPECT_EQ(CRemoteScope::Active(), &scope);
        EXPECT_THROW(CRemoteScope::FileName("/etc/passwd", false), std::runtime_error);
        EXPECT_EQ(CRemoteScope::FileName("x.csv", false), (f.served / "x.csv").string());
        scope.AddMessage("one");
        scope.AddMessage("two");
        EXPECT_EQ(scope.Messages(), "one\ntwo");
    }
    EXPECT_EQ(CRemoteScope::Active(), nullptr);
    // With no folder set, an active scope lets any path through but still checks the extension of
    // schematics.
    HTTPFolder = "";
    {
        CRemoteScope scope;
        EXPECT_EQ(CRemoteScope::FileName("/etc/passwd", false), "/etc/passwd");
        EXPECT_THROW(CRemoteScope::FileName("a.txt", true), std::runtime_error);
    }
    HTTPFolder = saved;
}
