# Reads ThreadSanitizer reports and prints those about this project's own code:
# a data race whose two accesses both start in our sources (an access whose
# stack is lost counts as either), any other report with a stack that starts
# in them.
# An access starts where its first frame outside the sanitizer's runtime, libc
# (libc, ld-linux, libpthread, libm) and libstdc++ (its library, and its
# headers compiled into our code) lies: a write into a shared stream happens
# inside libstdc++, but the function that asked for it is ours. Other headers
# compiled into our code (Qt's templates) count as ours.
# Qt, D-Bus and libstdc++ are not built with the sanitizer, which cannot see
# their locks and atomics; reports that start inside them (Qt's painting pool
# and event queue, D-Bus's connection locks) or that free an exception whose
# count libstdc++ keeps are left out and counted on standard error.
#
# Our sources are the files under the clone's own folders. The environment
# variable THREAD_REPORTS_ROOTS holds the clone's root, one path a line (the
# path as given and with its links resolved: the compiler names a file as it
# was handed it), and THREAD_REPORTS_FOLDERS the clone's top-level folders
# that hold sources, one a line (thread-verdict.sh finds them); a file named
# relative to the build folder (../../Platform/…, as ccache's base_dir writes
# them) is ours too. The roots are compared as plain text, never as patterns:
# a folder name may hold any character.
BEGIN {
    lines = split(ENVIRON["THREAD_REPORTS_FOLDERS"], given, "\n")
    folderCount = 0
    for (i = 1; i <= lines; i++) if (given[i] != "") folders[++folderCount] = given[i]
    if (folderCount == 0) print "thread-reports.awk: no folder in THREAD_REPORTS_FOLDERS; nothing counts as ours" > "/dev/stderr"
    roots = 0
    count = split(ENVIRON["THREAD_REPORTS_ROOTS"], given, "\n")
    for (i = 1; i <= count; i++) {
        path = given[i]
        while (length(path) > 1 && substr(path, length(path)) == "/") path = substr(path, 1, length(path) - 1)
        if (path == "") continue
        if (path == "/") path = ""
        for (f = 1; f <= folderCount; f++) prefixes[++roots] = " " path "/" folders[f] "/"
    }
    for (f = 1; f <= folderCount; f++) prefixes[++roots] = " ../../" folders[f] "/"
    if (folderCount > 0 && roots == folderCount) print "thread-reports.awk: no root in THREAD_REPORTS_ROOTS; only relative paths count as ours" > "/dev/stderr"
}
# A frame of the sanitizer's runtime, libc or libstdc++, named by the library
# it ran in (the last field, "(libstdc++.so.6+0xd44a2)") or by a libstdc++
# header it was compiled from.
function passedOver(frame) {
    if (frame ~ /libsanitizer/) return 1
    if (frame ~ /\((libtsan|libc|libm|libpthread|libstdc\+\+)\.so[^ ()]*\+0x[0-9a-fA-F]+\)$/) return 1
    if (frame ~ /\(ld-linux[^ ()]*\+0x[0-9a-fA-F]+\)$/) return 1
    return index(frame, " /usr/include/c++/") > 0
}
function ours(frame,    i) {
    if (index(frame, " /usr/include/")) return 1
    for (i = 1; i <= roots; i++)
        if (index(frame, prefixes[i])) return 1
    return 0
}
function flush() {
    if (report == "") return
    total++
    if (kind == "data race" ? (own[1] && own[2] && !library) : anyOwn) {
        shown++
        print report "\n"
    } else {
        skipped++
    }
    report = ""
}
/^WARNING: ThreadSanitizer:/ {
    flush()
    kind = $0
    sub(/^WARNING: ThreadSanitizer: /, "", kind)
    sub(/ \(pid=.*/, "", kind)
    report = $0; stack = 0; own[1] = own[2] = 0; anyOwn = 0; library = 0; inStack = 0
    # Some reports (an unlock of a mutex not held, a double lock) give their
    # stack right under the warning, without a heading.
    looking = 1
    next
}
report == "" { next }
/^SUMMARY:/ { flush(); next }
{ report = report "\n" $0 }
/^  (Write|Read|Previous|Atomic|Mutex .* acquired)/ { stack++; looking = 1; inStack = 1; next }
/^  [A-Z]/ { looking = 0; inStack = 0; next }
inStack && /exception_ptr::_M_release/ { library = 1 }
# An access whose stack the sanitizer no longer has is not known to be a
# library's: the report stands on the other one.
looking && /^    \[failed to restore the stack\]/ {
    if (stack >= 1 && stack <= 2) own[stack] = 1
    looking = 0
}
looking && /^    #[0-9]+ / {
    if (passedOver($0)) next
    mine = ours($0)
    if (stack >= 1 && stack <= 2) own[stack] = mine
    if (mine) anyOwn = 1
    looking = 0
}
END {
    flush()
    printf "%d report(s): %d left out as inside uninstrumented libraries, %d about our code\n", total, skipped, shown > "/dev/stderr"
}
