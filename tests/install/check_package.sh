#!/usr/bin/env bash
# The Debian package of this build: built by CPack into a scratch folder,
# unpacked with dpkg-deb into a scratch root, and checked there: every file in
# its place and nothing else, the dependencies declared, the menu entry, the
# AppStream record and the icons naming each other, and the tool running.
#   check_package.sh BUILD_DIR WITH_WINDOW(0|1)
set -euo pipefail
build=$1
window=$2

skip() { echo "skipped: $*"; exit 77; }
fail() { echo "FAIL: $*" >&2; exit 1; }
for tool in cpack dpkg dpkg-deb dpkg-shlibdeps file; do
  command -v "$tool" >/dev/null || skip "$tool is not installed (./snip installs it)"
done

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cpack --config "$build/CPackConfig.cmake" -B "$scratch/out" >"$scratch/cpack.log" 2>&1 ||
  { cat "$scratch/cpack.log" >&2; fail "cpack could not build the package"; }

shopt -s nullglob
debs=("$scratch"/out/*.deb)
[ ${#debs[@]} -eq 1 ] || fail "cpack made ${#debs[@]} packages, not one"
deb=${debs[0]}
version=$(dpkg-deb -f "$deb" Version)
arch=$(dpkg --print-architecture)
[ "$(basename "$deb")" = "snipwright_${version}_${arch}.deb" ] || fail "package named $(basename "$deb")"
[ "$(dpkg-deb -f "$deb" Package)" = snipwright ] || fail "package name $(dpkg-deb -f "$deb" Package)"

root=$scratch/root
dpkg-deb -x "$deb" "$root"

expected=(
  usr/bin/snipwright-cli
  usr/share/applications/snipwright.desktop
  usr/share/icons/hicolor/16x16/apps/snipwright.png
  usr/share/icons/hicolor/32x32/apps/snipwright.png
  usr/share/icons/hicolor/48x48/apps/snipwright.png
  usr/share/icons/hicolor/scalable/apps/snipwright.svg
  usr/share/man/man1/snipwright-cli.1.gz
  usr/share/metainfo/io.github.snipwright.Snipwright.metainfo.xml
  usr/share/snipwright/readmesnw.txt
)
[ "$window" = 1 ] && expected+=(usr/bin/snipwright)
diff <(printf '%s\n' "${expected[@]}" | sort) <(cd "$root" && find . -type f -o -type l | sed 's|^\./||' | sort) ||
  fail "the package's files differ from the installed layout (< expected, > packed)"

# The readme viewer looks in ../share/snipwright/ from the executable's folder.
[ -s "$root/usr/bin/../share/snipwright/readmesnw.txt" ] || fail "no readme beside the installed layout"

depends=$(dpkg-deb -f "$deb" Depends)
needed=(libc6 libstdc++6)
[ "$window" = 1 ] && needed+=(libqt6widgets6 libqt6gui6 libqt6core6 qt6-qpa-plugins fonts-ipafont-gothic)
declared=$(tr ',|' '\n\n' <<<"$depends" | awk '{print $1}')
for pkg in "${needed[@]}"; do
  grep -qxF "$pkg" <<<"$declared" || fail "Depends lacks $pkg: $depends"
done

# The software centre finds the menu entry through the record, the menu finds
# the icon through the entry.
metainfo=$root/usr/share/metainfo/io.github.snipwright.Snipwright.metainfo.xml
launchable=$(sed -n 's|.*<launchable type="desktop-id">\(.*\)</launchable>.*|\1|p' "$metainfo")
[ -f "$root/usr/share/applications/$launchable" ] || fail "the record launches '$launchable', which is not installed"
icon=$(sed -n 's/^Icon=//p' "$root/usr/share/applications/snipwright.desktop")
for size in 16x16 32x32 48x48; do
  [ -f "$root/usr/share/icons/hicolor/$size/apps/$icon.png" ] || fail "no $size icon named '$icon'"
done
exec_name=$(sed -n 's/^Exec=//p' "$root/usr/share/applications/snipwright.desktop")
[ "$window" = 0 ] || [ -x "$root/usr/bin/$exec_name" ] || fail "the menu entry starts '$exec_name', which is not installed"

out=$("$root/usr/bin/snipwright-cli" --version) || fail "snipwright-cli --version failed from the unpacked package"
grep -q -- "$version" <<<"$out" || fail "snipwright-cli --version says '$out', the package is $version"
echo "ok: $(basename "$deb"), Depends: $depends"
