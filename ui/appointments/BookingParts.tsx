// The pieces the booking dialogs share: the chosen customer and her picker, the package choice,
// the service toggles, the per-service barbers and the summary.
import { useState, type ReactNode } from "react";
import { walkInCustomerId } from "../core/domain";
import { matchesNameOrPhone } from "../core/phones";
import type { CustomerRow } from "../core/records";
import { localToday } from "../core/time";
import { useAppStore } from "../frame/appStore";
import { fieldClass, keepsEnter, ToggleChip } from "../frame/kit";
import { DateInput } from "../frame/widgets/DateInput";
import { TimePicker } from "../frame/widgets/TimePicker";
import { displayDuration, formatMoney, formatMoneyWithOriginal } from "../frame/widgets/formatMoney";
import { useBarbersOnLeave, useDayClosed } from "./appointmentReads";
import { assignedBarbers, dayWarnings, packageServices, toggleService, type Chosen } from "./bookingRules";
import { PhoneText, searchFieldClass } from "../frame/widgets/PhoneText";

export const labelClass = "mb-1 block text-sm font-bold text-slate-700";

export function Field({ label, children }: { label: ReactNode; children: ReactNode }) {
  return (
    <label className="block">
      <span className={labelClass}>{label}</span>
      {children}
    </label>
  );
}

/** Customers a booking may be for: all but the walk-in and the archived ones. */
export function bookableCustomers(customers: readonly CustomerRow[]): CustomerRow[] {
  return customers.filter((c) => c.id !== walkInCustomerId && !c.is_archived);
}

export function ChosenCustomer({ customer, onChange }: { customer: CustomerRow | undefined; onChange: () => void }) {
  const walkIn = customer?.id === walkInCustomerId;
  return (
    <div
      data-testid="chosen-customer"
      className={`flex items-center justify-between gap-2 rounded-lg border px-3 py-2 text-sm ${walkIn ? "border-amber-300 bg-amber-50 text-amber-800" : "border-slate-200 bg-slate-50"}`}
    >
      <span className="font-bold">
        {customer?.name ?? "زبونة"}
        {walkIn ? " (الافتراضي)" : ""}
      </span>
      {/* On the walk-in's amber the button takes the box's own deep amber: the primary is not read there. */}
      <button type="button" className={`text-xs font-bold hover:underline ${walkIn ? "" : "text-primary"}`} onClick={onChange}>
        تغيير
      </button>
    </div>
  );
}

/**
 * A search over customers by name or phone (without text, the first 20). The booking form's
 * picker offers the walk-in customer first and a new customer last; another form may give its
 * own list and search line and leave both out.
 */
export function CustomerPicker({ onPick, newLabel, onNew, choices, placeholder = "أو ابحث عن زبونة مسجّل بالاسم أو الهاتف..." }: {
  onPick: (id: string) => void;
  newLabel?: string;
  onNew?: () => void;
  /** The customers to choose from (default: the bookable ones, with the walk-in offered first). */
  choices?: readonly CustomerRow[];
  placeholder?: string;
}) {
  const customers = useAppStore((s) => s.customers);
  const [search, setSearch] = useState("");
  const text = search.trim();
  const list = choices ?? bookableCustomers(customers);
  const matches = text ? list.filter((c) => matchesNameOrPhone(c, text)) : list.slice(0, 20);
  return (
    <div className="flex flex-col gap-2" data-testid="customer-picker">
      {!choices && (
        <button
          type="button"
          onClick={() => onPick(walkInCustomerId)}
          className="flex items-center justify-between rounded-lg border border-amber-300 bg-amber-50 px-3 py-2 text-sm font-bold text-amber-800"
        >
          <span>زبونة غير دائمة (افتراضي)</span>
          <span className="text-xs font-normal">بدون تسجيل</span>
        </button>
      )}
      <input
        autoFocus
        {...keepsEnter}
        className={`${fieldClass} ${searchFieldClass(search)}`}
        placeholder={placeholder}
        value={search}
        onChange={(e) => setSearch(e.target.value)}
      />
      <div className="max-h-40 overflow-y-auto rounded-lg border border-slate-100">
        {matches.map((c) => (
          <button key={c.id} type="button" onClick={() => onPick(c.id)} className="flex w-full justify-between px-3 py-1.5 text-right text-sm hover:bg-slate-50">
            <span>{c.name}</span>
            <PhoneText className="text-xs text-slate-500" phone={c.phone ?? ""} />
          </button>
        ))}
      </div>
      {onNew && (
        <button type="button" onClick={onNew} className="self-start text-sm font-bold text-primary hover:underline">
          {newLabel}
        </button>
      )}
    </div>
  );
}

