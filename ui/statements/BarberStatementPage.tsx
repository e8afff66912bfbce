// The barbers' statements: one barber's dues for the period with the working of the figure, her
// rewards and penalties, services, attendance and advances, and the payout that settles them; or
// one line per barber with her net due. Printed whole, over as many sheets as it needs.
import { useMemo, useRef, useState } from "react";
import { flushSync } from "react-dom";
import { attendanceStatusLabels, type AttendanceStatus } from "../core/domain";
import { sumAmounts } from "../core/money";
import { deferredDebtShare, formatHoursMinutes, type BarberPay } from "../core/pay";
import { statementPresetRange, type DateRange } from "../core/period";
import { barberDefaults } from "../core/payModels";
import type { ServiceRow } from "../core/records";
import { maxRowsPerRead } from "../core/readParts";
import type { Barber } from "../core/store";
import { daysInRange, localToday, weekdayNames } from "../core/time";
import { appStore, useAppStore } from "../frame/appStore";
import { FigureTile, PeriodPicker, toneClass, ToggleChip, useKeyedRead, type FigureTone } from "../frame/kit";
import { PageTitle } from "../frame/pages/PageTitle";
import { DataTable, MoreRowsBar } from "../frame/widgets/DataTable";
import { displayDigits, displayNumber, formatMoney, formatMoneyWithOriginal } from "../frame/widgets/formatMoney";
import { displayDate, PaperHeader } from "../frame/widgets/PaperHeader";
import { printDocument } from "../frame/widgets/printDocument";
import { FailedLine, LoadingLine } from "../frame/widgets/ReadLines";
import { usePrinting } from "../frame/widgets/usePrinting";
import { useNavFocus } from "../frame/widgets/useNavFocus";
import { adjustmentLines, attendanceLines, barberPay, herLines, listedName, netDueLines, wageWorking, type BarberPeriodRows, type BarberPeriodTotals, type HerLineRows } from "./barberFigures";
import { BarberPayoutDialog } from "./BarberPayoutDialog";
import { linesPage as linesPageSize, readBarberRows, readHerLines, readInactive, readListedBarbers, sharingSums } from "./statementReads";
import { FigureLine, fromToText, ModeButtons, Remainder, Section, statementPeriod } from "./StatementParts";
import { EmptyLine } from "../frame/widgets/EmptyLine";

type Mode = "individual" | "summary";

const modes = [
  ["individual", "👤 كشف فردي"],
  ["summary", "📋 ملخّص تجميعي"],
] as const;

const m = (n: number) => formatMoney(n);
/** A time or a duration of the statement in the digits of its money. */
const d = displayDigits;
const hours = (minutes: number | null | undefined) => d(formatHoursMinutes(minutes));

/** A page of her lines with the services of it that are no longer active. */
interface LinesPage {
  rows: HerLineRows;
  inactiveServices: ServiceRow[];
}

interface Loaded {
  barberId: string;
  rows: BarberPeriodRows;
  /** Her newest lines; older pages come on request. */
  first: LinesPage;
  /** Services of her open debts' lines that are no longer active. */
  inactiveServices: ServiceRow[];
}

/** The services of `rows` the store does not hold (no longer active), read by id. */
async function inactiveOf(rows: HerLineRows): Promise<ServiceRow[]> {
  const state = appStore.getState();
  const known = new Set(state.services.map((s) => s.id));
  const missing = [...new Set(rows.appointmentServices.map((r) => r.service_id).filter((id) => !known.has(id)))];
  return missing.length ? (await readInactive(state, [], missing)).services : [];
}

/** A page of her lines, `offset` lines from her newest, with its services no longer active. */
async function linesPage(range: DateRange, barberId: string, offset: number, limit?: number): Promise<LinesPage> {
  const rows = await readHerLines(appStore.getState(), range, barberId, offset, limit);
  return { rows, inactiveServices: await inactiveOf(rows) };
}

