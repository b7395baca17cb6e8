# Cross build for 64-bit ARM Linux, whose long double is not the x87 format
# (the software extended type is chosen there). Tests run under qemu-user
# with the target's libraries from the cross toolchain.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(AARCH64_TRIPLE aarch64-linux-gnu)
set(CMAKE_C_COMPILER ${AARCH64_TRIPLE}-gcc)
set(CMAKE_CXX_COMPILER ${AARCH64_TRIPLE}-g++)

set(CMAKE_FIND_ROOT_PATH /usr/${AARCH64_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

find_program(FRACTIONS_QEMU_AARCH64 qemu-aarch64)
if(FRACTIONS_QEMU_AARCH64)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${FRACTIONS_QEMU_AARCH64} -L /usr/${AARCH64_TRIPLE})
endif()
# Emulated, the tests run many times slower: they take smaller budgets.
set(FRACTIONS_EMULATED TRUE)
