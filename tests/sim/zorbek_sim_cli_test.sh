#!/usr/bin/env bash
# Runs zorbek-sim as a user would: a run checked by hand against the dump
# format, the settings-file reading rules, the dump schedule and every kind of
# bad argument. Usage: zorbek_sim_cli_test.sh ZORBEK_SIM TEST_SOURCE_DIR
set -u
sim=$1
data=$2/cli
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# expect_output NAME EXPECTED_FILE ARGS...
expect_output() {
    local name=$1 expected=$2
    shift 2
    if ! "$sim" "$@" >"$work/out" 2>"$work/err"; then
        fail "$name: exit status $?: $(cat "$work/err")"
    elif [ -s "$work/err" ]; then
        fail "$name: wrote to stderr: $(cat "$work/err")"
    elif ! diff -u "$expected" "$work/out"; then
        fail "$name: output differs"
    fi
}

# Two players, three ticks: every value of this dump was worked out by hand
# from the draws of seed 0. The file's StartPlayers is overridden by --set.
expect_output "small run" "$data/small_run.dump" \
    --size 100x80 --seed 0 --ini "$data/small_run.ini" --set StartPlayers=2 --ticks 3 --dump

# Without a dump option only the tick line is printed.
printf 'tick 3 rng 3870123402\n' >"$work/tick_line"
expect_output "tick line" "$work/tick_line" \
    --seed 0 --size 100x80 --set SkinSelect=3 --set StartPlayers=2 --ticks 3

# Blanks, a minus sign, digits modulo 2^32, no digit, empty value, other section.
printf 'settings 90 170 180 0 73 -1 7 50 3 90\n' >"$work/rules"
"$sim" --size 800x600 --ini "$data/reading_rules.ini" --dump | grep '^settings' >"$work/out"
diff -u "$work/rules" "$work/out" || fail "reading rules"
# A later --set wins, and an empty one gives the default.
printf 'settings 7 170 180 1 73 50 25 12 3 90\n' >"$work/later"
"$sim" --size 800x600 --set WallSpawn=3 --set WallSpawn=12 --ini "$data/reading_rules.ini" \
    --set DoRestart=1 --set PlayerSpawn= --set StartPlayers= --set StartPlayers=7x --set BombSpawn=" 25" --dump |
    grep '^settings' >"$work/out"
diff -u "$work/later" "$work/out" || fail "later --set wins"

# Dumps after every K-th tick and once more at the end unless T is a multiple.
schedule() {
    "$sim" --size 200x150 "$@" | grep -c '^tick' | tr -d '\n'
    "$sim" --size 200x150 "$@" | grep '^tick' | cut -d' ' -f2 | tr '\n' ' '
}
[ "$(schedule --ticks 5 --dump-every 2)" = "32 4 5 " ] || fail "dump every 2 of 5: $(schedule --ticks 5 --dump-every 2)"
[ "$(schedule --ticks 4 --dump-every 2 --dump)" = "22 4 " ] || fail "dump every 2 of 4: $(schedule --ticks 4 --dump-every 2 --dump)"
[ "$(schedule --ticks 0 --dump-every 3)" = "10 " ] || fail "dump every 3 of 0: $(schedule --ticks 0 --dump-every 3)"
[ "$(schedule --ticks 0 --dump)" = "10 " ] || fail "dump of 0 ticks"
# A periodic dump is the same state as a final one.
"$sim" --size 200x150 --seed 9 --ticks 60 --dump-every 30 | sed -n '/^tick 30 /,/^end$/p' >"$work/every"
"$sim" --size 200x150 --seed 9 --ticks 30 --dump >"$work/final"
diff -u "$work/final" "$work/every" || fail "periodic dump differs from final dump"
[ "$(grep -c '^end$' "$work/final")" = 1 ] || fail "one end line per dump"

# --rate leaves stdout alone and adds one line of rate to stderr.
"$sim" --seed 0 --size 100x80 --set SkinSelect=3 --set StartPlayers=2 --ticks 3 --rate >"$work/out" 2>"$work/err"
diff -u "$work/tick_line" "$work/out" || fail "--rate changed stdout"
grep -Eqx 'zorbek-sim: 3 ticks in [0-9]+\.[0-9]{6} seconds, [0-9]+ ticks per second' "$work/err" &&
    [ "$(wc -l <"$work/err")" -eq 1 ] || fail "--rate line: $(cat "$work/err")"

# expect_error NAME WORD ARGS...: exit status 2, one stderr line naming the problem, no output.
expect_error() {
    local name=$1 word=$2
    shift 2
    "$sim" "$@" >"$work/out" 2>"$work/err"
    local status=$?
    [ $status -eq 2 ] || fail "$name: exit status $status, expected 2"
    [ ! -s "$work/out" ] || fail "$name: wrote output: $(head -c 200 "$work/out")"
    [ "$(wc -l <"$work/err")" -eq 1 ] || fail "$name: stderr is not one line: $(cat "$work/err")"
    grep -q -- "$word" "$work/err" || fail "$name: stderr does not name '$word': $(cat "$work/err")"
}
expect_error "unknown option" "--frobnicate" --ticks 5 --frobnicate --dump
expect_error "stray argument" "extra" --ticks 5 extra
expect_error "missing value" "--seed" --dump --seed
expect_error "seed not a number" "abc" --seed abc
expect_error "negative seed" "--seed" --seed -1
expect_error "seed beyond 32 bits" "4294967296" --seed 4294967296
expect_error "fractional ticks" "1.5" --ticks 1.5
expect_error "signed ticks" "+3" --ticks +3
expect_error "dump every 0" "--dump-every" --ticks 3 --dump-every 0
expect_error "size without height" "100" --size 100
expect_error "size without width" "x100" --size x100
expect_error "zero size" "0x100" --size 0x100
expect_error "size with junk" "100x100y" --size 100x100y
expect_error "size beyond 32 bits" "2147483648x10" --size 2147483648x10
# Sizes that parse but would spawn players until memory runs out are refused
# before anything is allocated; the largest side allowed still runs.
expect_error "size too large" "2147483647x2147483647" --size 2147483647x2147483647
expect_error "width too large" "32769x1" --size 32769x1
expect_error "height too large" "1x32769" --set StartPlayers=1 --size 1x32769
"$sim" --size 32768x32768 --set StartPlayers=1 --ticks 1 >"$work/out" 2>"$work/err" &&
    [ ! -s "$work/err" ] || fail "largest size: $(cat "$work/err")"
expect_error "unknown key" "Speed" --set Speed=3
expect_error "set without equals" "StartPlayers" --set StartPlayers
expect_error "missing file" "no-such.ini" --ini "$work/no-such.ini" --ticks 1000000000

# --help prints the usage to stdout, naming every option, and ends with 0,
# wherever it stands before a bad argument.
for args in "--help" "--size 10x10 --help --frobnicate" "--ini $work/no-such.ini --help"; do
    # shellcheck disable=SC2086
    "$sim" $args >"$work/out" 2>"$work/err"
    status=$?
    [ $status -eq 0 ] || fail "help ($args): exit status $status"
    [ ! -s "$work/err" ] || fail "help ($args): wrote to stderr: $(cat "$work/err")"
    head -1 "$work/out" | grep -q '^usage: zorbek-sim' || fail "help ($args): no usage line"
    for option in --size --seed --ticks --ini --set --dump --dump-every --rate --help; do
        grep -q -- "  $option " "$work/out" || fail "help ($args): does not describe $option"
    done
done

if [ $failures -ne 0 ]; then
    echo "$failures failure(s)"
    exit 1
fi
echo "all zorbek-sim checks passed"
