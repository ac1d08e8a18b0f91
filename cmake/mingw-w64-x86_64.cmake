# Cross build for 64-bit Windows with Debian's mingw-w64 (posix thread model, so
# the standard library's threads and mutexes are there). Programs link statically
# and need no DLLs beside them. Libraries built for this target (SQLite, GoogleTest)
# are looked up in PELMO_MINGW_DEPS only; tests run under Wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(_pelmo_triple x86_64-w64-mingw32)

find_program(CMAKE_C_COMPILER NAMES ${_pelmo_triple}-gcc-posix ${_pelmo_triple}-gcc REQUIRED)
find_program(CMAKE_CXX_COMPILER NAMES ${_pelmo_triple}-g++-posix ${_pelmo_triple}-g++ REQUIRED)
find_program(CMAKE_RC_COMPILER NAMES ${_pelmo_triple}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${_pelmo_triple})
if(PELMO_MINGW_DEPS)
  list(APPEND CMAKE_FIND_ROOT_PATH ${PELMO_MINGW_DEPS})
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
# Every Windows target, libraries included, is built for Windows 7 SP1 and later.
set(CMAKE_C_FLAGS_INIT "-D_WIN32_WINNT=0x0601 -DWINVER=0x0601")
# GCC 12 reports false overlaps inside std::string at -O3 (GCC bug 105329).
set(CMAKE_CXX_FLAGS_INIT "-Wno-restrict -D_WIN32_WINNT=0x0601 -DWINVER=0x0601")

# Wine runs the test programs (the 64-bit loader directly: no 32-bit Wine here).
find_program(PELMO_WINE NAMES wine64 wine PATHS /usr/lib/wine NO_DEFAULT_PATH)
if(NOT PELMO_WINE)
  find_program(PELMO_WINE NAMES wine64 wine)
endif()
if(PELMO_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${PELMO_WINE})
endif()
