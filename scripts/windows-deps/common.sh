# Shared steps of the Windows library recipes (sourced by
# scripts/build-windows-deps, with DZ_OUT, DZ_WORK, DZ_DEPS, DZ_JOBS and
# DZ_TOOLCHAIN set). Each recipe defines build(), which installs into DZ_OUT.

# fetch_source PACKAGE [VERSION-PREFIX]: the newest served version of Debian's
# source package (of those whose version starts with the prefix), unpacked
# with Debian's patches applied; prints the source folder. The machine's own
# apt sources are read as deb-src lines in a private apt configuration.
fetch_source() {
  local package="$1" want="${2:-}"
  local apt="$DZ_WORK/apt"
  mkdir -p "$apt/parts" "$apt/lists/partial" "$apt/cache/archives/partial" "$DZ_WORK/src"
  local f
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] && sed 's/^Types:.*/Types: deb-src/' "$f" >"$apt/parts/$(basename "$f")"
  done
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$f" ] && sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' "$f" >"$apt/parts/$(basename "$f").list"
  done
  local opts=(-o Dir::Etc::SourceList=/dev/null -o Dir::Etc::SourceParts="$apt/parts"
              -o Dir::State::Lists="$apt/lists" -o Dir::Cache="$apt/cache"
              -o APT::Sandbox::User="$(id -un)")
  apt-get "${opts[@]}" -qq update >&2
  local versions v
  versions="$(apt-cache "${opts[@]}" showsrc "$package" | sed -n 's/^Version: //p' | sort -urV)"
  for v in $versions; do
    case "$v" in "$want"*) ;; *) continue ;; esac
    rm -rf "$DZ_WORK/src" && mkdir -p "$DZ_WORK/src"
    if (cd "$DZ_WORK/src" && apt-get "${opts[@]}" -qq source --download-only "$package=$v" >&2); then
      (cd "$DZ_WORK/src" && dpkg-source --no-check -x ./*.dsc unpacked >&2)
      echo "source $package $v" >>"$DZ_OUT.source"
      printf '%s\n' "$DZ_WORK/src/unpacked"
      return 0
    fi
    echo "fetch_source: $package $v is not served, trying an older version" >&2
  done
  echo "fetch_source: no served version of $package${want:+ ($want*)}" >&2
  return 1
}

# Records in the entry where its sources came from (after install made DZ_OUT).
finish_entry() {
  mkdir -p "$DZ_OUT"
  cat "$DZ_OUT.source" >"$DZ_OUT/.dz-entry"
  rm -f "$DZ_OUT.source"
}
