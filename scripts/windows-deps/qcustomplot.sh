# QCustomPlot 2.1 for Windows from Debian's qcustomplot source, with the
# CMake build Debian's patches add: QCustomPlotQt6.dll and the same
# find_package(QCustomPlotQt6) configuration as Debian's libqcustomplot-dev.
# Built against the Qt entry this one is keyed on (DZ_DEPS).
build() {
  local src
  src="$(fetch_source qcustomplot)"
  cmake -S "$src" -B "$DZ_WORK/build" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$DZ_DEPS/lib/cmake/Qt6/qt.toolchain.cmake" \
    -DQT_CHAINLOAD_TOOLCHAIN_FILE="$DZ_TOOLCHAIN" -DQT_HOST_PATH=/usr \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$DZ_OUT" -DUSE_QT_VERSION=6
  cmake --build "$DZ_WORK/build" --parallel "$DZ_JOBS"
  cmake --install "$DZ_WORK/build"
  finish_entry
}