export function BarberStatementPage() {
  const { salonName, clock, barbers, services, openAdvances, openDebts } = useAppStore((s) => ({
    salonName: s.salonName,
    clock: s.clock,
    barbers: s.barbers,
    services: s.services,
    openAdvances: s.openAdvances,
    openDebts: s.openDebts,
  }));
  const today = localToday(clock);
  const [mode, setMode] = useState<Mode>("individual");
  const [chosenId, setChosenId] = useState<string | null>(null);
  const [range, setRange] = useState<DateRange>(() => statementPresetRange("this", today));
  const [payoutOpen, setPayoutOpen] = useState(false);
  const [version, setVersion] = useState(0);
  // The list and the statement of one period ask for the same sums at once: read once.
  const reads = useMemo(() => sharingSums(() => appStore.getState()), []);
  // The active barbers and those made inactive with pay in the period, with every one's totals.
  const listed = useKeyedRead(() => {
    const state = appStore.getState();
    return readListedBarbers(reads, range, state.barbers, state.openAdvances);
  }, `${range.from}|${range.to}|${version}|${barbers.map((b) => b.id).join(",")}|${openAdvances.length}`);
  const shown = listed.latest?.barbers ?? barbers;
  const barber = shown.find((b) => b.id === chosenId) ?? null;

  useNavFocus("barber_statement", (focus) => {
    const named = focus.barberId ? barbers.find((b) => b.id === focus.barberId) : undefined;
    if (named) {
      setChosenId(named.id);
      setMode("individual");
    } else {
      setMode("summary");
    }
  });

  const chosen = mode === "individual" ? barber : null;
  const load = useKeyedRead<Loaded | null>(async () => {
    if (chosen === null) return null;
    const state = appStore.getState();
    const [rows, first] = await Promise.all([readBarberRows(reads, range, chosen, state.openDebts), linesPage(range, chosen.id, 0)]);
    return { barberId: chosen.id, rows, first, inactiveServices: await inactiveOf(rows.debtLines) };
  }, `${chosen?.id ?? ""}|${range.from}|${range.to}|${version}|${openAdvances.length}|${openDebts.length}`);
  const loaded = load.state === "ready" ? load.data : null;
  const lines = useLinePages(loaded, range);
  const summary = mode === "summary" ? listed : null;

  const chosenName = barber?.name ?? "";
  const printStatement = async () => {
    // The print holds every line: the pages not read yet are read first.
    if (!(await lines.readAll())) return;
    printDocument(`${salonName} — كشف حساب الصانعة: ${chosenName}`, "printing-statement");
  };
  const printSummary = () => printDocument(`${salonName} — ملخّص مستحقات الصانعات`);

  return (
    <div className="mx-auto max-w-6xl" data-page-id="barber_statement">
      <div className="no-print">
        <PageTitle page="barber_statement" />
      </div>
      <ModeButtons modes={modes} mode={mode} onMode={setMode} />
      <PeriodPicker {...statementPeriod(range, setRange, today)} note="تُحتسب المستحقات والعمولات ضمن هذه الفترة فقط." />

      {mode === "individual" && (
        <div className="no-print mb-4 flex flex-wrap items-center gap-2" data-testid="barber-chips">
          {shown.map((b) => (
            <ToggleChip key={b.id} look="pill" chosen={b.id === chosenId} onClick={() => setChosenId(b.id)}>
              {listedName(b)}
            </ToggleChip>
          ))}
          {barber && (
            <span className="ms-auto flex gap-2">
              <button
                type="button"
                onClick={() => setPayoutOpen(true)}
                className="rounded-xl bg-green-600 px-4 py-2 text-sm font-bold text-white hover:bg-green-700"
              >
                💵 تسوية / دفع للصانعة
              </button>
              <button type="button" onClick={() => void printStatement()} className="rounded-xl bg-slate-800 px-4 py-2 text-sm font-bold text-white hover:bg-slate-900">
                🖨️ طباعة الكشف
              </button>
            </span>
          )}
        </div>
      )}

      {mode === "individual" && !barber && (
        <div className="rounded-xl bg-white py-12 text-center text-slate-500 shadow-sm ring-1 ring-slate-200">
          <div className="text-4xl">💇</div>
          <p className="mt-2">اختاري صانعة لعرض كشف حسابها</p>
        </div>
      )}

      {chosen && load.state === "loading" && <LoadingLine text="جارٍ تحميل البيانات..." />}
      {chosen && load.state === "failed" && <FailedLine onRetry={load.reload} />}
      {chosen && loaded && loaded.barberId === chosen.id && (
        <BarberStatement barber={chosen} range={range} loaded={loaded} lines={lines} services={services} salonName={salonName} />
      )}
      {summary?.state === "loading" && <LoadingLine text="جارٍ تحميل البيانات..." />}
      {summary?.state === "failed" && <FailedLine onRetry={summary.reload} />}
      {summary?.state === "ready" && (
        <SummaryOfDues barbers={summary.data.barbers} range={range} totals={summary.data.totals} salonName={salonName} onPrint={printSummary} />
      )}

      {payoutOpen && barber && (
        <BarberPayoutDialog
          barber={barber}
          range={range}
          outstanding={loaded && loaded.barberId === barber.id ? barberPay(barber, range, loaded.rows).outstandingDue : null}
          today={today}
          onClose={() => setPayoutOpen(false)}
          onPaid={() => {
            setPayoutOpen(false);
            setVersion((v) => v + 1);
          }}
          onStale={() => setVersion((v) => v + 1)}
        />
      )}
    </div>
  );
}

