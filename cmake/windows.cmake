# The Windows build: what differs from the other platforms, in one place.
# The backend (link/winusb/) and the platform files are chosen in their own
# folders; this file brings in the dependencies of a cross build, the wine
# prefix that runs its tests, the files the programs need beside them, and
# the zip and installer of both programs.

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
    # It gets Debian's IPA fonts in its Fonts folder, so that Japanese
    # renders in the window tests (offscreen, QT_QPA_FONTDIR) and in the
    # program's real window.
    set(DZ_TEST_FONTS /usr/share/fonts/opentype/ipafont-gothic/ipag.ttf
                      /usr/share/fonts/opentype/ipafont-gothic/ipagp.ttf
        CACHE STRING "Fonts put into the tests' wine prefix")
    add_custom_command(
      OUTPUT ${PROJECT_BINARY_DIR}/wine-prefix.stamp
      COMMAND ${dz_wine_run} ${dz_wine_prefix} wineboot.exe --init
      COMMAND ${CMAKE_COMMAND} -E copy ${DZ_TEST_FONTS} ${dz_wine_prefix}/drive_c/windows/Fonts
      # Wine's own menus and dialogs (the system menu, the save dialog)
      # draw with Tahoma, which has no Japanese: linked to the IPA font as
      # a Japanese Windows links its UI font.
      COMMAND ${dz_wine_run} ${dz_wine_prefix} reg.exe add
              "HKLM\\Software\\Microsoft\\Windows NT\\CurrentVersion\\FontLink\\SystemLink"
              /v Tahoma /t REG_MULTI_SZ /d "ipag.ttf,IPAGothic" /f
      COMMAND ${CMAKE_COMMAND} -E touch ${PROJECT_BINARY_DIR}/wine-prefix.stamp
      COMMENT "Making the wine prefix for the tests"
      VERBATIM)
    add_custom_target(wine_prefix ALL DEPENDS ${PROJECT_BINARY_DIR}/wine-prefix.stamp)
  endif()
endif()

# Every program of the build (the two programs, the tests, the tools) goes
# to bin/, where the files they need at run time lie beside them as they do
# once installed: the DLLs, qt.conf and the plugin folders. Tests and wine
# then need no search path, and they run against the layout that ships.
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bin)

# mingw's shared C++ runtime, which the programs and Qt's DLLs share.
set(dz_mingw_runtime)
foreach(dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
    OUTPUT_VARIABLE dz_dll OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT IS_ABSOLUTE "${dz_dll}" OR NOT EXISTS "${dz_dll}")
    message(FATAL_ERROR "mingw's ${dll} was not found (${CMAKE_CXX_COMPILER} -print-file-name)")
  endif()
  get_filename_component(dz_dll "${dz_dll}" REALPATH)
  list(APPEND dz_mingw_runtime ${dz_dll})
endforeach()

# dz_windows_runtime(): copies what the programs load into bin/ and says
# what of it is installed. Called once the archive's engines and the
# windows are known (their libraries are imported targets then).
function(dz_windows_runtime)
  set(dlls ${dz_mingw_runtime})
  set(installed_dlls ${dz_mingw_runtime})
  set(commands)
  if(DZ_BUILD_GUI)
    foreach(target Qt6::Core Qt6::Gui Qt6::Widgets Qt6::PrintSupport QCustomPlotQt6::QCustomPlotQt6)
      list(APPEND dlls $<TARGET_FILE:${target}>)
      list(APPEND installed_dlls $<TARGET_FILE:${target}>)
    endforeach()
    if(DZ_BUILD_TESTS)
      find_package(Qt6 REQUIRED COMPONENTS Test)
      list(APPEND dlls $<TARGET_FILE:Qt6::Test>)  # the window tests' only
    endif()
    # The platform plugins: windows for the program, offscreen and minimal
    # for the tests only; the style that gives Windows' own look.
    list(APPEND commands
      COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/bin/platforms ${PROJECT_BINARY_DIR}/bin/styles
              ${PROJECT_BINARY_DIR}/bin/translations
      COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:Qt6::QWindowsIntegrationPlugin>
              $<TARGET_FILE:Qt6::QOffscreenIntegrationPlugin> $<TARGET_FILE:Qt6::QMinimalIntegrationPlugin>
              ${PROJECT_BINARY_DIR}/bin/platforms
      COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:Qt6::QWindowsVistaStylePlugin>
              ${PROJECT_BINARY_DIR}/bin/styles
      COMMAND ${CMAKE_COMMAND} -E copy_if_different ${DZ_QT_JAPANESE_TEXTS} ${PROJECT_BINARY_DIR}/bin/translations
      COMMAND ${CMAKE_COMMAND} -E copy_if_different ${PROJECT_SOURCE_DIR}/packaging/windows/qt.conf
              ${PROJECT_BINARY_DIR}/bin)
    install(FILES $<TARGET_FILE:Qt6::QWindowsIntegrationPlugin> DESTINATION platforms)
    install(FILES $<TARGET_FILE:Qt6::QWindowsVistaStylePlugin> DESTINATION styles)
    install(FILES ${DZ_QT_JAPANESE_TEXTS} DESTINATION translations)
    install(FILES ${PROJECT_SOURCE_DIR}/packaging/windows/qt.conf DESTINATION .)
  endif()
  if(DZ_ARCHIVE_HAS_POSTGRESQL)
    # libpq.dll, which the import library the engine links names.
    foreach(prefix IN LISTS DZ_WINDOWS_DEPS)
      if(EXISTS ${prefix}/bin/libpq.dll)
        set(libpq_dll ${prefix}/bin/libpq.dll)
      elseif(EXISTS ${prefix}/lib/libpq.dll)
        set(libpq_dll ${prefix}/lib/libpq.dll)
      endif()
    endforeach()
    if(NOT libpq_dll)
      message(FATAL_ERROR "libpq.dll is not in the Windows libraries (${DZ_WINDOWS_DEPS})")
    endif()
    list(APPEND dlls ${libpq_dll})
    list(APPEND installed_dlls ${libpq_dll})
  endif()
  add_custom_target(windows_runtime ALL
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/bin
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${dlls} ${PROJECT_BINARY_DIR}/bin
    ${commands}
    COMMENT "Copying the DLLs and plugins the programs load into bin/"
    VERBATIM)
  install(FILES ${installed_dlls} DESTINATION .)
