// One refusal style: a missing row is NOT_FOUND for every action that names one, and a queued
// action that calls another queued action is refused at once instead of waiting for itself.
import { describe, expect, it } from "vitest";
import { createWriteQueue, guardedGetter, reentrantCallMessage } from "../../../ui/core/store/context";
import type { AppStore } from "../../../ui/core/store";
import { useFreshStore } from "../fixtures/store";

const h = useFreshStore();

describe("a row that does not exist", () => {
  const actions: [string, (s: AppStore) => Promise<unknown>][] = [
    ["updateAppointment", (s) => s.updateAppointment("missing", { notes: "x" })],
    ["autoAssignBarber", (s) => s.autoAssignBarber("missing")],
    ["deleteAppointment", (s) => s.deleteAppointment("missing")],
    ["undoCompletion", (s) => s.undoCompletion("missing")],
    ["correctAppointmentCompletion", (s) => s.correctAppointmentCompletion("missing", { discount: 0, payments: [] })],
    ["editDebt", (s) => s.editDebt("missing", { amount: 5 })],
    ["payDebt", (s) => s.payDebt("missing", 5, 1)],
    ["editPayable", (s) => s.editPayable("missing", { amount: 5 })],
    ["payPayable", (s) => s.payPayable("missing", 5, 1)],
    ["payInstallment", (s) => s.payInstallment("missing")],
    ["settleAdvance", (s) => s.settleAdvance("missing")],
    ["deleteCashTransaction", (s) => s.deleteCashTransaction("missing")],
    ["deleteCustomer", (s) => s.deleteCustomer("missing")],
    ["updateUser", (s) => s.updateUser("missing", { display_name: "x" })],
  ];

  it("is refused with NOT_FOUND by every action that names one, and nothing is written", async () => {
    await h.startAsOwner();
    const before = (await h.rows("activity_log")).length;
    for (const [name, act] of actions) {
      await expect(act(h.state()), name).rejects.toMatchObject({ name: "BusinessRefusal", code: "NOT_FOUND" });
    }
    expect((await h.rows("activity_log")).length).toBe(before);
  });
});

describe("the write queue", () => {
  function fakeStore() {
    const queue = createWriteQueue();
    const order: string[] = [];
    const state = {
      inner: () => queue.run(async () => void order.push("inner")),
      outer: () =>
        queue.run(async () => {
          order.push("outer");
          await get().inner();
        }),
      slow: (release: Promise<void>) =>
        queue.run(async () => {
          await release;
          order.push("slow");
        }),
    };
    const get = guardedGetter(() => state, queue);
    return { queue, state, order, get };
  }

  it("refuses a queued action called from inside a running one at once, and goes on", async () => {
    const { state, order } = fakeStore();
    await expect(state.outer()).rejects.toThrow(reentrantCallMessage);
    await state.inner();
    expect(order).toEqual(["outer", "inner"]);
  });

  it("queues a call from outside while an action runs, in order", async () => {
    const { state, order } = fakeStore();
    let release = () => undefined as void;
    const slow = state.slow(new Promise<void>((resolve) => (release = resolve)));
    const next = state.inner();
    release();
    await Promise.all([slow, next]);
    expect(order).toEqual(["slow", "inner"]);
  });
});