function dueTone(n: number): FigureTone {
  return n >= 0 ? "good" : "warn";
}

interface LinePages {
  /** Her lines read so far, newest page first: the first page and the older ones asked for or printed. */
  pages: readonly LinesPage[];
  /** How many of her newest lines the screen draws (a print draws every line read). */
  shown: number;
  /** Reads and draws the next older page. */
  more: () => void;
  /** Reads every line not read yet; false when a read failed. */
  readAll: () => Promise<boolean>;
  failed: boolean;
}

interface PagesState {
  of: Loaded | null;
  pages: LinesPage[];
  shown: number;
  failed: boolean;
}

/** Her statement's lines page by page, from her newest; started again with each load. */
function useLinePages(loaded: Loaded | null, range: DateRange): LinePages {
  const [state, setState] = useState<PagesState>({ of: null, pages: [], shown: linesPageSize, failed: false });
  const busy = useRef(false);
  const current = state.of === loaded ? state : { of: loaded, pages: [], shown: linesPageSize, failed: false };
  const pages = loaded ? [loaded.first, ...current.pages] : [];
  const read = pages.reduce((n, p) => n + p.rows.appointmentServices.length, 0);
  const total = loaded?.rows.work.count ?? 0;
  /** Reads older lines until `upTo` are read (or all are), then draws `shown` of them. */
  const fetch = async (upTo: number, shown: number): Promise<boolean> => {
    if (!loaded || busy.current) return true;
    busy.current = true;
    try {
      const added: LinesPage[] = [];
      for (let at = read; at < Math.min(upTo, total); ) {
        const page = await linesPage(range, loaded.barberId, at, Math.min(maxRowsPerRead, upTo - at));
        if (page.rows.appointmentServices.length === 0) break;
        added.push(page);
        at += page.rows.appointmentServices.length;
      }
      flushSync(() => setState({ ...current, pages: [...current.pages, ...added], shown, failed: false }));
      return true;
    } catch {
      setState({ ...current, failed: true });
      return false;
    } finally {
      busy.current = false;
    }
  };
  return {
    pages,
    shown: current.shown,
    more: () => void fetch(current.shown + linesPageSize, current.shown + linesPageSize),
    readAll: () => fetch(total, current.shown),
    failed: current.failed,
  };
}

