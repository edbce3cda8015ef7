#!/usr/bin/env bash
# The booklet queues on a real print server: a private cupsd (its own
# configuration, spool, log and cache folders, a free port on 127.0.0.1, a
# copy of the installed server programs with foldrex-booklet among the
# filters and a backend that writes each job into a file), a queue for each
# PPD, and jobs sent with lp. Each job's file must be foldrex-print's
# booklet for the same options; a refused job ends with its ERROR line in
# the server's log and writes nothing. The server is stopped by its process
# id, also when the test fails. Skipped (77) only where no cupsd is
# installed.
# Usage: print_server.sh BUILD_DIR SOURCE_DIR
umask 022
cupsd="$(command -v cupsd || true)"
[ -n "$cupsd" ] || for c in /usr/sbin/cupsd /sbin/cupsd; do [ -x "$c" ] && cupsd="$c"; done
if [ -z "$cupsd" ]; then
    echo "SKIP: no cupsd installed"
    exit 77
fi
# shellcheck source=tests/booklet/lib_booklet.sh
source "$(dirname "$0")/lib_booklet.sh" || { echo "FAIL: no lib_booklet.sh"; exit 1; }
for c in lp lpadmin lpstat lpoptions cupstestppd; do
    command -v "$c" >/dev/null || fail "cupsd is installed but $c is not (cups-client)"
done
for queue in pdf pcl; do
    # The filter is checked where it is installed, not in the build folder.
    cupstestppd -q -I filters "$build/ppd/foldrex-booklet-$queue.ppd" ||
        fail "foldrex-booklet-$queue.ppd: $(cupstestppd -I filters "$build/ppd/foldrex-booklet-$queue.ppd")"
done

# Run as root, the server runs filters as its user (lp): everything they
# reach must be open to it, and the server programs must be root's and
# writable by no one else.
chmod 755 "$work"
root="$work/cups"
mkdir -p "$root"/{conf,spool/tmp,log,cache,state} "$work/jobs"
chmod 777 "$work/jobs"
serverbin=""
for d in /usr/lib/cups /usr/libexec/cups /usr/local/lib/cups; do
    [ -x "$d/daemon/cups-exec" ] && { serverbin="$d"; break; }
