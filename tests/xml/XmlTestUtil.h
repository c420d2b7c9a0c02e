/*
 * Gives the XML tests raw access to files, throwaway folders and short ways between nodes and
 * their text. Bytes pass through binary streams, so line ends and NULs reach the comparison
 * unchanged. A test typically writes bytes to a path inside a TempDir, lets CXMLNode read it and
 * compares the text form; the folder disappears when the TempDir goes out of scope.
 */
#pragma once
// Files and folders for the XML tests.

#include "xml.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

inline std::string data_path(const std::string& name)
{
    return std::string(ZQ9_TEST_DATA) + "/" + name;
}

inline std::string read_bytes(const std::string& path)
{
    // A file that cannot be opened gives an empty string, just as an empty one does, so callers
    // that need content have to check for it.
    std::ifstream f(path, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

inline bool write_bytes(const std::string& path, const std::string& bytes)
{
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f << bytes;
    return static_cast<bool>(f);
}

// A fresh folder, removed with its files (one level) at the end.
class TempDir {
public:
    TempDir()
    {
        // mkdtemp overwrites the X characters in place, which is why this is a local array and not
        // a pointer to a literal.
        char name[] = "/tmp/zq9_xml_XXXXXX";
        if (mkdtemp(name))
            m_path = name;
    }
    ~TempDir()
    {
        // Files() has collected the names and closed the folder before the first deletion, so
        // nothing is removed while the folder is being read.
        for (const std::string& f : Files()) {
            const std::string p = m_path + "/" + f;
            struct stat st;
            // lstat looks at a link itself, so a link to a folder is unlinked and its target left
            // alone.
            if (lstat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
                rmdir(p.c_str());
            else
                unlink(p.c_str());
        }
        rmdir(m_path.c_str());
    }
    // Two copies would both remove the same folder.
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return m_path; }
    std::string file(const std::string& name) const { return m_path + "/" + name; }
    // Names come in readdir's order, which is not sorted.
    std::vector<std::string> Files() const
    {
        std::vector<std::string> r;
        if (DIR* d = opendir(m_path.c_str())) {
            while (dirent* e = readdir(d)) {
                const std::string n = e->d_name;
                if (n != "." && n != "..")
                    r.push_back(n);
            }
            closedir(d);
        }
        return r;
    }

private:
    std::string m_path;
};

// A load-mode node parsed from an element text.
inline std::unique_ptr<CXMLNode> parsed(const std::string& text)
{
    // A failed parse is recorded but does not end the test, and the node is returned with whatever
    // was read.
    auto node = std::make_unique<CXMLNode>();
    EXPECT_GT(node->ExecuteNode(AnsiString(text), 1), 0) << text;
    return node;
}

// The node's text form.
inline AnsiString to_string(const CXMLNode& n)
{
    AnsiString s;
    n.WriteToString(s);
    return s;
}
