# The Windows build: what differs from the other platforms, in one place.
# The backend (link/winusb/) and the platform files are chosen in their own
# folders; this file brings in the dependencies of a cross build, the wine
# prefix that runs its tests, and the zip of the command-line tool.

# nlohmann-json is header-only. A folder that holds nlohmann/json.hpp may be
# named (on Windows, its release's single_include folder); a cross build
# takes the build machine's nlohmann folder alone, never its /usr/include
# (that would shadow the Windows C library's headers). Otherwise
# find_package finds it as on Linux.
set(DZ_NLOHMANN_JSON_INCLUDE "" CACHE PATH "A folder holding nlohmann/json.hpp")
if(CMAKE_CROSSCOMPILING AND NOT DZ_NLOHMANN_JSON_INCLUDE)
  find_path(dz_nlohmann_parent nlohmann/json.hpp
    PATHS /usr/include NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)
  set(DZ_NLOHMANN_JSON_INCLUDE ${PROJECT_BINARY_DIR}/cross-headers)
  file(MAKE_DIRECTORY ${DZ_NLOHMANN_JSON_INCLUDE})
  file(CREATE_LINK ${dz_nlohmann_parent}/nlohmann ${DZ_NLOHMANN_JSON_INCLUDE}/nlohmann SYMBOLIC)
endif()
if(DZ_NLOHMANN_JSON_INCLUDE)
  add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
  set_target_properties(nlohmann_json::nlohmann_json PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES ${DZ_NLOHMANN_JSON_INCLUDE})
endif()

if(CMAKE_CROSSCOMPILING)

  # GoogleTest from its sources (Debian's googletest package), built with
  # the cross compiler.
  if(DZ_BUILD_TESTS)
    set(DZ_GOOGLETEST_SOURCE /usr/src/googletest/googletest CACHE PATH "GoogleTest's source folder")
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    add_subdirectory(${DZ_GOOGLETEST_SOURCE} ${PROJECT_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
    if(NOT TARGET GTest::gtest)  # older sources name them without the namespace
      add_library(GTest::gtest ALIAS gtest)
      add_library(GTest::gtest_main ALIAS gtest_main)
    endif()

    # The wine prefix the tests run in, made once by the build so that no
    # test waits for (or races on) wine's first start.
    list(GET CMAKE_CROSSCOMPILING_EMULATOR 0 dz_wine_run)
    list(GET CMAKE_CROSSCOMPILING_EMULATOR 1 dz_wine_prefix)
    add_custom_command(
      OUTPUT ${PROJECT_BINARY_DIR}/wine-prefix.stamp
      COMMAND ${dz_wine_run} ${dz_wine_prefix} wineboot.exe --init
      COMMAND ${CMAKE_COMMAND} -E touch ${PROJECT_BINARY_DIR}/wine-prefix.stamp
      COMMENT "Making the wine prefix for the tests"
      VERBATIM)
    add_custom_target(wine_prefix ALL DEPENDS ${PROJECT_BINARY_DIR}/wine-prefix.stamp)
  endif()
endif()

# The command-line tool as a zip: dazozeda-cli-<version>-win64.zip with the
# .exe (which needs no other file) and a short readme. Called once the tool
# is defined.
function(dz_windows_package)
  install(TARGETS dazozeda-cli RUNTIME DESTINATION .)
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/windows/readme.txt DESTINATION .)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_NAME dazozeda-cli)
  set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
  set(CPACK_PACKAGE_FILE_NAME dazozeda-cli-${PROJECT_VERSION}-win64)
  set(CPACK_STRIP_FILES ON)  # the debug information stays in the build
  set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR}/package)
  include(CPack)
endfunction()