export function PackageSelect({ value, onChange }: { value: string; onChange: (packageId: string) => void }) {
  const packages = useAppStore((s) => s.packages);
  if (packages.length === 0) return null;
  return (
    <Field label="باقة جاهزة (اختياري)">
      <select aria-label="باقة جاهزة (اختياري)" className={fieldClass} value={value} onChange={(e) => onChange(e.target.value)}>
        <option value="">— بدون باقة (اختيار خدمات يدوي) —</option>
        {packages.map((p) => (
          <option key={p.id} value={p.id}>
            {`${p.name} · ${formatMoneyWithOriginal(p.price, p.orig_amount, p.currency)}`}
          </option>
        ))}
      </select>
    </Field>
  );
}

const serviceLook = {
  base: "rounded-lg border px-2 py-1.5 text-right text-xs",
  on: "border-primary bg-primary/10 font-bold text-primary-dark",
  off: "border-slate-200 bg-white text-slate-700 hover:bg-slate-50",
};

export function ServiceToggles({ label, chosen, onToggle }: { label: ReactNode; chosen: readonly Chosen[]; onToggle: (serviceId: string) => void }) {
  const services = useAppStore((s) => s.services);
  const on = new Set(chosen.map((c) => c.service_id));
  return (
    <div>
      <span className={labelClass}>{label}</span>
      <div className="grid grid-cols-2 gap-1.5 sm:grid-cols-3">
        {services.map((s) => (
          <ToggleChip key={s.id} look={serviceLook} chosen={on.has(s.id)} data-service={s.name} onClick={() => onToggle(s.id)}>
            <span className="block">{s.name}</span>
            <span className="block text-[11px] opacity-80">{`${formatMoney(s.price)} · ${displayDuration(s.duration_minutes || 30)}`}</span>
          </ToggleChip>
        ))}
      </div>
    </div>
  );
}

export function Distribution({
  chosen,
  mainBarberId,
  onChange,
}: {
  chosen: readonly Chosen[];
  mainBarberId: string | null;
  onChange: (next: Chosen[]) => void;
}) {
  const { barbers, services } = useAppStore((s) => ({ barbers: s.barbers, services: s.services }));
  if (chosen.length === 0 || barbers.length <= 1) return null;
  const n = assignedBarbers(chosen, mainBarberId);
  return (
    <div className="rounded-lg border border-slate-200 p-2">
      <p className={labelClass}>
        توزيع الخدمات على الصانعات <span className="font-normal text-slate-500">(اختياري)</span>
      </p>
      <div className="flex flex-col gap-1">
        {chosen.map((c, i) => (
          <div key={`${c.service_id}-${i}`} className="flex items-center gap-2 text-sm">
            <span className="flex-1 truncate">{services.find((s) => s.id === c.service_id)?.name ?? ""}</span>
            <select
              aria-label={`صانعة ${services.find((s) => s.id === c.service_id)?.name ?? ""}`}
              className="rounded-lg border border-slate-300 bg-white px-2 py-1 text-xs"
              value={c.barber_id ?? ""}
              onChange={(e) => onChange(chosen.map((x, j) => (j === i ? { ...x, barber_id: e.target.value || null } : x)))}
            >
              <option value="">نفس الصانعة الرئيسية</option>
              {barbers.map((b) => (
                <option key={b.id} value={b.id}>
                  {b.name}
                </option>
              ))}
            </select>
          </div>
        ))}
      </div>
      {n > 1 && <p className="mt-1 text-xs text-slate-600">عدد الصانعات المسندات: {n}</p>}
    </div>
  );
}

