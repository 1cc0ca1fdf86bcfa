#!/usr/bin/env bash
# Makes the key pair that signs what the program downloads (program upgrades, patches,
# bank plug-ins, the magazine's archive) and signs such files, with OpenSSL's Ed25519:
#
#   bash tools/sign.sh key SECRET.pem           makes a key pair; prints the public key
#   bash tools/sign.sh public SECRET.pem        prints the public key again
#   bash tools/sign.sh sign SECRET.pem FILE...  writes FILE.sig beside each FILE
#
# The public key (64 hexadecimal digits) is what the build takes:
#   cmake -DKORVANE_SIGNING_KEY=<public key> ...
# The secret key stays with whoever signs (mode 0600, never in the repository). A
# ".sig" file is the Base64 text of the 64-byte detached signature over the whole file,
# as the program reads it (next to a download: the file's address + ".sig").
set -euo pipefail

usage() {
  echo "usage: $0 key SECRET.pem | public SECRET.pem | sign SECRET.pem FILE..." >&2
  exit 2
}

command -v openssl >/dev/null || {
  echo "$0: openssl is needed (apt-get install openssl)" >&2
  exit 1
}

public_key() {
  # The last 32 bytes of the DER public key are the raw Ed25519 key.
  openssl pkey -in "$1" -pubout -outform DER | tail -c 32 | od -An -v -tx1 | tr -d ' \n'
  echo
}

[ $# -ge 2 ] || usage
action="$1"
secret="$2"
shift 2
case "$action" in
  key)
    [ $# -eq 0 ] || usage
    if [ -e "$secret" ]; then
      echo "$0: $secret exists; a key is never overwritten" >&2
      exit 1
    fi
    (umask 077 && openssl genpkey -algorithm ed25519 -out "$secret")
    key="$(public_key "$secret")"
    echo "$key"
    echo "Build with: cmake -DKORVANE_SIGNING_KEY=$key ..." >&2
    ;;
  public)
    [ $# -eq 0 ] || usage
    public_key "$secret"
    ;;
  sign)
    [ $# -ge 1 ] || usage
    for file in "$@"; do
      [ -f "$file" ] || {
        echo "$0: $file is not a file" >&2
        exit 1
      }
      openssl pkeyutl -sign -inkey "$secret" -rawin -in "$file" | base64 -w0 >"$file.sig.tmp"
      [ "$(base64 -d <"$file.sig.tmp" | wc -c)" -eq 64 ] || {
        rm -f "$file.sig.tmp"
        echo "$0: $file was not signed" >&2
        exit 1
      }
      mv "$file.sig.tmp" "$file.sig"
      echo "$file.sig"
    done
    ;;
  *)
    usage
    ;;
esac
