// The barber form's rules: where each field starts, the pay-model switch, the work-day toggle, the
// checks of a save and the record it sends, and the facts a barber's card lists.
import { barberDefaults, isPayModel, offeredCommissionRate, payModels, type PayModel } from "../core/payModels";
import { timeToMinutes, weekdayNames } from "../core/time";
import { formatMoney } from "../frame/widgets/formatMoney";
import { numberText, readNumbers, type NumberRule } from "../frame/kit";

export const payModelLabels: Record<PayModel, string> = {
  commission: "عمولة فقط",
  daily: "أجر يومي",
  weekly: "أجر أسبوعي",
  monthly: "أجر شهري",
};

export const wageLabels: Record<Exclude<PayModel, "commission">, string> = {
  daily: "الأجر اليومي الثابت (ل.س)",
  weekly: "الأجر الأسبوعي الثابت (ل.س)",
  monthly: "الأجر الشهري الثابت (ل.س)",
};

export const barberFieldLabels = {
  rate: "نسبة العمولة على الخدمات (%)",
  leaveDays: "رصيد الإجازات المدفوعة سنوياً (يوم)",
  breakMinutes: "استراحة (دقيقة)",
  endTime: "نهاية الدوام",
} as const;

export const endBeforeStartText = `${barberFieldLabels.endTime}: يجب أن تكون بعد بداية الدوام`;

/** What the form holds: texts as typed for the numbers, so an emptied field stays empty until saved. */
export interface BarberFormValues {
  name: string;
  phone: string;
  specialty: string;
  payModel: PayModel;
  wage: string;
  rate: string;
  weekStart: number;
  leaveDays: string;
  startTime: string;
  endTime: string;
  breakMinutes: string;
  workDays: number[];
  notes: string;
}

/** The stored fields the form starts from (a barbers row as the store holds it). */
export interface BarberSource {
  name?: string | null;
  phone?: string | null;
  specialty?: string | null;
  notes?: string | null;
  pay_model?: string | null;
  fixed_wage?: number | null;
  commission_rate?: number | null;
  week_start_day?: number | null;
  annual_leave_days?: number | null;
  start_time?: string | null;
  end_time?: string | null;
  break_minutes?: number | null;
  work_days?: readonly number[] | null;
}

export const allWeekdays: readonly number[] = [0, 1, 2, 3, 4, 5, 6];

export const newBarberValues: Readonly<BarberFormValues> = {
  name: "",
  phone: "",
  specialty: "",
  payModel: barberDefaults.pay_model,
  wage: String(barberDefaults.fixed_wage),
  rate: String(offeredCommissionRate),
  weekStart: barberDefaults.week_start_day,
  leaveDays: String(barberDefaults.annual_leave_days),
  startTime: barberDefaults.start_time,
  endTime: barberDefaults.end_time,
  breakMinutes: String(barberDefaults.break_minutes),
  workDays: [...allWeekdays],
  notes: "",
};

const orText = (value: string | null | undefined, fallback: string) => (value ? value : fallback);
const orNumber = (value: number | null | undefined, fallback: string) =>
  value === null || value === undefined ? fallback : numberText(value);

/**
 * A new form, or one on a stored barber: texts, times and the model fall back when empty or missing;
 * the numbers and the work days only when missing, so a stored 0 or an empty list stays.
 */
export function barberFormValues(barber?: BarberSource): BarberFormValues {
  const d = newBarberValues;
  if (!barber) return { ...d, workDays: [...d.workDays] };
  return {
    name: orText(barber.name, d.name),
    phone: orText(barber.phone, d.phone),
    specialty: orText(barber.specialty, d.specialty),
    notes: orText(barber.notes, d.notes),
    startTime: orText(barber.start_time, d.startTime),
    endTime: orText(barber.end_time, d.endTime),
    payModel: isPayModel(barber.pay_model) ? barber.pay_model : d.payModel,
    rate: orNumber(barber.commission_rate, d.rate),
    wage: orNumber(barber.fixed_wage, d.wage),
    weekStart: barber.week_start_day ?? d.weekStart,
    leaveDays: orNumber(barber.annual_leave_days, d.leaveDays),
    breakMinutes: orNumber(barber.break_minutes, d.breakMinutes),
    workDays: barber.work_days ? [...barber.work_days] : [...d.workDays],
  };
}

