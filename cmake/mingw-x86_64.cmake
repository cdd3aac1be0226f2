# The same sources as 64-bit programs: what the tests run where the machine
# cannot execute 32-bit code.
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(PRISMEL_TRIPLE x86_64-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
