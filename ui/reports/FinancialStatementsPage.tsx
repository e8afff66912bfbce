// The financial statements: the salon's expenses, the barbers' advances, the customers' debts and
// the payables to suppliers, each with its totals, its grouping and the period's own rows.
import { useMemo, useState } from "react";
import { owedFigures } from "../core/debtFigures";
import { periodWord, type DateRange, type PeriodKey } from "../core/period";
import { toLocalIsoDate } from "../core/time";
import { appStore, useAppStore } from "../frame/appStore";
import { FigureTile, PeriodPicker, ToggleChip, useKeyedRead } from "../frame/kit";
import { paidBadge } from "../frame/widgets/Badge";
import { displayDigits, displayNumber, formatMoney, formatMoneyWithOriginal, formatOwedMoney } from "../frame/widgets/formatMoney";
import { displayDate as day } from "../frame/widgets/PaperHeader";
import { printDocument } from "../frame/widgets/printDocument";
import { usePagedRows, type PagedRows } from "../frame/widgets/usePagedRows";
import { rowsPage } from "../frame/widgets/useShownRows";
import { FailedLine, LoadingLine } from "../frame/widgets/ReadLines";
import { PrintHeader, usePeriodChoice, ReportTitleRow } from "./ReportKit";
import { ReportTable } from "../frame/widgets/ReportTable";
import type { AdvanceRow, DebtRow, ExpenseRow, PayableRow } from "../core/records";
import { noCategory } from "./reportFigures";
import {
  readAdvanceBalances,
  readAdvances,
  readDebtGroups,
  readDebts,
  readDebtsPage,
  readExpenses,
  readPayableGroups,
  readPayables,
  type BalanceGroup,
} from "./reportReads";
import {
  advanceStatement,
  balanceStatement,
  expenseStatement,
  financialSections,
  methodLabel,
  type SectionKey,
} from "./statementFigures";

type Loaded =
  | { section: "expenses"; rows: ExpenseRow[] }
  | { section: "advances"; rows: AdvanceRow[]; balances: Map<string, number> }
  | { section: "debts"; rows: DebtRow[]; count: number; groups: BalanceGroup[] }
  | { section: "payables"; rows: PayableRow[]; groups: BalanceGroup[] };

function readSection(section: SectionKey, range: DateRange): Promise<Loaded> {
  const reads = appStore.getState();
  switch (section) {
    case "expenses":
      return readExpenses(reads, range).then((rows) => ({ section, rows }) as const);
    case "advances":
      return Promise.all([readAdvances(reads, range), readAdvanceBalances(reads)]).then(([rows, balances]) => ({ section, rows, balances }) as const);
    case "debts":
      return Promise.all([readDebts(reads, range, rowsPage), readDebtGroups(reads)]).then(([first, groups]) => ({ section, ...first, groups }) as const);
    case "payables":
      return Promise.all([readPayables(reads, range), readPayableGroups(reads)]).then(([rows, groups]) => ({ section, rows, groups }) as const);
  }
}


export function FinancialStatementsPage() {
  const { salonName, clock } = useAppStore((s) => ({ salonName: s.salonName, clock: s.clock }));
  const today = toLocalIsoDate(clock.now());
  const [section, setSection] = useState<SectionKey>("expenses");
  const { picker, period, range } = usePeriodChoice(today, today, true);
  const load = useKeyedRead(() => readSection(section, range), `${section}|${range.from}|${range.to}`);
  const current = financialSections.find((s) => s.key === section) ?? financialSections[0];
  const title = `${salonName} — كشف ${current?.title ?? ""}`;
  // The period's debts are read a page at a time; a print reads the rest first.
  const debts = load.state === "ready" && load.data.section === "debts" ? load.data : null;
  const debtRows = usePagedRows(debts?.rows ?? noDebts, debts?.count ?? 0, (offset, limit) => readDebtsPage(appStore.getState(), range, offset, limit));
  const print = () => (debts ? debtRows.printWhole(() => printDocument(title)) : printDocument(title));

  return (
    <div className="mx-auto max-w-6xl" data-page-id="financial_statements">
      <ReportTitleRow page="financial_statements" printLabel="🖨️ طباعة الكشف" onPrint={print} />
      <div className="no-print mb-3 flex flex-wrap gap-2" data-testid="sections">
        {financialSections.map((s) => (
          <ToggleChip key={s.key} look="section" chosen={s.key === section} onClick={() => setSection(s.key)}>
            {s.icon} {s.title}
          </ToggleChip>
        ))}
      </div>
      <PeriodPicker {...picker} />
      {load.state === "loading" && <LoadingLine text="جارٍ تحميل الكشف..." />}
      {load.state === "failed" && <FailedLine onRetry={load.reload} />}
      {load.state === "ready" && load.data.section === section && (
        <div className="printable-report" data-testid="report">
          <PrintHeader title={title} range={range} all={period === "all"} />
          <Section loaded={load.data} period={period} debtRows={debtRows} />
        </div>
      )}
    </div>
  );
}

