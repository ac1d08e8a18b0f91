# Cross build for 64-bit Windows; tests run under Wine.
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(_pelmo_triple x86_64-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)

# Wine runs the test programs (the 64-bit loader directly: no 32-bit Wine here).
find_program(PELMO_WINE NAMES wine64 wine PATHS /usr/lib/wine NO_DEFAULT_PATH)
if(NOT PELMO_WINE)
  find_program(PELMO_WINE NAMES wine64 wine)
endif()
if(PELMO_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${PELMO_WINE})
endif()