done
[ -n "$serverbin" ] || fail "no server programs (daemon/cups-exec) beside $cupsd"
cp -a "$serverbin" "$root/bin"
mkdir -p "$root/bin/filter" "$root/bin/backend"
cp "$build/foldrex-booklet" "$root/bin/filter/"
cat > "$root/bin/backend/bookletfile" <<'BACKEND'
#!/bin/sh
# The job's bytes into the folder the device URI names: job-ID.
[ $# = 0 ] && { echo 'direct bookletfile "Unknown" "Booklet test files"'; exit 0; }
dir="${DEVICE_URI#bookletfile:}"
if [ $# -ge 6 ]; then cat "$6"; else cat; fi > "$dir/.job-$1" || exit 1
mv "$dir/.job-$1" "$dir/job-$1"
BACKEND
# 0700: the server runs the backend as root, which writes anywhere.
chmod 700 "$root/bin/backend/bookletfile"
chmod -R go-w "$root/bin"

log="$root/log/error_log"
write_config() {  # port
    cat > "$root/conf/cups-files.conf" <<CONF
ServerRoot $root/conf
RequestRoot $root/spool
TempDir $root/spool/tmp
CacheDir $root/cache
StateDir $root/state
ServerBin $root/bin
DataDir ${CUPS_DATADIR:-/usr/share/cups}
AccessLog $root/log/access_log
ErrorLog $log
PageLog $root/log/page_log
Printcap $root/printcap
CONF
    cat > "$root/conf/cupsd.conf" <<CONF
Listen 127.0.0.1:$1
LogLevel debug
MaxLogSize 0
Browsing No
WebInterface No
DefaultAuthType None
ErrorPolicy abort-job
PreserveJobFiles No
PreserveJobHistory Yes
<Location />
  Order allow,deny
  Allow 127.0.0.1
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
CONF
}

# A free port: a few tries at random ones the server can bind.
pid=""
stop_server() {
    [ -n "$pid" ] || return 0
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    pid=""
}
cleanups+=(stop_server)
# The clients read our configuration, not the machine's.
export CUPS_SERVERROOT="$root/conf" CUPS_STATEDIR="$root/state" HOME="$work"
for _ in 1 2 3 4 5 6; do
    port=$((20000 + RANDOM % 40000))
    (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null && continue  # taken
    write_config "$port"
    "$cupsd" -f -c "$root/conf/cupsd.conf" -s "$root/conf/cups-files.conf" &
    pid=$!
    server="127.0.0.1:$port"
    for _ in $(seq 1 100); do
        kill -0 "$pid" 2>/dev/null || break
        lpstat -h "$server" -r 2>/dev/null | grep -q "is running" && break 2
        sleep 0.1
    done
    stop_server
done
[ -n "$pid" ] || fail "cupsd did not start: $(tail -n 20 "$log" 2>/dev/null)"

for queue in pdf pcl; do
    mkdir -p "$work/jobs/$queue"
    chmod 777 "$work/jobs/$queue"
    lpadmin -h "$server" -p "booklet-$queue" -E -v "bookletfile:$work/jobs/$queue" \
        -P "$build/ppd/foldrex-booklet-$queue.ppd" || fail "lpadmin of the $queue queue failed"
done
lpoptions -h "$server" -p booklet-pdf -l | grep -q "^FoldrexHeader/Title Line: \*Header Footer None" ||
    fail "the queue does not show its options: $(lpoptions -h "$server" -p booklet-pdf -l)"

# job QUEUE LP-ARGS...: sends notes.txt (or the file named) and waits until
# the server is done with it (the log says how it ended); prints its id.
job() {
    local queue="$1" id
    shift
    id=$(lp -h "$server" -d "booklet-$queue" "$@" 2>&1 | sed -n 's/^request id is booklet-[a-z]*-\([0-9]*\).*/\1/p')
    [ -n "$id" ] || fail "lp -d booklet-$queue $* was not queued"
    for _ in $(seq 1 300); do
        grep -qE "\[Job $id\] Job (completed|stopped|aborted|canceled)" "$log" && { echo "$id"; return; }
        sleep 0.1
    done
    fail "job $id on booklet-$queue did not end: $(grep "\[Job $id\]" "$log" | tail -n 5)"
}

# output QUEUE ID: the job's file, once the backend has written it.
output() {
    local f="$work/jobs/$1/job-$2"
    [ -f "$f" ] || fail "job $2 on booklet-$1 wrote no file: $(grep "\[Job $2\]" "$log" | grep -E 'ERROR|filter|backend' | tail -n 8)"
    echo "$f"
}

cd "$work" || fail "no work folder"
ref_pdf=$(reference duplex-pdf -P pdf --duplex)
ref_pcl=$(reference duplex-pcl -P laserjet --duplex)
id=$(job pdf notes.txt)
same_pdf "$(output pdf "$id")" "$ref_pdf" || fail "the PDF queue's job differs from foldrex-print -P pdf --duplex"
id=$(job pcl notes.txt)
cmp "$(output pcl "$id")" "$ref_pcl" || fail "the PCL queue's job differs from foldrex-print's laser duplex job"

while IFS='|' read -r queue options args; do
    # shellcheck disable=SC2086  # lists of options
    ref=$(reference case $args)
    # shellcheck disable=SC2086
    id=$(job "$queue" $options notes.txt)
    out=$(output "$queue" "$id")
    same_booklet "$queue" "$out" "$ref" || fail "$queue $options differs from foldrex-print $args"
    rm -f "$work/ref/case".*
done <<'CASES'
pdf|-o sides=one-sided|-P pdf --side=first
pdf|-o sides=one-sided -o FoldrexSide=Second|-P pdf --side=second
pcl|-o sides=one-sided -o FoldrexSide=First|-P laserjet --side=first
pcl|-o sides=one-sided -o FoldrexSide=Second|-P laserjet --side=second
pdf|-o media=Letter|-P pdf --duplex --paper=letter
pcl|-o PageSize=Letter -o FoldrexSpacing=Close|-P laserjet --duplex --paper=letter --spacing=close
pdf|-o FoldrexLines=50 -o FoldrexColumns=72 -o FoldrexTabs=4 -o FoldrexWrap=Wrap -o FoldrexHeader=Footer|-P pdf --duplex --lines=50 --columns=72 --tabs=4 --wrap --header=footer
pcl|-o sides=two-sided-long-edge|-P laserjet --duplex
CASES

# A default the administrator sets is the PPD's, read by the filter.
lpadmin -h "$server" -p booklet-pcl -o FoldrexHeader=None -o FoldrexSpacing=Close ||
    fail "lpadmin could not set the PCL queue's defaults"
ref=$(reference case -P laserjet --duplex --header=none --spacing=close)
id=$(job pcl notes.txt)
cmp -s "$(output pcl "$id")" "$ref" || fail "the queue's own defaults were not used"
id=$(job pcl -o FoldrexHeader=Header notes.txt)
cmp -s "$(output pcl "$id")" "$(reference header -P laserjet --duplex --spacing=close)" ||
    fail "the job's option does not win over the queue's default"
rm -f "$work/ref/case".*
lpadmin -h "$server" -p booklet-pcl -o FoldrexHeader=Header -o FoldrexSpacing=Wide

# Long edge on the PDF queue: the backs turned half round.
id=$(job pdf -o sides=two-sided-long-edge notes.txt)
turned_back "$ref_pdf" "$(output pdf "$id")" 60 2 841.89 595.276 ||
    fail "the long-edge job's backs are not turned"

# Copies left to the filter.
id=$(job pcl -n 2 notes.txt)
cmp -s "$(output pcl "$id")" <(pcl_twice "$ref_pcl") || fail "two copies on the PCL queue are not the sides twice"
id=$(job pdf -n 2 notes.txt)
[ "$(pages "$(output pdf "$id")")" = 8 ] || fail "two copies on the PDF queue are not 8 pages"

# The job's title in the header, from standard input.
id=$(job pdf -t "Minutes of May" < notes.txt)
pdftotext -f 1 -l 1 "$(output pdf "$id")" - | grep -q "^Minutes of May, [0-9][0-9]/" ||
    fail "the header does not name the job's title"

# Refused jobs: the ERROR line in the log, nothing written. The print
# server takes no empty file; a text that ends before its first character
# (at its end-of-file mark) is empty to foldrex.
printf '\032' > eof.txt
while IFS='|' read -r queue options document message; do
    # shellcheck disable=SC2086
    id=$(job "$queue" $options "$document")
    [ ! -s "$work/jobs/$queue/job-$id" ] || fail "$options $document: the refused job reached the printer"
    # The server logs an ERROR line of a filter at its level E.
    grep -E "^E \[[^]]*\] \[Job $id\] " "$log" | grep -qF "] $message" ||
        fail "$options $document: no 'ERROR: $message' in the log: $(grep "\[Job $id\]" "$log" | grep -i error | tail -n 5)"
done <<'CASES'
pdf|-o FoldrexLines=300|notes.txt|FoldrexLines=300: from 1 to 55 (HP Laserjet, A4, wide spacing, with a header or footer)
pcl|-o FoldrexSpacing=Double|notes.txt|FoldrexSpacing=Double: Wide or Close
pdf|-o media=Legal|notes.txt|media=Legal: A4 or Letter (iso_a4_210x297mm or na_letter_8.5x11in)
pcl|-o sides=sideways|notes.txt|sides=sideways: one-sided, two-sided-short-edge or two-sided-long-edge
pdf|-o document-format=text/plain|eof.txt|eof.txt: no text to print
CASES

stop_server
echo "PASS"
