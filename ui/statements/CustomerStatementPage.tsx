// The customers' statements: the period's revenue from registered and casual customers with the
// ranking of the registered ones, or one customer's visits of the period with her store credit and
// debts of all time (her visits read a page at a time). Printed whole, over as many sheets as it needs.
import { useState } from "react";
import { statementPresetRange, type DateRange } from "../core/period";
import type { CustomerRow, DebtRow } from "../core/records";
import { hasRecordedRate, isOpen } from "../core/debtFigures";
import { walkInCustomerId } from "../core/domain";
import { matchesNameOrPhone } from "../core/phones";
import { localToday } from "../core/time";
import { appStore, useAppStore } from "../frame/appStore";
import { FigureTile, PeriodPicker, ToggleChip, useKeyedRead } from "../frame/kit";
import { PageTitle } from "../frame/pages/PageTitle";
import { paidBadge } from "../frame/widgets/Badge";
import { DataTable, MoreRowsBar } from "../frame/widgets/DataTable";
import { displayDigits, displayNumber, formatMoney, formatOwedMoney } from "../frame/widgets/formatMoney";
import { displayDate as day, PaperHeader } from "../frame/widgets/PaperHeader";
import { printDocument } from "../frame/widgets/printDocument";
import { FailedLine, LoadingLine } from "../frame/widgets/ReadLines";
import { useNavFocus } from "../frame/widgets/useNavFocus";
import { usePagedRows } from "../frame/widgets/usePagedRows";
import { rowsPage, useShownRows } from "../frame/widgets/useShownRows";
import { creditFigures, customerSummary, debtFigures, visitLines, type CustomerSummary, type VisitLine } from "./customerFigures";
import { readCustomerRows, readCustomerTotals, readCustomerVisits, readInactive, type CustomerRows, type CustomerVisits } from "./statementReads";
import { fromToText, ModeButtons, Section, statementPeriod } from "./StatementParts";
import { EmptyLine } from "../frame/widgets/EmptyLine";
import { PhoneText, searchFieldClass } from "../frame/widgets/PhoneText";

type Mode = "summary" | "individual";

const modes = [
  ["summary", "📋 ملخّص تجميعي"],
  ["individual", "👤 كشف فردي"],
] as const;

const m = (n: number) => formatMoney(n);

interface Individual {
  rows: CustomerRows;
  /** The lines of `rows.visits`, the first of the period's. */
  lines: VisitLine[];
  serviceNames: Map<string, string>;
  preferredName: string | null;
}

export function CustomerStatementPage() {
  const { salonName, clock, customers } = useAppStore((s) => ({ salonName: s.salonName, clock: s.clock, customers: s.customers }));
  const today = localToday(clock);
  const [mode, setMode] = useState<Mode>("summary");
  const [chosenId, setChosenId] = useState<string | null>(null);
  const [search, setSearch] = useState("");
  const [range, setRange] = useState<DateRange>(() => statementPresetRange("this", today));
  const customer = customers.find((c) => c.id === chosenId) ?? null;

  useNavFocus("customer_statement", (focus) => {
    if (customers.some((c) => c.id === focus.customerId)) {
      setChosenId(focus.customerId);
      setMode("individual");
    }
  });

  const chosen = mode === "individual" ? (customer?.id ?? null) : null;
  const load = useKeyedRead<CustomerSummary | Individual | null>(async () => {
    const reads = appStore.getState();
    if (mode === "summary") return customerSummary(await readCustomerTotals(reads, range), reads.customers);
    if (!chosen) return null;
    return readIndividual(chosen, range);
  }, `${mode}|${chosen ?? ""}|${range.from}|${range.to}`);

  const registered = customers.filter((c) => c.id !== walkInCustomerId && matchesNameOrPhone(c, search.trim()));

  return (
    <div className="mx-auto max-w-6xl" data-page-id="customer_statement">
      <div className="no-print">
        <PageTitle page="customer_statement" />
      </div>
      <ModeButtons modes={modes} mode={mode} onMode={setMode} />
      <PeriodPicker {...statementPeriod(range, setRange, today)} note="تُحتسب الزيارات والإيرادات المكتملة ضمن هذه الفترة فقط." />

      {mode === "individual" && (
        <div className="no-print mb-4 rounded-xl bg-white p-3 shadow-sm ring-1 ring-slate-200">
          <input
            className={`w-full rounded-lg border border-slate-300 bg-white px-3 py-2 text-sm ${searchFieldClass(search)}`}
            placeholder="ابحث عن زبونة بالاسم أو الهاتف..."
            value={search}
            onChange={(e) => setSearch(e.target.value)}
          />
          <div className="mt-2 flex max-h-32 flex-wrap gap-2 overflow-y-auto" data-testid="customer-chips">
            {registered.map((c) => (
              <ToggleChip key={c.id} look="pill" chosen={c.id === chosenId} onClick={() => setChosenId(c.id)}>
                {c.name}
              </ToggleChip>
            ))}
          </div>
        </div>
      )}

      {mode === "individual" && !customer && (
        <div className="rounded-xl bg-white py-12 text-center text-slate-500 shadow-sm ring-1 ring-slate-200">
          <div className="text-4xl">👥</div>
          <p className="mt-2">اختاري زبونة لعرض كشف حسابها</p>
        </div>
      )}

      {(mode === "summary" || customer) && load.state === "loading" && <LoadingLine text="جارٍ تحميل البيانات..." />}
      {(mode === "summary" || customer) && load.state === "failed" && <FailedLine onRetry={load.reload} />}
      {load.state === "ready" && mode === "summary" && load.data && "ranking" in load.data && (
        <Summary
          summary={load.data}
          range={range}
          salonName={salonName}
          onOpen={(id) => {
            setChosenId(id);
            setMode("individual");
          }}
        />
      )}
      {load.state === "ready" && mode === "individual" && customer && load.data && "rows" in load.data && (
        <CustomerStatement customer={customer} data={load.data} range={range} salonName={salonName} />
      )}
    </div>
  );
}

