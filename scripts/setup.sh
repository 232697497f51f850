#!/usr/bin/env bash
# Installs what is missing, and only that. "run" (scripts/run.sh): what
# building and starting the program needs; "test" (scripts/test.sh, and the
# default): that and what the tests need besides. The names carry no
# version, so that the same list installs on Debian 12 and 13.
# Usage: scripts/setup.sh [run|test]
set -euo pipefail
what=${1:-test}
# The build; the French texts of Qt's own dialogs and message boxes, which
# the program loads at start; a font to draw its text with.
packages=(cmake g++ ninja-build qt6-base-dev qt6-translations-l10n fonts-dejavu-core)
case "$what" in
  run) ;;
  # GoogleTest, the benchmarks' library, clang and its sanitizer and fuzzer
  # runtimes (scripts/fuzz.sh), clang-format (format_check), and python3,
  # which a test reads the export back with.
  test) packages+=(libgtest-dev libbenchmark-dev clang libclang-rt-dev clang-format python3) ;;
  *) echo "usage: $0 [run|test]" >&2; exit 2 ;;
esac
need=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || need+=("$p")
done
if [ ${#need[@]} -gt 0 ]; then
  echo "Installing: ${need[*]}"
  SUDO=""; [ "$(id -u)" -eq 0 ] || SUDO=sudo
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${need[@]}" >/dev/null
fi
