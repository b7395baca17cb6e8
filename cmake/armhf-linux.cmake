# 32-bit ARM Linux, hard float: long double is a double there and the
# compiler has no 128-bit integer, so the software extended type works in
# our own; size_t is 32 bits.
set(FRACTIONS_CROSS_TRIPLE arm-linux-gnueabihf)
set(CMAKE_SYSTEM_PROCESSOR arm)
set(FRACTIONS_QEMU qemu-arm)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
