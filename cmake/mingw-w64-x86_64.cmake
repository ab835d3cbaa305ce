# Cross build for 64-bit Windows with Debian's mingw-w64 (the POSIX thread
# model, for std::thread), run under wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

# Headers and libraries come from the cross tree and the Windows libraries
# of scripts/build-windows-deps only: the build machine's /usr/include would
# shadow the Windows C library's headers.
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The programs use mingw's shared C++ runtime, as Qt's DLLs do: one copy of
# libstdc++ and winpthread in the process. Its three DLLs lie beside the
# programs (cmake/windows.cmake).

# ctest runs the .exe files under wine, in a prefix of the build's own.
set(CMAKE_CROSSCOMPILING_EMULATOR "${CMAKE_CURRENT_LIST_DIR}/wine-run;${CMAKE_BINARY_DIR}/wine-prefix")

# The Windows libraries (Qt, QCustomPlot, SQLite, libpq): the install
# prefixes scripts/build-windows-deps makes, ';'-separated. Asked of the
# script when not given; a prefix that is not built yet is simply not found.
if(NOT DEFINED DZ_WINDOWS_DEPS)
  execute_process(
    COMMAND ${CMAKE_CURRENT_LIST_DIR}/../scripts/build-windows-deps --prefixes
    OUTPUT_VARIABLE DZ_WINDOWS_DEPS OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
endif()
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES DZ_WINDOWS_DEPS)
list(APPEND CMAKE_FIND_ROOT_PATH ${DZ_WINDOWS_DEPS})

# Qt for Windows is found through its own toolchain file, which runs this
# one first (the chain load) and adds what a cross build of Qt needs: the
# host's tools of the same version (moc, rcc, uic from /usr).
if(NOT DZ_IN_QT_TOOLCHAIN)
  foreach(dz_prefix IN LISTS DZ_WINDOWS_DEPS)
    if(EXISTS ${dz_prefix}/lib/cmake/Qt6/qt.toolchain.cmake)
      set(DZ_IN_QT_TOOLCHAIN TRUE)
      set(QT_CHAINLOAD_TOOLCHAIN_FILE ${CMAKE_CURRENT_LIST_FILE})
      set(QT_HOST_PATH /usr)
      set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake)
      include(${dz_prefix}/lib/cmake/Qt6/qt.toolchain.cmake)
      break()
    endif()
  endforeach()
endif()
