// The activity-log rows of booking, checkout and money actions, read back from the core: exact
// action, entity, entity id and details, signed by the logged-in user; and the actions that log
// nothing.
import { describe, expect, it } from "vitest";
import type { AppStore } from "../../../ui/core/store";
import { bookMonthProfit, bookVisit, checkout, openSalon, profitMonth, syp, today, type Salon } from "../fixtures/salon";
import { expectOnlyActivityRowAt, useFreshStore, type ExpectedActivityRow } from "../fixtures/store";

const h = useFreshStore();

type Step = (s: () => AppStore, salon: Salon) => Promise<unknown>;

interface Case {
  name: string;
  setup?: Step;
  act: Step;
  row: ExpectedActivityRow;
}

// Ids noted by a case's setup or act, read by its row.
let noted: string | undefined;
const note = (id: string | undefined) => {
  noted = id;
  return id ?? "";
};
const notedId = () => noted;
const firstDebt = () => h.state().openDebts[0]?.id;
const firstPayable = () => h.state().openPayables[0]?.id;
const firstPartner = () => h.state().partners[0]?.id;

const book: Step = async (_s, salon) => note((await bookVisit(h, salon, { barber: null })).id);
const usdDebt: Step = (s, salon) => s().addDebt({ customer_id: salon.salma, amount: 100, currency: "USD", exchange_rate: 130, date: today });
const payable: Step = (s) => s().addPayable({ party_name: "مستودع", amount: 100, currency: "USD", exchange_rate: 130, date: today });
const partner: Step = (s) => s().addPartner({ name: "سارة", share_percent: 60 });
const paidVisit: Step = async (s, salon) => {
  await book(s, salon);
  await s().completeAppointment(checkout(notedId() ?? "", syp(1000)));
};

