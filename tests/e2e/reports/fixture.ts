// A small salon's March 2025, worked by hand for the report pages (today: Wednesday 12 March).
export const today = new Date("2025-03-12T10:00:00+03:00");

export const salon: Record<string, Record<string, unknown>[]> = {
  barbers: [
    { id: "b1", name: "هبة", commission_rate: 40, is_active: 1 },
    // Paid by the month since January: 31000 for March, so 1000 a day.
    { id: "b2", name: "لمى", pay_model: "monthly", fixed_wage: 31000, commission_rate: 10, is_active: 1, created_at: "2025-01-01T08:00:00.000Z" },
    { id: "b3", name: "رنا", commission_rate: 10, is_active: 0 },
  ],
  services: [
    { id: "s1", name: "قصة", price: 600, currency: "SYP", duration_minutes: 45, is_active: 1 },
    { id: "s2", name: "صبغة", price: 400, currency: "SYP", duration_minutes: 30, is_active: 1 },
    { id: "s3", name: "تمليس", price: 300, currency: "SYP", duration_minutes: 30, is_active: 0 },
  ],
  customers: [{ id: "c1", name: "سلمى" }, { id: "c2", name: "نور" }],
  expense_categories: [{ id: "k1", name: "إيجار", sort_order: 1 }, { id: "k2", name: "كهرباء", sort_order: 2 }],
  appointments: [
    { id: "a1", customer_id: "c1", barber_id: "b1", date: "2025-03-03", start_time: "10:00", duration_minutes: 75, status: "completed", total_amount: 1000, final_amount: 1000, paid_amount_syp: 1000 },
    // Booked for هبة, done by لمى, a walk-in visit.
    { id: "a2", customer_id: "c2", barber_id: "b1", actual_barber_id: "b2", date: "2025-03-05", start_time: "11:00", duration_minutes: 30, status: "completed", is_walk_in: 1, total_amount: 400, final_amount: 400, paid_amount_syp: 400 },
    { id: "a3", customer_id: "c1", barber_id: "b1", date: "2025-03-10", start_time: "12:00", duration_minutes: 45, status: "cancelled", total_amount: 5000, final_amount: 5000, paid_amount_syp: 5000 },
    { id: "a4", customer_id: "c2", barber_id: "b1", date: "2025-02-25", start_time: "10:00", duration_minutes: 45, status: "completed", total_amount: 1000, final_amount: 1000, paid_amount_syp: 100 },
    // An inactive barber's visit with an inactive service.
    { id: "a5", customer_id: "c2", barber_id: "b3", date: "2025-03-11", start_time: "13:00", duration_minutes: 30, status: "completed", total_amount: 300, final_amount: 300, paid_amount_syp: 300 },
  ],
  appointment_services: [
    { id: "r1", appointment_id: "a1", service_id: "s1", barber_id: "b1", price_at_time: 600, commission_rate: 40, commission_amount: 240 },
    { id: "r2", appointment_id: "a1", service_id: "s2", barber_id: "b2", price_at_time: 400, commission_rate: 50, commission_amount: 200 },
    { id: "r3", appointment_id: "a2", service_id: "s2", barber_id: "b2", price_at_time: 400, commission_rate: 10, commission_amount: 40 },
    { id: "r4", appointment_id: "a3", service_id: "s1", barber_id: "b1", price_at_time: 600, commission_rate: 40, commission_amount: 240 },
    { id: "r5", appointment_id: "a5", service_id: "s3", barber_id: "b3", price_at_time: 300, commission_rate: 10, commission_amount: 30 },
    { id: "r6", appointment_id: "a4", service_id: "s1", barber_id: "b1", price_at_time: 1000, commission_rate: 40, commission_amount: 40 },
  ],
  expenses: [
    { id: "e1", category_id: "k1", amount: 5000, currency: "SYP", exchange_rate: 1, amount_syp: 5000, date: "2025-03-02", method: "cash", beneficiary: "المالك" },
    { id: "e2", amount: 5, currency: "USD", exchange_rate: 140, amount_syp: 700, date: "2025-03-08", method: "cheque" },
    { id: "e3", category_id: "k1", amount: 9999, currency: "SYP", exchange_rate: 1, amount_syp: 9999, date: "2025-02-20", method: "transfer" },
    { id: "e4", category_id: "k2", amount: 1500, currency: "SYP", exchange_rate: 1, amount_syp: 1500, date: "2025-03-12", method: "card" },
  ],
  payables: [
    { id: "p1", party_name: "مورد الصبغات", amount: 2000, currency: "SYP", exchange_rate: 1, amount_syp: 2000, paid_amount: 2000, status: "paid", date: "2025-03-04" },
    { id: "p2", party_name: "مورد المناشف", description: "مناشف", amount: 10, currency: "USD", exchange_rate: 130, amount_syp: 1300, paid_amount: 4, exchange_diff_syp: 40, status: "open", date: "2025-03-06" },
    // Differs from p2's party only by a blank: its own line in the statements.
    { id: "p3", party_name: "مورد  المناشف", amount: 600, currency: "SYP", exchange_rate: 1, amount_syp: 600, paid_amount: 0, status: "open", date: "2025-01-15" },
  ],
  debts: [
    { id: "d1", customer_id: "c1", amount: 500, currency: "SYP", exchange_rate: 1, amount_syp: 500, paid_amount: 0, exchange_diff_syp: -20, status: "open", date: "2025-03-07" },
    // a4's checkout debt of 900, collected on the 9th.
    { id: "d2", customer_id: "c2", appointment_id: "a4", amount: 900, currency: "SYP", exchange_rate: 1, amount_syp: 900, paid_amount: 900, status: "paid", date: "2025-02-25" },
  ],
  cash_transactions: [
    { id: "t1", type: "debt_collection", direction: "in", amount: 900, currency: "SYP", exchange_rate: 1, amount_syp: 900, ref_type: "debt", ref_id: "d2", date: "2025-03-09" },
  ],
  pay_adjustments: [
    { id: "j2", barber_id: "b1", kind: "reward", amount: 500, reason: "تميز", date: "2025-03-05" },
    { id: "j3", barber_id: "b2", kind: "penalty", amount: 200, date: "2025-03-06" },
    { id: "j1", barber_id: "b1", kind: "reward", amount: 90, reason: "حصة من سداد دين", ref_type: "debt", ref_id: "d2", date: "2025-03-09" },
  ],
  advances: [
    { id: "v1", barber_id: "b1", amount: 3000, currency: "SYP", exchange_rate: 1, amount_syp: 3000, remaining: 1000, deduction_type: "installments", installments_count: 3, date: "2025-03-04" },
    // Older, still open.
    { id: "v2", barber_id: "b2", amount: 20, currency: "USD", exchange_rate: 130, amount_syp: 2600, remaining: 2600, deduction_type: "full", installments_count: 1, date: "2025-01-10" },
  ],
  attendance: [
    { id: "w1", barber_id: "b1", date: "2025-03-02", status: "present", check_in: "09:00", check_out: "17:00" },
    { id: "w2", barber_id: "b1", date: "2025-03-03", status: "late", check_in: "10:15" },
    { id: "w3", barber_id: "b2", date: "2025-03-04", status: "absent", notes: "مرض" },
    { id: "w4", barber_id: "b1", date: "2025-02-26", status: "present" },
    { id: "w5", barber_id: "b3", date: "2025-03-04", status: "present" },
  ],
  leaves: [
    // Over the end of February: in both months' reports.
    { id: "l1", barber_id: "b2", kind: "paid", from_date: "2025-02-27", to_date: "2025-03-02", days: 4, reason: "سفر" },
  ],
};