async function readIndividual(customerId: string, range: DateRange): Promise<Individual> {
  const reads = appStore.getState();
  const rows = await readCustomerRows(reads, customerId, range, rowsPage);
  const serviceNames = new Map(reads.services.map((s) => [s.id, s.name]));
  const preferred = reads.customers.find((c) => c.id === customerId)?.preferred_barber_id ?? null;
  const active = preferred ? reads.barbers.find((b) => b.id === preferred) : undefined;
  const [lines, gone] = await Promise.all([
    linesOf(rows, serviceNames, rows.debts),
    readInactive(reads, preferred && !active ? [preferred] : [], []),
  ]);
  const preferredName = active?.name ?? gone.barbers[0]?.name ?? null;
  return { rows, lines, serviceNames, preferredName };
}

/** Her visits' lines, the names of services no longer active read first (and kept in `names`). */
async function linesOf(part: CustomerVisits, names: Map<string, string>, debts: readonly DebtRow[]): Promise<VisitLine[]> {
  const missing = [...new Set(part.visitServices.map((r) => r.service_id).filter((id) => !names.has(id)))];
  if (missing.length > 0) for (const s of (await readInactive(appStore.getState(), [], missing)).services) names.set(s.id, s.name);
  return visitLines(part.visits, part.visitServices, (id) => names.get(id), debts);
}

