#pragma once
// What the library tests share: the fixtures, the last error, a file's
// bytes, a document that closes itself, the points of a trace and a private
// folder for written files.

#include "zq9_dll.h"

#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace libtest {

constexpr double kPi = 3.14159265358979323846;

// The test data folder with its separator, and the RC fixture in it.
inline const std::string kData = ZQ9_TEST_DATA "/";
inline const std::string kRc = ZQ9_TEST_DATA "/Lib_rc.zq9";

inline std::string error_text()
{
    return ZQ9_GetError();
}

inline std::string read_file(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A document opened from a file, closed at the end.
struct SDoc {
    int h;
    explicit SDoc(const std::string& file) : h(ZQ9_Open(file.c_str())) { EXPECT_GT(h, 0) << ZQ9_GetError(); }
    ~SDoc()
    {
        if (h > 0)
            ZQ9_Close(h);
    }
    SDoc(const SDoc&) = delete;
    SDoc& operator=(const SDoc&) = delete;
};

struct SPoint {
    double x, y;
};

inline std::vector<SPoint> points(int doc, int trace)
{
    std::vector<SPoint> r;
    const int n = ZQ9_GetDataSize(doc, trace);
    for (int i = 0; i < n; ++i) {
        SPoint p{};
        EXPECT_EQ(ZQ9_GetDataAt(doc, trace, i, &p.x, &p.y), 0);
        r.push_back(p);
    }
    return r;
}

// File names in a private folder, removed at the end.
class CTempDir {
public:
    CTempDir()
    {
        char name[] = "/tmp/zq9_lib_XXXXXX";
        if (mkdtemp(name))
            m_path = name;
    }
    ~CTempDir()
    {
        for (const std::string& f : m_files)
            std::remove(f.c_str());
        rmdir(m_path.c_str());
    }
    CTempDir(const CTempDir&) = delete;
    CTempDir& operator=(const CTempDir&) = delete;
    // The file's full name; ext is what the library will add, if anything.
    std::string File(const std::string& name, const std::string& ext = "")
    {
        m_files.push_back(m_path + "/" + name + ext);
        return m_path + "/" + name;
    }
    std::string Write(const std::string& name, const std::string& text)
    {
        const std::string path = File(name);
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

private:
    std::string m_path;
    std::vector<std::string> m_files;
};

}  // namespace libtest
