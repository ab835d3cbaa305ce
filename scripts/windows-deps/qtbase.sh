# Qt 6.4.2's qtbase for Windows: the version of the host's Qt tools (moc,
# rcc, uic run from /usr). Only what the program and its tests use: Core,
# Gui, Widgets, PrintSupport, Test, the windows, offscreen and minimal
# platform plugins, the windowsvista style. Release, no debug information.
# Shared, with mingw's shared C++ runtime (libstdc++-6, libgcc_s_seh-1,
# libwinpthread-1), which the program then uses too and ships beside itself.
#
# Debian's "+dfsg" tarball has no src/3rdparty/wintab, hence no tablet
# events. Without Direct2D, QtGui has no DirectWrite font engine, which
# QtPrintSupport then fails to link against: DirectWrite is off as a whole
# and the windows plugin draws text with GDI. The offscreen plugin (tests)
# draws it with the bundled FreeType. No image format plugins: PNG, which
# the charts save, is built into QtGui.
build() {
  local src
  src="$(fetch_source qt6-base 6.4.2)"
  mkdir -p "$DZ_WORK/build"
  cd "$DZ_WORK/build"
  "$src/configure" -prefix "$DZ_OUT" -release -shared \
    -xplatform win32-g++ -qt-host-path /usr \
    -nomake examples -nomake tests \
    -no-opengl -no-dbus -no-feature-vulkan \
    -no-feature-tabletevent -no-feature-direct2d -no-feature-directwrite \
    -no-feature-gif -no-feature-ico -no-feature-jpeg \
    -qt-freetype -qt-harfbuzz -qt-zlib -qt-libpng -qt-libjpeg -qt-pcre -no-icu \
    -no-feature-sql -no-feature-network -no-feature-xml -no-feature-concurrent \
    -- -G Ninja -DCMAKE_TOOLCHAIN_FILE="$DZ_TOOLCHAIN" \
       -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
       -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" -DCMAKE_C_FLAGS_RELEASE="-O2 -DNDEBUG"
  cmake --build . --parallel "$DZ_JOBS"
  cmake --install .
  finish_entry
}
