/*
 * Checks the byte level helpers and the file source that readers take their input from. The
 * helpers work in place on small arrays, while the source is run over a temporary file of
 * patterned bytes followed by two lines of text, so that positions, line reading and the end of
 * the file can be told from the values read.
 */
#include "ByteSource.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace bytesource_test {

// The caller removes the file. Failures are EXPECTs because ASSERT returns without a value and so
// cannot stand in a function that returns one.
std::string WriteTemp(const std::string& bytes)
{
    // A writable array, since mkstemp puts the real name in place of the X's.
    char name[] = "/tmp/zq9bytesXXXXXX";
    const int fd = mkstemp(name);
    EXPECT_GE(fd, 0);
    EXPECT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    close(fd);
    return name;
}

}  // namespace bytesource_test

TEST(ByteHelpers, RotateReversesInPlace)
{
    unsigned char four[] = {1, 2, 3, 4};
    RotateByteOrder(four, 4);
    EXPECT_EQ(std::vector<unsigned char>(four, four + 4), (std::vector<unsigned char>{4, 3, 2, 1}));
    unsigned char one[] = {9, 8};
    RotateByteOrder(one, 1);
    EXPECT_EQ(one[0], 9);
    EXPECT_EQ(one[1], 8);
    unsigned char eight[] = {1, 2, 3, 4, 5, 6, 7, 8};
    RotateByteOrder(eight, 8);
    EXPECT_EQ(eight[0], 8);
    EXPECT_EQ(eight[7], 1);
}

TEST(ByteHelpers, ConvertWideDropsZeroBytesUpToTheLineFeed)
{
    char wide[] = {65, 0, 66, 0, 10, 0, 67, 0};
    EXPECT_TRUE(ConvertWide(wide, sizeof wide));
    EXPECT_EQ(std::string(wide, 3), "AB\n");
    char narrow[] = {65, 66, 10, 67};
    EXPECT_FALSE(ConvertWide(narrow, sizeof narrow));
    EXPECT_EQ(std::string(narrow, 4), "AB\nC");
    // No line feed: it stops at the buffer's end and writes nothing past it.
    char guard[6] = {65, 0, 66, 0, 'x', 'y'};
    EXPECT_TRUE(ConvertWide(guard, 4));
    EXPECT_EQ(std::string(guard, 6), std::string("AB\n\0xy", 6));
    char full[3] = {65, 66, 67};
    EXPECT_FALSE(ConvertWide(full, 3));
    EXPECT_EQ(std::string(full, 3), "ABC");
}

TEST(ByteSource, ReadsSeeksAndKnowsItsEnd)
{
    std::string bytes;
    // A period of 251 does not line up with power-of-two buffer sizes, so a byte from a wrong
    // buffer position shows: offset 150000 must hold 153.
    for (int i = 0; i < 200000; ++i)
        bytes += static_cast<char>(i % 251);
    bytes += "line one\nlast";
    const std::string path = bytesource_test::WriteTemp(bytes);
    CFileByteSource source;
    ASSERT_TRUE(source.Open(path.c_str()));
    EXPECT_EQ(source.Size(), static_cast<int64_t>(bytes.size()));
    unsigned char b[4] = {};
    ASSERT_TRUE(source.ReadExactly(b, 4));
    EXPECT_EQ(b[3], 3);
    ASSERT_TRUE(source.Seek(150000));
    ASSERT_TRUE(source.ReadExactly(b, 1));
    EXPECT_EQ(b[0], 150000 % 251);
    ASSERT_TRUE(source.Seek(10));
    ASSERT_TRUE(source.ReadExactly(b, 1));
    EXPECT_EQ(b[0], 10);
    // The position is 11 here, so skipping the whole size would pass the end.
    EXPECT_FALSE(source.Skip(static_cast<int64_t>(bytes.size())));
    EXPECT_FALSE(source.Seek(-1));
    ASSERT_TRUE(source.Seek(200000));
    std::string line;
    ASSERT_TRUE(source.ReadLine(line, 100));
    EXPECT_EQ(line, "line one");
    // A line longer than the limit is handed out in pieces, and the next call goes on where this
    // one stopped.
    ASSERT_TRUE(source.ReadLine(line, 2));
    EXPECT_EQ(line, "la");
    ASSERT_TRUE(source.ReadLine(line, 100));
    EXPECT_EQ(line, "st");
    EXPECT_TRUE(source.AtEnd());
    EXPECT_FALSE(source.ReadLine(line, 100));
    EXPECT_EQ(source.Read(b, 4), 0u);
    std::remove(path.c_str());
    EXPECT_FALSE(source.Open("/nonexistent/zq9/file.isf"));
    EXPECT_FALSE(source.Open("/tmp"));
}
