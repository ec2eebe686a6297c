#!/usr/bin/env bash
# Runs benchmarks from an optimised build and prints one row a figure, in the form of the README's
# performance table: name, measured, raw, ratio, goal, and whether the goal is met.
#
#   scripts/bench.sh [NAME...]     NAME: a benchmark program (po_receipt_bench) or a figure (po_receipt);
#                                  all programs when none is named, each in a process of its own, then
#                                  brulmain's start-up (bench/startup_time.sh)
#   scripts/bench.sh --smoke [NAME...]
#                                  every benchmark (or those of the programs named) once, on data made small by
#                                  BRUL_BENCH_FACTOR (default 0.01 here), SMOKE_JOBS programs at a time (default 2);
#                                  fails when a program aborts or a benchmark reports an error. Any build type.
#
# BUILD_DIR (default build) is the build folder; it must be an optimised build (RelWithDebInfo or Release).
# A figure whose goal is "<=11x" is a road at two sizes ten times apart: measured the larger, raw the smaller.
# SKIP names programs (space-separated) a run with no names leaves out, e.g. one whose data the disk cannot hold
# (startup_time: the start-up).
# Every benchmark a figure does not name gets a row of its own after the program's figures, and so does each table row a
# program prints itself on its standard error (screen_open_bench its slowest screens).
# REPEAT (default 1) runs each program that many times and keeps, per figure, the run of the lowest CPU time.
# Figures are CPU time where the benchmark pauses its set-up, wall time where a goal names wall time; the
# machine's load is printed first, as each figure depends on it.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$here/build}
repeat=${REPEAT:-1}
smoke=
if [ "${1:-}" = --smoke ]; then
  smoke=1
  shift
fi
[ -f "$build/CMakeCache.txt" ] || { echo "no build folder at $build" >&2; exit 2; }
type=$(sed -n 's/^CMAKE_BUILD_TYPE:STRING=//p' "$build/CMakeCache.txt")
if [ -z "$smoke" ]; then
  case "$type" in
    Release | RelWithDebInfo) ;;
    *) echo "the build in $build is '$type', not optimised: configure it RelWithDebInfo" >&2; exit 2 ;;
  esac
fi

