// The demo salon loaded through the real core, its dates moved to a later day: every stored money
// figure is the one the program's own rules give, no closed day reads changed, and a figure moved
// by one unit is named.
import { expect, it } from "vitest";
import { DesktopAdapter } from "../../../ui/core/adapter";
import { changedClosedDays, readDataSet, storedFigureFaults, unnamedAlterations, type Alteration, type DataSet } from "../fixtures/storedFigures";
import { useFreshStore } from "../fixtures/store";

// Taken on 2025-06-30, loaded on 2025-09-15: every date moves 77 days.
const h = useFreshStore({ now: "2025-09-15T10:30:00.000Z", extraArgs: ["--today", "2025-09-15"] });

const visit = (data: DataSet, id: unknown) => {
  const v = data.appointments.find((a) => a.id === id);
  return `visit ${v?.id} of ${v?.date}`;
};
const listPrice = (data: DataSet, id: unknown) => data.services.find((s) => s.id === id)?.price;

// The figures only the demo holds (a package, store credit, a debt in dollars, the owner's
// withdrawals), each moved by one; the bench set's test moves the others.
const alterations: Alteration[] = [
  { figure: "a line's share of a package", collection: "appointment_services", field: "price_at_time", pick: (l, d) => l.price_at_time !== listPrice(d, l.service_id), named: (l, d) => `${visit(d, l.appointment_id)} line ${l.id} package share price_at_time:` },
  { figure: "a dollar package's price", collection: "packages", field: "price", pick: (p) => p.orig_amount != null, named: (p) => `package ${p.name} price:` },
  { figure: "store credit spent", collection: "appointments", field: "credit_used_syp", pick: (v) => Number(v.credit_used_syp) > 0, named: (v, d) => `${visit(d, v.id)}: the rule refuses it (CREDIT_BEYOND_BALANCE` },
  { figure: "store credit granted", collection: "appointments", field: "credit_granted_syp", pick: (v) => Number(v.credit_granted_syp) > 0, named: (v, d) => `customer ${d.customers.find((c) => c.id === v.customer_id)?.name} total_paid:` },
  { figure: "a dollar debt's SYP", collection: "debts", field: "amount_syp", pick: (x) => x.currency === "USD", named: (x) => `debt ${x.id} amount_syp:` },
  { figure: "a dollar debt's exchange gain", collection: "debts", field: "exchange_diff_syp", pick: (x) => x.currency === "USD", named: (x) => `debt ${x.id} exchange_diff_syp:` },
  { figure: "an owner's withdrawal", collection: "cash_transactions", field: "amount_syp", pick: (c) => c.type === "owner_withdrawal", named: (c) => `cash row ${c.id} (owner_withdrawal of ${c.date}) amount_syp:` },
];

it("the demo salon holds the figures of the program's rules, reads every closed day unchanged and has each figure moved by one named", async () => {
  await h.startAsOwner();
  await h.state().loadDemoScenario();
  const adapter = new DesktopAdapter((cmd, args) => h.host.invoke(cmd, args));
  const data = await readDataSet(adapter);
  expect(data.appointments.length).toBeGreaterThan(1800);
  expect(storedFigureFaults(data).slice(0, 15)).toEqual([]);
  const closed = data.daily_closings.map((c) => c.date).sort();
  expect([closed.length, closed[0], closed.at(-1)]).toEqual([29, "2025-08-17", "2025-09-14"]);
  expect(await changedClosedDays(adapter, data)).toEqual([]);
  expect(unnamedAlterations(data, alterations)).toEqual([]);
});
