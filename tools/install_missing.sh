# SPDX-License-Identifier: MIT
# Sourced by ./snip and bench/compare.sh (each sets $top, the project's
# folder): installs the Debian packages named that are not installed yet, with
# apt-get, as root or through sudo. apt-get's own output goes to a log; the
# user sees one line per step, and the log's path when a step fails. Without
# root and without sudo it says what to install and how, and stops.
# shellcheck shell=bash

install_missing() {
  local missing=() p me
  me=$(basename "$0")
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  local sudo=()
  if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo >/dev/null; then
      echo "$me: these Debian packages are missing: ${missing[*]}" >&2
      echo "$me: there is no sudo here: install them as root, for example with" >&2
      echo "    su -c 'apt-get install ${missing[*]}'" >&2
      echo "$me: or run this command as root; then run it again" >&2
      exit 1
    fi
    sudo=(sudo)
  fi
  local log=$top/build/apt-get.log
  mkdir -p "$top/build"
  : >"$log"
  echo "$me: missing Debian packages: ${missing[*]}" >&2
  install_step "$log" "apt-get update" "updating the package lists" \
    "${sudo[@]}" apt-get -o DPkg::Lock::Timeout=600 update
  install_step "$log" "apt-get install" "installing them and what they need" \
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 install -y \
    --no-install-recommends "${missing[@]}"
}

# install_step LOG STEP WHAT COMMAND...: one line for the step; the command's
# output into LOG; on a failure, the log's last lines and its path, and stop.
install_step() {
  local log=$1 step=$2 what=$3 me
  me=$(basename "$0")
  shift 3
  echo "$me: $what ($step)" >&2
  echo "\$ $*" >>"$log"
  if ! "$@" >>"$log" 2>&1 </dev/null; then
    tail -n 5 "$log" | sed 's/^/    /' >&2
    echo "$me: $step failed; its whole output is in $log" >&2
    exit 1
  fi
}
