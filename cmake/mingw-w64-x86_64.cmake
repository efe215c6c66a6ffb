# Cross-compiles for 64-bit Windows with Debian's mingw-w64 compilers:
#   cmake -S . -B build/windows --toolchain cmake/mingw-w64-x86_64.cmake
# The posix thread model, because the win32 one has no std::mutex, which
# GoogleTest needs. Executables are linked statically, so that they run
# without the compiler's DLLs beside them.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT -static)

# Tests and other built programs run under Wine.
find_program(CHARCOUNT_WINE wine)
if(CHARCOUNT_WINE)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${CHARCOUNT_WINE})
endif()