endfunction()

# Qt's own texts in Japanese (message box buttons, the file dialog): the
# host's qt6-translations-l10n of the same Qt version; a .qm file is the
# same on every platform.
set(DZ_QT_JAPANESE_TEXTS /usr/share/qt6/translations/qtbase_ja.qm CACHE FILEPATH "Qt's Japanese texts (qtbase_ja.qm)")

# Both programs as a zip, dazozeda-<version>-win64.zip, with everything they
# need beside them, a readme, the licence and the third-party notices; the
# installer (packaging/windows/dazozeda.wxs, made by scripts/test-windows
# with wixl) installs the same files. Called once the programs are defined.
function(dz_windows_package)
  dz_windows_runtime()
  if(TARGET dazozeda)
    install(TARGETS dazozeda RUNTIME DESTINATION .)
  endif()
  install(TARGETS dazozeda-cli RUNTIME DESTINATION .)
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/windows/readme.txt DESTINATION .)
  install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION . RENAME LICENSE.txt)

  # The third-party components' notices and licence texts
  # (packaging/windows/third-party.txt), written from the Windows libraries'
  # entries and the installed Debian packages by scripts/make-windows-notices.
  # Written again when an entry or an installed package changes.
  set(notices ${PROJECT_BINARY_DIR}/notices)
  set(notice_inputs)
  foreach(prefix IN LISTS DZ_WINDOWS_DEPS)
    list(APPEND notice_inputs ${prefix}/.dz-entry)
  endforeach()
  if(EXISTS /var/lib/dpkg/status)
    list(APPEND notice_inputs /var/lib/dpkg/status)
  endif()
  add_custom_command(OUTPUT ${notices}/THIRD-PARTY-NOTICES.txt
    COMMAND ${PROJECT_SOURCE_DIR}/scripts/make-windows-notices ${PROJECT_VERSION} ${notices} ${DZ_WINDOWS_DEPS}
    DEPENDS ${PROJECT_SOURCE_DIR}/scripts/make-windows-notices ${PROJECT_SOURCE_DIR}/packaging/windows/third-party.txt
            ${notice_inputs}
    COMMENT "Writing the third-party notices and licence texts"
    VERBATIM)
  add_custom_target(windows_notices ALL DEPENDS ${notices}/THIRD-PARTY-NOTICES.txt)
  install(FILES ${notices}/THIRD-PARTY-NOTICES.txt DESTINATION .)
  install(DIRECTORY ${notices}/licenses DESTINATION .)

  # When scripts/sign-windows is given a certificate (its DZ_SIGN_*
  # variables), both programs are signed in cpack's staging folder, after
  # they are stripped and before they are zipped.
  set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/packaging/windows/sign-programs.cmake)
  set(CPACK_DZ_SIGN_WINDOWS ${PROJECT_SOURCE_DIR}/scripts/sign-windows)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_NAME dazozeda)
  set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
  set(CPACK_PACKAGE_FILE_NAME dazozeda-${PROJECT_VERSION}-win64)
  set(CPACK_STRIP_FILES ON)  # the debug information stays in the build
  set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR}/package)
  include(CPack)
endfunction()

# dz_windows_version_resource(<target> <file name> <description>): the
# version resource (app/version_resource.rc.in) linked into a program.
file(STRINGS ${PROJECT_SOURCE_DIR}/res/copyright.h dz_copyright_line
     REGEX "kCopyrightLine = \"[^\"]*\"")
string(REGEX REPLACE ".*kCopyrightLine = \"([^\"]*)\".*" "\\1" DZ_COPYRIGHT_LINE "${dz_copyright_line}")
function(dz_windows_version_resource target file_name description)
  set(DZ_RC_FILE_NAME ${file_name})
  set(DZ_RC_DESCRIPTION ${description})
  configure_file(${PROJECT_SOURCE_DIR}/app/version_resource.rc.in
                 ${CMAKE_CURRENT_BINARY_DIR}/${target}_version.rc @ONLY)
  target_sources(${target} PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/${target}_version.rc)
endfunction()
