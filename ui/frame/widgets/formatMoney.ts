// Every amount of money on screen and on paper: the "ar-SY" number form, no decimals for SYP and
// exactly two for any other currency, the currency's symbol after the number. The same locale gives
// the digits of every other figure on paper (dates, times, durations, counts) and on a screen's line
// that shows money, so that a line holds one digit set.
import { isOpen } from "../../core/debtFigures";
import { formatDuration } from "../../core/time";

/** The salon's display locale: its digits, grouping and decimal signs. */
export const displayLocale = "ar-SY";

export const currencySymbols: Readonly<Record<string, string>> = { SYP: "ل.س", USD: "$", TRY: "₺" };

const formatters = new Map<number, Intl.NumberFormat>();

function formatter(decimals: number): Intl.NumberFormat {
  let f = formatters.get(decimals);
  if (!f) {
    f = new Intl.NumberFormat(displayLocale, { minimumFractionDigits: decimals, maximumFractionDigits: decimals });
    formatters.set(decimals, f);
  }
  return f;
}

const rateFigures = new Intl.NumberFormat(displayLocale, { maximumFractionDigits: 4 });

/** The ten digits of the display locale, as its number formatter writes them. */
const plainFigures = new Intl.NumberFormat(displayLocale, { useGrouping: false });
const localeDigits = Array.from({ length: 10 }, (_, d) => plainFigures.format(d));

/**
 * A text's ASCII digits in the display locale's digits (Arabic-Indic for "ar-SY"): a date, a time,
 * a duration or a count written with ASCII digits reads in the digits its money is written in.
 */
export function displayDigits(text: string): string {
  return text.replace(/[0-9]/g, (d) => localeDigits[Number(d)] ?? d);
}

/** A duration ("1 ساعة و30 دقيقة") in the display locale's digits. */
export function displayDuration(minutes: number): string {
  return displayDigits(formatDuration(minutes));
}

/** A count, a share or a rate as a figure of the display locale (its digits and signs, up to four decimals). */
export function displayNumber(n: number): string {
  return rateFigures.format(n);
}

/** An exchange rate as it is stored (SYP per unit, up to four decimals), in the locale's digits. */
export const formatRate: (rate: number) => string = displayNumber;

export function currencySymbol(currency: string): string {
  return currencySymbols[currency] ?? currency;
}

export function formatMoney(amount: number, currency: string = "SYP"): string {
  const decimals = currency === "SYP" ? 0 : 2;
  return `${formatter(decimals).format(amount)} ${currencySymbol(currency)}`;
}

/** The SYP value, followed by the amount in its own currency in parentheses when that is not SYP. */
export function formatMoneyWithOriginal(
  amountSyp: number,
  amountOriginal?: number | null,
  currency?: string | null,
): string {
  const base = formatMoney(amountSyp, "SYP");
  if (!currency || currency === "SYP" || amountOriginal === undefined || amountOriginal === null) return base;
  return `${base} (${formatMoney(amountOriginal, currency)})`;
}

/**
 * A debt's or payable's figure: `formatMoneyWithOriginal`, or, for a foreign row without a recorded
 * rate (`hasRecordedRate`), which has no SYP value, its own-currency amount alone.
 */
export function formatOwedMoney(rateKnown: boolean, amountSyp: number, amountOriginal: number, currency?: string | null): string {
  return rateKnown || !currency ? formatMoneyWithOriginal(amountSyp, amountOriginal, currency) : formatMoney(amountOriginal, currency);
}

export interface BalanceRow {
  status?: string | null;
  currency?: string | null;
  amount?: number | null;
  paid_amount?: number | null;
}

/** What is still open in foreign currencies, one text per currency, largest total first. */
export function openForeignBalances(rows: readonly BalanceRow[]): string[] {
  const totals = new Map<string, number>();
  for (const row of rows) {
    if (!isOpen(row) || !row.currency || row.currency === "SYP") continue;
    const remainder = (row.amount ?? 0) - (row.paid_amount ?? 0);
    if (!(remainder > 0)) continue;
    totals.set(row.currency, (totals.get(row.currency) ?? 0) + remainder);
  }
  return [...totals.entries()].sort((a, b) => b[1] - a[1]).map(([currency, total]) => formatMoney(total, currency));
}
