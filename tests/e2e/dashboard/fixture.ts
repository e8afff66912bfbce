// A small day worked by hand for the home page: Wednesday 12 March 2025, with the drawer's history
// before it, open debts and payables of other days, and a visit of the day before.
export const today = new Date("2025-03-12T10:00:00+03:00");
const day = "2025-03-12";

const cash = (id: string, type: string, direction: string, amount: number, date: string, extra: Record<string, unknown> = {}) => ({
  id, type, direction, amount, currency: "SYP", exchange_rate: 1, amount_syp: amount, date, ...extra,
});
const visit = (id: string, customer: string, barber: string, start: string, status: string, extra: Record<string, unknown> = {}) => ({
  id, customer_id: customer, barber_id: barber, date: day, start_time: start, duration_minutes: 30, status, ...extra,
});

export const salon: Record<string, Record<string, unknown>[]> = {
  barbers: [
    { id: "b1", name: "هبة", commission_rate: 40, is_active: 1 },
    { id: "b2", name: "لمى", commission_rate: 10, is_active: 1 },
    { id: "b3", name: "رنا", commission_rate: 10, is_active: 0 },
  ],
  services: [{ id: "s1", name: "قصة", price: 1000, currency: "SYP", duration_minutes: 30, is_active: 1 }],
  customers: [
    { id: "c1", name: "سلمى", created_at: "2025-01-05T09:00:00.000Z" },
    // New today (09:00 in Damascus); another created today but archived is not new.
    { id: "c2", name: "نور", created_at: "2025-03-12T06:00:00.000Z" },
    { id: "c3", name: "دانة", created_at: "2025-03-12T06:30:00.000Z", is_archived: 1 },
  ],
  appointments: [
    visit("a1", "c1", "b1", "10:00", "completed", { total_amount: 1000, final_amount: 1000, paid_amount_syp: 1000 }),
    visit("a2", "c2", "b2", "11:00", "completed", { total_amount: 600, final_amount: 600, paid_amount_syp: 600 }),
    visit("a3", "c1", "b1", "12:00", "in_progress"),
    visit("a4", "c2", "b2", "13:00", "arrived"),
    visit("a5", "c1", "b2", "14:00", "booked"),
    visit("a6", "c2", "b1", "15:00", "cancelled"),
    // The day before: in no figure of today.
    { ...visit("a7", "c1", "b1", "10:00", "completed", { total_amount: 5000, final_amount: 5000, paid_amount_syp: 5000 }), date: "2025-03-11" },
  ],
  payments: [
    { id: "p1", appointment_id: "a1", amount: 1000, currency: "SYP", exchange_rate: 1, amount_syp: 1000, method: "cash" },
    { id: "p2", appointment_id: "a2", amount: 600, currency: "SYP", exchange_rate: 1, amount_syp: 600, method: "card" },
    { id: "p7", appointment_id: "a7", amount: 5000, currency: "SYP", exchange_rate: 1, amount_syp: 5000, method: "cash" },
  ],
  appointment_services: [
    { id: "r1", appointment_id: "a1", service_id: "s1", barber_id: "b1", price_at_time: 1000, commission_rate: 40, commission_amount: 400 },
    { id: "r2", appointment_id: "a2", service_id: "s1", barber_id: "b2", price_at_time: 600, commission_rate: 10, commission_amount: 60 },
    { id: "r6", appointment_id: "a6", service_id: "s1", barber_id: "b1", price_at_time: 1000, commission_rate: 40, commission_amount: 400 },
  ],
  expenses: [
    { id: "e1", amount: 300, currency: "SYP", exchange_rate: 1, amount_syp: 300, date: day, method: "cash" },
    { id: "e2", amount: 200, currency: "SYP", exchange_rate: 1, amount_syp: 200, date: day, method: "card" },
    { id: "e0", amount: 999, currency: "SYP", exchange_rate: 1, amount_syp: 999, date: "2025-03-11", method: "cash" },
  ],
  cash_transactions: [
    cash("t0", "opening_cash", "in", 10000, "2025-03-01"),
    cash("t7", "service_revenue", "in", 5000, "2025-03-11", { ref_type: "appointment", ref_id: "a7" }),
    cash("t8", "expense_payment", "out", 999, "2025-03-11", { ref_type: "expense", ref_id: "e0" }),
    cash("t9", "owner_withdrawal", "out", 2000, "2025-03-10"),
    cash("t1", "service_revenue", "in", 1000, day, { ref_type: "appointment", ref_id: "a1" }),
    cash("t2", "expense_payment", "out", 300, day, { ref_type: "expense", ref_id: "e1" }),
    cash("t3", "debt_collection", "in", 500, day, { ref_type: "debt", ref_id: "d3" }),
    // A later day's row never counts.
    cash("t4", "other_in", "in", 7777, "2025-03-13"),
  ],
  debts: [
    { id: "d1", customer_id: "c1", amount: 500, currency: "SYP", exchange_rate: 1, amount_syp: 500, paid_amount: 0, status: "open", date: "2025-02-01" },
    // 10 USD at its own 130, 4 paid: 780 whatever today's rate.
    { id: "d2", customer_id: "c2", amount: 10, currency: "USD", exchange_rate: 130, amount_syp: 1300, paid_amount: 4, status: "open", date: "2025-01-20" },
    { id: "d3", customer_id: "c1", amount: 500, currency: "SYP", exchange_rate: 1, amount_syp: 500, paid_amount: 500, status: "paid", date: "2025-03-01" },
  ],
  payables: [
    { id: "q1", party_name: "مورد الصبغات", amount: 2000, currency: "SYP", exchange_rate: 1, amount_syp: 2000, paid_amount: 500, status: "open", date: "2025-02-10" },
    { id: "q2", party_name: "مورد المناشف", description: "مناشف", amount: 5, currency: "USD", exchange_rate: 130, amount_syp: 650, paid_amount: 0, status: "open", date: "2025-03-02" },
    { id: "q3", party_name: "مورد قديم", amount: 900, currency: "SYP", exchange_rate: 1, amount_syp: 900, paid_amount: 900, status: "paid", date: "2025-01-02" },
  ],
};

/**
 * The figures by hand: six visits of the day (two completed, one in progress, one arrived, one
 * booked, one cancelled), one new customer; revenue 1000 + 600; the day's drawer 1000 + 500 in and
 * 300 out; commissions 400 + 60; expenses 300 + 200 (the card one too); the drawer at the end of the
 * day 10000 + 5000 + 1000 + 500 in, 999 + 2000 + 300 out; debts 500 + 780; payables 1500 + 650.
 */
export const worked = {
  counters: [6, 2, 1, 1, 1, 1],
  revenue: 1600,
  net: 1200,
  commissions: 460,
  expenses: 500,
  drawer: 13201,
  debts: 1280,
  payables: 2150,
};
