/*
 * Builds the preferences folder path from the environment, creates folders that only their owner
 * can use, and normalizes file names. The std::filesystem calls that touch the disk are given an
 * error_code, so a failure comes back as false or as a less resolved path and not as an exception.
 */
#include "ProgramPaths.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

AnsiString PreferencesFolder()
{
    const char* config = std::getenv("XDG_CONFIG_HOME");
    std::filesystem::path base;
    if (config && *config && std::filesystem::path(config).is_absolute()) {
        base = config;
    } else {
        const char* home = std::getenv("HOME");
        base = std::filesystem::path(home && *home ? home : "/") / ".config";
    }
    return AnsiString((base / "zq9").lexically_normal().string());
}

bool MakePrivateFolder(const AnsiString& folder, std::string* reason)
{
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::path path(folder.str());
    fs::create_directories(path, error);
    // The error is tested again after is_directory, so a failed lookup keeps its own reason and is
    // not replaced by not_a_directory.
    if (!error && !fs::is_directory(path, error) && !error)
        error = std::make_error_code(std::errc::not_a_directory);
    if (!error)
        fs::permissions(path, fs::perms::owner_all, fs::perm_options::replace, error);
    if (error && reason)
        *reason = error.message();
    return !error;
}

AnsiString CanonicalFileName(const AnsiString& name)
{
    namespace fs = std::filesystem;
    if (name.IsEmpty())
        return name;
    std::error_code error;
    const fs::path absolute = fs::absolute(fs::path(name.str()), error);
    if (error)
        return name;
    const fs::path canonical = fs::weakly_canonical(absolute, error);
    return AnsiString((error ? absolute.lexically_normal() : canonical).string());
}
