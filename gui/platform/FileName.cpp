/*
 * Converts file names between the program's bytes and Qt's decoded text, and answers questions
 * about files by those bytes. Decoding can lose bytes, so FileNameFromQ first tries the plain
 * encoding and then walks the path from the left, using MatchEntry to find the real spelling of
 * damaged parts. The checks call the system directly instead of Qt.
 */
#include "FileName.h"

#include <QByteArray>
#include <QFile>
#include <QStringList>

#include <string>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ui {

namespace {

std::string Encoded(const QString& s)
{
    const QByteArray b = QFile::encodeName(s);
    return std::string(b.constData(), static_cast<size_t>(b.size()));
}

// The one entry of folder whose decoded name is part; empty for none or
// several.
std::string MatchEntry(const std::string& folder, const QString& part)
{
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return std::string();
    std::string found;
    int matches = 0;
    while (const dirent* e = ::readdir(dir)) {
        if (QFile::decodeName(QByteArray(e->d_name)) == part) {
            found = e->d_name;
            ++matches;
        }
    }
    ::closedir(dir);
    // Two entries can decode to the same text, and picking either could name the wrong file.
    return matches == 1 ? found : std::string();
}

}  // namespace

QString FileNameToQ(const AnsiString& name)
{
    const std::string& b = name.str();
    return QFile::decodeName(QByteArray(b.data(), static_cast<qsizetype>(b.size())));
}

AnsiString FileNameFromQ(const QString& name)
{
    const std::string whole = Encoded(name);
    if (!name.contains(QChar::ReplacementCharacter) || FileNameExists(AnsiString(whole)))
        return AnsiString(whole);
    const QStringList parts = name.split(u'/');
    std::string out;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (i > 0)
            out += '/';
        std::string piece = Encoded(parts[i]);
        // out already holds the real bytes of the earlier parts, so a damaged folder name is
        // repaired before anything is looked up inside it.
        if (parts[i].contains(QChar::ReplacementCharacter) && !FileNameExists(AnsiString(out + piece))) {
            const std::string folder = out.empty() ? "." : out;
            const std::string entry = MatchEntry(folder, parts[i]);
            if (!entry.empty())
                piece = entry;
        }
        out += piece;
    }
    return AnsiString(out);
}

bool FileNameExists(const AnsiString& name)
{
    struct stat st;
    return !name.IsEmpty() && ::lstat(name.c_str(), &st) == 0;
}

bool IsFolderName(const AnsiString& name)
{
    struct stat st;
    return !name.IsEmpty() && ::stat(name.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool IsRegularFile(const AnsiString& name)
{
    struct stat st;
    return !name.IsEmpty() && ::stat(name.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool OpenForReading(QFile& file, const AnsiString& name)
{
    if (name.IsEmpty())
        return false;
    // Without blocking, and checked before any read: a pipe or a device
    // would wait or stream for ever.
    const int fd = ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st;
    // fstat() looks at the opened file itself, so the name cannot come to mean another file
    // between test and read. On success file owns the descriptor and closes it.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
    return true;
}

AnsiString ReplaceExtension(const AnsiString& name, const AnsiString& ext)
{
    const std::string& s = name.str();
    const size_t slash = s.find_last_of('/');
    const size_t start = slash == std::string::npos ? 0 : slash + 1;
    const size_t dot = s.find_last_of('.');
    // "a/run.v2.txt" with ".csv" gives "a/run.v2.csv". The dot must lie after the name's first
    // character, so "a.b/run" and ".profile" are kept whole and only gain the extension.
    const size_t end = dot != std::string::npos && dot > start ? dot : s.size();
    return AnsiString(s.substr(0, end)) + ext;
}

}  // namespace ui
