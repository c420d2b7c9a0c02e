/*
 * Checks which folder the preferences path names and how private folders are made on disk. The
 * fixture points HOME at a fresh temporary folder for each test, then restores both environment
 * variables and removes the folder.
 */
#include "ProgramPaths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/stat.h>

namespace {

class ProgramPaths : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp writes the final name over the X characters, so this must be a writable array.
        char pattern[] = "/tmp/zq9-paths-XXXXXX";
        m_dir = mkdtemp(pattern);
        save("HOME", m_home);
        save("XDG_CONFIG_HOME", m_config);
        setenv("HOME", m_dir.c_str(), 1);
    }
    void TearDown() override
    {
        restore("HOME", m_home);
        restore("XDG_CONFIG_HOME", m_config);
        std::filesystem::remove_all(m_dir);
    }
    static void save(const char* name, std::pair<bool, std::string>& slot)
    {
        const char* v = std::getenv(name);
        // The flag keeps an unset variable apart from one set to an empty text, so that restore
        // can bring back either.
        slot = {v != nullptr, v ? v : ""};
    }
    static void restore(const char* name, const std::pair<bool, std::string>& slot)
    {
        if (slot.first)
            setenv(name, slot.second.c_str(), 1);
        else
            unsetenv(name);
    }
    std::string m_dir;
    std::pair<bool, std::string> m_home, m_config;
};

TEST_F(ProgramPaths, TheConfigFolderOrHomeConfig)
{
    // Only an absolute path is used; an empty or relative one falls back to HOME like an unset
    // one.
    const struct {
        const char* config;  // null: unset
        std::string folder;
    } cases[] = {
        {"/x/conf", "/x/conf/zq9"},
        {nullptr, m_dir + "/.config/zq9"},
        {"", m_dir + "/.config/zq9"},
        {"relative/conf", m_dir + "/.config/zq9"},
    };
    for (const auto& c : cases) {
        if (c.config)
            setenv("XDG_CONFIG_HOME", c.config, 1);
        else
            unsetenv("XDG_CONFIG_HOME");
        EXPECT_EQ(PreferencesFolder().str(), c.folder) << (c.config ? c.config : "(unset)");
    }
}

TEST_F(ProgramPaths, FoldersAreMadePrivate)
{
    const std::string folder = m_dir + "/a/b/zq9";
    ASSERT_TRUE(MakePrivateFolder(folder.c_str()));
    struct stat st {};
    ASSERT_EQ(stat(folder.c_str(), &st), 0);
    // The mask drops the file type bits.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    // An existing folder counts as success.
    EXPECT_TRUE(MakePrivateFolder(folder.c_str()));

    // A file where the folder should be, and a folder below it.
    const std::string blocked = m_dir + "/file";
    std::FILE* f = std::fopen(blocked.c_str(), "w");
    std::fclose(f);
    EXPECT_FALSE(MakePrivateFolder(blocked.c_str()));
    EXPECT_FALSE(MakePrivateFolder((blocked + "/zq9").c_str()));
}

}  // namespace
