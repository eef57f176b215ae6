# shellcheck shell=bash disable=SC2034 # sets variables for the script that sources it
# Where make install and make uninstall work, from PREFIX and DESTDIR as
# the person gave them, and the list of what make install put there, which
# lives in the install itself so that no make clean can lose it. Sourced by
# tools/install.sh and tools/uninstall.sh.
#
#   install_place VERB PREFIX DESTDIR
#
# sets `destination` (DESTDIR then PREFIX, a relative one taken from the
# current folder, trailing slashes dropped; `place` is the same for the
# messages, / for the root), `install_destdir` and `install_prefix` (the two
# parts, absolute, for cmake --install), `record` (the list's path in it),
# `settings` (PREFIX and DESTDIR quoted as typed, for the hints), and
# refuses, printing one line that begins with VERB, a PREFIX or DESTDIR
# that begins or ends with white space or holds a control character: such a
# name is most often a slip of typing, and the folder it names is not the
# one the person sees.

quoted() { printf "'%s'" "${1//\'/\'\\\'\'}"; }

# The list's first line, which tells it from any other file.
RECORD_HEADER="# ORVANE2: the files make install put under this folder's PREFIX, for make uninstall"
RECORD_NAME=share/orvane2/install_manifest.txt

install_place() {
  local verb=$1 given_prefix=$2 given_destdir=$3 name value
  settings="PREFIX=$(quoted "$given_prefix")${given_destdir:+ DESTDIR=$(quoted "$given_destdir")}"
  for name in PREFIX DESTDIR; do
    if [ "$name" = PREFIX ]; then value=$given_prefix; else value=$given_destdir; fi
    if [ "$name" = PREFIX ] && [ -z "$value" ]; then
      echo "$verb: PREFIX is empty; give the folder to install into, such as PREFIX=\"\$HOME/.local\"."
      return 1
    fi
    if [[ $value =~ ^[[:space:]] || $value =~ [[:space:]]$ ]]; then
      echo "$verb: $name=$(quoted "$value") begins or ends with white space; give the folder's name without it."
      return 1
    fi
    if [[ $value =~ [[:cntrl:]] ]]; then
      echo "$verb: $name=$(quoted "$value") holds a control character; give the folder's name without it."
      return 1
    fi
  done
  install_prefix=$given_prefix
  [ "${install_prefix#/}" != "$install_prefix" ] || install_prefix=$PWD/$install_prefix
  while [ "${install_prefix%/}" != "$install_prefix" ]; do install_prefix=${install_prefix%/}; done
  install_destdir=$given_destdir
  [ -z "$install_destdir" ] || [ "${install_destdir#/}" != "$install_destdir" ] || install_destdir=$PWD/$install_destdir
  while [ "${install_destdir%/}" != "$install_destdir" ]; do install_destdir=${install_destdir%/}; done
  destination=$install_destdir$install_prefix
  place=${destination:-/}
  record=$destination/$RECORD_NAME
}
