# SQLite for Windows from Debian's sqlite3 source (Debian's patches applied):
# the amalgamation sqlite3.c, which is the same on every platform, made by
# the source's own build on the build machine (tclsh, the host's cc), then
# compiled with the cross compiler into one static library. CMake's
# FindSQLite3 finds its header and library in the prefix.
build() {
  local src
  src="$(fetch_source sqlite3)"
  mkdir -p "$DZ_WORK/build" "$DZ_OUT/include" "$DZ_OUT/lib"
  cd "$DZ_WORK/build"
  "$src/configure" --disable-tcl --disable-readline >/dev/null
  make -j"$DZ_JOBS" sqlite3.c
  x86_64-w64-mingw32-gcc-posix -O2 -DNDEBUG -DSQLITE_THREADSAFE=1 -DSQLITE_OMIT_LOAD_EXTENSION \
    -c sqlite3.c -o sqlite3.o
  x86_64-w64-mingw32-ar rcs "$DZ_OUT/lib/libsqlite3.a" sqlite3.o
  cp sqlite3.h sqlite3ext.h "$DZ_OUT/include/"
  finish_entry
}
