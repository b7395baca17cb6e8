# IBM Z (s390x) Linux: big-endian, with long double in binary128, so the
# software extended type gives the digits.
set(FRACTIONS_CROSS_TRIPLE s390x-linux-gnu)
set(CMAKE_SYSTEM_PROCESSOR s390x)
set(FRACTIONS_QEMU qemu-s390x)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