function BarberStatement({
  barber,
  range,
  loaded,
  lines: linePages,
  services,
  salonName,
}: {
  barber: Barber;
  range: DateRange;
  loaded: Loaded;
  lines: LinePages;
  services: readonly ServiceRow[];
  salonName: string;
}) {
  const { customers, openDebts } = useAppStore((s) => ({ customers: s.customers, openDebts: s.openDebts }));
  const { rows } = loaded;
  const pay = barberPay(barber, range, rows);
  const names = {
    customers,
    services: [...services, ...loaded.inactiveServices, ...linePages.pages.flatMap((p) => p.inactiveServices)],
    debts: openDebts,
  };
  // The pages come newest first; her lines run oldest first.
  const read = [...linePages.pages].reverse();
  const readLines = herLines(barber, { appointments: read.flatMap((p) => p.rows.appointments), appointmentServices: read.flatMap((p) => [...p.rows.appointmentServices].reverse()) }, rows.debtLines, names);
  // The newest lines, more on request; a print shows every line (read before it starts).
  const printing = usePrinting();
  const shownLines = printing || readLines.length <= linePages.shown ? readLines : readLines.slice(readLines.length - linePages.shown);
  const receivedTotal = rows.received;
  const deferredTotal = sumAmounts(herLines(barber, rows.debtLines, rows.debtLines, names).map((l) => l.deferredInDebt));
  const lineCount = pay.completedCount;
  const deferredAllTime = deferredDebtShare(openDebts, barber.id);
  const attendance = attendanceLines(barber, rows.attendance, range);
  const adjustments = adjustmentLines(barber.id, rows.payAdjustments, range);

  return (
    <div className="statement-print-area" data-testid="statement">
      <PaperHeader lines={[`${salonName} — كشف حساب الصانعة`, listedName(barber), fromToText(range)]} />
      <div className="mb-4 grid grid-cols-2 gap-3 lg:grid-cols-4">
        <FigureTile testId="figure" label={pay.duesLabel} value={m(pay.dues)} />
        <FigureTile testId="figure" label="قيمة الخدمات المنجزة" value={m(pay.totalRevenue)} />
        <FigureTile testId="figure" label="سلف متبقية (لكل الوقت)" value={m(pay.remainingAdvances)} />
        <FigureTile testId="figure" label="صافي المستحق" value={m(pay.netDue)} tone={dueTone(pay.netDue)} />
      </div>
      <div className="mb-4 rounded-xl bg-white p-4 text-sm shadow-sm ring-1 ring-slate-200" data-testid="settled">
        <div>
          المدفوع للصانعة ضمن الفترة: <b>{m(pay.paidToBarber)}</b>
        </div>
        <div className="mt-1">
          المتبقّي بعد التسويات: <Remainder outstanding={pay.outstandingDue} testId="outstanding" />
        </div>
      </div>
      <DuesWorking pay={pay} barber={barber} range={range} />
      {adjustments.length > 0 && (
        <Section title="المكافآت والعقوبات ضمن الفترة" testId="adjustments">
          {pay.totalRewards > 0 && <FigureLine label="إجمالي المكافآت" value={`+${m(pay.totalRewards)}`} tone="good" />}
          {pay.totalPenalties > 0 && <FigureLine label="إجمالي العقوبات" value={`−${m(pay.totalPenalties)}`} tone="bad" />}
          {pay.advanceDeductions > 0 && <FigureLine label="سلف سُدّدت من المستحقات" value={`−${m(pay.advanceDeductions)}`} tone="bad" />}
          <div className="long-list">
            {adjustments.map((a) => {
              const reward = a.kind === "reward";
              const label = `${displayDate(a.date)} · ${a.reason ? a.reason : reward ? "مكافأة" : "عقوبة"}${a.ref_type === "debt" ? " (مشتقّة من تسديد دين)" : ""}`;
              return <FigureLine key={a.id} label={label} value={`${reward ? "+" : "−"}${m(a.amount)}`} tone={reward ? "good" : "bad"} />;
            })}
          </div>
        </Section>
      )}
      <Section title={`تفاصيل المهام المنفّذة (${displayNumber(lineCount)})`} note="المقبوض يوزَّع على خدمات الموعد بنسبة قيمتها المفوترة." testId="tasks">
        {lineCount === 0 ? (
          <EmptyLine text="لا مهام منفّذة ضمن الفترة" />
        ) : (
          <>
            {shownLines.length < lineCount && (
              <MoreRowsBar
                testId="tasks-pager"
                text={`تُعرض أحدث ${shownLines.length} من ${lineCount} — الإجمالي أدناه لكل مهام الفترة.`}
                more="عرض مهام أقدم"
                onMore={linePages.more}
              />
            )}
            {linePages.failed && <FailedLine onRetry={linePages.more} />}
            <DataTable
              columns={["التاريخ", "الزبونة", "الخدمة", "المفوتر", "المقبوض", "النسبة", "العمولة", "مؤجّلة بذمّة الزبونة"]}
              rows={shownLines.map((l) => [
                displayDate(l.date),
                l.customerName,
                l.serviceName,
                m(l.billed),
                m(l.received),
                `${displayNumber(l.commissionRate)}%`,
                m(l.commission),
                l.deferredInDebt > 0 ? <span className="text-orange-600">{m(l.deferredInDebt)}</span> : "—",
              ])}
              total={["الإجمالي", m(pay.totalRevenue), m(receivedTotal), "", m(pay.commissionDues), m(deferredTotal)]}
              totalFirstSpan={3}
            />
          </>
        )}
        {deferredAllTime > 0 && deferredAllTime !== deferredTotal && (
          <p className="mt-2 text-sm text-orange-700" data-testid="deferred-all-time">
            العمولة المؤجّلة في ذمّة الزبونات (لكل الوقت، لا الفترة فقط): <b>{m(deferredAllTime)}</b>
          </p>
        )}
      </Section>
      <Section title={`تفاصيل الدوام (${displayNumber(attendance.length)} يوم)`} testId="attendance">
        {attendance.length === 0 ? (
          <EmptyLine text="لا دوام مسجّل ضمن الفترة" />
        ) : (
          <DataTable
            columns={["اليوم", "الحالة", "الدخول", "الخروج", "الفعلي", "المفروض", "الفرق"]}
            rows={attendance.map(({ row, actual, required, difference }) => [
              displayDate(row.date),
              attendanceStatusLabels[row.status as AttendanceStatus] ?? row.status,
              <span dir="ltr">{d(row.check_in || "—")}</span>,
              <span dir="ltr">{d(row.check_out || "—")}</span>,
              hours(actual),
              hours(required),
              difference === null ? (
                "—"
              ) : difference >= 0 ? (
                <span className="text-green-700">+{hours(difference)}</span>
              ) : (
                <span className="text-red-600">{hours(difference)}</span>
              ),
            ])}
          />
        )}
      </Section>
      {pay.barberAdvances.length > 0 && (
        <Section title="السلف" testId="advances">
          {pay.barberAdvances.map((a) => (
            <div key={a.id} className="flex items-center justify-between gap-3 border-b border-slate-100 py-1.5 text-sm">
              <span>{`${d(a.date)} · ${a.reason ? a.reason : "سلفة"} — ${formatMoneyWithOriginal(a.amount_syp, a.amount, a.currency)}`}</span>
              {a.remaining > 0 ? <span className="text-red-600">متبقي {m(a.remaining)}</span> : <span className="text-green-700">مسددة ✓</span>}
            </div>
          ))}
        </Section>
      )}
    </div>
  );
}

