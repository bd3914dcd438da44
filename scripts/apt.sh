# Sourced by the scripts that install packages: apt_get is apt-get that waits
# for another apt or dpkg to finish (an update, an unattended upgrade, a
# package manager's window) instead of failing at once with "Could not get
# lock", up to TG_APT_LOCK_WAIT seconds (600 unless set), and says what it
# waits for.

apt_lock_wait=${TG_APT_LOCK_WAIT:-600}

apt_get() {
  if [ "${1:-}" = update ]; then
    apt_get_update "$@"
  else
    # apt waits for dpkg's lock itself, naming the process that holds it.
    apt-get -o DPkg::Lock::Timeout="$apt_lock_wait" "$@"
  fi
}

# apt-get update takes the package lists' lock, for which apt has no wait of
# its own: it is tried again every two seconds while another holds it.
apt_get_update() {
  local deadline=$((SECONDS + apt_lock_wait)) errors status told=""
  errors=$(mktemp)
  while true; do
    status=0
    LC_ALL=C apt-get "$@" 2>"$errors" || status=$?
    if [ "$status" -eq 0 ] || ! grep -q 'Could not get lock' "$errors"; then
      cat "$errors" >&2
      rm -f "$errors"
      return "$status"
    fi
    if [ "$SECONDS" -ge "$deadline" ]; then
      cat "$errors" >&2
      echo "Gave up after $apt_lock_wait s waiting for the package lists' lock (TG_APT_LOCK_WAIT sets how long)" >&2
      rm -f "$errors"
      return "$status"
    fi
    if [ -z "$told" ]; then
      # apt's own words name the lock and the process that holds it.
      echo "Waiting up to $apt_lock_wait s for another apt to finish: $(grep -m 1 'Could not get lock' "$errors" | sed 's/^E: //')" >&2
      told=yes
    fi
    sleep 2
  done
}
