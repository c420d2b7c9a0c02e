#pragma once
// What the waveform readers read their files through: a buffered byte
// source with 64-bit offsets that knows its size and its end, and the two
// byte helpers of the binary formats.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

class CByteSource {
public:
    virtual ~CByteSource() = default;
    virtual int64_t Size() const = 0;
    virtual int64_t Offset() const = 0;
    bool AtEnd() const { return Offset() >= Size(); }
    // Up to count bytes into out; the number read, short only at the end
    // or on a read error.
    virtual size_t Read(void* out, size_t count) = 0;
    // To an offset from 0 to Size(); false outside it.
    virtual bool Seek(int64_t offset) = 0;
    bool Skip(int64_t count) { return count >= 0 && count <= Size() - Offset() && Seek(Offset() + count); }
    // Exactly count bytes, or false (the offset then stands at the end).
    bool ReadExactly(void* out, size_t count) { return Read(out, count) == count; }
    // A line up to its line feed (dropped) or the end, of at most limit
    // bytes (the rest of a longer line stays unread); false at the end.
    bool ReadLine(std::string& line, size_t limit);
};

// A file opened for binary reading, read through a buffer of its own.
class CFileByteSource : public CByteSource {
public:
    CFileByteSource() = default;
    ~CFileByteSource() override;
    CFileByteSource(const CFileByteSource&) = delete;
    CFileByteSource& operator=(const CFileByteSource&) = delete;

    // False when the file cannot be opened (or is no regular file).
    bool Open(const char* path);
    void Close();
    int64_t Size() const override { return m_size; }
    int64_t Offset() const override { return m_bufferStart + static_cast<int64_t>(m_bufferPos); }
    size_t Read(void* out, size_t count) override;
    bool Seek(int64_t offset) override;

private:
    bool Fill();

    std::FILE* m_file = nullptr;
    int64_t m_size = 0;
    int64_t m_bufferStart = 0;  // file offset of m_buffer[0]
    size_t m_bufferPos = 0;
    size_t m_bufferLen = 0;
    std::vector<unsigned char> m_buffer;
};

// Bytes held in memory by the caller (instrument blocks, tests, fuzzing);
// they must outlive the source.
class CMemoryByteSource : public CByteSource {
public:
    CMemoryByteSource(const void* bytes, size_t size) : m_bytes(static_cast<const unsigned char*>(bytes)), m_size(size) {}
    int64_t Size() const override { return static_cast<int64_t>(m_size); }
    int64_t Offset() const override { return static_cast<int64_t>(m_at); }
    size_t Read(void* out, size_t count) override;
    bool Seek(int64_t offset) override;

private:
    const unsigned char* m_bytes;
    size_t m_size;
    size_t m_at = 0;
};

// Reverses the count bytes at p in place; below 2 nothing changes.
void RotateByteOrder(void* p, int count);
// A line of 16-bit little-endian text in buf (size bytes) turned into
// 8-bit text in place: the non-zero bytes before the first line feed move
// to the front, followed by a line feed when there is room; true when a
// zero byte was dropped. Nothing past size is touched.
bool ConvertWide(char* buf, size_t size);
