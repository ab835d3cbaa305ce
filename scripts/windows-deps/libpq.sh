# libpq for Windows from Debian's postgresql-15 source: the client library
# only (libpq.dll and its import library, its headers), no OpenSSL, zlib,
# readline or ICU, none of which has a Windows build among Debian's packages.
# A plant's server is reached over TCP without TLS, or through an SSH or
# VPN tunnel the plant already runs.
build() {
  local src
  src="$(fetch_source postgresql-15)"
  cd "$src"
  ./configure --host=x86_64-w64-mingw32 --prefix="$DZ_OUT" \
    --without-readline --without-zlib --without-icu --without-openssl \
    --without-gssapi --without-ldap --without-llvm --without-perl --without-python --without-tcl \
    CC=x86_64-w64-mingw32-gcc-posix CFLAGS="-O2" >/dev/null
  make -C src/port -j"$DZ_JOBS" >/dev/null
  make -C src/common -j"$DZ_JOBS" >/dev/null
  make -C src/interfaces/libpq -j"$DZ_JOBS" >/dev/null
  make -C src/interfaces/libpq install >/dev/null
  # The headers a client includes; CMake's FindPostgreSQL also looks for
  # the server's catalog/pg_type.h to tell the version.
  make -C src/include install >/dev/null
  finish_entry
}
