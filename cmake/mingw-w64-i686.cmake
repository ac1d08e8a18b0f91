# Cross build for 32-bit Windows. Built and import-checked only: no 32-bit Wine here,
# so nothing of it runs and no tests are built.
set(CMAKE_SYSTEM_PROCESSOR i686)
set(_pelmo_triple i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
