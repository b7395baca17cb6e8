# 64-bit ARM Linux: long double is binary128 there, so the software extended
# type gives the digits.
set(FRACTIONS_CROSS_TRIPLE aarch64-linux-gnu)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(FRACTIONS_QEMU qemu-aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