figures=$(cat <<'EOF'
mrp_session|mrp_session_bench|BM_MrpSession|BM_MrpSession:raw engine ms|real|<10 s
mrp_session_100k|mrp_session_bench|BM_MrpSessionTenTimes|BM_MrpSessionTenTimes:raw engine ms|real|<60 s
mrp_session_growth|mrp_session_bench|BM_MrpSessionTenTimes|BM_MrpSession|real|<=10x
mrp_session_reads|mrp_session_bench|BM_MrpSessionTenTimes|BM_MrpSessionTenTimes:raw engine ms|real|<=2.5x
mrp_session_scan|mrp_session_bench|BM_MrpSessionTenTimes|BM_MrpSessionTenTimes:bare scan ms|real|
bom_rollup|bom_rollup_bench|BM_BatchRollup|BM_RawReadOfTheStructure|real|<2 s
bom_rollup_growth|bom_rollup_bench|BM_BatchRollup|BM_BatchRollupTenth|cpu|<=11x
bom_level_upkeep|bom_level_upkeep_bench|BM_WriteLinesWithUpkeep|BM_WriteLinesWithoutUpkeep|real|<20 s
location_repair|location_repair_bench|BM_OpenLocationRepair||real|<2 s
po_receipt|po_receipt_bench|PostReceipt||real|<1 s
picking_manager|picking_manager_bench|BM_PickingManagerListPass||cpu|<1 s
stock_count_post|stock_count_post_bench|PostCount|SameStatementsBare|real|<2 s
inv_sale_use|inv_sale_use_bench|OpenOnAnItem||real|<0.5 s
batch_posting|batch_posting_bench|BatchPosting|RawStatements|cpu|>=80 %
batch_posting_growth|batch_posting_bench|BatchPosting|BatchPostingTenth|cpu|<=11x
purch_ord|purch_ord_bench|SaveOrders|SameStatementsBare|cpu|>=80 %
purch_ord_inserts|purch_ord_bench|SaveOrders|RawInserts|cpu|
bom_import|bom_import_bench|BothPasses|InsertsBare|real|>=25 %
inventory_value|inventory_value_bench|Preview|ItemQueryBare|real|>=33 %
packing_list_pdf|shop_print_bench|BM_PackingListToPdf||real|<2 s
packing_list_data|shop_print_bench|BM_PackingListData|BM_PackingListRawFetch|cpu|
job_sheet_data|shop_print_bench|BM_JobSheetData|BM_JobSheetRawFetch|cpu|
db_insert|db_bench|DatasetInsert|BareInsert|cpu|
db_fetch|db_bench|DatasetFetch|BareFetch|cpu|
db_edit|db_bench|DatasetEdit|BareEdit|cpu|
where_used|where_used_bench|BM_WhereUsedThreeViews|BM_RawExplosion|real|<1 s
bom_explosion|bom_explosion_bench|BM_BuildExplosion|BM_RawTreeStatements|real|<0.5 s
process_swap|process_swap_bench|BM_ReplaceAProcessIn5000Sequences|BM_RawStageUpdate|real|<2 s
check_run|check_run_bench|CheckRun||real|<10 s
check_run_growth|check_run_bench|CheckRun|CheckRunTenth|real|<=11x
exp_report|exp_report_bench|ExpenseReportToPdf||real|<10 s
cust_statement|cust_statement_bench|BM_PrintStatementsPdf||real|<30 s
ar_aging|aging_bench|BM_ARAgingDetail|BM_ARSelectBare|real|<2 s
ap_aging|aging_bench|BM_APAgingDetail|BM_APSelectBare|real|<2 s
ar_aging_growth|aging_bench|BM_ARAgingDetail|BM_ARAgingDetailTenth|real|<=11x
ap_aging_growth|aging_bench|BM_APAgingDetail|BM_APAgingDetailTenth|real|<=11x
ar_aging_statements|aging_bench|BM_ARAgingDetail|BM_ARSelectBare|real|<=1.5x
ap_aging_statements|aging_bench|BM_APAgingDetail|BM_APSelectBare|real|<=1.5x
ar_statements_scan|aging_bench|BM_ARSelectBare|BM_ARScanBare|real|<=3x
ap_statements_scan|aging_bench|BM_APSelectBare|BM_APScanBare|real|<=3x
ar_statements_growth|aging_bench|BM_ARSelectBare|BM_ARSelectBareTenth|real|
ap_statements_growth|aging_bench|BM_APSelectBare|BM_APSelectBareTenth|real|
tax_invoice_basis|tax_activity_bench|BM_ActivityInvoiceBasis||real|<5 s
tax_payment_basis|tax_activity_bench|BM_ActivityPaymentBasis||real|<5 s
trial_balance|gl_reports_bench|BM_TrialBalance||real|<5 s
gl_spreadsheet|gl_reports_bench|BM_Spreadsheet||real|<5 s
job_trans_pdf|job_trans_report_bench|BM_JobTransactionsToPdf|BM_RoutingRawFetch|real|<5 s
po_schedule_page|po_schedule_bench|BM_POSchedulePage||real|<3 s
late_supply_jobs|po_schedule_bench|BM_LateJobSupplyTab||real|<3 s
machine_schedule_pdf|machine_schedule_bench|BM_MachineScheduleToPdf|BM_MachineScheduleRawFetch|real|<5 s
mrp_analysis_page|mrp_analysis_page_bench|OpenThePageOfTheLastItem||real|<1 s
invoice_release|ledger_documents_bench|ReleaseInvoices|ReleaseWithoutTrigger|real|<3 s
payment_rows|ledger_documents_bench|InsertPayments|InsertWithoutTrigger|cpu|
est_purch_costs_load|est_purch_costs_bench|BM_EstPurchCostsLoad|BM_RawEstPurchCostsList|real|>=50 %
est_purch_costs_post|est_purch_costs_bench|BM_EstPurchCostsPost||real|<5 s
shipments_line_page|shipments_dv_bench|BM_ShipmentsLinePage|BM_RawShipmentsLinePage|real|>=50 %
shipments_detail|shipments_dv_bench|BM_ShipmentsDetail|BM_RawShipmentsDetail|real|>=50 %
so_invoices_detail|so_invoices_dv_bench|BM_InvoicesDetail|BM_RawInvoicesDetail|real|>=50 %
foreign_price_level|quotes_prices_dv_bench|BM_ForeignPriceLevelView|BM_RawForeignPriceLevelView|real|>=50 %
quotes_detail|quotes_prices_dv_bench|BM_QuotesDetail|BM_RawQuotesDetail|real|>=50 %
aging_report|aging_report_bench|BM_CustomerDetailAgingReport|BM_ProcedureFetchRaw|real|>=50 %
item_transactions|item_reports_bench|BM_InventoryTransactions|BM_RawInventoryTransactions|real|>=50 %
item_valuation|item_reports_bench|BM_InventoryValuation|BM_RawInventoryValuation|real|>=50 %
export_query|export_query_bench|BM_QueryAndExportCsv|BM_BareFetchAndWrite|cpu|>=50 %
worksheet_load|worksheet_bench|BM_QueryIntoWorksheet|BM_RawFetch|cpu|>=33 %
item_sources|item_sources_dv_bench|BM_ItemSourcesView|BM_RawItemSourcesView|real|>=50 %
job_hours_detail|job_hours_dv_bench|BM_JobHoursDetail|BM_RawJobHoursDetail|real|>=50 %
trxns_lot_ser|trxns_lot_ser_dv_bench|BM_TrxnsLotSerView|BM_RawTrxnsLotSerView|real|>=50 %
profit_margin_data|profit_margin_bench|BM_ProfitByCustomerData|BM_RawProfitByCustomerBranches|real|>=50 %
profit_margin_pdf|profit_margin_bench|BM_ProfitByCustomerPrintPdf||real|
data_view|data_view_bench|BM_QuickLoadFirstPageOfAMillion|BM_RawStatementsOfTheOpening|cpu|>=50 %
data_view_page|data_view_bench|BM_QuickLoadFirstPageOfAMillion|BM_RawFirstPageOfAMillion|cpu|
data_view_full|data_view_bench|BM_FullModeHundredThousandWithFooterSum|BM_RawAllOfAHundredThousand|cpu|>=50 %
data_view_full_growth|data_view_bench|BM_FullModeHundredThousandWithFooterSum|BM_FullModeTenThousandWithFooterSum|cpu|<=11x
EOF
)