/**
 * Choosing a pay model: commission brings a rate of 0 back to the offered rate (40) and keeps any other; a wage model
 * (also the one already chosen) sets the rate to 0, so a rate on top of a wage is typed afterwards.
 */
export function choosePayModel(values: BarberFormValues, model: PayModel): BarberFormValues {
  if (model === "commission") {
    const typed = Number(values.rate.trim() === "" ? 0 : values.rate);
    return { ...values, payModel: model, rate: typed === 0 ? String(offeredCommissionRate) : values.rate };
  }
  return { ...values, payModel: model, rate: "0" };
}

export function toggleWorkDay(days: readonly number[], day: number): number[] {
  return days.includes(day) ? days.filter((d) => d !== day) : [...days, day].sort((a, b) => a - b);
}

export interface BarberRecord {
  name: string;
  phone: string | null;
  specialty: string | null;
  notes: string | null;
  pay_model: PayModel;
  fixed_wage: number;
  commission_rate: number;
  commission_type: "percentage";
  week_start_day: number;
  annual_leave_days: number;
  start_time: string;
  end_time: string;
  break_minutes: number;
  work_days: number[];
  is_active: true;
}

export type BarberCheck = { kind: "ignored" } | { kind: "refused"; message: string } | { kind: "ok"; record: BarberRecord };

const orNull = (text: string) => (text.trim() === "" ? null : text.trim());

/** An empty name does nothing; a field out of its range is refused with its name; else the record. */
export function checkBarberForm(values: BarberFormValues): BarberCheck {
  const name = values.name.trim();
  if (name === "") return { kind: "ignored" };
  const wageRule: NumberRule | null =
    values.payModel === "commission" ? null : { label: wageLabels[values.payModel], min: 0, whole: true };
  const read = readNumbers<"wage" | "rate" | "leaveDays" | "breakMinutes">([
    ...(wageRule ? [["wage", values.wage, wageRule] as const] : []),
    ["rate", values.rate, { label: barberFieldLabels.rate, min: 0, max: 100 }],
    ["leaveDays", values.leaveDays, { label: barberFieldLabels.leaveDays, min: 0, whole: true }],
    ["breakMinutes", values.breakMinutes, { label: barberFieldLabels.breakMinutes, min: 0, whole: true }],
  ]);
  if (!read.ok) return { kind: "refused", message: read.message };
  if (timeToMinutes(values.endTime) <= timeToMinutes(values.startTime)) return { kind: "refused", message: endBeforeStartText };
  const v = read.values;
  return {
    kind: "ok",
    record: {
      name,
      phone: orNull(values.phone),
      specialty: orNull(values.specialty),
      notes: orNull(values.notes),
      pay_model: values.payModel,
      fixed_wage: values.payModel === "commission" ? 0 : (v.wage ?? 0),
      commission_rate: v.rate ?? 0,
      commission_type: "percentage",
      week_start_day: values.weekStart,
      annual_leave_days: v.leaveDays ?? 0,
      start_time: values.startTime,
      end_time: values.endTime,
      break_minutes: v.breakMinutes ?? 0,
      work_days: [...values.workDays],
      is_active: true,
    },
  };
}

/** The card's line of facts, each only when it applies (the working hours are shown apart). */
export function barberFacts(barber: BarberSource): string[] {
  const facts: string[] = [];
  if (barber.specialty) facts.push(`تخصص: ${barber.specialty}`);
  const rate = barber.commission_rate ?? barberDefaults.commission_rate;
  const wage = formatMoney(barber.fixed_wage ?? barberDefaults.fixed_wage);
  const model = barber.pay_model;
  if (model === "daily") facts.push(`أجر يومي: ${wage}`);
  else if (model === "weekly") {
    facts.push(`أجر أسبوعي: ${wage} — الأسبوع يبدأ يوم ${weekdayNames[barber.week_start_day ?? barberDefaults.week_start_day] ?? weekdayNames[barberDefaults.week_start_day]}`);
  } else if (model === "monthly") facts.push(`أجر شهري: ${wage}`);
  else facts.push(`عمولة: ${rate}%`);
  if ((model === "daily" || model === "weekly" || model === "monthly") && rate > 0) facts.push(`+ عمولة ${rate}%`);
  return facts;
}

export function workDaysText(days: readonly number[]): string {
  return days.map((d) => weekdayNames[d] ?? "").join("، ");
}
