# Sourced by scripts that fetch Debian source packages: apt in a directory
# of its own ($aptdir), with one deb-src entry for Debian 12 and its own
# lists and cache; the system's apt sources are neither read nor written.
#   apt_private ARGS…              apt-get with that directory
#   apt_private_ready              updates its lists once
aptdir="${aptdir:-${QUILLMARK_WINDOWS_QT_WORK:-$HOME/.cache/quillmark/windows-qt-work}/apt}"
apt_private() {
  mkdir -p "$aptdir/lists/partial" "$aptdir/cache/archives/partial" "$aptdir/sources.list.d"
  if [ ! -f "$aptdir/sources.list" ]; then
    echo "deb-src http://deb.debian.org/debian bookworm main" >"$aptdir/sources.list"
  fi
  apt-get -q \
    -o Dir::Etc::SourceList="$aptdir/sources.list" \
    -o Dir::Etc::SourceParts="$aptdir/sources.list.d" \
    -o Dir::State::Lists="$aptdir/lists" \
    -o Dir::Cache="$aptdir/cache" \
    -o APT::Sandbox::User=root \
    "$@"
}
apt_private_ready() {
  [ -f "$aptdir/lists/.updated" ] || { apt_private update >&2 && touch "$aptdir/lists/.updated"; }
}
