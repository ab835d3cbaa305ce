# libxlsxwriter for Windows from Debian's libxlsxwriter source: one static
# library of its C files, compiled with the cross compiler, with the zip
# code it carries (minizip), its temporary-file and MD5 helpers, and its
# own number printer (numbers written the same in every locale). Built
# with mingw it opens files with the C library's narrow calls (paths in the
# ANSI code page; workbook/workbook_file.cpp gives it such paths). zlib
# comes from Debian's libz-mingw-w64-dev, which the program links beside it.
build() {
  local src
  src="$(fetch_source libxlsxwriter)"
  mkdir -p "$DZ_WORK/build" "$DZ_OUT/include" "$DZ_OUT/lib"
  cd "$DZ_WORK/build"
  local file objects=()
  for file in "$src"/src/*.c "$src"/third_party/minizip/{ioapi,zip}.c \
              "$src"/third_party/tmpfileplus/tmpfileplus.c "$src"/third_party/md5/md5.c \
              "$src"/third_party/dtoa/emyg_dtoa.c; do
    local object
    object="$(basename "$(dirname "$file")")-$(basename "$file" .c).o"
    x86_64-w64-mingw32-gcc-posix -O2 -DNDEBUG -DNOCRYPT -DNOUNCRYPT -DUSE_DTOA_LIBRARY \
      -I"$src/include" -c "$file" -o "$object"
    objects+=("$object")
  done
  x86_64-w64-mingw32-ar rcs "$DZ_OUT/lib/libxlsxwriter.a" "${objects[@]}"
  cp -r "$src/include/xlsxwriter.h" "$src/include/xlsxwriter" "$DZ_OUT/include/"
  finish_entry
}