function Summary({ summary, range, salonName, onOpen }: { summary: CustomerSummary; range: DateRange; salonName: string; onOpen: (id: string) => void }) {
  const { shown: ranked, more } = useShownRows(summary.ranking);
  return (
    <>
      <div className="printable-report" data-testid="summary">
        <PaperHeader lines={[`${salonName} — كشف حساب الزبونات`, fromToText(range)]} />
        <div className="mb-4 grid grid-cols-1 gap-3 sm:grid-cols-3">
          <FigureTile testId="figure" label="إجمالي إيرادات الفترة" value={m(summary.total)} note={`${displayNumber(summary.visits)} زيارة مكتملة`} />
          <FigureTile testId="figure" label="زبونات دائمات (مسجّلون)" value={m(summary.registered)} tone="good" note={`${displayNumber(summary.registeredShare)}% · ${displayNumber(summary.registeredVisits)} زيارة`} />
          <FigureTile testId="figure" label="زبونات غير دائمات" value={m(summary.casual)} tone="warn" note={`${displayNumber(summary.casualShare)}% · ${displayNumber(summary.casualVisits)} زيارة`} />
        </div>
        {summary.total > 0 && (
          <div className="mb-4 rounded-xl bg-white p-3 shadow-sm ring-1 ring-slate-200" data-testid="share-bar">
            <div className="mb-1 flex justify-between text-xs font-bold">
              <span className="text-green-700">دائمون {displayNumber(summary.registeredShare)}%</span>
              <span className="text-amber-700">غير دائمين {displayNumber(summary.casualShare)}%</span>
            </div>
            <div className="share-track flex h-3 overflow-hidden rounded-full bg-slate-100">
              <div className="bg-green-500" style={{ width: `${summary.registeredShare}%` }} />
              <div className="bg-amber-400" style={{ width: `${summary.casualShare}%` }} />
            </div>
          </div>
        )}
        <Section title="الزبونات الدائمات حسب الإيراد" testId="ranking">
          {summary.ranking.length === 0 ? (
            <EmptyLine text="لا توجد زيارات مكتملة لزبونات مسجّلات ضمن الفترة" />
          ) : (
            <>
              {ranked.length < summary.ranking.length && (
                <MoreRowsBar
                  testId="ranking-pager"
                  text={`تُعرض ${ranked.length} من ${summary.ranking.length} — المجموع أدناه لكل الزبونات.`}
                  more="عرض المزيد"
                  onMore={more}
                />
              )}
              <div className="overflow-x-auto">
                <table className="statement-table w-full text-right text-sm">
                  <thead>
                    <tr className="border-b border-slate-200 text-slate-600">
                      {["#", "الزبونة", "الزيارات", "آخر زيارة", "الإيراد"].map((h) => (
                        <th key={h} className="px-2 py-2 font-bold">
                          {h}
                        </th>
                      ))}
                    </tr>
                  </thead>
                  <tbody>
                    {ranked.map((r, i) => (
                      <tr key={r.customer.id} className="cursor-pointer border-b border-slate-100 hover:bg-slate-50" onClick={() => onOpen(r.customer.id)}>
                        <td className="px-2 py-2">{displayNumber(i + 1)}</td>
                        <td className="px-2 py-2">{r.customer.name}</td>
                        <td className="px-2 py-2">{displayNumber(r.visits)}</td>
                        <td className="px-2 py-2">{r.customer.last_visit ? day(r.customer.last_visit) : "—"}</td>
                        <td className="px-2 py-2">{m(r.revenue)}</td>
                      </tr>
                    ))}
                  </tbody>
                  <tfoot>
                    <tr className="font-bold" data-testid="total-row">
                      <td className="px-2 py-2" colSpan={2}>{`المجموع (${displayNumber(summary.ranking.length)} زبونة)`}</td>
                      <td className="px-2 py-2">{displayNumber(summary.registeredVisits)}</td>
                      <td className="px-2 py-2" />
                      <td className="px-2 py-2">{m(summary.registered)}</td>
                    </tr>
                  </tfoot>
                </table>
              </div>
            </>
          )}
        </Section>
      </div>
      <div className="no-print">
        <button
          type="button"
          onClick={() => printDocument(`${salonName} — كشف حساب الزبونات`)}
          className="rounded-xl bg-slate-800 px-4 py-2 text-sm font-bold text-white hover:bg-slate-900"
        >
          🖨️ طباعة الملخّص
        </button>
      </div>
    </>
  );
}

const statusCell = (status: string) =>
  status === "completed" ? <span className="text-green-700">مكتمل</span> : status === "cancelled" ? <span className="text-red-600">ملغى</span> : status;

