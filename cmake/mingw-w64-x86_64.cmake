# Cross-building for 64-bit Windows with Debian's mingw-w64.
#
#   cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
#         -DCMAKE_PREFIX_PATH=<the prefix scripts/windows.sh built>
#
# Libraries, headers, CMake packages and pkg-config files are looked up only in
# the prefixes of CMAKE_PREFIX_PATH and in the mingw-w64 sysroot, never in the
# build machine's /usr. Programs built here run through scripts/wine-run.sh
# (tests, gtest_discover_tests), with the prefixes' bin/ on Wine's DLL path.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(TG_MINGW_TRIPLET x86_64-w64-mingw32)
set(TG_MINGW_SYSROOT /usr/${TG_MINGW_TRIPLET})
# The posix-thread compilers: the default (win32-thread) GCC 12 has no
# std::thread, std::mutex or std::condition_variable.
set(CMAKE_C_COMPILER ${TG_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TG_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${TG_MINGW_TRIPLET}-windres)
set(CMAKE_AR ${TG_MINGW_TRIPLET}-ar CACHE FILEPATH "")
set(CMAKE_RANLIB ${TG_MINGW_TRIPLET}-ranlib CACHE FILEPATH "")

# The C and C++ runtimes and winpthreads linked in: programs and DLLs need no
# mingw DLL beside them (libgcc_s_seh-1, libstdc++-6, libwinpthread-1).
# Libraries of the prefixes are linked by their full path (libSDL2.dll.a), which
# -static leaves alone.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static")

# The dependency prefixes first, then the compiler's own sysroot.
set(CMAKE_FIND_ROOT_PATH ${CMAKE_PREFIX_PATH} ${TG_MINGW_SYSROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# try_compile projects see the same prefixes.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES CMAKE_PREFIX_PATH)

# pkg-config (the build machine's) reads only the prefixes' .pc files.
set(tg_pkg_config_dirs "")
set(tg_wine_dll_dirs "")
foreach(tg_prefix IN LISTS CMAKE_PREFIX_PATH)
  list(APPEND tg_pkg_config_dirs ${tg_prefix}/lib/pkgconfig ${tg_prefix}/share/pkgconfig)
  list(APPEND tg_wine_dll_dirs --path ${tg_prefix}/bin)
endforeach()
string(REPLACE ";" ":" tg_pkg_config_dirs "${tg_pkg_config_dirs}")
set(ENV{PKG_CONFIG_LIBDIR} "${tg_pkg_config_dirs}")
set(ENV{PKG_CONFIG_PATH} "")
unset(ENV{PKG_CONFIG_SYSROOT_DIR})

# Each build folder has its own Wine prefix unless TG_WINEPREFIX names one.
cmake_path(SET tg_wine_run NORMALIZE "${CMAKE_CURRENT_LIST_DIR}/../scripts/wine-run.sh")
set(CMAKE_CROSSCOMPILING_EMULATOR
    ${tg_wine_run}
    --default-wineprefix ${CMAKE_BINARY_DIR}/wineprefix
    ${tg_wine_dll_dirs}
    --)
