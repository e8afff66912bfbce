// The barbers' HR reports: one line per barber over the period's attendance, rewards, penalties and
// leaves, or one barber's records, printed either way.
import { useState } from "react";
import type { PeriodKey } from "../core/period";
import { toLocalIsoDate } from "../core/time";
import { fieldClass, PeriodPicker, ToggleChip, useKeyedRead } from "../frame/kit";
import { appStore, useAppStore } from "../frame/appStore";
import { Badge } from "../frame/widgets/Badge";
import { displayDigits, displayNumber, formatMoney } from "../frame/widgets/formatMoney";
import { displayDate as day } from "../frame/widgets/PaperHeader";
import { printDocument } from "../frame/widgets/printDocument";
import { FailedLine, LoadingLine } from "../frame/widgets/ReadLines";
import { chosenBarber, hrAggregate, hrRowsOf, statusColours, statusLabel, type HrTotals } from "./hrFigures";
import { PrintHeader, usePeriodChoice, ReportTitleRow } from "./ReportKit";
import { ReportTable } from "../frame/widgets/ReportTable";
import { readHrRows, readHrTotals } from "./reportReads";

type Mode = "aggregate" | "individual";

const money = (n: number) => (n === 0 ? "—" : formatMoney(n));

export function HrReportsPage() {
  const { salonName, clock, barbers } = useAppStore((s) => ({ salonName: s.salonName, clock: s.clock, barbers: s.barbers }));
  const today = toLocalIsoDate(clock.now());
  const [mode, setMode] = useState<Mode>("aggregate");
  const { picker, period, range } = usePeriodChoice(today, today, true);
  const [chosenId, setChosenId] = useState("");
  const barber = chosenBarber(barbers, chosenId);
  // The aggregate reads the period's sums by barber; one barber's records are read for her alone.
  const load = useKeyedRead(
    (): Promise<Loaded> =>
      mode === "aggregate" || !barber
        ? readHrTotals(appStore.getState(), range).then((totals) => ({ kind: "aggregate", totals }))
        : readHrRows(appStore.getState(), range, barber.id).then((rows) => ({ kind: "individual", rows })),
    `${mode}|${mode === "aggregate" ? "" : (barber?.id ?? "")}|${range.from}|${range.to}`,
  );
  const reportTitle = mode === "aggregate" ? "تقرير الحضور التجميعي" : `تقرير الحضور: ${barber?.name ?? ""}`;
  const title = `${salonName} — ${reportTitle}`;

  const modeButton = (key: Mode, label: string) => (
    <ToggleChip look="section" chosen={mode === key} onClick={() => setMode(key)}>
      {label}
    </ToggleChip>
  );

  return (
    <div className="mx-auto max-w-6xl" data-page-id="hr_reports">
      <ReportTitleRow page="hr_reports" printLabel="🖨️ طباعة التقرير" onPrint={() => printDocument(title)} />
      <div className="no-print mb-3 flex flex-wrap gap-2">
        {modeButton("aggregate", "📊 تجميعي — كل الصانعات")}
        {modeButton("individual", "👤 فردي — صانعة واحد")}
      </div>
      <PeriodPicker {...picker} />
      {mode === "individual" && (
        <div className="no-print mb-4">
          <select
            aria-label="الصانعة"
            className={`${fieldClass} max-w-xs`}
            value={barber?.id ?? ""}
            onChange={(e) => setChosenId(e.target.value)}
          >
            {barbers.map((b) => (
              <option key={b.id} value={b.id}>
                {b.name}
              </option>
            ))}
          </select>
        </div>
      )}
      {load.state === "loading" && <LoadingLine text="جارٍ تحميل التقرير..." />}
      {load.state === "failed" && <FailedLine onRetry={load.reload} />}
      {load.state === "ready" && (
        <div className="printable-report" data-testid="report">
          <PrintHeader title={title} range={range} all={period === "all"} />
          {load.data.kind === "aggregate" ? (
            <Aggregate totals={load.data.totals} barbers={barbers} period={period} />
          ) : (
            barber && <Individual rows={hrRowsOf(load.data.rows, range)} barber={barber} />
          )}
        </div>
      )}
    </div>
  );
}

type Rows = ReturnType<typeof hrRowsOf>;
type Loaded = { kind: "aggregate"; totals: HrTotals } | { kind: "individual"; rows: Rows };

function Aggregate({ totals, barbers, period }: { totals: HrTotals; barbers: readonly { id: string; name: string }[]; period: PeriodKey }) {
  const lines = hrAggregate(barbers, totals);
  return (
    <ReportTable
      testId="aggregate"
      title={period === "all" ? "ملخص الحضور والانضباط " : "ملخص الحضور والانضباط للفترة"}
      columns={["الصانعة", "حضور", "تأخير", "غياب", "إجازة مدفوعة", "إجازة غير مدفوعة", "مكافآت", "عقوبات", "الصافي"]}
      rows={lines.map((l) => [
        l.name,
        displayNumber(l.present),
        displayNumber(l.late),
        displayNumber(l.absent),
        displayNumber(l.paidLeave),
        displayNumber(l.unpaidLeave),
        money(l.rewards),
        money(l.penalties),
        l.net === 0 ? "—" : <span className={l.net >= 0 ? "text-green-700" : "text-red-700"}>{formatMoney(l.net)}</span>,
      ])}
      empty="لا توجد سجلات حضور أو مكافآت أو إجازات لهذه الفترة"
    />
  );
}

function Individual({ rows, barber }: { rows: Rows; barber: { id: string; name: string } }) {
  const days = rows.attendance.filter((r) => r.barber_id === barber.id);
  const adjustments = rows.adjustments.filter((r) => r.barber_id === barber.id);
  const leaves = rows.leaves.filter((l) => l.barber_id === barber.id).sort((a, b) => (a.from_date < b.from_date ? 1 : a.from_date > b.from_date ? -1 : 0));
  return (
    <>
      <ReportTable
        testId="attendance"
        title={`سجل الحضور اليومي — ${barber.name}`}
        columns={["التاريخ", "الحالة", "الدخول", "الخروج", "ملاحظات"]}
        rows={days.map((d) => [
          day(d.date),
          <Badge key="s" text={statusLabel(d.status)} colour={statusColours[d.status] ?? "grey"} />,
          displayDigits(d.check_in || "—"),
          displayDigits(d.check_out || "—"),
          d.notes || "—",
        ])}
        empty="لا توجد سجلات حضور لهذه الفترة"
      />
      <ReportTable
        testId="adjustments"
        title="المكافآت والعقوبات"
        columns={["التاريخ", "النوع", "السبب", "المبلغ"]}
        rows={adjustments.map((a) => [
          day(a.date),
          a.kind === "reward" ? <Badge key="k" text="مكافأة" colour="green" /> : <Badge key="k" text="عقوبة" colour="red" />,
          a.reason || "—",
          `${a.kind === "reward" ? "+" : "-"}${formatMoney(a.amount)}`,
        ])}
        empty="لا توجد مكافآت أو عقوبات لهذه الفترة"
      />
      <ReportTable
        testId="leaves"
        title="الإجازات"
        columns={["من", "إلى", "الأيام", "النوع", "السبب"]}
        rows={leaves.map((l) => [
          day(l.from_date),
          day(l.to_date),
          displayNumber(l.days),
          l.kind === "paid" ? <Badge key="k" text="مدفوعة" colour="pink" /> : <Badge key="k" text="غير مدفوعة" colour="grey" />,
          l.reason || "—",
        ])}
        empty="لا توجد إجازات لهذه الفترة"
      />
    </>
  );
}
