# A PostgreSQL 15 server of the tests' own, sourced by test.sh: in a temporary folder, reached
# only through a Unix socket in that folder, stopped and removed when the calling shell exits,
# whatever the tests did. It exports KORVANE_TEST_POSTGRES, a libpq connection string without
# a dbname, whose user may make databases: each test makes one of its own.
#
# PostgreSQL refuses to run as root, and CI runs as root: then the server runs as the
# `postgres` user that Debian's package makes, owning the folder.

KORVANE_POSTGRES_BIN=/usr/lib/postgresql/15/bin
KORVANE_POSTGRES_DIR=

korvane_stop_test_postgres() {
  if [ -z "$KORVANE_POSTGRES_DIR" ]; then
    return 0
  fi
  if [ -f "$KORVANE_POSTGRES_DIR/data/postmaster.pid" ]; then
    korvane_as_postgres_user "$KORVANE_POSTGRES_BIN/pg_ctl" -D "$KORVANE_POSTGRES_DIR/data" \
      -m immediate -w stop >/dev/null || true
  fi
  rm -rf "$KORVANE_POSTGRES_DIR"
  KORVANE_POSTGRES_DIR=
}

# Runs a command as the server's user, from its folder.
korvane_as_postgres_user() {
  if [ "$(id -u)" -eq 0 ]; then
    (cd "$KORVANE_POSTGRES_DIR" && runuser -u postgres -- "$@")
  else
    (cd "$KORVANE_POSTGRES_DIR" && "$@")
  fi
}

korvane_start_test_postgres() {
  KORVANE_POSTGRES_DIR=$(mktemp -d /tmp/korvane-pg.XXXXXX)
  trap korvane_stop_test_postgres EXIT
  if [ "$(id -u)" -eq 0 ]; then
    chown postgres: "$KORVANE_POSTGRES_DIR"
  fi
  # Trust on the socket: only this machine's users reach it, and the folder is the server
  # user's alone. No sync: the folder is thrown away after the tests.
  if ! korvane_as_postgres_user "$KORVANE_POSTGRES_BIN/initdb" -D "$KORVANE_POSTGRES_DIR/data" \
      -U korvane --auth=trust --no-locale --encoding=UTF8 --no-sync \
      >"$KORVANE_POSTGRES_DIR/initdb.log" 2>&1; then
    cat "$KORVANE_POSTGRES_DIR/initdb.log" >&2
    return 1
  fi
  if ! korvane_as_postgres_user "$KORVANE_POSTGRES_BIN/pg_ctl" -D "$KORVANE_POSTGRES_DIR/data" \
      -l "$KORVANE_POSTGRES_DIR/server.log" -w -t 60 \
      -o "-c listen_addresses='' -c unix_socket_directories='$KORVANE_POSTGRES_DIR' -c fsync=off -c full_page_writes=off -c max_connections=200" \
      start >/dev/null; then
    cat "$KORVANE_POSTGRES_DIR/server.log" >&2
    return 1
  fi
  export KORVANE_TEST_POSTGRES="host=$KORVANE_POSTGRES_DIR port=5432 user=korvane"
  echo "PostgreSQL for the tests: $KORVANE_TEST_POSTGRES"
}
