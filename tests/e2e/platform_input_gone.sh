#!/usr/bin/env bash
# Terminal input that is gone is a hang-up in every full-screen program
# (foldrex and the four lottery programs): with standard input at its end
# (/dev/null) each ends at once with 129 and gives the terminal back; run in
# a session of its own (so that no SIGHUP comes, only its input tells), each
# ends when its terminal is closed, and so does foldrex when the terminal is
# closed while its DOS shell runs, the shell included.
# Usage: platform_input_gone.sh BUILD_DIR SOURCE_DIR
build="$(cd "$1" && pwd)"
tag=pfgone
# shellcheck source=tests/e2e/lib_faults.sh
source "$(dirname "$0")/lib_faults.sh" || { echo "FAIL: no lib_faults.sh"; exit 1; }

for p in rezo tickfill dozedad divodiru; do
  cp "$build/$p" "$work/$p" 2>/dev/null || { echo "FAIL: $build/$p is not built"; exit 1; }
done
command -v setsid >/dev/null || { echo "FAIL: setsid is not installed"; exit 1; }
make_document "$work/doc.txt" 50
mkdir -p "$work/LOTTO/666" "$work/LOTTO/888"
# tickfill's pool of numbers.
printf '10\r\n3\r\n7\r\n11\r\n18\r\n22\r\n30\r\n36\r\n42\r\n5\r\n9\r\n' > "$work/VEERTIG2"
export LOTTO_DIR="$work/LOTTO"
programs=("foldrex doc.txt" rezo tickfill dozedad divodiru)

# Keeps the tmux server up while the sessions under test are killed.
tm new-session -d -s holder -x 80 -y 25 "sleep 300"

# Runs a program in a session of its own and notes its pid and exit code.
cat > "$work/alone.sh" <<'EOF'
run=$1
shift
sh -c 'echo $$ > pid-'"$run"'; exec "$@"' sh "$@"
echo $? > rc-$run
EOF

new_pane devnull 80 25
for prog in "${programs[@]}"; do
  run=$((run + 1))
  line="clear; stty -g > $work/before-$run; echo before-run-$run"
  line+="; sh -c 'echo \$\$ > $work/pid-$run; exec ./$prog' < /dev/null; echo \$? > $work/rc-$run"
  line+="; stty -g > $work/after-$run; echo after-run-$run"
  tm send-keys -t "$pane" "$line" Enter
  check_given_back 129
  echo "$prog with its input at an end: passed"
done

for prog in "${programs[@]}"; do
  new_pane "closed-$run" 80 25
  run=$((run + 1))
  tm send-keys -t "$pane" "clear; setsid -w sh ./alone.sh $run ./$prog" Enter
  wait_file "$work/pid-$run"
  wait_format '#{alternate_on}' 1
  # Let it reach its key read.
  sleep 0.5
  pid="$(program_pid)"
  tm kill-session -t "$pane"
  wait_exited "$pid"
  wait_file "$work/rc-$run"
  [ "$(cat "$work/rc-$run")" = 129 ] || fail "exit code $(cat "$work/rc-$run"), expected 129"
  echo "$prog with its terminal closed, no SIGHUP: passed"
done

# The DOS shell: the interpreter notes its pid, then is an ordinary shell.
printf '#!/bin/sh\necho $$ > %s/interpreter\nexec /bin/sh\n' "$work" > "$work/interpreter.sh"
chmod +x "$work/interpreter.sh"
new_pane dos-shell 80 25
run=$((run + 1))
tm send-keys -t "$pane" "clear; COMSPEC=$work/interpreter.sh setsid -w sh ./alone.sh $run ./foldrex doc.txt" Enter
wait_file "$work/pid-$run"
wait_for "File = "
tm send-keys -t "$pane" M-u
wait_for "DOS shell"
tm send-keys -t "$pane" d
wait_file "$work/interpreter"
wait_format '#{alternate_on}' 0
pid="$(program_pid)"
interpreter="$(cat "$work/interpreter")"
tm kill-server
wait_exited "$pid"
wait_exited "$interpreter"
wait_file "$work/rc-$run"
[ "$(cat "$work/rc-$run")" = 129 ] || fail "exit code $(cat "$work/rc-$run"), expected 129"
echo "foldrex with its terminal closed under the DOS shell: passed"
echo "platform_input_gone: all passed"