const cases: Case[] = [
  { name: "addAppointment", act: book, row: { action: "create", entity_type: "appointment", entity_id: notedId, details: null } },
  {
    name: "addQuickService",
    act: async (s, salon) => note((await s().addQuickService({ customer_id: "walk_in", services: [{ service_id: salon.cut }] })).id),
    row: { action: "create", entity_type: "appointment", entity_id: notedId, details: "خدمة سريعة — زبونة مباشرة" },
  },
  {
    name: "updateAppointmentStatus",
    setup: book,
    act: (s) => s().updateAppointmentStatus(notedId() ?? "", "confirmed"),
    row: { action: "update", entity_type: "appointment", entity_id: notedId, details: "الحالة: مؤكد" },
  },
  {
    name: "updateAppointmentStatus with a reason",
    setup: book,
    act: (s) => s().updateAppointmentStatus(notedId() ?? "", "cancelled", "مرض"),
    row: { action: "update", entity_type: "appointment", entity_id: notedId, details: "الحالة: ملغى — السبب: مرض" },
  },
  {
    name: "autoAssignBarber",
    setup: book,
    act: (s) => s().autoAssignBarber(notedId() ?? ""),
    row: { action: "update", entity_type: "appointment", entity_id: notedId, details: "توزيع تلقائي: هبة" },
  },
  {
    name: "assignBarber",
    setup: book,
    act: (s, salon) => s().assignBarber(notedId() ?? "", salon.lama),
    row: { action: "update", entity_type: "appointment", entity_id: notedId, details: "إسناد إلى صانعة: لمى" },
  },
  {
    name: "updateAppointment",
    setup: book,
    act: (s) => s().updateAppointment(notedId() ?? "", { start_time: "11:00", notes: "x" }),
    row: { action: "update", entity_type: "appointment", entity_id: notedId, details: "تعديل الموعد" },
  },
  {
    name: "postponeAppointments",
    setup: book,
    act: (s) => s().postponeAppointments([notedId() ?? ""], "2025-03-02"),
    row: { action: "update", entity_type: "appointment", entity_id: null, details: "ترحيل 1 موعد إلى 2025-03-02" },
  },
  {
    name: "deleteAppointment",
    setup: book,
    act: (s) => s().deleteAppointment(notedId() ?? ""),
    row: { action: "delete", entity_type: "appointment", entity_id: notedId, details: "حذف موعد 2025-03-01 10:00" },
  },
  {
    name: "deleteAppointment with a reason",
    setup: book,
    act: (s) => s().deleteAppointment(notedId() ?? "", "مكرر"),
    row: { action: "delete", entity_type: "appointment", entity_id: notedId, details: "السبب: مكرر" },
  },
  {
    name: "completeAppointment",
    setup: book,
    act: (s) => s().completeAppointment(checkout(notedId() ?? "", syp(300, "credit"), { discount: 100, forgive_remainder: true })),
    row: { action: "complete", entity_type: "appointment", entity_id: notedId, details: "مقبوض 300 · إعفاء 600" },
  },
  {
    name: "bulkCompleteAppointments",
    setup: book,
    act: (s) => s().bulkCompleteAppointments([notedId() ?? ""]),
    row: { action: "complete", entity_type: "appointment", entity_id: notedId, details: "إغلاق جماعي: 1000" },
  },
  {
    name: "undoCompletion",
    setup: paidVisit,
    act: (s) => s().undoCompletion(notedId() ?? ""),
    row: { action: "undo_complete", entity_type: "appointment", entity_id: notedId, details: "تراجع عن الإكمال: أُرجع 1000" },
  },
  { name: "addDebt", act: usdDebt, row: { action: "create", entity_type: "debt", entity_id: firstDebt, details: "100 USD" } },
  {
    name: "editDebt",
    setup: usdDebt,
    act: (s) => s().editDebt(firstDebt() ?? "", { amount: 80 }),
    row: { action: "update", entity_type: "debt", entity_id: firstDebt, details: "تعديل دين: 80 USD" },
  },
  {
    name: "payDebt",
    setup: usdDebt,
    act: (s) => s().payDebt(firstDebt() ?? "", 40, 135),
    row: { action: "update", entity_type: "debt", entity_id: firstDebt, details: "سداد 40 USD بتاريخ 2025-03-01" },
  },
  {
    name: "deleteDebt without repayments",
    setup: async (s, salon) => {
      await usdDebt(s, salon);
      note(firstDebt());
    },
    act: (s) => s().deleteDebt(notedId() ?? ""),
    row: { action: "delete", entity_type: "debt", entity_id: notedId, details: null },
  },
  { name: "addPayable", act: payable, row: { action: "create", entity_type: "payable", entity_id: firstPayable, details: "مستودع — 100 USD" } },
  {
    name: "editPayable",
    setup: payable,
    act: (s) => s().editPayable(firstPayable() ?? "", { amount: 90 }),
    row: { action: "update", entity_type: "payable", entity_id: firstPayable, details: "تعديل التزام: 90 USD" },
  },
  {
    name: "payPayable",
    setup: payable,
    act: (s) => s().payPayable(firstPayable() ?? "", 30, 130, "2025-02-27"),
    row: { action: "update", entity_type: "payable", entity_id: firstPayable, details: "سداد 30 USD بتاريخ 2025-02-27" },
  },
  {
    name: "deletePayable without payments",
    setup: async (s, salon) => {
      await payable(s, salon);
      note(firstPayable());
    },
    act: (s) => s().deletePayable(notedId() ?? ""),
    row: { action: "delete", entity_type: "payable", entity_id: notedId, details: null },
  },
  {
    name: "settleAdvance",
    setup: (s, salon) => s().addAdvance({ barber_id: salon.lama, amount: 1000, currency: "SYP", exchange_rate: 1, date: today, deduction_type: "full", installments_count: 1 }),
    act: (s) => s().settleAdvance(note(s().openAdvances[0]?.id)),
    row: { action: "update", entity_type: "advance", entity_id: notedId, details: "تحصيل كامل سلفة لمى: 1000 SYP" },
  },
  {
    name: "addCashTransaction",
    act: async (s) => note((await s().addCashTransaction({ type: "other_in", amount: 100, currency: "USD", exchange_rate: 130, date: today })).id),
    row: { action: "create", entity_type: "cash_transaction", entity_id: notedId, details: "دخل آخر — 100 USD" },
  },
  {
    name: "deleteCashTransaction",
    setup: async (s) => note((await s().addCashTransaction({ type: "owner_withdrawal", amount: 50, currency: "SYP", exchange_rate: 1, date: today })).id),
    act: (s) => s().deleteCashTransaction(notedId() ?? ""),
    row: { action: "delete", entity_type: "cash_transaction", entity_id: notedId, details: "مسحوبات صاحبة الصالون" },
  },
  {
    name: "payBarber",
    act: async (s, salon) => note((await s().payBarber({ barber_id: salon.hiba, amount: 300, currency: "SYP", exchange_rate: 1, date: today })).id),
    row: { action: "create", entity_type: "cash_transaction", entity_id: notedId, details: "تسوية مستحقات صانعة — 300 SYP" },
  },
  {
    name: "closeDay",
    act: async (s) => {
      await s().closeDay({ cash_actual: 0 });
      note((await h.rows("daily_closings"))[0]?.id);
    },
    row: { action: "close_day", entity_type: "system", entity_id: notedId, details: today },
  },
  {
    name: "reopenDay",
    setup: (s) => s().closeDay({ cash_actual: 10 }),
    act: (s) => s().reopenDay(today),
    row: { action: "update", entity_type: "system", entity_id: null, details: "إعادة فتح يوم 2025-03-01" },
  },
  { name: "addPartner", act: partner, row: { action: "create", entity_type: "partner", entity_id: firstPartner, details: "سارة — 60%" } },
  {
    name: "updatePartner with a name",
    setup: partner,
    act: (s) => s().updatePartner(firstPartner() ?? "", { name: "سارة أحمد", share_percent: 55 }),
    row: { action: "update", entity_type: "partner", entity_id: firstPartner, details: "سارة أحمد" },
  },
  {
    name: "updatePartner without a name",
    setup: partner,
    act: (s) => s().updatePartner(firstPartner() ?? "", { is_active: 0 }),
    row: { action: "update", entity_type: "partner", entity_id: firstPartner, details: null },
  },
  {
    name: "deletePartner",
    setup: async (s, salon) => {
      await partner(s, salon);
      note(firstPartner());
    },
    act: (s) => s().deletePartner(notedId() ?? ""),
    row: { action: "delete", entity_type: "partner", entity_id: notedId, details: "سارة" },
  },
  {
    name: "distributeProfits",
    setup: async (s, salon) => {
      await partner(s, salon);
      await bookMonthProfit(h, 1000);
    },
    act: (s) => s().distributeProfits(profitMonth),
    row: { action: "create", entity_type: "partner_distribution", entity_id: null, details: "توزيع أرباح على 1 شريك — إجمالي 600 ل.س" },
  },
];

