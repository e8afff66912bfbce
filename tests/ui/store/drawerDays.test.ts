// The drawer the database keeps by day, against the real core: after a run of writes of every kind
// that moves cash rows (entries added and deleted, expenses added, moved to another day, given
// another amount, paid by transfer instead and back, deleted), a restore and a wipe, the drawer up
// to each day is the sum over the cash rows as stored.
import { describe, expect, it } from "vitest";
import { DesktopAdapter } from "../../../ui/core/adapter";
import { readDrawerTotals } from "../../../ui/core/drawerReads";
import { openSalon } from "../fixtures/salon";
import { useFreshStore } from "../fixtures/store";

const h = useFreshStore();
const days = ["2025-02-26", "2025-02-27", "2025-02-28", "2025-03-01", "2025-03-02"];

/** A small generator of its own, so that every run makes the same writes. */
function sequence(seed: number) {
  let state = seed;
  const next = () => (state = (state * 1103515245 + 12345) % 2 ** 31) / 2 ** 31;
  return { pick: <T>(list: readonly T[]): T => list[Math.floor(next() * list.length)] as T, amount: () => 50 * (1 + Math.floor(next() * 40)) };
}

/** The drawer up to each day (and of all time) from the rows as stored. */
async function fromRows(): Promise<Record<string, { in: number; out: number }>> {
  const rows = await h.rows("cash_transactions");
  const upTo = (last: string | null) => {
    const mine = rows.filter((r) => last === null || r.date <= last);
    const total = (direction: string) => mine.filter((r) => r.direction === direction).reduce((sum, r) => sum + r.amount_syp, 0);
    return { in: total("in"), out: total("out") };
  };
  return Object.fromEntries([...days.map((d) => [d, upTo(d)]), ["all", upTo(null)]]);
}

async function kept(adapter: DesktopAdapter): Promise<Record<string, { in: number; out: number }>> {
  const each = await Promise.all(days.map((d) => readDrawerTotals(adapter, d)));
  return Object.fromEntries([...days.map((d, i) => [d, each[i]]), ["all", await readDrawerTotals(adapter)]]);
}

describe("the drawer kept by day", () => {
  it("is the sum over the cash rows after random writes, a restore and a wipe", async () => {
    await openSalon(h);
    const s = h.state;
    const adapter = new DesktopAdapter((cmd, args) => h.host.invoke(cmd, args));
    const { pick, amount } = sequence(43);
    const entries: string[] = [];
    const expenses = async () => (await h.rows("expenses")).map((e) => e.id);

    for (let step = 0; step < 60; step++) {
      const what = pick(["entry", "entry", "expense", "edit", "edit", "delete"] as const);
      if (what === "entry") {
        const type = pick(["opening_cash", "other_in", "other_out", "owner_withdrawal", "capital_injection"] as const);
        const usd = pick([false, false, true]);
        const row = await s().addCashTransaction({
          type,
          amount: usd ? amount() / 50 : amount(),
          currency: usd ? "USD" : "SYP",
          exchange_rate: usd ? 130 : 1,
          date: pick(days),
        });
        entries.push(row.id);
      } else if (what === "expense") {
        await s().addExpense({ amount: amount(), currency: "SYP", exchange_rate: 1, date: pick(days), method: pick(["cash", "cash", "transfer"]) });
      } else if (what === "edit") {
        const id = pick(await expenses());
        if (!id) continue;
        await s().updateExpense(id, pick([{ date: pick(days) }, { amount: amount() }, { method: pick(["cash", "transfer"]) }]));
      } else {
        const expense = pick([true, false]);
        const id = expense ? pick(await expenses()) : entries.splice(Math.floor(entries.length / 2), 1)[0];
        if (!id) continue;
        await (expense ? s().deleteExpense(id) : s().deleteCashTransaction(id));
      }
    }
    const stored = await fromRows();
    expect(stored.all?.in).toBeGreaterThan(0);
    expect(stored.all?.out).toBeGreaterThan(0);
    expect(await kept(adapter)).toEqual(stored);

    // A restore of what was backed up, after more writes: the drawer is the restored rows'.
    const { data } = await s().exportAll();
    await s().addCashTransaction({ type: "other_in", amount: 777, currency: "SYP", exchange_rate: 1, date: days[1] as string });
    await s().importAll(data);
    expect(await fromRows()).toEqual(stored);
    expect(await kept(adapter)).toEqual(stored);

    await s().wipeBusinessData();
    const none = { in: 0, out: 0 };
    expect(await kept(adapter)).toEqual(Object.fromEntries([...days, "all"].map((d) => [d, none])));
    await s().addCashTransaction({ type: "other_out", amount: 300, currency: "SYP", exchange_rate: 1, date: days[2] as string });
    expect(await kept(adapter)).toEqual(await fromRows());
  });
});
