# shellcheck shell=bash
# Sourced by the scripts, which then work from the top of the clone.
set -euo pipefail
CDPATH='' cd -- "$(dirname -- "${BASH_SOURCE[0]}")/.."

# Looks for the tool itself, so that one from another source or distribution serves as well.
is_installed() {
  case $1 in
    libgtest-dev) g++ -E -x c++ - <<<'#include <gtest/gtest.h>' ;;
    *) command -v "$1" ;;
  esac &>/dev/null
}

# Installs those of the given Debian packages that are missing or, without the right to, names them.
need() {
  local package missing=() as_root=()
  for package in "$@"; do
    is_installed "$package" || missing+=("$package")
  done
  ((${#missing[@]})) || return 0

  ((EUID == 0)) || as_root=(sudo -n)
  if ! "${as_root[@]}" apt-get --version &>/dev/null; then
    echo "Packages are missing. Install them with: sudo apt-get install ${missing[*]}" >&2
    exit 1
  fi
  "${as_root[@]}" apt-get update
  "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive \
    apt-get install --yes --no-install-recommends "${missing[@]}"
}

# build DIRECTORY TARGET [CMAKE OPTION]...
build() {
  echo "Building in $1 ..." >&2
  cmake -S . -B "$1" "${@:3}" >/dev/null
  local log
  if ! log=$(cmake --build "$1" --target "$2" --parallel "$(nproc)"); then
    echo "$log" >&2
    exit 1
  fi
}

# run_tests DIRECTORY [CMAKE OPTION]...
run_tests() {
  build "$1" all "${@:2}"
  ctest --test-dir "$1" --parallel "$(nproc)" --output-on-failure --no-tests=error
}
