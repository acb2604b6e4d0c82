#!/usr/bin/env bash
# Makes the release packages from clean builds of their own (build/package-win32,
# build/package-linux) and checks them; the packages land in build/packages:
#   xfm-plugins-VERSION-win32.zip  the five DLLs and README.txt for the editor's users
#   xfm_VERSION_amd64.deb          the tool, the native plug-ins, the manual page, ...
# The zip must hold exactly those files, each DLL must pass the export check,
# and lintian must find no error in the .deb.
#
# With --install-test it then installs the .deb on this machine (root, or
# sudo), checks the installed tool from the installed paths alone, removes the
# package again and checks that nothing of it is left.
set -euo pipefail
cd "$(dirname "$0")/.."

install_test=false
case "${1:-}" in
  "") ;;
  --install-test) install_test=true ;;
  *) echo "usage: $0 [--install-test]" >&2; exit 2 ;;
esac
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

fail() { echo "package.sh: $*" >&2; exit 1; }

scripts/setup.sh

out=build/packages
rm -rf build/package-win32 build/package-linux "$out"

echo "== package-win32"
cmake --preset package-win32 >/dev/null
nice cmake --build --preset package-win32
cpack --config build/package-win32/CPackConfig.cmake -B "$out" >/dev/null

echo "== package-linux"
# Built with Debian's compiler and linker flags, hardening included.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
CFLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CFLAGS)" \
CXXFLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)" \
LDFLAGS="$(dpkg-buildflags --get LDFLAGS)" \
  cmake --preset package-linux >/dev/null
nice cmake --build --preset package-linux
cpack --config build/package-linux/CPackConfig.cmake -B "$out" >/dev/null

cache=build/package-linux/CMakeCache.txt
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$cache")
plugins=$(sed -n 's/^XFM_ENABLE:STRING=//p' "$cache" | tr ';' '\n' | sort)
zip=$out/xfm-plugins-$version-win32.zip
deb=$out/xfm_${version}_amd64.deb
[ -f "$zip" ] || fail "no $zip"
[ -f "$deb" ] || fail "no $deb"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

echo "== $zip"
contents=$(cmake -E tar tf "$zip" | sort)
expected=$( (echo README.txt; sed 's/$/.xfm/' <<<"$plugins") | sort)
[ "$contents" = "$expected" ] || fail "the zip holds"$'\n'"$contents"$'\n'"instead of"$'\n'"$expected"
mkdir "$work/zip"
(cd "$work/zip" && cmake -E tar xf "$OLDPWD/$zip")
for plugin in $plugins; do
  cmake -DOBJDUMP=i686-w64-mingw32-objdump -DDLL="$work/zip/$plugin.xfm" -P tests/check_exports.cmake
done

echo "== $deb"
dpkg-deb --info "$deb" | grep -E '^ (Version|Depends):'
lintian --fail-on error "$deb" || fail "lintian found errors in $deb"

$install_test || exit 0

echo "== installing $deb"
export DEBIAN_FRONTEND=noninteractive
$SUDO dpkg --purge xfm >/dev/null 2>&1 || true   # left over from an interrupted run
lv2ls 2>/dev/null | sort >"$work/lv2-before" || true
trap '$SUDO dpkg --purge xfm >/dev/null 2>&1 || true; rm -rf "$work"' EXIT
$SUDO dpkg -i "$deb" || $SUDO apt-get -f install -y -q
dpkg-query -W -f='${Status}' xfm | grep -q 'install ok installed' || fail "xfm is not installed"
dpkg-query -L xfm >"$work/files"

# Everything below uses the installed paths alone: another directory, no
# XFM_PATH, the tool found on PATH.
(
  cd "$work"
  unset XFM_PATH
  [ "$(command -v xfm)" = /usr/bin/xfm ] || fail "xfm on PATH is $(command -v xfm)"
  [ "$(xfm --version)" = "xfm $version" ] || fail "xfm --version says '$(xfm --version)'"
  [ "$(xfm list | cut -f1 | sort)" = "$plugins" ] || fail "xfm list shows"$'\n'"$(xfm list)"
  sox -n -r 44100 -c 2 -b 16 in.wav synth 0.5 sine 440 gain -6
  xfm apply corvane in.wav out.wav --quiet --preset "300ms Bright"
  [ "$(soxi -s out.wav)" = "$(soxi -s in.wav)" ] || fail "xfm apply wrote $(soxi -s out.wav) frames"
  ! cmp -s in.wav out.wav || fail "xfm apply left the audio unchanged"
  [ "$(man -w xfm)" = /usr/share/man/man1/xfm.1.gz ] || fail "man -w xfm finds '$(man -w xfm)'"
  completed=$(bash -c 'source /usr/share/bash-completion/completions/xfm
                       COMP_WORDS=(xfm apply co) COMP_CWORD=2; _xfm; echo "${COMPREPLY[*]}"')
  [ "$completed" = corvane ] || fail "bash completion of 'xfm apply co' offers '$completed'"
  echo "installed: $(xfm --version); $(wc -l <<<"$plugins") plug-ins listed; apply, man page and completion work"
)

# The LV2 bundle, when the package has one: lv2ls must list exactly the
# plug-ins its manifests declare, and lv2info must read each.
manifests=$(grep -E '/lv2/[^/]+\.lv2/manifest\.ttl$' "$work/files" || true)
if [ -n "$manifests" ]; then
  plugin_type='<http://www.w3.org/1999/02/22-rdf-syntax-ns#type> <http://lv2plug.in/ns/lv2core#Plugin> .'
  declared=$(for manifest in $manifests; do serdi -q -o ntriples "file://$manifest"; done |
             grep -F " $plugin_type" | sed 's/^<\([^>]*\)> .*/\1/' | sort)
  listed=$(lv2ls | sort | comm -13 "$work/lv2-before" -)
  [ -n "$declared" ] || fail "the LV2 manifests declare no plug-in"
  [ "$listed" = "$declared" ] || fail "lv2ls lists"$'\n'"$listed"$'\n'"where the package declares"$'\n'"$declared"
  for uri in $listed; do
    lv2info "$uri" >/dev/null || fail "lv2info cannot read $uri"
  done
  echo "installed LV2 plug-ins: $(tr '\n' ' ' <<<"$listed")"
fi

echo "== removing xfm"
$SUDO dpkg --purge xfm
! dpkg-query -W -f='${Status}' xfm 2>/dev/null | grep -q installed || fail "xfm is still installed"
left=""
while read -r path; do
  [ "$path" = /. ] && continue
  if [ -e "$path" ] || [ -L "$path" ]; then
    dpkg-query -S "$path" >/dev/null 2>&1 || left+="$path"$'\n'
  fi
done <"$work/files"
[ -z "$left" ] || fail "left behind after removal:"$'\n'"$left"
if [ -n "$manifests" ]; then
  lv2ls 2>/dev/null | sort | cmp -s - "$work/lv2-before" || fail "lv2ls lists other plug-ins than before"
fi
echo "removed: nothing of xfm is left"
