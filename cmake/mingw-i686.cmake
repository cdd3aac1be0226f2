# The shipped programs: 32-bit, as they run under WOW64 on 64-bit Windows.
set(CMAKE_SYSTEM_PROCESSOR i686)
set(PRISMEL_TRIPLE i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
