# SPDX-License-Identifier: MIT
# Sourced by ./snip and bench/compare.sh (each sets $top, the project's
# folder): installs the Debian packages named that are not installed yet, with
# apt-get, and makes the locales named that the system lacks, with localedef,
# as root or through sudo. apt-get's own output goes to a log; the user sees
# one line per step, and the log's path when a step fails. Without root and
# without sudo it says what to run as root, as one command for all of it, and
# stops.
# shellcheck shell=bash

# install_missing PACKAGE... [-- LOCALE...]: each LOCALE is
# language_TERRITORY.UTF-8; the locales package makes them, so a LOCALE
# wants "locales" among the PACKAGEs.
install_missing() {
  local missing=() locales=() p me
  me=$(basename "$0")
  while [ $# -gt 0 ] && [ "$1" != -- ]; do
    dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed' || missing+=("$1")
    shift
  done
  [ $# -gt 0 ] && shift
  for p in "$@"; do
    locale -a 2>/dev/null | grep -qix "${p%%.*}.utf-\?8" || locales+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && [ ${#locales[@]} -eq 0 ] && return 0
  local sudo=()
  if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo >/dev/null; then
      local steps=() line="" step
      [ ${#missing[@]} -eq 0 ] || steps+=("apt-get update" "apt-get install --no-install-recommends ${missing[*]}")
      for p in "${locales[@]}"; do
        steps+=("$(locale_command "$p")")
      done
      for step in "${steps[@]}"; do
        line+="${line:+ && }$step"
      done
      [ ${#missing[@]} -eq 0 ] || echo "$me: these Debian packages are missing: ${missing[*]}" >&2
      [ ${#locales[@]} -eq 0 ] || echo "$me: these locales are missing: ${locales[*]}" >&2
      echo "$me: there is no sudo here: run this once as root (su asks for root's password)," >&2
      echo "    su -c '$line'" >&2
      echo "$me: then run this command again" >&2
      exit 1
    fi
    sudo=(sudo)
  fi
  local log=$top/build/apt-get.log
  mkdir -p "$top/build"
  : >"$log"
  if [ ${#missing[@]} -gt 0 ]; then
    echo "$me: missing Debian packages: ${missing[*]}" >&2
    install_step "$log" "apt-get update" "updating the package lists" \
      "${sudo[@]}" apt-get -o DPkg::Lock::Timeout=600 update
    install_step "$log" "apt-get install" "installing them and what they need" \
      "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 install -y \
      --no-install-recommends "${missing[@]}"
  fi
  for p in "${locales[@]}"; do
    # shellcheck disable=SC2046 # the command's words, as printed for root
    install_step "$log" localedef "making the locale $p" "${sudo[@]}" $(locale_command "$p")
  done
}

# locale_command NAME: the command that makes the locale NAME.
locale_command() { echo "localedef -i ${1%%.*} -c -f UTF-8 $1"; }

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
