// Money advanced to barbers and its repayment, in full or in weekly installments. An advance paid
// out of the drawer owns one advance_payment cash row; what is not yet repaid (`remaining`, SYP)
// comes off the barber's dues. Repayments work from the rows as the database holds them.
import { installmentPlan } from "../installments";
import { exact, sypValue } from "../money";
import type { AdvanceRow, RecordOf } from "../records";
import { localToday, newId, nowIso } from "../time";
import { deleteDerivedCashRows, upsertDerivedCashRow } from "./cashRows";
import type { StoreContext } from "./context";
import { found, refuse } from "./refusals";
import type { SliceCreator } from "./slice";

export interface AdvanceForm {
  barber_id: string;
  amount: number;
  currency: string;
  exchange_rate: number;
  date: string;
  reason?: string | null;
  deduction_type: "full" | "installments" | string;
  installments_count: number;
  notes?: string | null;
  /** An advance from before the salon used the program: no cash row. Not stored. */
  is_opening?: boolean;
}

export interface AdvanceActions {
  addAdvance(form: AdvanceForm): Promise<void>;
  /** Marks an unpaid installment paid today; refuses ALREADY_PAID for a paid one. */
  payInstallment(id: string): Promise<void>;
  /** Collects the whole remaining at once; refuses ALREADY_PAID when nothing remains. */
  settleAdvance(id: string): Promise<void>;
  /** Keeps what was repaid and plans the rest again. */
  updateAdvance(id: string, form: AdvanceForm): Promise<void>;
  deleteAdvance(id: string): Promise<void>;
}

function wantsSchedule(form: Pick<AdvanceForm, "deduction_type" | "installments_count">): boolean {
  return form.deduction_type === "installments" && form.installments_count > 1;
}

export const createAdvanceActions: SliceCreator<AdvanceActions> = (ctx: StoreContext) => (_set, get) => {
  const { adapter, clock, queue } = ctx;
  const userId = () => get().currentUser?.id;

  function checkedTotal(form: AdvanceForm): number {
    const valid = (n: unknown) => typeof n === "number" && Number.isFinite(n);
    if (!valid(form.amount) || form.amount < 0 || !valid(form.exchange_rate)) refuse("INVALID_AMOUNT");
    return sypValue(form.amount, form.currency, form.exchange_rate);
  }

  async function insertSchedule(advanceId: string, total: number, count: number, from: string): Promise<void> {
    for (const planned of installmentPlan(total, count, from)) {
      await adapter.insert("advance_installments", {
        id: newId(),
        advance_id: advanceId,
        amount: planned.amount,
        due_date: planned.due_date,
        paid: false,
        created_at: nowIso(clock),
      });
    }
  }

  async function writeCashRow(advance: Pick<AdvanceRow, "id" | "barber_id" | "amount" | "currency" | "exchange_rate" | "date" | "reason">) {
    await upsertDerivedCashRow(ctx, userId(), {
      type: "advance_payment",
      ref_type: "advance",
      ref_id: advance.id,
      amount: advance.amount,
      currency: advance.currency,
      exchange_rate: advance.exchange_rate,
      date: advance.date,
      party_name: get().barbers.find((b) => b.id === advance.barber_id)?.name,
      notes: advance.reason,
    });
  }

  function formFields(form: AdvanceForm) {
    return {
      barber_id: form.barber_id,
      amount: form.amount,
      currency: form.currency,
      exchange_rate: form.exchange_rate,
      date: form.date,
      reason: form.reason ?? null,
      deduction_type: form.deduction_type,
      installments_count: form.installments_count,
      notes: form.notes ?? null,
    };
  }

  return {
    addAdvance: (form) =>
      queue.run(async () => {
        const total = checkedTotal(form);
        const row: RecordOf<"advances"> & Pick<AdvanceRow, "id" | "barber_id" | "amount" | "currency" | "exchange_rate" | "date"> = {
          id: newId(),
          ...formFields(form),
          amount_syp: total,
          remaining: total,
          created_at: nowIso(clock),
        };
        const user = userId();
        if (user) row.approved_by = user;
        if (row.reason === null) delete row.reason;
        if (row.notes === null) delete row.notes;
        await adapter.insert("advances", row);
        if (!form.is_opening) await writeCashRow(row);
        if (wantsSchedule(form)) await insertSchedule(row.id, total, form.installments_count, form.date);
        await get().refreshAll();
      }),

    payInstallment: (id) =>
      queue.run(async () => {
        const installment = found(await adapter.getById("advance_installments", id));
        // Paying an installment twice would lower the advance twice.
        if (installment.paid) refuse("ALREADY_PAID");
        await adapter.update("advance_installments", id, { paid: true, paid_date: localToday(clock) });
        const advance = await adapter.getById("advances", installment.advance_id);
        if (advance) {
          await adapter.update("advances", advance.id, { remaining: Math.max(0, exact(advance.remaining).minus(installment.amount).toNumber()) });
        }
        await get().refreshAll();
      }),

    settleAdvance: (id) =>
      queue.run(async () => {
        const advance = found(await adapter.getById("advances", id));
        if (!(advance.remaining > 0)) refuse("ALREADY_PAID");
        const remaining = advance.remaining;
        await adapter.update("advances", id, { remaining: 0 });
        const today = localToday(clock);
        for (const installment of await adapter.query("advance_installments", { advance_id: id })) {
          if (!installment.paid) {
            await adapter.update("advance_installments", installment.id, { paid: true, paid_date: today });
          }
        }
        const barberName = get().barbers.find((b) => b.id === advance.barber_id)?.name ?? "";
        await get().logActivity("update", "advance", id, `تحصيل كامل سلفة ${barberName}: ${remaining} SYP`);
        await get().refreshAll();
      }),

    updateAdvance: (id, form) =>
      queue.run(async () => {
        const advance = found(await adapter.getById("advances", id));
        const total = checkedTotal(form);
        const repaid = Math.max(0, exact(advance.amount_syp).minus(advance.remaining).toNumber());
        const remaining = Math.max(0, exact(total).minus(repaid).toNumber());
        const fields = formFields(form);
        await adapter.update("advances", id, { ...fields, amount_syp: total, remaining });
        await writeCashRow({ id, ...fields });
        for (const installment of await adapter.query("advance_installments", { advance_id: id })) {
          if (!installment.paid) await adapter.delete("advance_installments", installment.id);
        }
        if (wantsSchedule(form) && remaining > 0) await insertSchedule(id, remaining, form.installments_count, form.date);
        await get().refreshAll();
      }),

    deleteAdvance: (id) =>
      queue.run(async () => {
        for (const installment of await adapter.query("advance_installments", { advance_id: id })) {
          await adapter.delete("advance_installments", installment.id);
        }
        await adapter.delete("advances", id);
        await deleteDerivedCashRows(ctx, "advance_payment", "advance", id);
        await get().refreshAll();
      }),
  };
};
