# SPDX-License-Identifier: MIT
# Sourced by the benchmark scripts: WAV sources made with the shell alone.
# shellcheck shell=bash

# shellcheck disable=SC2059 # the escapes are made first, then printed
le16() { printf "$(printf '\\x%02x\\x%02x' $(( $1 & 255 )) $(( ($1 >> 8) & 255 )))"; }
le32() { le16 $(( $1 & 65535 )); le16 $(( ($1 >> 16) & 65535 )); }

# make_wav FILE SECONDS: 16-bit stereo 44100 Hz of random samples, so that a
# shift by any number of samples shows in the comparison.
make_wav() {
  local n=$(( $2 * 176400 ))
  {
    printf RIFF; le32 $(( 36 + n )); printf 'WAVEfmt '; le32 16
    le16 1; le16 2; le32 44100; le32 176400; le16 4; le16 16
    printf data; le32 "$n"
    head -c "$n" /dev/urandom
  } >"$1"
}