const noDebts: DebtRow[] = [];

function Section({ loaded, period, debtRows }: { loaded: Loaded; period: PeriodKey; debtRows: PagedRows<DebtRow> }) {
  const { barbers, customers, categories } = useAppStore((s) => ({ barbers: s.barbers, customers: s.customers, categories: s.expenseCategories }));
  const word = periodWord(period);
  const forPeriod = period === "all" ? "" : "للفترة";
  // Names by id: the whole history's rows meet thousands of customers.
  const names = useMemo(
    () => ({
      barbers: new Map(barbers.map((b) => [b.id, b.name])),
      customers: new Map(customers.map((c) => [c.id, c.name])),
      categories: new Map(categories.map((c) => [c.id, c.name])),
    }),
    [barbers, customers, categories],
  );
  const barberName = (id: string) => names.barbers.get(id) ?? "—";
  const customerName = (id: string) => names.customers.get(id) ?? "—";
  const categoryName = (id: string | null | undefined) => (id ? names.categories.get(id) : undefined) ?? noCategory;

  if (loaded.section === "expenses") {
    const st = expenseStatement(categories, loaded.rows);
    const empty = "لا توجد مصروفات لهذه الفترة";
    return (
      <>
        <div className="mb-6 grid grid-cols-2 gap-3">
          <FigureTile label={`إجمالي المصروفات ${word}`} value={formatMoney(st.total)} icon="💸" />
          <FigureTile label="عدد العمليات" value={displayNumber(st.count)} icon="🔢" />
        </div>
        <ReportTable
          testId="groups"
          title="التجميع حسب التصنيف"
          columns={["التصنيف", "عدد العمليات", "النسبة", "المجموع"]}
          rows={st.groups.map((g) => [g.name, displayNumber(g.count), displayDigits(g.percent), formatMoney(g.total)])}
          total={st.groups.length ? ["الإجمالي", displayNumber(st.count), "", formatMoney(st.total)] : undefined}
          empty={empty}
        />
        <ReportTable
          testId="details"
          title="التفاصيل الفردية"
          columns={["التاريخ", "التصنيف", "المستفيد", "الطريقة", "المبلغ"]}
          rows={loaded.rows.map((e) => [
            day(e.date),
            categoryName(e.category_id),
            e.beneficiary || "—",
            methodLabel(e.method),
            formatMoneyWithOriginal(e.amount_syp, e.amount, e.currency),
          ])}
          empty={empty}
        />
      </>
    );
  }

  if (loaded.section === "advances") {
    const st = advanceStatement(barbers, loaded.rows, loaded.balances);
    const each = forPeriod ? ` ${forPeriod}` : " ";
    return (
      <>
        <div className="mb-6 grid grid-cols-2 gap-3">
          <FigureTile label={`سلف مُنحت ${word}`} value={formatMoney(st.total)} icon="💵" />
          <FigureTile label="الرصيد القائم (لم يُخصم بعد) — كل الفترات" value={formatMoney(st.balance)} icon="⏳" />
        </div>
        <ReportTable
          testId="groups"
          title="التجميع حسب الصانعة"
          columns={["الصانعة", `عدد السلف${each}`, `الممنوح${each}`, "الرصيد القائم (الكل)"]}
          rows={st.groups.map((g) => [g.name, displayNumber(g.count), formatMoney(g.total), formatMoney(g.balance)])}
          empty="لا توجد سلف"
        />
        <ReportTable
          testId="details"
          title="التفاصيل الفردية"
          columns={["التاريخ", "الصانعة", "الطريقة", "المتبقي", "المبلغ"]}
          rows={loaded.rows.map((a) => [
            day(a.date),
            barberName(a.barber_id),
            a.deduction_type === "installments" ? `أقساط (${displayNumber(a.installments_count)})` : "خصم دفعة واحدة",
            formatMoney(a.remaining),
            formatMoneyWithOriginal(a.amount_syp, a.amount, a.currency),
          ])}
          empty="لا توجد سلف لهذه الفترة"
        />
      </>
    );
  }

  const debts = loaded.section === "debts";
  const st = balanceStatement(loaded.groups);
  const foreignNote = (list: string[], prefix: string) => (list.length ? `${prefix}${list.join(" + ")}` : undefined);
  const ownerName = (owner: string) => (debts ? customerName(owner) : owner);
  return (
    <>
      <div className="mb-6 grid grid-cols-3 gap-3">
        <FigureTile label={debts ? "إجمالي الديون (تاريخياً)" : "إجمالي الالتزامات (تاريخياً)"} value={formatMoney(st.total)} icon={debts ? "🧾" : "📤"} />
        <FigureTile label={debts ? "المحصّل" : "المدفوع"} value={formatMoney(st.paid)} icon="✅" tone={debts ? "good" : "neutral"} />
        <FigureTile label="الرصيد القائم" value={formatMoney(st.open)} icon="⏳" tone={debts ? "warn" : "neutral"} note={foreignNote(st.foreign, "منها قائم بالعملات الأصلية: ")} />
      </div>
      <ReportTable
        testId="groups"
        title={debts ? "التجميع حسب الزبونة (أرصدة كل الفترات)" : "التجميع حسب الجهة (أرصدة كل الفترات)"}
        columns={debts ? ["الزبونة", "عدد الديون", "الإجمالي", "المحصّل", "الرصيد القائم"] : ["الجهة", "عدد الالتزامات", "الإجمالي", "المدفوع", "الرصيد القائم"]}
        rows={st.lines.map((l) => [
          ownerName(l.owner),
          displayNumber(l.count),
          formatMoney(l.total),
          formatMoney(l.paid),
          <>
            {formatMoney(l.open)}
            {l.foreign.length > 0 && <div className="text-xs text-slate-500">{foreignNote(l.foreign, "منها: ")}</div>}
          </>,
        ])}
        empty={debts ? "لا توجد ديون مسجلة" : "لا توجد التزامات مسجلة"}
      />
      <ReportTable
        testId="details"
        title={forPeriod ? `التفاصيل الفردية ${forPeriod}` : "التفاصيل الفردية "}
        columns={debts ? ["التاريخ", "الزبونة", "المتبقي", "الحالة", "الأصل"] : ["التاريخ", "الجهة", "الوصف", "المتبقي", "الحالة", "الأصل"]}
        rows={(loaded.section === "debts" ? debtRows.rows : loaded.rows).map((r) => {
          const b = owedFigures(r);
          const cells = [
            day(r.date),
            "customer_id" in r ? customerName(r.customer_id) : r.party_name,
            ...("party_name" in r ? [r.description || "—"] : []),
            formatOwedMoney(b.rateKnown, b.restSyp, b.rest, r.currency),
            paidBadge(r.status),
            formatOwedMoney(b.rateKnown, r.amount_syp, r.amount, r.currency),
          ];
          return cells;
        })}
        empty={debts ? "لا توجد ديون لهذه الفترة" : "لا توجد التزامات لهذه الفترة"}
        paged={loaded.section === "debts" ? { count: loaded.count, onMore: debtRows.more } : undefined}
      />
      {debts && debtRows.failed && <FailedLine onRetry={debtRows.more} />}
    </>
  );
}
