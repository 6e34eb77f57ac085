# Reads ThreadSanitizer reports and prints those about this project's own code:
# a data race whose two accesses both start in our sources (or in a header
# compiled into them), any other report with a lock taken in our sources.
# Qt, D-Bus and libstdc++ are not built with the sanitizer, which cannot see
# their locks and atomics; reports that start inside them (Qt's painting pool
# and event queue, D-Bus's connection locks) or that free an exception whose
# count libstdc++ keeps are left out and counted on standard error.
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
    report = $0; stack = 0; own[1] = own[2] = 0; anyOwn = 0; library = 0; looking = 0; inStack = 0
    next
}
report == "" { next }
/^SUMMARY:/ { flush(); next }
{ report = report "\n" $0 }
/^  (Write|Read|Previous|Atomic|Mutex .* acquired)/ { stack++; looking = 1; inStack = 1; next }
/^  [A-Z]/ { looking = 0; inStack = 0; next }
inStack && /exception_ptr::_M_release/ { library = 1 }
looking && /^    #[0-9]+ / {
    if ($0 ~ /libsanitizer|\(libtsan/) next
    mine = ($0 ~ /\.\.\/\.\.\/(LumentaApp|DisplayCore|DisplayMac|DisplayCLI|Platform|tests|bench)\// || $0 ~ / \/usr\/include\//)
    if (stack <= 2) own[stack] = mine
    if (mine) anyOwn = 1
    looking = 0
}
END {
    flush()
    printf "%d report(s): %d left out as inside uninstrumented libraries, %d about our code\n", total, skipped, shown > "/dev/stderr"
}
