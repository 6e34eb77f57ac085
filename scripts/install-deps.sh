#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, only when one is missing.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config
  nlohmann-json3-dev libicu-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-dev libxcb1-dev libxcb-xfixes0-dev
  xvfb fonts-dejavu-core openbox x11-utils
  edid-decode desktop-file-utils libglib2.0-bin dbus-daemon at-spi2-core
)

# Another package manager (unattended upgrades, a software centre) may hold
# apt's lock for a while: wait for it, within a bound, instead of failing at once.
lock_wait_seconds="${LUMENTA_APT_LOCK_WAIT:-600}"

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
echo "Installing: ${missing[*]}"

# Runs apt-get; while another package manager holds apt's lock it says so once
# and tries again, until the bound. (apt-get waits for the dpkg lock with
# DPkg::Lock::Timeout, but update gives up at once on the package lists' lock.)
apt_get() {
  local log status deadline=$((SECONDS + lock_wait_seconds)) said=""
  log="$(mktemp)"
  while :; do
    status=0
    $sudo env DEBIAN_FRONTEND=noninteractive apt-get -o "DPkg::Lock::Timeout=${lock_wait_seconds}" "$@" 2>"$log" || status=$?
    if [ "$status" -eq 0 ] || ! grep -q "Could not get lock" "$log"; then break; fi
    if [ "$SECONDS" -ge "$deadline" ]; then
      echo "install-deps: another package manager still held apt's lock after ${lock_wait_seconds} s; run this again once it has finished." >&2
      break
    fi
    if [ -z "$said" ]; then
      echo "install-deps: another package manager holds apt's lock; waiting for it (up to ${lock_wait_seconds} s)…" >&2
      said=1
    fi
    sleep 5
  done
  # apt's own messages, after the waits' repeats.
  cat "$log" >&2
  rm -f "$log"
  return "$status"
}

apt_get update -qq
apt_get install -y -qq --no-install-recommends "${missing[@]}"