function DuesWorking({ pay, barber, range }: { pay: BarberPay; barber: Barber; range: DateRange }) {
  const wage = m(pay.fixedWage);
  const working = `الأساس (${wageWorking(pay.wageParts, wage)})`;
  // Her start, her return or her last day inside the period: the weeks or months they cut count her days only.
  const span = (pay.startedOn || pay.endedOn || pay.paidDays < daysInRange(range.from, range.to)) && (
    <>
      {pay.startedOn && <FigureLine label="بدء العمل" value={displayDate(pay.startedOn)} />}
      {pay.endedOn && <FigureLine label="آخر يوم عمل" value={displayDate(pay.endedOn)} />}
      <p className="py-1.5 text-xs text-slate-500" data-testid="wage-span-note">يُحتسب الأجر الثابت عن أيام عملها فقط.</p>
    </>
  );
  const final =
    pay.payModel === "commission"
      ? `إجمالي العمولات (${displayNumber(pay.completedCount)} خدمة)`
      : pay.commissionDues > 0
        ? "إجمالي المستحق (الأساس + العمولة)"
        : "إجمالي المستحق";
  return (
    <Section title="تفاصيل احتساب المستحق" testId="dues-working">
      {pay.payModel === "daily" && (
        <>
          <FigureLine label="الأجر اليومي الثابت" value={wage} />
          {pay.hasAttendance ? (
            <>
              <FigureLine label="أيام حضور / متأخر" value={`${displayNumber(pay.presentDays)} يوم`} />
              <FigureLine label="إجازة مدفوعة" value={`${displayNumber(pay.paidLeaveDays)} يوم`} />
              <FigureLine label="أيام غير مدفوعة (غياب / إجازة غير مدفوعة)" value={`${displayNumber(pay.unpaidDays)} يوم`} tone="bad" />
            </>
          ) : (
            <p className="py-1.5 text-xs text-slate-500">لا يوجد دوام مسجّل ضمن الفترة — تُقدَّر الأيام من التواريخ التي لها خدمات مكتملة.</p>
          )}
          <FigureLine label={`الأجر الأساسي (${displayNumber(pay.wageDays)} يوم × ${wage})`} value={m(pay.baseDues)} bold />
        </>
      )}
      {pay.payModel === "weekly" && (
        <>
          <FigureLine label="الأجر الأسبوعي الثابت" value={wage} />
          <FigureLine label="بداية أسبوع الصانعة" value={weekdayNames[barber.week_start_day ?? barberDefaults.week_start_day] ?? weekdayNames[barberDefaults.week_start_day]} />
          <FigureLine label="عدد الأسابيع ضمن الفترة" value={`${displayNumber(pay.wageWeeks)} أسبوع`} />
          {span}
          <FigureLine label={working} value={m(pay.grossWage)} />
          {pay.weeklyDeduction > 0 && <FigureLine label={`خصم أيام غير مدفوعة (${displayNumber(pay.unpaidDays)} يوم)`} value={`−${m(pay.weeklyDeduction)}`} tone="bad" />}
          <FigureLine label="الأجر الأساسي" value={m(pay.baseDues)} bold />
        </>
      )}
      {pay.payModel === "monthly" && (
        <>
          <FigureLine label="الأجر الشهري الثابت" value={wage} />
          <FigureLine label="عدد الأشهر ضمن الفترة" value={`${displayNumber(pay.wageMonths)} شهر`} />
          {span}
          <FigureLine label={working} value={m(pay.grossWage)} />
          {pay.monthlyDeduction > 0 && <FigureLine label={`خصم أيام غير مدفوعة (${displayNumber(pay.unpaidDays)} يوم)`} value={`−${m(pay.monthlyDeduction)}`} tone="bad" />}
          <FigureLine label="الأجر الأساسي" value={m(pay.baseDues)} bold />
        </>
      )}
      {pay.payModel !== "commission" && pay.commissionDues > 0 && (
        <FigureLine label={`العمولات على ${displayNumber(pay.completedCount)} خدمة مكتملة`} value={m(pay.commissionDues)} />
      )}
      <FigureLine label={final} value={m(pay.dues)} bold />
    </Section>
  );
}

