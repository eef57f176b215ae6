# shellcheck shell=bash
# The throw-away Debian system of make test-fresh (tools/test-fresh.sh),
# sourced: where it is made, how it is started as a machine of its own, and
# how it is removed with all that runs or is mounted in it. Runs as root.

# A folder holding this file was made by these functions; no other is
# ever emptied.
FRESH_MARK=.made-by-make-test-fresh
# This machine's apt sources, which the mirror is taken from.
APT_SOURCES=/etc/apt

# The Debian mirror this machine's apt takes RELEASE from: its deb822
# sources first, then its one-line ones; Debian's own when it names none.
debian_mirror() {
  local release=$1 uri
  uri=$(debian_source "$release")
  printf '%s\n' "${uri:-http://deb.debian.org/debian}"
}

# The first address of a `deb` source of SUITE in this machine's apt
# sources, or nothing.
debian_source() {
  local suite=$1 file uri
  uri=$(for file in "$APT_SOURCES"/sources.list.d/*.sources; do
          [ -f "$file" ] && cat "$file" && echo
        done | awk -v suite="$suite" '
    function stanza_end() {
      if (types ~ /(^| )deb( |$)/ && (" " suites " ") ~ (" " suite " ") && enabled != "no" && uris != "") {
        split(uris, first, " "); print first[1]; found = 1; exit
      }
      types = suites = uris = ""; enabled = "yes"
    }
    BEGIN { enabled = "yes" }
    /^[ \t]*#/ { next }
    /^[ \t]*$/ { stanza_end(); next }
    {
      key = tolower($0); sub(/:.*/, "", key)
      value = $0; sub(/^[^:]*:[ \t]*/, "", value); gsub(/[ \t]+/, " ", value)
      if (key == "types") types = value
      else if (key == "suites") suites = value
      else if (key == "uris") uris = value
      else if (key == "enabled") enabled = tolower(value)
    }
    END { if (!found) stanza_end() }' || true)
  if [ -z "$uri" ]; then
    uri=$(cat "$APT_SOURCES/sources.list" "$APT_SOURCES"/sources.list.d/*.list 2>/dev/null |
      sed -nE "s/^[[:space:]]*deb[[:space:]]+(\[[^]]*\][[:space:]]+)?([^[:space:]]+)[[:space:]]+$suite([[:space:]].*)?$/\2/p" |
      head -n 1 || true)
  fi
  printf '%s' "$uri"
}

# The processes whose root is inside DIR (a killed run's tests, its X
# servers and browsers).
processes_inside() {
  local dir=$1 process root
  for process in /proc/[0-9]*; do
    root=$(readlink "$process/root" 2>/dev/null) || continue
    case "$root" in "$dir" | "$dir"/*) printf '%s\n' "${process#/proc/}" ;; esac
  done
}

# What is mounted inside DIR (DIR itself not), deepest first.
mounts_inside() {
  local dir=$1 point
  while read -r _ _ _ _ point _; do
    point=$(printf '%b' "$point")  # mountinfo writes a space as \040
    case "$point" in "$dir"/*) printf '%s %s\n' "${#point}" "$point" ;; esac
  done </proc/self/mountinfo | sort -rn | cut -d ' ' -f 2-
}

# `remove_system DIR`: ends every process inside DIR, unmounts everything
# mounted inside it and removes it; nothing mounted there is ever removed
# through. A DIR that holds files these functions did not make is refused.
remove_system() {
  local dir=$1 pids mounts point
  [ -e "$dir" ] || return 0
  if [ ! -e "$dir/$FRESH_MARK" ] && [ -n "$(ls -A "$dir")" ]; then
    echo "$dir/ holds files that make test-fresh did not make; remove them, or give another FRESH_DIR"
    return 1
  fi
  for _ in $(seq 50); do
    pids=$(processes_inside "$dir")
    [ -n "$pids" ] || break
    # shellcheck disable=SC2086  # one process id a word
    kill -KILL $pids 2>/dev/null || true
    sleep 0.2
  done
  [ -z "$pids" ] || { echo "processes still running inside $dir/: $pids"; return 1; }
  for _ in 1 2 3; do
    mounts=$(mounts_inside "$dir")
    [ -n "$mounts" ] || break
    while read -r point; do
      umount "$point" 2>/dev/null || umount --lazy "$point" || true
    done <<<"$mounts"
  done
  mounts=$(mounts_inside "$dir")
  [ -z "$mounts" ] || { echo "still mounted inside $dir/: $mounts"; return 1; }
  rm -rf --one-file-system -- "$dir"
}

# `make_system_dir DIR`: an empty DIR, marked as these functions'.
make_system_dir() {
  mkdir -p "$1"
  chmod 755 "$1"
  touch "$1/$FRESH_MARK"
}

# `start_system ROOT RELEASE MIRROR PERSON`: the system debootstrap made in
# ROOT, set up as an installed Debian machine would be: the release's
# updates and security sources, this machine's name servers, proxies and
# local certificate authorities, a UTF-8 locale, what the kernel and
# systemd mount and make at boot, fresh package lists, and PERSON, a user
# who is not root.
start_system() {
  local root=$1 release=$2 mirror=$3 person=$4 security key value
  security=$(debian_source "$release-security")
  rm -f "$root/etc/apt/sources.list"
  {
    printf 'Types: deb\nURIs: %s\nSuites: %s %s-updates\nComponents: main\n' "$mirror" "$release" "$release"
    printf 'Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg\n'
    if [ -n "$security" ]; then
      printf '\nTypes: deb\nURIs: %s\nSuites: %s-security\nComponents: main\n' "$security" "$release"
      printf 'Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg\n'
    fi
  } >"$root/etc/apt/sources.list.d/debian.sources"
  : >"$root/etc/apt/apt.conf.d/00this-machine"
  for key in Acquire::http::Proxy Acquire::https::Proxy Acquire::Check-Valid-Until Acquire::Check-Date; do
    value=$(apt-config dump --no-empty --format '%f=%v%n' "$key" | sed -n "s|^$key=||p")
    [ -z "$value" ] || printf '%s "%s";\n' "$key" "$value" >>"$root/etc/apt/apt.conf.d/00this-machine"
  done
  cp -L /etc/resolv.conf "$root/etc/resolv.conf"
  find /usr/local/share/ca-certificates -maxdepth 1 -name '*.crt' -exec cp {} "$root/usr/local/share/ca-certificates/" \; \
    2>/dev/null || true
  printf 'LANG=C.UTF-8\n' >"$root/etc/default/locale"

  mount -t proc proc "$root/proc"
  mount -t tmpfs -o mode=1777,nosuid,nodev tmpfs "$root/tmp"
  mount -t tmpfs -o mode=1777,nosuid,nodev tmpfs "$root/dev/shm"
  # systemd-tmpfiles' x11.conf, on every Debian machine.
  mkdir -m 1777 "$root/tmp/.X11-unix" "$root/tmp/.ICE-unix" "$root/tmp/.XIM-unix" "$root/tmp/.font-unix"

  chroot "$root" /usr/sbin/update-ca-certificates
  chroot "$root" /usr/bin/apt-get update
  chroot "$root" /usr/sbin/useradd --create-home --shell /bin/bash "$person"
}
