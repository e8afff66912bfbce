// The day's banner (closed, past or coming day) and the list's source and status filters.
import { appointmentStatusLabels } from "../core/domain";
import type { AppointmentRow } from "../core/records";
import { bySource, dayBannerText, sourceCounts, statusCounts, type DayKind, type SourceFilter } from "./pageRules";
import { ToggleChip } from "../frame/kit";

export function DayBanner({ kind, day }: { kind: DayKind; day: string }) {
  const text = dayBannerText(kind, day);
  if (!text) return null;
  const tone =
    kind === "closed" ? "border-slate-300 bg-slate-100 text-slate-700" : kind === "past" ? "border-amber-200 bg-amber-50 text-amber-800" : "border-sky-200 bg-sky-50 text-sky-800";
  return (
    <div role="note" data-testid="day-banner" data-kind={kind} className={`mb-3 rounded-xl border px-4 py-2.5 text-sm font-bold leading-relaxed ${tone}`}>
      {text}
    </div>
  );
}

function FilterButton({ pressed, onClick, label }: { pressed: boolean; onClick: () => void; label: string }) {
  return (
    <ToggleChip look="filter" chosen={pressed} onClick={onClick}>
      {label}
    </ToggleChip>
  );
}

export interface ListFilters {
  source: SourceFilter;
  status: string | null;
}

/** The source filter (only on a day with a walk-in visit), then a status filter per occurring status. */
export function DayFilters({ visits, filters, onChange }: { visits: readonly AppointmentRow[]; filters: ListFilters; onChange: (next: ListFilters) => void }) {
  const sources = sourceCounts(visits);
  const statuses = statusCounts(bySource(visits, filters.source));
  const sourceChoices: [SourceFilter, string][] = [
    ["all", "الكل"],
    ["booked", `📅 حجز مسبق (${sources.booked})`],
    ["direct", `⚡ مباشر (${sources.direct})`],
  ];
  return (
    <div className="mb-3 flex flex-col gap-2">
      {sources.direct > 0 && (
        <div className="flex flex-wrap items-center gap-1.5" role="group" aria-label="المصدر" data-testid="source-filter">
          {sourceChoices.map(([id, label]) => (
            <FilterButton key={id} pressed={filters.source === id} label={label} onClick={() => onChange({ ...filters, source: id })} />
          ))}
        </div>
      )}
      <div className="flex flex-wrap items-center gap-1.5" role="group" aria-label="الحالة" data-testid="status-filter">
        <FilterButton pressed={filters.status === null} label="الكل" onClick={() => onChange({ ...filters, status: null })} />
        {statuses.map(({ status, count }) => (
          <FilterButton
            key={status}
            pressed={filters.status === status}
            label={`${appointmentStatusLabels[status]} (${count})`}
            onClick={() => onChange({ ...filters, status })}
          />
        ))}
      </div>
    </div>
  );
}
