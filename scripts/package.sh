#!/usr/bin/env bash
# Builds the Debian package build-package/tovimo_<version>_<arch>.deb and checks
# it: lintian without an error or a warning and without a hardening tag among
# its informational ones, the menu entry and the AppStream metadata valid.
#   sudo apt-get install ./build-package/tovimo_*.deb
# Only what the package holds is built (tovimo, tovimo-cli, their libraries and
# manual pages), in its own folder ($BUILD_DIR, build-package/), with Debian's
# hardening flags (dpkg-buildflags). The compilers and libraries are those of
# scripts/setup.sh; this installs only the packaging tools it lacks.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR="${BUILD_DIR:-build-package}"

TOOLS=(dpkg-dev file lintian desktop-file-utils appstream)
missing=()
for p in "${TOOLS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  echo "Устанавливаются пакеты: ${missing[*]}"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}" >/dev/null
fi

# Debian's flags: fortified functions, stack protector, format checks, read-only
# relocations bound at start (hardening=+all adds bindnow to the defaults).
export DEB_BUILD_MAINT_OPTIONS="hardening=+all"
CXXFLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)"
LDFLAGS="$(dpkg-buildflags --get LDFLAGS)"
LAUNCHER=()
if command -v ccache >/dev/null; then LAUNCHER=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
cmake -S . -B "$BUILD_DIR" -G Ninja "${LAUNCHER[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTOVIMO_DEBUG_INFO=none \
  -DTOVIMO_BUILD_TESTS=OFF -DTOVIMO_BUILD_BENCH=OFF \
  -DCMAKE_CXX_FLAGS="$CXXFLAGS" -DCMAKE_EXE_LINKER_FLAGS="$LDFLAGS" -DCMAKE_SHARED_LINKER_FLAGS="$LDFLAGS" >/dev/null
cmake --build "$BUILD_DIR" --target tovimo tovimo-cli install_files -j "$(nproc)"

rm -f "$BUILD_DIR"/tovimo_*.deb
(cd "$BUILD_DIR" && cpack -G DEB >/dev/null)
deb=$(ls "$BUILD_DIR"/tovimo_*.deb)
echo "$deb"
dpkg-deb --field "$deb" Package Version Architecture Installed-Size Depends

report=$(lintian --fail-on none -I --pedantic --tag-display-limit 0 "$deb")
[ -z "$report" ] || echo "$report"
if grep -E "^[EW]: " <<<"$report" >/dev/null; then
  echo "lintian: ошибки или предупреждения (выше)" >&2
  exit 1
fi
if grep -E "hardening" <<<"$report" >/dev/null; then
  echo "lintian: программы собраны без защитных флагов (выше)" >&2
  exit 1
fi
desktop-file-validate packaging/org.example.tovimo.desktop
appstreamcli validate --pedantic --no-net "$BUILD_DIR"/packaging/org.example.tovimo.metainfo.xml
echo "Пакет собран и проверен: $deb"
