# Cross build for 64-bit Windows with MinGW-w64. The -posix compiler variant
# has std::mutex and std::thread (GoogleTest needs them); the win32 variant
# does not. The C++ runtime, libgcc and winpthread are linked statically, so
# the program needs only the system's own DLLs.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${MINGW_TRIPLE}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# Tests run under wine when one is there.
find_program(FRACTIONS_WINE NAMES wine wine64)
if(FRACTIONS_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${FRACTIONS_WINE})
endif()