function SummaryOfDues({ barbers, range, totals, salonName, onPrint }: { barbers: readonly Barber[]; range: DateRange; totals: BarberPeriodTotals; salonName: string; onPrint: () => void }) {
  const { lines, total } = netDueLines(barbers, range, totals);
  return (
    <>
      <div className="no-print mb-3">
        <button type="button" onClick={onPrint} className="rounded-xl bg-slate-800 px-4 py-2 text-sm font-bold text-white hover:bg-slate-900">
          🖨️ طباعة الملخّص
        </button>
      </div>
      <div className="printable-report" data-testid="summary">
        <PaperHeader lines={[`${salonName} — ملخّص مستحقات الصانعات`, fromToText(range)]} />
        <div className="print:hidden">
          <h3 className="text-lg font-bold text-slate-800">الملخّص النهائي للمستحقات</h3>
          <p className="mb-3 text-xs text-slate-500">صافي المستحق لكل صانعة (بعد المكافآت والعقوبات والسلف) ضمن الفترة المحددة — بدون تفاصيل العمليات الحسابية.</p>
        </div>
        <div className="rounded-xl bg-white p-4 shadow-sm ring-1 ring-slate-200">
          {lines.length === 0 ? (
            <EmptyLine text="لا توجد صانعات مسجّلات" />
          ) : (
            <DataTable
              columns={["#", "الصانعة", "صافي المستحق"]}
              rows={lines.map((l, i) => [displayNumber(i + 1), listedName(l.barber), <span className={toneClass(dueTone(l.netDue))}>{m(l.netDue)}</span>])}
              total={[`المجموع الكلي (${displayNumber(lines.length)} صانعة)`, m(total)]}
              totalFirstSpan={2}
            />
          )}
        </div>
      </div>
    </>
  );
}
