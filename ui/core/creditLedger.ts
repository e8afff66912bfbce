// The store-credit ledger, derived from completed visits: what each visit granted (an
// overpayment kept as credit) and used (credit spent on it), and whether undoing or changing one
// visit would leave credit spent elsewhere without the grant that covered it.
import { toPositiveSyp, toText, walkInCustomerId } from "./domain";

export interface CreditLedgerEntry {
  appointmentId: string;
  customerId: string;
  date: string;
  createdAt: string;
  granted: number;
  used: number;
}

export interface CreditSummary {
  customerId: string;
  granted: number;
  used: number;
  balance: number;
}

export type CreditOrphanCheck = { ok: true } | { ok: false; orphanAmount: number; reason: string };

export const creditOrphanReason =
  "لا يمكن التراجع عن هذا الموعد الآن: استُهلك من الرصيد الدائن في زيارة لاحقة، وعكسُ المنح سيترك ذلك الاستهلاك بلا غطاء. تراجعي أولاً عن أحدث زيارة استهلكت الرصيد (الترتيب من الأحدث إلى الأقدم)، ثم أعيدي المحاولة.";

export function buildCreditLedger(appointments: unknown): CreditLedgerEntry[] {
  if (!Array.isArray(appointments)) return [];
  const entries: CreditLedgerEntry[] = [];
  for (const item of appointments) {
    if (typeof item !== "object" || item === null) continue;
    const visit = item as Record<string, unknown>;
    if (visit.status !== "completed") continue;
    const granted = toPositiveSyp(visit.credit_granted_syp);
    const used = toPositiveSyp(visit.credit_used_syp);
    if (granted <= 0 && used <= 0) continue;
    entries.push({
      appointmentId: toText(visit.id),
      customerId: toText(visit.customer_id),
      date: toText(visit.date),
      createdAt: toText(visit.created_at),
      granted,
      used,
    });
  }
  return entries;
}

export function customerCreditSummary(ledger: readonly CreditLedgerEntry[], customerId: string): CreditSummary {
  let granted = 0;
  let used = 0;
  for (const entry of ledger) {
    if (entry.customerId !== customerId) continue;
    granted += toPositiveSyp(entry.granted);
    used += toPositiveSyp(entry.used);
  }
  return { customerId, granted, used, balance: Math.max(0, granted - used) };
}

export function customerCreditBalance(ledger: readonly CreditLedgerEntry[], customerId: string): number {
  return customerCreditSummary(ledger, customerId).balance;
}

/**
 * The store credit a customer can spend on a visit: her balance over her completed visits, the
 * visit itself left out (its own credit is being re-done by a correction). Always 0 for the
 * walk-in customer, who stands for anyone.
 */
export function availableCredit(customerVisits: unknown, customerId: string, visitId?: string): number {
  if (customerId === walkInCustomerId) return 0;
  const ledger = buildCreditLedger(customerVisits).filter((entry) => entry.appointmentId !== visitId);
  return customerCreditBalance(ledger, customerId);
}

function descending(a: string, b: string): number {
  return a < b ? 1 : a > b ? -1 : 0;
}

/** Newest first: by date, then creation time, then visit id, all descending. */
export function sortCreditLedger(ledger: readonly CreditLedgerEntry[]): CreditLedgerEntry[] {
  return [...ledger].sort(
    (a, b) =>
      descending(a.date, b.date) ||
      descending(a.createdAt, b.createdAt) ||
      descending(a.appointmentId, b.appointmentId),
  );
}

/**
 * Whether the customer's credit stays covered when this visit's credit is removed (no
 * replacement) or replaced by the given grant and use.
 */
export function checkCreditOrphan(
  ledger: readonly CreditLedgerEntry[],
  appointmentId: string,
  customerId: string,
  replacement?: { granted: number; used: number },
): CreditOrphanCheck {
  let granted = 0;
  let used = 0;
  let seen = false;
  for (const entry of ledger) {
    if (entry.customerId !== customerId) continue;
    if (entry.appointmentId === appointmentId) {
      seen = true;
      if (replacement) {
        granted += toPositiveSyp(replacement.granted);
        used += toPositiveSyp(replacement.used);
      }
      continue;
    }
    granted += toPositiveSyp(entry.granted);
    used += toPositiveSyp(entry.used);
  }
  if (!seen && replacement) {
    granted += toPositiveSyp(replacement.granted);
    used += toPositiveSyp(replacement.used);
  }
  return used > granted ? { ok: false, orphanAmount: used - granted, reason: creditOrphanReason } : { ok: true };
}
