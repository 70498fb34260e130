# Cross-builds lokator.exe and msort.exe for 64-bit Windows with Debian's
# MinGW-w64 (g++-mingw-w64-x86-64-posix: the POSIX thread model, which
# std::thread and std::mutex need). The programs are linked static, so they
# import only KERNEL32 and the C runtime; the tests run under Wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
# Wine of its own for the build: its prefix under the build folder, quiet.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../scripts/wine-run.sh ${CMAKE_BINARY_DIR}/wine-prefix)
# 64-bit file offsets for the C runtime's calls (off_t, lseek, ftruncate),
# as on the 64-bit POSIX hosts; and a release without its symbols.
set(CMAKE_CXX_FLAGS_INIT "-D_FILE_OFFSET_BITS=64")
set(CMAKE_EXE_LINKER_FLAGS_RELEASE_INIT "-s")
# The tools' libraries, built static from Debian's sources by
# scripts/build-windows-deps.sh: found there first, by CMake and pkg-config.
if(LOKATOR_WINDOWS_DEPS)
  list(PREPEND CMAKE_FIND_ROOT_PATH ${LOKATOR_WINDOWS_DEPS})
  set(ENV{PKG_CONFIG_LIBDIR} ${LOKATOR_WINDOWS_DEPS}/lib/pkgconfig)
  set(ENV{PKG_CONFIG_PATH} "")
endif()
