#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The Debian package of this build: built by CPack into a scratch folder,
# twice, giving the same bytes; unpacked with dpkg-deb into a scratch root,
# and checked there: every file in its place and nothing else, the programs
# stripped, the dependencies declared, the libraries the programs link all
# there, the menu entry, the AppStream record and the icons naming each
# other, and both programs answering --version; and lintian finding no error
# and no warning in it.
#   check_package.sh SOURCE_DIR BUILD_DIR WITH_WINDOW(0|1)
set -euo pipefail
top=$1
build=$2
window=$3

skip() { echo "skipped: $*"; exit 77; }
fail() { echo "FAIL: $*" >&2; exit 1; }
for tool in cpack dpkg dpkg-deb dpkg-shlibdeps file readelf; do
  command -v "$tool" >/dev/null || skip "$tool is not installed (./snip installs it)"
done

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
# Packed as ./snip packs it: file times from the last commit.
export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git -C "$top" log -1 --format=%ct 2>/dev/null || echo 0)}
shopt -s nullglob
for pass in 1 2; do
  cpack --config "$build/CPackConfig.cmake" -B "$scratch/out$pass" >"$scratch/cpack.log" 2>&1 ||
    { cat "$scratch/cpack.log" >&2; fail "cpack could not build the package"; }
  debs=("$scratch"/out$pass/*.deb)
  [ ${#debs[@]} -eq 1 ] || fail "cpack made ${#debs[@]} packages, not one"
done
deb=${debs[0]}
cmp "$scratch"/out1/*.deb "$deb" >&2 || fail "two packages of the same build differ"
version=$(dpkg-deb -f "$deb" Version)
arch=$(dpkg --print-architecture)
[ "$(basename "$deb")" = "snipwright_${version}_${arch}.deb" ] || fail "package named $(basename "$deb")"
[ "$(dpkg-deb -f "$deb" Package)" = snipwright ] || fail "package name $(dpkg-deb -f "$deb" Package)"

root=$scratch/root
dpkg-deb -x "$deb" "$root"

expected=(
  usr/bin/snipwright-cli
  usr/share/applications/io.github.snipwright.Snipwright.desktop
  usr/share/doc/snipwright/changelog.gz
  usr/share/doc/snipwright/copyright
  usr/share/icons/hicolor/16x16/apps/snipwright.png
  usr/share/icons/hicolor/32x32/apps/snipwright.png
  usr/share/icons/hicolor/48x48/apps/snipwright.png
  usr/share/icons/hicolor/scalable/apps/snipwright.svg
  usr/share/lintian/overrides/snipwright
  usr/share/locale/en/LC_MESSAGES/snipwright.mo
  usr/share/man/man1/snipwright-cli.1.gz
  usr/share/metainfo/io.github.snipwright.Snipwright.metainfo.xml
  usr/share/snipwright/readmesnw.en.txt
  usr/share/snipwright/readmesnw.txt
)
[ "$window" = 1 ] && expected+=(usr/bin/snipwright usr/share/man/man1/snipwright.1.gz)
diff <(printf '%s\n' "${expected[@]}" | sort) <(cd "$root" && find . -type f -o -type l | sed 's|^\./||' | sort) ||
  fail "the package's files differ from the installed layout (< expected, > packed)"

# The readme viewer looks in ../share/snipwright/ from the executable's folder.
[ -s "$root/usr/bin/../share/snipwright/readmesnw.txt" ] || fail "no readme beside the installed layout"

depends=$(dpkg-deb -f "$deb" Depends)
needed=(libc6 libstdc++6)
if [ "$window" = 1 ]; then
  # Qt finds its X11 screen plugin in its own folder, not through the link:
  # the package that holds it on this system must be asked for by name.
  xcb_plugin=$(dpkg -S 'qt6/plugins/platforms/libqxcb.so' 2>/dev/null | cut -d: -f1 | head -n1)
  [ -n "$xcb_plugin" ] || fail "no installed package holds Qt 6's X11 screen plugin"
  needed+=(libqt6widgets6 libqt6gui6 libqt6core6 "$xcb_plugin" fonts-ipafont-gothic)
fi
declared=$(tr ',|' '\n\n' <<<"$depends" | awk '{print $1}')
for pkg in "${needed[@]}"; do
  grep -qxF "$pkg" <<<"$declared" || fail "Depends lacks $pkg: $depends"
done

# Every library the unpacked programs need is found on this system, none in
# the build tree; the tool needs no Qt at all.
for program in "$root"/usr/bin/*; do
  links=$(env -u LD_LIBRARY_PATH ldd "$program") || fail "ldd cannot read $(basename "$program")"
  ! grep -F 'not found' <<<"$links" || fail "$(basename "$program") links libraries that are not there"
  ! grep -F "$build" <<<"$links" || fail "$(basename "$program") links libraries of the build tree"
done
! grep -q 'libQt6' <<<"$(ldd "$root/usr/bin/snipwright-cli")" || fail "snipwright-cli links Qt"

# The software centre finds the menu entry through the record, the menu finds
# the icon through the entry.
metainfo=$root/usr/share/metainfo/io.github.snipwright.Snipwright.metainfo.xml
launchable=$(sed -n 's|.*<launchable type="desktop-id">\(.*\)</launchable>.*|\1|p' "$metainfo")
[ -f "$root/usr/share/applications/$launchable" ] || fail "the record launches '$launchable', which is not installed"
desktop=$root/usr/share/applications/$launchable
icon=$(sed -n 's/^Icon=//p' "$desktop")
for size in 16x16 32x32 48x48; do
  [ -f "$root/usr/share/icons/hicolor/$size/apps/$icon.png" ] || fail "no $size icon named '$icon'"
done
exec_name=$(sed -n 's/^Exec=//p' "$desktop")
[ "$window" = 0 ] || [ -x "$root/usr/bin/$exec_name" ] || fail "the menu entry starts '$exec_name', which is not installed"
# The program takes no arguments; a file handed to it would never reach the
# list, so the entry passes none and offers to open no kind of file.
[[ $exec_name =~ ^[^[:space:]%]+$ ]] || fail "the menu entry starts '$exec_name': the program takes no arguments"
! grep -q '^MimeType=' "$desktop" ||
  fail "the menu entry offers to open files"

# The software centre's picture is the screenshot this project keeps, as the
# project's home serves it.
image=$(sed -n 's|.*<image>\(.*\)</image>.*|\1|p' "$metainfo")
served=$(dpkg-deb -f "$deb" Homepage)/raw/main/
[[ $image == "$served"* ]] || fail "the record's screenshot $image is not served from the project's home"
picture=$top/${image#"$served"}
[ "$(file -b --mime-type "$picture" 2>/dev/null)" = image/png ] ||
  fail "the record's screenshot ${image#"$served"} is no PNG picture of the project"

for program in "$root"/usr/bin/*; do
  name=$(basename "$program")
  ! readelf -S "$program" | grep -qE '\.(comment|symtab)\b' || fail "$name is not stripped of its symbols and .comment"
  out=$(env -u DISPLAY -u WAYLAND_DISPLAY "$program" --version) || fail "$name --version failed from the unpacked package"
  [ "$out" = "$name $version" ] || fail "$name --version says '$out', the package is $version"
done

if command -v lintian >/dev/null; then
  lintian --pedantic --fail-on error,warning "$deb" >&2 || fail "lintian finds errors or warnings in the package (above)"
else
  echo "lintian is not installed (./snip installs it): the package was not shown to it"
fi

# The unpacked tool finds its catalogue beside its bin folder: an English
# user reads English.
if locale -a 2>/dev/null | grep -qix 'en_US.utf-\?8'; then
  said=$(env -u LC_ALL -u LC_MESSAGES -u LANGUAGE LANG=en_US.UTF-8 "$root/usr/bin/snipwright-cli" none.wav 2>&1) || true
  [ "$said" = "snipwright-cli: Enter a prefix or a suffix." ] ||
    fail "snipwright-cli says '$said' to an English user, not the English catalogue's words"
fi
echo "ok: $(basename "$deb"), Depends: $depends"
