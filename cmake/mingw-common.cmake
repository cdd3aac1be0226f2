# Windows programs cross-built with MinGW-w64 (posix threads), linked statically
# so no MinGW DLL has to sit beside them. PRISMEL_TRIPLE is set by the caller.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_C_COMPILER ${PRISMEL_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${PRISMEL_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${PRISMEL_TRIPLE}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${PRISMEL_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../scripts/wine-run.sh)
