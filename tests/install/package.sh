#!/usr/bin/env bash
# The Debian package, made as scripts/package makes it (into a folder of its
# own): its name, fields and contents; apt resolving its dependencies from
# the archive as on a system with nothing installed; and the program
# unpacked into a throwaway root, started from there.
#   package.sh CPACK BUILD_DIR VERSION APP_ID DATA_DIR
set -u
cpack=$1 build=$2 version=$3 id=$4 data=$5

failures=0
fail() { echo "FAILED: $*" >&2; failures=$((failures + 1)); }
for tool in dpkg-deb dpkg-shlibdeps apt-get; do
  command -v "$tool" >/dev/null 2>&1 || { echo "FAILED: $tool is missing; scripts/bootstrap installs it" >&2; exit 1; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$cpack" --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log"; exit 1; }
arch=$(dpkg --print-architecture)
deb="$work/out/pelmora_${version}_${arch}.deb"
[ -f "$deb" ] || { echo "FAILED: no $(basename "$deb"); made: $(ls "$work/out")" >&2; exit 1; }

# Fields.
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = pelmora ] || fail "Package is '$(field Package)'"
[ "$(field Version)" = "$version" ] || fail "Version is '$(field Version)'"
[ "$(field Architecture)" = "$arch" ] || fail "Architecture is '$(field Architecture)'"
[ -n "$(field Maintainer)" ] && [ -n "$(field Description)" ] || fail "no Maintainer or Description"
depends=$(field Depends)
names=" $(sed 's/ ([^)]*)//g; s/,//g' <<<"$depends") "
# Worked out from the linked libraries, plus what is only loaded at run time.
for library in libc6 libstdc++6 libsdl2-2.0-0 libgtk-3-0 libfontconfig1 libx11-6 libgl1 libegl1 libegl-mesa0; do
  [[ "$names" == *" $library "* ]] || fail "Depends lacks $library: $depends"
done

# Contents: the program and the desktop files under /usr, owned by root, nothing else.
listing=$(dpkg-deb -c "$deb")
files=$(awk '$1 !~ /^d/ { print $6 }' <<<"$listing" | LC_ALL=C sort)
expected="./usr/bin/pelmora
./usr/share/applications/$id.desktop"
for size in 16 24 32 48 64 128 256; do
  expected="$expected
./usr/share/icons/hicolor/${size}x${size}/apps/$id.png"
done
expected="$expected
./usr/share/man/man1/pelmora.1.gz
./usr/share/metainfo/$id.metainfo.xml
./usr/share/mime/packages/$id.xml"
[ "$files" = "$(echo "$expected" | LC_ALL=C sort)" ] || fail "the package holds other files:
$(diff <(echo "$expected" | LC_ALL=C sort) <(echo "$files"))"
awk '$2 != "root/root" { exit 1 }' <<<"$listing" || fail "files not owned by root:
$listing"
grep -q '^-rwxr-xr-x .* \./usr/bin/pelmora$' <<<"$listing" || fail "/usr/bin/pelmora is not 0755"
[ -z "$(awk '$1 ~ /^-/ && $6 != "./usr/bin/pelmora" && $1 != "-rw-r--r--"' <<<"$listing")" ] ||
  fail "data files are not 0644"
dpkg-deb --ctrl-tarfile "$deb" | tar -t | grep -qE '(postinst|prerm|postrm|preinst)$' &&
  fail "the package has maintainer scripts (the desktop's own triggers do their work)"

# apt resolves every dependency from the archive, as on a system where
# nothing is installed yet (a clean Debian needs them all).
: >"$work/status"
if ! apt-get -s -q -o Debug::NoLocking=1 -o Dir::State::status="$work/status" install "$deb" >"$work/apt.log" 2>&1; then
  fail "apt cannot install the package on an empty system (no package lists? apt-get update):
$(tail -n 20 "$work/apt.log")"
fi
grep -q "^Inst pelmora ($version " "$work/apt.log" || fail "apt would not install pelmora $version"

# Unpacked into a throwaway root, the program runs from there.
root="$work/root"
dpkg -x "$deb" "$root" || fail "dpkg -x failed"
got=$("$root/usr/bin/pelmora" --version)
[ "$got" = "pelmora $version" ] || fail "the packaged pelmora --version says '$got'"
got=$("$root/usr/bin/pelmora" --check "$data/example.bt")
[ "$got" = "$data/example.bt: ok (3 nodes, 2 links)" ] || fail "the packaged pelmora --check says '$got'"

if [ "$failures" -gt 0 ]; then
  echo "$failures failed"
  exit 1
fi
echo "PASSED"
