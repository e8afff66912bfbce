// The rate of a currency as the store holds it now (see rates.ts).
import { useAppStore } from "../appStore";
import { rateFor } from "./rates";

export function useRate(code: string): number | null {
  return useAppStore((s) => rateFor(code, s.exchangeRates));
}
