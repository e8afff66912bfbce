// The SYP value of one unit of a currency, as every screen that turns a foreign amount into SYP
// must read it: 1 for SYP, the newest stored rate when it is above 0, else null. A null rate means
// the amount cannot be valued yet; a screen refuses the save instead of counting it as SYP.
import { baseCurrency } from "../../core/money";

export interface RateRow {
  currency_code: string;
  rate: number;
  created_at: string;
}

/** `rates` as the store holds them (the newest row per currency); the newest row of `code` wins. */
export function rateFor(code: string, rates: readonly RateRow[]): number | null {
  if (code === baseCurrency) return 1;
  let newest: RateRow | undefined;
  for (const row of rates) {
    if (row.currency_code !== code) continue;
    if (!newest || row.created_at > newest.created_at) newest = row;
  }
  const rate = newest?.rate;
  return typeof rate === "number" && Number.isFinite(rate) && rate > 0 ? rate : null;
}

/** The line of a save refused because the currency has no usable rate. */
export const missingRateText = "حدّد سعر الصرف أولاً";
