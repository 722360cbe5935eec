# Medians of the bench driver's "round key value" lines (round 0, the warm-up, is left out) and the
# table that bench/run.sh prints. Variables: payload, ours_size, ref_size (NSIS stored),
# ref_lzma_size (NSIS solid LZMA), block_size (our packed payload), random_size (ours carrying
# random bytes of the payload's size), bench_size (bytes), rounds, nsis (version); tools_payload,
# tools_size, tools_block, tools_ref: the second program's bytes, ours carrying it, our packed block
# of it, NSIS solid LZMA of it.
$2 == "error" { errors[++nerr] = $0; next }
$1 >= 1 { v[$2, $1] = $3; seen[$2] = 1; if ($1 > maxr) maxr = $1 }

function median(key,    n, a, r, i, j, t) {
    n = 0
    for (r = 1; r <= maxr; r++) if ((key, r) in v) a[++n] = v[key, r] + 0
    if (n == 0) return "n/a"
    for (i = 2; i <= n; i++) { t = a[i]; for (j = i - 1; j >= 1 && a[j] > t; j--) a[j + 1] = a[j]; a[j + 1] = t }
    return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
}
function count(key,    n, r) { n = 0; for (r = 1; r <= maxr; r++) if ((key, r) in v) n++; return n }
# Per-round differences a - b into a derived key.
function derive(key, a, b,    r) { for (r = 1; r <= maxr; r++) if ((a, r) in v && (b, r) in v) v[key, r] = v[a, r] - v[b, r] }
function ms(x) { return x == "n/a" ? x : sprintf("%.1f ms", x) }
function kib(x) { return x == "n/a" ? x : sprintf("%.1f KiB", x / 1024) }
function mibs(x) { return x == "n/a" ? x : sprintf("%.2f MiB", x / 1048576) }
function ratio(a, b) { return (a == "n/a" || b == "n/a" || b == 0) ? "n/a" : sprintf("%.2fx", a / b) }
function per(x, size) { return x == "n/a" ? x : x / size }
function scale_row(name, size, a, b, r) {
    printf "%-12s %11s %9s %11s %9s %7s %11s %9s %7s\n", name, ms(a), ms(per(a, size)), ms(b), ms(per(b, size)), \
        ratio(a, b), ms(r), ms(per(r, size)), ratio(a, r)
}
function row(name, ours, ref, rat, target) { printf "%-48s %14s %14s %9s   %s\n", name, ours, ref, rat, target }
# The profile of one worker: the gate, the thread's start until the first message, then each step
# from its progress message to the next one, and the last one until msgDone.
function steps(prefix, labels, n,    i, r, lab) {
    split(labels, lab, "|")
    for (r = 1; r <= maxr; r++) if ((prefix "_gate", r) in v) v[prefix "_d0", r] = v[prefix "_gate", r]
    derive(prefix "_d1", prefix "_step1", prefix "_gate")
    for (i = 2; i <= n; i++) derive(prefix "_d" i, prefix "_step" i, prefix "_step" (i - 1))
    derive(prefix "_d" (n + 1), prefix "_work", prefix "_step" n)
    for (i = 0; i <= n + 1; i++) printf "    %-58s %10s\n", lab[i + 1], ms(median(prefix "_d" i))
}

# The facts' steps: "key|label|key|label...", each the median of ours_facts_<key>.
function facts(pairs,    a, n, i) {
    n = split(pairs, a, "|")
    for (i = 1; i < n; i += 2) printf "    %-70s %10s\n", a[i + 1], ms(median("ours_facts_" a[i]))
}

