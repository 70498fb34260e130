#pragma once
// Given to the files outside the platform that still ask POSIX about owners
// and sticky folders, when the build is for Windows: no folder there is
// sticky and no file has an owner's uid (its access rules are what NTFS
// says), so those checks find nothing to refuse, and no one is root, so
// nothing is handed to another owner. Only the Windows build includes it,
// ahead of everything else (src/lookup/CMakeLists.txt, tests/CMakeLists.txt).
#include <sys/stat.h>
#include <sys/types.h>

#include <utility>

using uid_t = decltype(std::declval<struct stat>().st_uid);
inline constexpr unsigned S_ISVTX = 0;
inline int lstat(const char* path, struct stat* st) { return stat(path, st); }
inline uid_t geteuid() { return 1; }
template <typename Char>
int chown(const Char*, uid_t, uid_t)
{
    return -1;
}
template <typename Char>
int lchown(const Char*, uid_t, uid_t)
{
    return -1;
}
