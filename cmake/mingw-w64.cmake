# Cross build for Windows with Debian's mingw-w64 (posix thread model, so the
# standard library's threads and mutexes are there), shared by the x86-64 and i686
# toolchain files, which set _pelmo_triple and CMAKE_SYSTEM_PROCESSOR. Programs link
# statically and need no DLLs beside them. Libraries built for this target (SQLite,
# GoogleTest) are looked up in PELMO_MINGW_DEPS only.
set(CMAKE_SYSTEM_NAME Windows)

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