END {
    ours_over = ours_size - block_size; ref_over = ref_size - payload
    print ""
    printf "Orvik-gauge仪表 setup vs. reference installers (NSIS %s, amd64-unicode: stored, and SetCompressor /SOLID lzma), under Wine\n", nsis
    printf "payload %d bytes; medians of %d rounds after a warm-up (rounds with a result: start %d, install %d, memory %d)\n\n", \
        payload, rounds, count("ours_start"), count("ours_install_work"), count("mem_setup_above_baseline")
    row("", "ours", "reference", "ratio", "target")
    row("1 own code and resources", kib(ours_over), kib(ref_over), ratio(ours_over, ref_over), "ours: file - packed payload; NSIS stored: file - payload")
    row("  setup file, real code", ours_size, ref_lzma_size, ratio(ours_size, ref_lzma_size), "ours/NSIS solid LZMA <= 0.95")
    row("  setup file, second program's code", tools_size, tools_ref, ratio(tools_size, tools_ref), "ours/NSIS solid LZMA <= 0.95")
    row("  setup file, random bytes (worst case)", random_size, ref_size, ratio(random_size, ref_size), "ours/NSIS stored")
    printf "  packed payload %d bytes (%.3f of %d), random bytes stored: %d bytes beyond the payload\n", \
        block_size, block_size / payload, payload, random_size - payload
    printf "  second program: %d bytes, packed %d bytes (%.3f)\n", tools_payload, tools_block, tools_block / tools_payload
    s_o = median("ours_start"); s_r = median("ref_start")
    row("2 start (create -> input idle)", ms(s_o), ms(s_r), ratio(s_o, s_r), "ours/reference <= 1.00")
    s_l = median("ours_linked_start")
    row("  the same program as linked (its code not packed)", ms(s_l), "", ratio(s_o, s_l), "packed/as linked: what unpacking costs")
    i_o = median("ours_install_work"); i_f = median("ours_install_floor")
    row("3 install work", ms(i_o), ms(median("ref_install_work")) " *", ratio(i_o, i_f), "ours/floor <= 1.5")
    row("  floor: 2 plain writes + 2 start-and-waits", ms(i_f), "", "", "")
    i_r = median("ours_install_rules_floor")
    row("  rule floor: unpack, 2 writes+renames, 2 looks", ms(i_r), "", ratio(i_o, i_r), "ours/that floor <= 1.2")
    u_o = median("ours_uninstall_work"); u_f = median("ours_uninstall_floor")
    row("4 uninstall work", ms(u_o), ms(median("ref_uninstall_work")) " *", ratio(u_o, u_f), "ours/floor <= 1.5")
    row("  floor: 2 deletes + 1 start-and-wait", ms(u_f), "", "", "")
    u_r = median("ours_uninstall_rules_floor")
    row("  rule floor: look+snapshot, 2 deletes, 1 start", ms(u_r), "", ratio(u_o, u_r), "ours/that floor <= 1.2")
    u_k = median("ours_uninstall_rules_known_folder")
    u_rk = (u_r == "n/a" || u_k == "n/a") ? "n/a" : u_r + u_k
    row("  that + the known-folder check, bare", ms(u_rk), "", ratio(u_o, u_rk), "the rules ask for it too (medians added)")
    m = median("mem_setup_above_baseline"); limit = payload + ours_size + 2 * 1048576
    row("5 memory: peak working set - window + its font", mibs(m), "", ratio(m, limit), "<= payload + uninstaller + 2 MiB = " mibs(limit))
    m_e = median("mem_setup_above_empty")
    row("  above an empty window (no text)", mibs(m_e), "", ratio(m_e, limit), "")
    q_o = median("ours_quiet_install"); q_r = median("ref_install_work"); q_l = median("reflzma_install_work")
    row("6 quiet install (process start -> exit)", ms(q_o), ms(q_l), ratio(q_o, q_l), "ours/NSIS solid LZMA /S <= 1.00")
    row("  beside NSIS stored /S", "", ms(q_r), ratio(q_o, q_r), "")
    print "  * the stored reference's silent install (/S) and uninstall (/S _?=) as whole processes, for context"
    printf "  baseline: an empty 600 x 520 window showing one line of Chinese text in the wizard's face (宋体, body size)\n"
    printf "  peak working sets: that window %s, the empty window %s; the setup program at input idle %s, on the folder page %s,\n", \
        mibs(median("mem_text_window_peak")), mibs(median("mem_empty_window_peak")), mibs(median("mem_setup_peak_at_start")), \
        mibs(median("mem_setup_peak_folder_page"))
    printf "    after the install %s\n", mibs(median("mem_setup_peak_install"))

    print ""
    print "Payload scaling (install work and its floors per MiB of payload)"
    printf "%-12s %11s %9s %11s %9s %7s %11s %9s %7s\n", "payload", "install", "per MiB", "floor", "per MiB", "ratio", \
        "rule floor", "per MiB", "ratio"
    scale_row(mibs(payload), payload / 1048576, i_o, i_f, i_r)
    n = split("64m 256m", tags, " ")
    for (t = 1; t <= n; t++)
        scale_row((tags[t] == "64m" ? 64 : 256) ".00 MiB", tags[t] == "64m" ? 64 : 256, median("s" tags[t] "_install_work"), \
            median("s" tags[t] "_install_floor"), median("s" tags[t] "_install_rules_floor"))

    print ""
    print "Where the time goes (medians of each step; a step runs from its progress message to the next)"
    print "  install (" ms(i_o) "):"
    steps("ours_install", "beginInstall on the UI thread|thread start until the first message (the checks, the facts)|8: create the folder|28: write the application file beside|50: copy own file beside, last look, both renames|68: Start-menu shortcut|82: desktop shortcut|92: registration record|100: until msgDone", 7)
    # The bench program's peak working set at each step's message: what each step added to it.
    derive("pk_0", "ours_install_peak_step1", "ours_install_peak_gate")
    for (i = 1; i < 7; i++) derive("pk_" i, "ours_install_peak_step" (i + 1), "ours_install_peak_step" i)
    derive("pk_7", "ours_install_peak_done", "ours_install_peak_step7")
    printf "    the install's peak working set (the bench program's) %s before the gate; raised by the checks and facts %s, the folder %s,\n", \
        mibs(median("ours_install_peak_gate")), mibs(median("pk_0")), mibs(median("pk_1"))
    printf "      the application file %s, the own file's copy %s, the shortcuts %s and %s, the record %s, the end %s\n", \
        mibs(median("pk_2")), mibs(median("pk_3")), mibs(median("pk_4")), mibs(median("pk_5")), mibs(median("pk_6")), mibs(median("pk_7"))
    print "  uninstall (" ms(u_o) "):"
    steps("ours_uninstall", "startUninstall on the UI thread|thread start until the first message (the facts, the mark)|10: end the application (identity, snapshot)|28: delete the shortcuts|46: remove the settings folder|64: delete the registration record|80: remove the files|94: start the delayed folder removal|100: until msgDone", 7)
    print "  the uninstall's facts step by step, as the worker gathers them (a fresh process from the folder's 卸载.exe):"
    facts("thread_start|thread start (CreateThread until the thread runs)|exe_path|own file's path|folder_attributes|the folder's attributes (a link?)|known_com_join|known folders: join a COM apartment|known_manager|known folders: create the manager|known_exact|known folders: FindFolderFromPath|known_each_id|known folders: each id's path (when the lookup settles nothing)|known_com_leave|known folders: leave the apartment|profile_folders|the profile's folders (environment)|installation|installation facts (record, application file, uninstaller's kind)|recorded_dir|the recorded folder (registry)|recorded_dir_there|the recorded folder still there|holds_link|a link below the folder (listing)|shortcut_paths|the shortcuts' paths (shell folders)|settings_record_names|settings folder and record names|self_is_uninstaller|running as the folder's uninstaller|packed_names|the installed names (uninstaller's block, checked)|packed_names_own_image|  the same from the running image's block (no mapping)|entries|the folder's entries|mark|the pending-removal mark|whole_again|all of it again, warm (checkInstallation)")
    printf "    known-folder ids: %s; FindFolderFromPath answered %.0f (0x80004001 = 2147500033 is E_NOTIMPL)\n", median("ours_facts_known_ids"), median("ours_facts_known_exact_hr")
    printf "  the folder itself went %s after the uninstall process ended (delayed removal: ping, rd)\n", \
        ms(median("ours_uninstall_folder_gone_after_exit"))
    printf "  for comparison: one start-and-wait of a do-nothing program %s; reading the own file %s\n", \
        ms(median("ours_start_noop")), ms(median("ours_read_own_file"))
    printf "  the block's check and decoding alone, into memory: %s; a program file's kind (version resource) %s; a program found on PATH %s\n", \
        ms(median("ours_unpack_to_memory")), ms(median("ours_file_kind_of_own_file")), ms(median("ours_find_program"))
    printf "  the uninstall's rule floor by its parts: the check (identity, snapshot) %s, the two deletes %s, the start of cmd %s\n", \
        ms(median("ours_uninstall_rules_floor_check")), ms(median("ours_uninstall_rules_floor_deletes")), \
        ms(median("ours_uninstall_rules_floor_start"))
    printf "  the running-application check, bare: the file not there %s, the file there (snapshot) %s\n", \
        ms(median("ours_check_missing_file")), ms(median("ours_check_with_snapshot"))
    printf "  the bench program that ran the workers: %d bytes (the setup program: %d)\n", bench_size, ours_size

    if (nerr) {
        print ""
        print "Measurements that failed (round key text):"
        for (i = 1; i <= nerr; i++) print "  " errors[i]
    }
}