describe("activity rows of booking and money", () => {
  for (const c of cases) {
    it(c.name, async () => {
      noted = undefined;
      const salon = await openSalon(h);
      await c.setup?.(h.state, salon);
      h.clock.advance(60_000);
      await c.act(h.state, salon);

      await expectOnlyActivityRowAt(h, "2025-03-01T09:16:00.000Z", h.state().currentUser?.id, c.row);
    });
  }
});

describe("actions that write no activity row", () => {
  const advance: Step = (s, salon) =>
    s().addAdvance({ barber_id: salon.lama, amount: 1000, currency: "SYP", exchange_rate: 1, date: today, deduction_type: "installments", installments_count: 2 });
  const expense: Step = (s) => s().addExpense({ amount: 10, currency: "SYP", exchange_rate: 1, date: today, method: "cash" });

  it.each<[string, Step | undefined, Step]>([
    ["addAdvance", undefined, advance],
    ["payInstallment", advance, (s) => s().payInstallment(s().openAdvanceInstallments[0]?.id ?? "")],
    ["updateAdvance", advance, (s, salon) => s().updateAdvance(s().openAdvances[0]?.id ?? "", { barber_id: salon.hiba, amount: 900, currency: "SYP", exchange_rate: 1, date: today, deduction_type: "full", installments_count: 1 })],
    ["deleteAdvance", advance, (s) => s().deleteAdvance(s().openAdvances[0]?.id ?? "")],
    ["addExpense", undefined, expense],
    ["updateExpense", expense, async (s) => s().updateExpense((await h.rows("expenses"))[0]?.id ?? "", { beneficiary: "x" })],
    ["deleteExpense", expense, async (s) => s().deleteExpense((await h.rows("expenses"))[0]?.id ?? "")],
    ["addExpenseCategory", undefined, (s) => s().addExpenseCategory("جديد")],
    ["updateExpenseCategory", undefined, (s) => s().updateExpenseCategory(s().expenseCategories[0]?.id ?? "", "جديد")],
    ["deleteExpenseCategory", undefined, (s) => s().deleteExpenseCategory(s().expenseCategories[0]?.id ?? "")],
    ["setExchangeRate", undefined, (s) => s().setExchangeRate("TRY", 3)],
  ])("%s", async (_name, setup, act) => {
    const salon = await openSalon(h);
    await setup?.(h.state, salon);
    const before = await h.rows("activity_log");
    await act(h.state, salon);
    expect(await h.rows("activity_log")).toEqual(before);
  });
});
