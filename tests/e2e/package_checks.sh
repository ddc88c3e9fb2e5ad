# Shared by the package test and scripts/check-package (sourced after session.sh): unpacks the
# Debian package and puts it and what it lays out through Debian's and freedesktop.org's checks,
# where every finding fails, hints and pedantic ones included, and checks what they cannot.
#   check_package DEB ROOT    (ROOT: an empty folder to unpack into)
check_package() {
  local deb=$1 root=$2
  local log="$work/findings.log"
  dpkg -x "$deb" "$root"
  local entry="$root/usr/share/applications/tabulon.desktop"
  local metainfo=("$root"/usr/share/metainfo/*)
  local copyright="$root/usr/share/doc/tabulon/copyright"

  # Lintian's note that it runs as root is about lintian, not the package.
  lintian -i -I --pedantic --fail-on error,warning,info,pedantic "$deb" >"$log" 2>&1 &&
    ! grep -v '^running with root privileges' "$log" >/dev/null || fail "lintian: $(cat "$log")"
  # Debian 12's C start files carry no CET marking, so no program there shows control-flow
  # protection.
  hardening-check --nocfprotection "$root/usr/lib/tabulon/tabulon" >"$log" 2>&1 ||
    fail "hardening-check: $(cat "$log")"
  desktop-file-validate "$entry" >"$log" 2>&1 && [ ! -s "$log" ] ||
    fail "desktop-file-validate: $(cat "$log")"
  appstreamcli validate --pedantic --strict --no-net "${metainfo[@]}" >"$log" 2>&1 &&
    ! grep -E '^[EWIP]: ' "$log" >/dev/null || fail "appstreamcli: $(cat "$log")"

  [ ${#metainfo[@]} -eq 1 ] || fail "not one AppStream file: ${metainfo[*]}"
  local id
  id=$(sed -n 's|.*<id>\(.*\)</id>.*|\1|p' "${metainfo[0]}")
  [ "${metainfo[0]##*/}" = "$id.metainfo.xml" ] || fail "${metainfo[0]##*/} does not follow $id"
  [ "$(sed -n 's/^MimeType=//p' "$entry")" = "text/csv;" ] ||
    fail "the desktop entry offers more than CSV: $(grep MimeType "$entry")"
  [ "$(sed -n 's|.*<mediatype>\(.*\)</mediatype>.*|\1;|p' "${metainfo[0]}" | tr -d '\n')" = \
    "text/csv;" ] || fail "AppStream provides other media types than the desktop entry"

  # The licence: LICENSE's text in the copyright file, MIT in the AppStream data.
  diff <(tail -n +5 "$(dirname "${BASH_SOURCE[0]}")/../../LICENSE") \
    <(sed -n '/^License: Expat$/,$ s/^ //p' "$copyright" | sed 's/^\.$//') >"$log" ||
    fail "the copyright file does not hold the licence: $(cat "$log")"
  grep -q '^Copyright: .* The Tabulon developers$' "$copyright" || fail "no copyright holder"
  grep -q '<project_license>MIT</project_license>' "${metainfo[0]}" || fail "no MIT in AppStream"

  # Installed-Size as dpkg-gencontrol counts: each file and link in whole KiB, a KiB per folder.
  local kibibytes
  kibibytes=$(find "$root" \( -type f -o -type l \) -printf '%s\n' |
    awk '{sum += int(($1 + 1023) / 1024)} END {print sum}')
  kibibytes=$((kibibytes + $(find "$root" ! -type f ! -type l | wc -l)))
  [ "$(dpkg-deb -f "$deb" Installed-Size)" = "$kibibytes" ] ||
    fail "Installed-Size is $(dpkg-deb -f "$deb" Installed-Size), the package holds $kibibytes KiB"

  # The changelog's entry is dated when the package was made, within this hour.
  local dated
  dated=$(zcat "$root/usr/share/doc/tabulon/changelog.gz" | sed -n 's/^ -- .*>  //p')
  local age=$(($(date +%s) - $(date -d "$dated" +%s)))
  [ "$age" -ge 0 ] && [ "$age" -lt 3600 ] || fail "the changelog is dated $dated"
}
