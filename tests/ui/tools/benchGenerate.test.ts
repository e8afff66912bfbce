// A small bench set made by bench/generate and opened by the real core: every stored money figure
// is the one the program's own rules give, no closed day reads changed, and a figure moved by one
// unit is named.
import { spawnSync } from "node:child_process";
import { mkdtempSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { expect, it } from "vitest";
import { DesktopAdapter } from "../../../ui/core/adapter";
import { devhostBinary, startStdioDevhost } from "../fixtures/devhost";
import { changedClosedDays, readDataSet, storedFigureFaults, unnamedAlterations, type Alteration, type DataSet } from "../fixtures/storedFigures";

const generator = fileURLToPath(new URL("../../../bench/generate", import.meta.url));

const visit = (data: DataSet, id: unknown) => {
  const v = data.appointments.find((a) => a.id === id);
  return `visit ${v?.id} of ${v?.date}`;
};
const statusOf = (data: DataSet, id: unknown) => data.appointments.find((a) => a.id === id)?.status;

// Each figure the generator writes that a rule of the program makes, moved by one.
const alterations: Alteration[] = [
  { figure: "a checked-out line's commission", collection: "appointment_services", field: "commission_amount", pick: (l, d) => statusOf(d, l.appointment_id) === "completed", named: (l, d) => `${visit(d, l.appointment_id)} line ${l.id} commission_amount:` },
  { figure: "a cancelled visit's line commission", collection: "appointment_services", field: "commission_amount", pick: (l, d) => statusOf(d, l.appointment_id) === "cancelled", named: (l, d) => `${visit(d, l.appointment_id)} line ${l.id} commission_amount:` },
  { figure: "a line's commission rate", collection: "appointment_services", field: "commission_rate", pick: (l, d) => statusOf(d, l.appointment_id) === "no_show", named: (l, d) => `${visit(d, l.appointment_id)} line ${l.id} commission_rate:` },
  { figure: "a visit's paid total", collection: "appointments", field: "paid_amount_syp", pick: (v) => v.status === "completed", named: (v, d) => `${visit(d, v.id)} paid_amount_syp:` },
  { figure: "a dollar payment's SYP", collection: "payments", field: "amount_syp", pick: (p) => p.currency === "USD", named: (p, d) => `${visit(d, p.appointment_id)} payment 0 amount_syp:` },
  { figure: "a visit's cash row", collection: "cash_transactions", field: "amount_syp", pick: (c) => c.type === "service_revenue", named: (c, d) => `${visit(d, c.ref_id)} drawer row amount_syp:` },
  { figure: "a visit's debt", collection: "debts", field: "amount_syp", pick: (x) => !!x.appointment_id, named: (x, d) => `${visit(d, x.appointment_id)} debt amount_syp:` },
  { figure: "a debt's repaid part", collection: "debts", field: "paid_amount", pick: (x) => Number(x.paid_amount) > 0, named: (x) => `debt ${x.id} paid_amount:` },
  { figure: "a barber's share released by a repayment", collection: "pay_adjustments", field: "amount", pick: (r) => r.ref_type === "debt", named: (r) => `debt ${r.ref_id} rewards:` },
  { figure: "a payable's exchange difference", collection: "payables", field: "exchange_diff_syp", pick: (p) => Number(p.paid_amount) > 0, named: (p) => `payable ${p.id} exchange_diff_syp:` },
  { figure: "a customer's total paid", collection: "customers", field: "total_paid", pick: (c) => Number(c.visit_count) > 2, named: (c) => `customer ${c.name} total_paid:` },
  { figure: "an expense's SYP", collection: "expenses", field: "amount_syp", pick: (e) => e.currency === "USD", named: (e) => `expense ${e.id} amount_syp:` },
  { figure: "an advance's rest", collection: "advances", field: "remaining", pick: (a) => a.deduction_type === "installments", named: (a) => `advance ${a.id} remaining:` },
  { figure: "an advance collected at once", collection: "advances", field: "remaining", pick: (a) => a.deduction_type === "full" && a.remaining === 0, named: (a) => `advance ${a.id} remaining:` },
  { figure: "an installment", collection: "advance_installments", field: "amount", pick: () => true, named: (i) => `advance ${i.advance_id} installments:` },
  { figure: "a weekly payout's SYP", collection: "cash_transactions", field: "amount_syp", pick: (c) => c.type === "barber_payment", named: (c) => `cash row ${c.id} (barber_payment of ${c.date}) amount_syp:` },
  { figure: "the opening cash's SYP", collection: "cash_transactions", field: "amount_syp", pick: (c) => c.type === "opening_cash", named: (c) => `cash row ${c.id} (opening_cash of ${c.date}) amount_syp:` },
  { figure: "a closing's expected cash", collection: "daily_closings", field: "cash_expected", pick: () => true, named: (c) => `closing of ${c.date} cash_expected:` },
  { figure: "a closing's difference", collection: "daily_closings", field: "difference", pick: (c) => c.difference !== 0, named: (c) => `closing of ${c.date} difference:` },
  { figure: "a closing's barbers' dues", collection: "daily_closings", field: "barber_dues", pick: () => true, named: (c) => `closing of ${c.date} barber_dues:` },
];

it("a bench set holds the figures of the program's rules, reads every closed day unchanged and has each figure moved by one named", async () => {
  const out = mkdtempSync(path.join(tmpdir(), "sorvane-bench-"));
  // Two months, so that debts are repaid, advances fall due and barbers are paid weekly.
  const made = spawnSync("python3", [generator, "--years", "1", "--end", "2025-11-30", "--visits-per-year", "3000", "--customers", "150", "--out", out, "--force", "--devhost", devhostBinary], { encoding: "utf8" });
  expect(made.status, made.stderr).toBe(0);
  const host = startStdioDevhost({ dataHome: out });
  try {
    const adapter = new DesktopAdapter((cmd, args) => host.invoke(cmd, args));
    const data = await readDataSet(adapter);
    expect(data.appointments.length).toBeGreaterThan(2500);
    expect(data.daily_closings.length).toBeGreaterThan(300);
    expect(storedFigureFaults(data).slice(0, 15)).toEqual([]);
    expect((await changedClosedDays(adapter, data)).slice(0, 15)).toEqual([]);
    expect(unnamedAlterations(data, alterations)).toEqual([]);
  } finally {
    await host.stop();
  }
}, 120_000);
