#!/usr/bin/env bash
# Cross-builds the core, the command line and their tests for arm64 into
# build-arm64 (Debian's aarch64 cross compiler, the arm64 libraries through
# multiarch) and runs the tests under qemu-user. The desktop program is not
# built. Installs what is missing with apt-get; with --packages it does only
# that (CI installs them before any test runs: an installation may regenerate
# the locales the tests use).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=build-arm64
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

PACKAGES=(g++-aarch64-linux-gnu qemu-user cmake ninja-build nlohmann-json3-dev libcli11-dev
  libicu-dev:arm64 libboost-dev:arm64 libfmt-dev:arm64 libgtest-dev:arm64 libgmock-dev:arm64)
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "Устанавливаются пакеты: ${missing[*]}"
  if ! dpkg --print-foreign-architectures | grep -qx arm64; then $SUDO dpkg --add-architecture arm64; fi
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}" >/dev/null
fi
if [ "${1:-}" = --packages ]; then exit 0; fi

LAUNCHER=()
if command -v ccache >/dev/null; then LAUNCHER=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
CONFIGURE_LOG=$(mktemp)
trap 'rm -f "$CONFIGURE_LOG"' EXIT
if ! cmake -S . -B "$BUILD" -G Ninja "${LAUNCHER[@]}" -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTOVIMO_BUILD_GUI=OFF -DTOVIMO_BUILD_BENCH=OFF -DTOVIMO_DEBUG_INFO=none \
  ${CMAKE_EXTRA:-} >"$CONFIGURE_LOG" 2>&1; then
  cat "$CONFIGURE_LOG" >&2
  exit 1
fi
cmake --build "$BUILD" -j "$(nproc)" --target tovimo-cli core_tests cli_tests
file "$BUILD/cli/tovimo-cli"
qemu-aarch64 "$BUILD/cli/tovimo-cli" --version

# Each test program in one emulated process, its cases shared between the
# cores. Left out: the charts and the report, drawn by Qt, which this build
# leaves out; and the genetic set-up that runs out of memory, whose data limit
# (ulimit -d) leaves qemu-user itself no room for its translation buffer, so
# that the emulator stops before the program starts.
run_sharded() {
  local program=$1 filter=$2 shards
  shards=$(nproc)
  local pids=() status=0
  for ((i = 0; i < shards; i++)); do
    GTEST_TOTAL_SHARDS=$shards GTEST_SHARD_INDEX=$i qemu-aarch64 "$program" --gtest_filter="$filter" \
      --gtest_brief=1 >"$BUILD/$(basename "$program").$i.log" 2>&1 &
    pids+=($!)
  done
  for ((i = 0; i < shards; i++)); do
    if ! wait "${pids[$i]}"; then
      status=1
      cat "$BUILD/$(basename "$program").$i.log"
    fi
    tail -n 3 "$BUILD/$(basename "$program").$i.log"
  done
  return $status
}
status=0
run_sharded "$BUILD/tests/core/core_tests" '*' || status=1
run_sharded "$BUILD/tests/cli/cli_tests" '-CliCharts.*:CliReport.*:GeneticCli.ASetUpWithoutMemoryIsReportedAndFails' || status=1
if [ $status -ne 0 ]; then
  echo "arm64: тесты не прошли" >&2
  exit 1
fi
echo "arm64: тесты ядра и tovimo-cli пройдены под qemu-user"
