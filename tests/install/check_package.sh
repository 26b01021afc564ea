#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The Debian package of this build: built by CPack into a scratch folder,
# three times: twice alike but for the umask (077, then 022), giving the same
# contents, folders of 0755 and files of 0644 or 0755 in either; and once as a
# tree without .git packs it, a release tarball's, dated by its changelog.
# The first is unpacked with dpkg-deb into a scratch root and checked there:
# every file in its place and nothing else, the programs stripped, the
# dependencies declared, the libraries the programs link all there, the menu
# entry, the AppStream record and the icons naming each other, and both
# programs answering --version. The tarball's is shown to lintian, which
# finds no error and no warning in it; it differs from the others in its
# times alone.
#   check_package.sh SOURCE_DIR BUILD_DIR WITH_WINDOW(0|1)
set -euo pipefail
top=$1
build=$2
window=$3

skip() { echo "skipped: $*"; exit 77; }
fail() { echo "FAIL: $*" >&2; exit 1; }
for tool in ar cpack dpkg dpkg-deb dpkg-shlibdeps file readelf; do
  command -v "$tool" >/dev/null || skip "$tool is not installed (./snip installs it)"
done

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
shopt -s nullglob
# pack NAME UMASK: the package into $scratch/NAME/, as the builder with that
# umask makes it; its path in $deb.
pack() {
  (umask "$2" && cpack --config "$build/CPackConfig.cmake" -B "$scratch/$1") >"$scratch/cpack.log" 2>&1 ||
    { cat "$scratch/cpack.log" >&2; fail "cpack could not build the package"; }
  local debs=("$scratch/$1"/*.deb)
  [ ${#debs[@]} -eq 1 ] || fail "cpack made ${#debs[@]} packages, not one"
  deb=${debs[0]}
}
# Packed as ./snip packs it: every time in it the tree's one date.
SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$("$top/tools/source_date.sh" "$top")} pack narrow 077
narrow=$deb
modes=$(dpkg-deb -c "$deb" | awk '$1 !~ /^(drwxr-xr-x|-rw-r--r--|-rwxr-xr-x)$/ {print $1, $6}')
[ -z "$modes" ] || fail "under umask 077 the package holds: $modes"
SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$("$top/tools/source_date.sh" "$top")} pack same 022
# Member by member: the ar container itself takes each member's mode from
# the umask, which is why ./snip packs under umask 022.
for member in debian-binary control.tar.gz data.tar.gz; do
  cmp <(ar p "$narrow" "$member") <(ar p "$deb" "$member") >&2 ||
    fail "the builder's umask changes $member, or two packages of one build differ"
done

# The same tree as a tarball has it: no .git, and so no commit to date it.
tree=$scratch/tree
mkdir "$tree"
tar -C "$top" --exclude=./.git --exclude=./build -cf - . | tar -C "$tree" -xf -
tarball_date=$("$tree/tools/source_date.sh" "$tree") || fail "a tree without .git has no date"
(( tarball_date > 315532800 )) || fail "a tree without .git is dated $tarball_date, before 1980"
deb=$narrow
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
  usr/share/doc/snipwright/README.md.gz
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
[ "$window" = 1 ] && expected+=(usr/bin/snipwright usr/lib/snipwright/modules/snipwright-sound.so usr/share/man/man1/snipwright.1.gz)
diff <(printf '%s\n' "${expected[@]}" | sort) <(cd "$root" && find . -type f -o -type l | sed 's|^\./||' | sort) ||
  fail "the package's files differ from the installed layout (< expected, > packed)"

# The readme viewer looks in ../share/snipwright/ from the executable's folder.
[ -s "$root/usr/bin/../share/snipwright/readmesnw.txt" ] || fail "no readme beside the installed layout"

depends=$(dpkg-deb -f "$deb" Depends)
needed=(libc6 libstdc++6 libsndfile1)
if [ "$window" = 1 ]; then
  # Qt finds its X11 screen plugin in its own folder, not through the link:
  # the package that holds it on this system must be asked for by name.
  xcb_plugin=$(dpkg -S 'qt6/plugins/platforms/libqxcb.so' 2>/dev/null | cut -d: -f1 | head -n1)
  [ -n "$xcb_plugin" ] || fail "no installed package holds Qt 6's X11 screen plugin"
  needed+=(libqt6widgets6 libqt6gui6 libqt6core6 libqt6multimedia6 "$xcb_plugin" fonts-ipafont-gothic)
fi
declared=$(tr ',|' '\n\n' <<<"$depends" | awk '{print $1}')
for pkg in "${needed[@]}"; do
  grep -qxF "$pkg" <<<"$declared" || fail "Depends lacks $pkg: $depends"
done

# Every library the unpacked programs and the window's module need is found
# on this system, none in the build tree; the tool needs no Qt at all.
binaries=("$root"/usr/bin/* "$root"/usr/lib/snipwright/modules/*)
for program in "${binaries[@]}"; do
  links=$(env -u LD_LIBRARY_PATH ldd "$program") || fail "ldd cannot read $(basename "$program")"
  ! grep -F 'not found' <<<"$links" || fail "$(basename "$program") links libraries that are not there"
  ! grep -F "$build" <<<"$links" || fail "$(basename "$program") links libraries of the build tree"
done
! grep -q 'libQt6' <<<"$(ldd "$root/usr/bin/snipwright-cli")" || fail "snipwright-cli links Qt"
# The sound library is loaded when a file first needs it, not at the start.
for program in "$root"/usr/bin/*; do
  ! readelf -d "$program" | grep -q 'NEEDED.*libsndfile' || fail "$(basename "$program") links libsndfile at its start"
done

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

for program in "${binaries[@]}"; do
  ! readelf -S "$program" | grep -qE '\.(comment|symtab)\b' || fail "$(basename "$program") is not stripped of its symbols and .comment"
done
# The window starts without Qt Multimedia and the sound server's client:
# the module brings them when the first preview opens.
[ "$window" = 0 ] || ! readelf -d "$root/usr/bin/snipwright" | grep -q 'NEEDED.*libQt6Multimedia' ||
  fail "snipwright links Qt Multimedia at its start"
for program in "$root"/usr/bin/*; do
  name=$(basename "$program")
  out=$(env -u DISPLAY -u WAYLAND_DISPLAY "$program" --version) || fail "$name --version failed from the unpacked package"
  [ "${out%%$'\n'*}" = "$name $version" ] || fail "$name --version says '${out%%$'\n'*}', the package is $version"
done

if command -v lintian >/dev/null; then
  SOURCE_DATE_EPOCH=$tarball_date pack tarball 077
  # Its scratch files in ours: the man pages' reader it runs leaves one in
  # the temporary folder behind.
  mkdir "$scratch/lintian"
  TMPDIR=$scratch/lintian lintian --pedantic --fail-on error,warning "$deb" >&2 ||
    fail "lintian finds errors or warnings in the package of a tree without .git (above)"
  deb=$narrow
else
  echo "lintian is not installed (./snip installs it): the package was not shown to it"
fi

# The unpacked tool finds its catalogue beside its bin folder: an English
# user reads English.
if locale -a 2>/dev/null | grep -qix 'en_US.utf-\?8'; then
  said=$(env -u LC_ALL -u LC_MESSAGES -u LANGUAGE LANG=en_US.UTF-8 "$root/usr/bin/snipwright-cli" none.wav 2>&1) || true
  [ "${said%%$'\n'*}" = "snipwright-cli: --prefix and --suffix are both empty or blank: give at least one" ] ||
    fail "snipwright-cli says '$said' to an English user, not the English catalogue's words"
fi
echo "ok: $(basename "$deb"), Depends: $depends"