programs=()
if [ $# -eq 0 ]; then
  # Every program but brul_bench itself, which would run them all in one process.
  for f in "$build"/bench/*_bench; do
    name=$(basename "$f")
    [ -x "$f" ] && [ "$name" != brul_bench ] && [[ " ${SKIP:-} " != *" $name "* ]] && programs+=("$name")
  done
  [ ${#programs[@]} -gt 0 ] || { echo "no benchmark programs in $build/bench (ninja -C $build brul_bench)" >&2; exit 2; }
else
  for name in "$@"; do
    prog=$(awk -F'|' -v n="$name" '$1 == n { print $2; exit }' <<<"$figures")
    programs+=("${prog:-$name}")
  done
fi
# Each program once, in the order named.
mapfile -t programs < <(printf '%s\n' "${programs[@]}" | awk '!seen[$0]++')

out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

if [ -n "$smoke" ]; then
  export BRUL_BENCH_FACTOR=${BRUL_BENCH_FACTOR:-0.01}
  jobs=${SMOKE_JOBS:-2}
  echo "smoke pass: ${#programs[@]} programs at factor $BRUL_BENCH_FACTOR, $jobs at a time, build $type;" \
    "load $(cut -d' ' -f1-3 /proc/loadavg) on $(getconf _NPROCESSORS_ONLN) cores"
  start=$SECONDS
  # One program: its time, and a line saying why it failed (its status, or the benchmarks that reported errors).
  smoke_one() {
    local prog=$1 exe="$build/bench/$1" t0=$SECONDS status=0
    if [ ! -x "$exe" ]; then
      echo "FAILED $prog: not built (ninja -C $build brul_bench)" >"$out/$prog.verdict"
      return
    fi
    "$exe" --benchmark_format=json --benchmark_out="$out/$prog.json" --benchmark_out_format=json \
      >/dev/null 2>"$out/$prog.err" || status=$?
    local errors
    errors=$(python3 -c 'import json,sys
try:
    runs = json.load(open(sys.argv[1])).get("benchmarks", [])
except (OSError, ValueError):
    runs = []
print("; ".join("%s: %s" % (b["name"], b.get("error_message", "error")) for b in runs if b.get("error_occurred")))' \
      "$out/$prog.json")
    if [ "$status" -ne 0 ] || [ -n "$errors" ]; then
      { echo "FAILED $prog (status $status, $((SECONDS - t0)) s)${errors:+: $errors}"; tail -n 15 "$out/$prog.err"; } \
        >"$out/$prog.verdict"
    else
      echo "ok $prog ($((SECONDS - t0)) s)" >"$out/$prog.verdict"
    fi
  }
  running=0
  for prog in "${programs[@]}"; do
    smoke_one "$prog" &
    running=$((running + 1))
    if [ "$running" -ge "$jobs" ]; then
      wait -n || true
      running=$((running - 1))
    fi
  done
  wait
  failed=0
  for prog in "${programs[@]}"; do
    cat "$out/$prog.verdict"
    grep -q '^FAILED' "$out/$prog.verdict" && failed=$((failed + 1))
  done
  echo "smoke pass: ${#programs[@]} programs in $((SECONDS - start)) s, $failed failed"
  [ "$failed" -eq 0 ]
  exit
fi

echo "load: $(cut -d' ' -f1-3 /proc/loadavg) on $(getconf _NPROCESSORS_ONLN) cores ($(nproc) for the run), build $type, $(date -u '+%Y-%m-%d %H:%M UTC')"
for prog in "${programs[@]}"; do
  exe="$build/bench/$prog"
  [ -x "$exe" ] || { echo "$prog: not built (ninja -C $build $prog)" >&2; continue; }
  for ((r = 1; r <= repeat; r++)); do
    "$exe" --benchmark_format=json --benchmark_out="$out/$prog.$r.json" --benchmark_out_format=json \
      >/dev/null 2>"$out/$prog.$r.err" || {
      echo "$prog: failed (run $r)" >&2
      sed -n 1,20p "$out/$prog.$r.err" >&2
      touch "$out/$prog.$r.failed"
    }
  done
done

# A run of all times brulmain's start as well (bench/startup_time.sh), unless SKIP names startup_time.
if [ $# -eq 0 ] && [[ " ${SKIP:-} " != *" startup_time "* ]]; then
  BUILD_DIR=$build bash "$here/bench/startup_time.sh" 3 >"$out/startup_time.txt" 2>&1 ||
    echo "startup_time: failed; $(head -n 3 "$out/startup_time.txt")" >&2
fi

FIGURES="$figures" python3 - "$out" "${programs[@]}" <<'PY'
import glob, json, os, sys

out, programs = sys.argv[1], sys.argv[2:]
figures = [l.split('|') for l in os.environ['FIGURES'].splitlines() if l.strip()]

def runs(prog):
    result = []
    for path in sorted(glob.glob(os.path.join(out, prog + '.*.json'))):
        try:
            with open(path) as f:
                result.append([b for b in json.load(f).get('benchmarks', []) if b.get('run_type') != 'aggregate'])
        except (OSError, ValueError):
            pass
    return result

SCALE = {'ns': 1e-9, 'us': 1e-6, 'ms': 1e-3, 's': 1.0}

def seconds(entry, clock):
    return entry[clock + '_time'] * SCALE[entry.get('time_unit', 'ns')]

def short(name):
    """A benchmark's name without the program it runs in (po_receipt_bench/PostReceipt/... is PostReceipt/...)."""
    first, _, rest = name.partition('/')
    return rest if first.endswith('_bench') and rest else name

def find(run, spec, clock):
    """Seconds of a benchmark, or of a counter in milliseconds (name:counter)."""
    name, _, counter = spec.partition(':')
    for b in run:
        if short(b['name']).split('/')[0] == name:
            if b.get('error_occurred'):
                return None, b.get('error_message', 'error')
            if counter:
                return (b[counter] / 1000.0 if counter in b else None), None
            return seconds(b, clock), None
    return None, None

def text(s):
    if s is None:
        return '-'
    if s < 1e-6:
        return '%.1f ns' % (s * 1e9)
    return '%.2f s' % s if s >= 1 else '%.1f ms' % (s * 1000) if s >= 0.001 else '%.3f ms' % (s * 1000)

def program_rows(prog):
    """The table rows a program prints itself (screen_open_bench its slowest screens): those of its first run."""
    for path in sorted(glob.glob(os.path.join(out, prog + '.*.err'))):
        with open(path, errors='replace') as f:
            rows = [l.rstrip('\n') for l in f if l.startswith('| `%s` ' % prog)]
        if rows:
            return rows
    return []

print('| benchmark | measured | raw | ratio | goal | met |')
print('|---|---|---|---|---|---|')
for prog in programs:
    rs = runs(prog)
    if not rs:
        # A program that aborted leaves no readable results: the first line of what it said instead.
        said = ''
        for path in sorted(glob.glob(os.path.join(out, prog + '.*.failed'))):
            with open(path[:-len('failed')] + 'err', errors='replace') as f:
                said = said or next((l.strip() for l in f if l.strip()), '')
        failed = glob.glob(os.path.join(out, prog + '.*.failed'))
        print('| `%s` | %s | | | | |' % (prog, ('failed: ' + said.replace('|', '/')) if failed else 'not run'))
        continue
    mine = [f for f in figures if f[1] == prog]
    # A benchmark no figure names gets a row of its own: its lowest CPU time (or its error).
    named = {spec.partition(':')[0] for f in mine for spec in f[2:4] if spec}
    best, failed = {}, {}
    for run in rs:
        for b in run:
            n = short(b['name'])
            if n.split('/')[0] in named:
                continue
            if b.get('error_occurred'):
                failed.setdefault(n, b.get('error_message', 'error'))
                continue
            s = seconds(b, 'cpu')
            if n not in best or s < best[n]:
                best[n] = s
    others = ['| `%s` %s | %s CPU | | | | |' % (prog, name, text(s)) for name, s in best.items()]
    others += ['| `%s` %s | %s | | | | |' % (prog, name, e) for name, e in failed.items() if name not in best]
    others += program_rows(prog)
    if not mine:
        for row in others:
            print(row)
        continue
    for figure, _, measured, raw, clock, goal in mine:
        # The run of the lowest measured CPU time stands for the figure.
        chosen, chosen_cpu, err = None, None, None
        for run in rs:
            cpu, e = find(run, measured, 'cpu')
            err = err or e
            if cpu is not None and (chosen_cpu is None or cpu < chosen_cpu):
                chosen, chosen_cpu = run, cpu
        if chosen is None:
            print('| `%s` %s | %s | | | %s | not met |' % (prog, figure, err or 'missing', goal))
            continue
        m, _ = find(chosen, measured, clock)
        r = None
        if raw:
            rclock = 'real' if raw.partition(':')[2] else clock
            r, _ = find(chosen, raw, rclock)
        ratio = ''
        growth = (goal.startswith('<=') and goal.endswith('x')) or figure.endswith('_growth')
        if r and m:
            ratio = '%.2fx' % (m / r) if growth or m < r else '%.0f %%' % (100.0 * r / m)
        verdict = ''
        if growth and goal:
            # The measured side does ten times the work of the raw side.
            verdict = 'met' if r and m / r <= float(goal[2:-1]) else 'not met'
        elif goal.startswith('<'):
            verdict = 'met' if m < float(goal[1:].split()[0]) else 'not met'
        elif goal.startswith('>='):
            verdict = 'met' if r and 100.0 * r / m >= float(goal[2:].split()[0]) else 'not met'
        shown = text(m) + (' wall' if clock == 'real' else ' CPU')
        if clock == 'real':
            shown += ' (%s CPU)' % text(chosen_cpu)
        print('| `%s` %s | %s | %s | %s | %s | %s |' % (prog, figure, shown, text(r) if raw else '', ratio, goal, verdict))
    for row in others:
        print(row)
PY
# The start-up's rows follow the programs'.
if [ -f "$out/startup_time.txt" ]; then grep '^| `startup_time.sh` ' "$out/startup_time.txt" || true; fi