function CustomerStatement({ customer, data, range, salonName }: { customer: CustomerRow; data: Individual; range: DateRange; salonName: string }) {
  const { rows } = data;
  // Her lines of the period a page at a time; a print reads the rest first.
  const lines = usePagedRows(data.lines, rows.visitCount, async (offset, limit) =>
    linesOf(await readCustomerVisits(appStore.getState(), customer.id, range, offset, limit), data.serviceNames, rows.debts),
  );
  const print = () => lines.printWhole(() => printDocument(`${salonName} — كشف حساب الزبونة: ${customer.name}`, "printing-statement"));
  const credit = creditFigures(rows.creditVisits, customer.id);
  const debts = debtFigures(rows.debts, rows.debtVisitDates);

  return (
    <div className="statement-print-area" data-testid="statement">
      <PaperHeader lines={[`${salonName} — كشف حساب الزبونة`, customer.name, fromToText(range)]} />
      <div className="no-print mb-3">
        <button
          type="button"
          onClick={print}
          className="rounded-xl bg-slate-800 px-4 py-2 text-sm font-bold text-white hover:bg-slate-900"
        >
          🖨️ طباعة الكشف
        </button>
      </div>
      <div className="mb-4 grid grid-cols-2 gap-3 lg:grid-cols-4">
        <FigureTile testId="figure" label="إيراد الفترة" value={m(rows.completed.revenue)} />
        <FigureTile testId="figure" label="زيارات الفترة" value={displayNumber(rows.completed.count)} />
        <FigureTile testId="figure" label="إجمالي الزيارات (كلي)" value={displayNumber(customer.visit_count ?? 0)} />
        <FigureTile testId="figure" label="آخر زيارة" value={customer.last_visit ? day(customer.last_visit) : "—"} />
      </div>
      <div className="mb-4 flex flex-wrap gap-x-6 gap-y-1 rounded-xl bg-white p-3 text-sm shadow-sm ring-1 ring-slate-200" data-testid="info-line">
        {customer.phone && (
          <span>
            الهاتف: <PhoneText phone={customer.phone} />
          </span>
        )}
        {customer.preferred_barber_id && <span>الصانعة المفضّل: {data.preferredName ?? "—"}</span>}
        <span>إجمالي المدفوع (كلي): {m(customer.total_paid ?? 0)}</span>
      </div>

      <Section title="الرصيد الدائن للزبونة" note="مالٌ دفعته الزبونة مسبقاً وحُفظ لها كأمانة — يُستهلك في زيارات لاحقة." testId="credit">
        {credit.summary.granted === 0 && credit.summary.used === 0 ? (
          <EmptyLine text="لا يوجد رصيد دائن لهذه الزبونة" />
        ) : (
          <>
            <div className="mb-3 grid grid-cols-1 gap-3 sm:grid-cols-3">
              <FigureTile testId="figure" label="إجمالي الممنوح (تاريخياً)" value={m(credit.summary.granted)} />
              <FigureTile testId="figure" label="إجمالي المستهلَك" value={m(credit.summary.used)} />
              <FigureTile testId="figure" label="الرصيد المتاح الآن" value={m(credit.summary.balance)} tone="good" />
            </div>
            <DataTable
              columns={["التاريخ", "ممنوح (أمانة)", "مستهلَك"]}
              rows={credit.entries.map((e) => [day(e.date), e.granted ? m(e.granted) : "—", e.used ? m(e.used) : "—"])}
            />
            <p className="mt-2 text-xs text-slate-500">
              الرصيد المتاح = الممنوح − المستهلَك (ولا ينزل تحت الصفر). يُعرض عبر كل الفترات لأنه أمانة قائمة لا تتقيّد بفترة التقرير.
            </p>
          </>
        )}
      </Section>

      <Section title={`زيارات الفترة (${displayNumber(rows.visitCount)})`} testId="visits">
        {rows.visitCount === 0 ? (
          <EmptyLine text="لا توجد زيارات ضمن الفترة" />
        ) : (
          <>
            {lines.left > 0 && (
              <MoreRowsBar testId="visits-pager" text={`تُعرض ${lines.rows.length} من ${rows.visitCount} — المجاميع تشمل كل الأسطر.`} more="عرض المزيد" onMore={lines.more} />
            )}
            {lines.failed && <FailedLine onRetry={lines.more} />}
            <DataTable
              columns={["التاريخ", "الخدمات", "الحالة", "المقبوض", "باقي ديناً"]}
              rows={lines.rows.map((l) => [
                displayDigits(l.date),
                l.services,
                statusCell(l.status),
                l.received === null ? "—" : m(l.received),
                l.leftInDebt === null ? "—" : l.leftInDebt > 0 ? <span className="text-orange-600">{m(l.leftInDebt)}</span> : m(0),
              ])}
            />
          </>
        )}
      </Section>

      <Section title={`ديون الزبونة (${displayNumber(debts.lines.length)})`} note="تُعرض الديون عبر كل الفترات لأنها أرصدة قائمة — لقطة حالية لما له وما عليه." testId="debts">
        {debts.lines.length === 0 ? (
          <EmptyLine text="✓ لا توجد ديون مسجلة على هذه الزبونة" />
        ) : (
          <>
            <div className="mb-3 grid grid-cols-1 gap-3 sm:grid-cols-3">
              <FigureTile testId="figure" label="إجمالي الديون (تاريخياً)" value={m(debts.total)} />
              <FigureTile testId="figure" label="المسدد منها" value={m(debts.paid)} tone="good" />
              <FigureTile
                testId="figure"
                label="الرصيد القائم (المستحق الآن)"
                value={m(debts.open)}
                tone="warn"
                note={debts.foreign.length ? `منها بالعملات الأصلية: ${debts.foreign.join(" + ")}` : undefined}
              />
            </div>
            <DataTable
              columns={["التاريخ", "البيان", "الأصل", "المسدد", "المتبقي", "الحالة"]}
              rows={debts.lines.map((l) => [
                day(l.debt.date),
                l.label,
                formatOwedMoney(hasRecordedRate(l.debt), l.debt.amount_syp, l.debt.amount, l.debt.currency),
                formatOwedMoney(hasRecordedRate(l.debt), l.paidSyp, l.debt.paid_amount ?? 0, l.debt.currency),
                <span className={isOpen(l.debt) ? "text-orange-600" : ""}>{formatOwedMoney(hasRecordedRate(l.debt), l.restSyp, l.rest, l.debt.currency)}</span>,
                paidBadge(l.debt.status),
              ])}
            />
            <p className="mt-2 text-xs text-slate-500">
              السدادات تُعرض تراكمياً على كل دين (المسدد مقابل الأصل)؛ نموذج البيانات يحفظ الرصيد المسدد لكل دين دون سجل دفعات منفصل — والتفاصيل الكاملة لكل حركة سداد متاحة في سجل العمليات.
            </p>
          </>
        )}
      </Section>
    </div>
  );
}
