# Cross-builds the Windows program with Debian's mingw-w64 (GCC 12 with POSIX threads, so that
# std::thread and std::mutex work), for 64-bit Windows 10 and 11.
#   cmake -S . -B build-win -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(TARVESSA_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${TARVESSA_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TARVESSA_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${TARVESSA_MINGW_TRIPLE}-windres)

# Headers and libraries come from the cross root only; programs (code generators, the test
# runner) from the build machine.
set(CMAKE_FIND_ROOT_PATH /usr/${TARVESSA_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The C and C++ runtimes and the thread library are linked in, so a program imports only the
# system's DLLs and runs from any folder without companions.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# Windows 10 is the oldest system served: its API (SHGetKnownFolderPath, UTF-8 code pages) is
# declared without guards.
set(CMAKE_C_FLAGS_INIT "-D_WIN32_WINNT=0x0A00 -DWINVER=0x0A00 -DUNICODE -D_UNICODE")
set(CMAKE_CXX_FLAGS_INIT "-D_WIN32_WINNT=0x0A00 -DWINVER=0x0A00 -DUNICODE -D_UNICODE")

# Tests built here run under Wine (wine64 loads 64-bit programs).
find_program(TARVESSA_WINE NAMES wine64 wine)
if(TARVESSA_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${TARVESSA_WINE})
endif()

# GUI programs take wide-character command lines: add -municode with
# `target_link_options(<program> PRIVATE -municode -mwindows)` where a program defines wWinMain.
