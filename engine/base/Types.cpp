/*
 * Asks stat about a path after refusing null and empty ones.
 */
#include "Types.h"

#include <sys/stat.h>

bool FileExists(const char* path)
{
    struct stat st;
    return path && *path && stat(path, &st) == 0;
}