export function BarberSelect({ label, value, onChange, none }: { label: string; value: string | null; onChange: (id: string | null) => void; none: string }) {
  const barbers = useAppStore((s) => s.barbers);
  return (
    <Field label={label}>
      <select aria-label={label} className={fieldClass} value={value ?? ""} onChange={(e) => onChange(e.target.value || null)}>
        <option value="">{none}</option>
        {barbers.map((b) => (
          <option key={b.id} value={b.id}>
            {b.name}
          </option>
        ))}
      </select>
    </Field>
  );
}

/** The expected total, with the list total struck through before a lower package price. */
export function TotalLine({ label, total, list }: { label: string; total: number; list: number }) {
  return (
    <div className="flex justify-between">
      <span>{label}</span>
      <span className="font-bold" data-testid="expected-total">
        {total < list && <s className="me-2 font-normal text-slate-400">{formatMoney(list)}</s>}
        {formatMoney(total)}
      </span>
    </div>
  );
}

export function SummaryRow({ label, value }: { label: string; value: string }) {
  return (
    <div className="flex justify-between">
      <span>{label}</span>
      <span className="font-bold">{value}</span>
    </div>
  );
}

export function ErrorLine({ text }: { text: string | null }) {
  if (!text) return null;
  return (
    <div role="alert" className="rounded-lg border border-red-200 bg-red-50 px-3 py-2 text-sm text-red-700">
      {text}
    </div>
  );
}

/**
 * The package choice and the service toggles of a new visit: a package replaces the services by
 * its items; a service toggled by hand clears the package.
 */
export function PackageAndServices({
  label,
  packageId,
  chosen,
  onPackage,
  onChosen,
}: {
  label: string;
  packageId: string;
  chosen: readonly Chosen[];
  onPackage: (id: string) => void;
  onChosen: (next: Chosen[]) => void;
}) {
  const { packages, packageItems } = useAppStore((s) => ({ packages: s.packages, packageItems: s.packageItems }));
  const chosenPackage = packages.find((p) => p.id === packageId);
  return (
    <>
      <PackageSelect
        value={packageId}
        onChange={(id) => {
          onPackage(id);
          if (id) onChosen(packageServices(id, packageItems));
        }}
      />
      <ServiceToggles
        label={
          <>
            {label}
            {chosenPackage ? ` (من باقة ${chosenPackage.name})` : ""}
          </>
        }
        chosen={chosen}
        onToggle={(id) => {
          onPackage("");
          onChosen(toggleService(chosen, id));
        }}
      />
    </>
  );
}

/** The visit's day and hour, side by side in the dialog's grid; `note` goes under the day. */
export function DayAndTime({
  date,
  time,
  onDate,
  onTime,
  note,
}: {
  date: string;
  time: string;
  onDate: (date: string) => void;
  onTime: (time: string) => void;
  note?: ReactNode;
}) {
  return (
    <>
      <div>
        <span className={labelClass}>التاريخ</span>
        <DateInput value={date} onChange={onDate} aria-label="التاريخ" />
        {note}
      </div>
      <div>
        <span className={labelClass}>الوقت</span>
        <TimePicker value={time} onChange={onTime} />
      </div>
    </>
  );
}

const warningClass = "rounded-lg border border-amber-200 bg-amber-50 px-3 py-2 text-xs text-amber-800";

/**
 * A booking's warnings, none of which blocks it: outside the salon's hours (when the dialog asks),
 * a past day already closed, and each of its barbers who is on leave that day.
 */
export function BookingWarnings({ date, barberIds, hours }: { date: string; barberIds: readonly (string | null | undefined)[]; hours?: string | null }) {
  const { barbers, clock } = useAppStore((s) => ({ barbers: s.barbers, clock: s.clock }));
  const closed = useDayClosed(date);
  const away = useBarbersOnLeave(date);
  const ids = [...new Set(barberIds.filter((id): id is string => !!id))];
  const named = ids.flatMap((id) => barbers.filter((b) => b.id === id));
  const lines = dayWarnings({ date, today: localToday(clock), closed, away }, named);
  return (
    <>
      {hours && (
        <p data-testid="hours-warning" className={warningClass}>
          {hours}
        </p>
      )}
      {lines.map((line) => (
        <p key={line} data-testid="day-warning" className={warningClass}>
          {line}
        </p>
      ))}
    </>
  );
}
