# Cross build for Linux on another processor, with the target's libraries
# from its cross toolchain; tests run under qemu-user. The file of each
# target sets FRACTIONS_CROSS_TRIPLE, CMAKE_SYSTEM_PROCESSOR and
# FRACTIONS_QEMU (the name of its qemu-user program), then includes this.
set(CMAKE_SYSTEM_NAME Linux)

set(CMAKE_C_COMPILER ${FRACTIONS_CROSS_TRIPLE}-gcc)
set(CMAKE_CXX_COMPILER ${FRACTIONS_CROSS_TRIPLE}-g++)

set(CMAKE_FIND_ROOT_PATH /usr/${FRACTIONS_CROSS_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

find_program(FRACTIONS_QEMU_PROGRAM ${FRACTIONS_QEMU})
if(FRACTIONS_QEMU_PROGRAM)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${FRACTIONS_QEMU_PROGRAM} -L /usr/${FRACTIONS_CROSS_TRIPLE})
endif()
# Emulated, the tests run many times slower: they take smaller budgets.
set(FRACTIONS_EMULATED TRUE)
