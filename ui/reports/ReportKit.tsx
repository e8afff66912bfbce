// What the report pages share on screen: the page's title row with its print button, the period
// chosen on the kit's picker and the paper's header of a period.
import { useState } from "react";
import type { PageId } from "../core/access";
import { firstOfMonth, periodKeys, periodLabels, periodRange, type DateRange, type PeriodKey } from "../core/period";
import { PageTitle } from "../frame/pages/PageTitle";
import { PaperHeader, rangeText } from "../frame/widgets/PaperHeader";
import type { PeriodPickerProps } from "../frame/kit";

export function ReportTitleRow({ page, printLabel, onPrint }: { page: PageId; printLabel: string; onPrint: () => void }) {
  return (
    <div className="no-print mb-4 flex flex-wrap items-start justify-between gap-3">
      <div className="[&>div]:mb-0">
        <PageTitle page={page} />
      </div>
      <button
        type="button"
        onClick={onPrint}
        className="rounded-xl bg-slate-800 px-4 py-2 text-sm font-bold text-white shadow-sm hover:bg-slate-900"
      >
        {printLabel}
      </button>
    </div>
  );
}

/**
 * A report page's chosen period: the picker's props (the month by default, a custom range from the
 * first of `initialDay`'s month to that day, typed only while "custom" is chosen; "all" where the
 * page offers it) and the range it gives with `today` as the caller's day.
 */
export function usePeriodChoice(initialDay: string, today: string, offerAll: boolean) {
  const [period, setPeriod] = useState<PeriodKey>("month");
  const [custom, setCustom] = useState<DateRange>(() => ({ from: firstOfMonth(initialDay), to: initialDay }));
  const picker: PeriodPickerProps<PeriodKey> = {
    testId: "period-picker",
    choices: periodKeys(offerAll).map((key) => [key, periodLabels[key]] as const),
    chosen: period,
    onChoose: setPeriod,
    dates: period === "custom" ? { range: custom, onRange: setCustom, labels: ["من", "إلى"] } : undefined,
  };
  return { picker, period, range: periodRange(period, custom.from, custom.to, today) };
}

export function PrintHeader({ title, range, all = false }: { title: string; range: DateRange; all?: boolean }) {
  return <PaperHeader lines={[title, rangeText(range, all)]} />;
}

/** A signed amount: "+" before a gain. */
export function signed(amount: number, text: string): string {
  return amount > 0 ? `+${text}` : text;
}
