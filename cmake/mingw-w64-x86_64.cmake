# Cross-building for 64-bit Windows with Debian's mingw-w64 (the posix thread model, which
# std::thread and std::mutex need). Every program and library links the C++ runtime as
# DLLs (libstdc++-6, libgcc_s_seh-1, libwinpthread-1), Qt's DLLs included, so one copy of
# the runtime serves the whole process.
#
# KAVRO_WINDOWS_PREFIX: the folder the third-party libraries were built into.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(KAVRO_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${KAVRO_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${KAVRO_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${KAVRO_MINGW_TRIPLE}-windres)

# The toolchain file is read again for every try_compile: pass the prefix through.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES KAVRO_WINDOWS_PREFIX)
if(NOT KAVRO_WINDOWS_PREFIX AND DEFINED ENV{KAVRO_WINDOWS_PREFIX})
  set(KAVRO_WINDOWS_PREFIX $ENV{KAVRO_WINDOWS_PREFIX})
endif()

set(CMAKE_FIND_ROOT_PATH /usr/${KAVRO_MINGW_TRIPLE} ${KAVRO_WINDOWS_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# pkg-config reads only the Windows prefix, never the build machine's .pc files.
if(KAVRO_WINDOWS_PREFIX)
  set(ENV{PKG_CONFIG_LIBDIR} "${KAVRO_WINDOWS_PREFIX}/lib/pkgconfig")
  set(ENV{PKG_CONFIG_PATH} "")
  set(ENV{PKG_CONFIG_SYSROOT_DIR} "")
endif()

# Tests and build-time tools of the project run under Wine.
find_program(KAVRO_WINE NAMES wine)
if(KAVRO_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/wine-run ${KAVRO_WINDOWS_PREFIX})
endif()
