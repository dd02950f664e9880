#!/usr/bin/env bash
# What `cmake --install` puts in a prefix, checked with the desktop's own
# tools: the entry, the AppStream data, the MIME type and its default
# application in a private XDG data folder, the icons, the manual page, and
# the installed program.
#   desktop_files.sh CMAKE BUILD_DIR SOURCE_DIR VERSION APP_ID
set -u
cmake=$1 build=$2 source=$3 version=$4 id=$5
mime_type=application/x-pelmora-blend-tree

failures=0
fail() { echo "FAILED: $*" >&2; failures=$((failures + 1)); }
for tool in desktop-file-validate update-desktop-database appstreamcli update-mime-database xdg-mime mimetype \
            identify man; do
  command -v "$tool" >/dev/null 2>&1 || { echo "FAILED: $tool is missing; scripts/bootstrap installs it" >&2; exit 1; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix="$work/prefix"
"$cmake" --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 || { cat "$work/install.log"; exit 1; }
share="$prefix/share"

# Exactly these files, nothing else.
expected="bin/pelmora
share/applications/$id.desktop"
for size in 16 24 32 48 64 128 256; do
  expected="$expected
share/icons/hicolor/${size}x${size}/apps/$id.png"
done
expected="$expected
share/man/man1/pelmora.1.gz
share/metainfo/$id.metainfo.xml
share/mime/packages/$id.xml"
installed=$(cd "$prefix" && find . -type f -o -type l | sed 's|^\./||' | LC_ALL=C sort)
[ "$installed" = "$(echo "$expected" | LC_ALL=C sort)" ] || fail "installed files differ:
$(diff <(echo "$expected" | LC_ALL=C sort) <(echo "$installed"))"

# The desktop entry.
desktop="$share/applications/$id.desktop"
desktop-file-validate "$desktop" || fail "desktop-file-validate refuses $desktop"
key() { sed -n "s/^$1=//p" "$desktop"; }
[ "$(key Name)" = "Pelmora" ] || fail "Name is '$(key Name)'"
[ "$(key GenericName)" = "Blend Tree Editor" ] || fail "GenericName is '$(key GenericName)'"
[ -n "$(key Comment)" ] || fail "no Comment"
[ "$(key Icon)" = "$id" ] || fail "Icon is '$(key Icon)'"
[ "$(key Exec)" = "pelmora -- %f" ] || fail "Exec is '$(key Exec)'"
[ "$(key MimeType)" = "$mime_type;" ] || fail "MimeType is '$(key MimeType)'"
[ -n "$(key Categories)" ] || fail "no Categories"
# The window's class (SDL_VIDEO_X11_WMCLASS in the Linux main, checked with
# xprop by smoke.window), so that docks group the window under the entry.
[ "$(key StartupWMClass)" = "Pelmora" ] || fail "StartupWMClass is '$(key StartupWMClass)'"

# AppStream data: valid, this version, and the README's screenshots of the
# Linux program (the Windows build has its own picture, not for software centres here).
metainfo="$share/metainfo/$id.metainfo.xml"
appstreamcli validate --no-net "$metainfo" || fail "appstreamcli refuses $metainfo"
grep -q "<release version=\"$version\"" "$metainfo" || fail "the AppStream data has no release $version"
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" || fail "the AppStream data does not launch $id.desktop"
for picture in $(grep -o '](docs/[^)]*\.png)' "$source/README.md" | sed 's/^](//; s/)$//' | grep -v -- '-windows\.png$'); do
  grep -q "<image>[^<]*/$picture</image>" "$metainfo" || fail "the AppStream data lacks the README's $picture"
done

# The MIME type, in a private XDG data folder, as a desktop would see it
# once the package's triggers ran.
export XDG_DATA_HOME="$share" XDG_DATA_DIRS=/usr/share XDG_CONFIG_HOME="$work/config" XDG_CONFIG_DIRS="$work/config"
export HOME="$work/home"
unset XDG_CURRENT_DESKTOP DESKTOP_SESSION KDE_FULL_SESSION GNOME_DESKTOP_SESSION_ID
mkdir -p "$HOME" "$XDG_CONFIG_HOME"
update-mime-database "$share/mime" || fail "update-mime-database failed"
update-desktop-database "$share/applications" || fail "update-desktop-database failed"
printf '{"nodes":null,"version":1}' > "$work/x.bt"
got=$(cd "$work" && xdg-mime query filetype x.bt)
[ "$got" = "$mime_type" ] || fail "xdg-mime query filetype x.bt says '$got'"
grep -q 'sub-class-of type="application/json"' "$share/mime/$mime_type.xml" || fail "$mime_type is no kind of application/json"
got=$(xdg-mime query default "$mime_type")
[ "$got" = "$id.desktop" ] || fail "xdg-mime query default $mime_type says '$got'"

# Icons: PNG files of their sizes.
for size in 16 24 32 48 64 128 256; do
  icon="$share/icons/hicolor/${size}x${size}/apps/$id.png"
  got=$(identify -format '%m %wx%h' "$icon" 2>&1)
  [ "$got" = "PNG ${size}x${size}" ] || fail "$icon is '$got'"
done

# The manual page renders without warnings and covers the window, the keys and the tools.
page=$(MANWIDTH=80 man --warnings -l "$share/man/man1/pelmora.1.gz" 2>"$work/man.err")
[ ! -s "$work/man.err" ] || fail "man warns: $(cat "$work/man.err")"
for heading in NAME SYNOPSIS OPTIONS "THE WINDOW" "KEYS AND MOUSE" "EXIT STATUS"; do
  grep -q "^$heading" <<<"$page" || fail "the manual page has no $heading section"
done
for option in --check --format --arrange --render --size --text --diff --merge --help --version; do
  grep -q -- "^ *$option" <<<"$page" || fail "the manual page does not explain $option"
done
grep -q "Pelmora $version" <<<"$page" || fail "the manual page does not name version $version"

# The installed program runs.
got=$("$prefix/bin/pelmora" --version)
[ "$got" = "pelmora $version" ] || fail "the installed pelmora --version says '$got'"

if [ "$failures" -gt 0 ]; then
  echo "$failures failed"
  exit 1
fi
echo "PASSED"
