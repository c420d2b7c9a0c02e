/*
 * Completes the file names of script statements and decides which remote names may be used.
 * RemoteFileName looks at the raw text first, then resolves folder and name and compares them, and
 * last walks the resolved path for links. Each refusal leaves through FileNameRefused, so a caller
 * gets either a name or an exception.
 */
#include "ScriptFileNames.h"

#include "globals.h"

#include <filesystem>
#include <stdexcept>
#include <system_error>

namespace {

[[noreturn]] void FileNameRefused(const AnsiString& name)
{
    throw std::runtime_error("File name not allowed: " + name.str());
}

bool EndsWithZq9(const std::string& name)
{
    if (name.size() < 4)
        return false;
    std::string ext = name.substr(name.size() - 4);
    for (char& c : ext)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return ext == ".zq9";
}

}  // namespace

AnsiString CompleteScriptFileName(const AnsiString& name, const AnsiString& scriptFile)
{
    if (name.IsEmpty() || scriptFile.IsEmpty() || name[1] == '/' || !extract_file_path(name).IsEmpty())
        return name;
    return extract_file_path(scriptFile) + name;
}

AnsiString RemoteFileName(const AnsiString& name, const AnsiString& folder, bool schematicSave)
{
    // Without the cast, bytes from 128 up would be negative where char is signed, and UTF-8 names
    // would be refused.
    for (char c : name.str())
        if (static_cast<unsigned char>(c) < 32)
            FileNameRefused(name);
    if (schematicSave && !EndsWithZq9(name.str()))
        FileNameRefused(name);
    if (folder.IsEmpty())
        return name;
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path base = fs::weakly_canonical(fs::path(folder.str()), ec);
    if (ec || name.IsEmpty())
        FileNameRefused(name);
    // A trailing slash can leave an empty last part; the link walk below compares with base and
    // would then miss it and climb on.
    if (base.filename().empty())
        base = base.parent_path();
    // An absolute name replaces base in this join, so it is the comparison below that refuses one
    // outside the folder.
    const fs::path file = fs::weakly_canonical(base / fs::path(name.str()), ec);
    if (ec)
        FileNameRefused(name);
    // Inside means below the folder, not the folder itself.
    const fs::path rel = file.lexically_relative(base);
    if (rel.empty() || rel == "." || *rel.begin() == "..")
        FileNameRefused(name);
    // The resolution keeps a link whose target does not exist, and a
    // writer would follow it wherever it points.
    for (fs::path p = file; p != base && p.has_relative_path(); p = p.parent_path())
        if (fs::is_symlink(fs::symlink_status(p, ec)))
            FileNameRefused(name);
    return AnsiString(file.string());
}
