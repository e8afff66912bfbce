// A small salon's March 2025 for the statements, worked by hand (today: Wednesday 12 March).
//
// هبة (commission): commissions 8,000 + 4,000 = 12,000, a reward of 2,000, a penalty of 500 and an
// advance with 3,000 left: net 10,500. لمى (300,000 a month): two days absent, 20,000 deducted;
// by the 12th she has earned 12/31 of March's wage, 116,129, and is due 96,129.
// سلمى: a visit that granted 500 of credit, an older one that used 300, a debt of 400 left on a
// visit and a direct debt of 10 USD at 130 with 2.5 repaid; her preferred barber has left.
export const today = new Date("2025-03-12T10:00:00+03:00");

/** نور's many small visits: her statement runs over more than one sheet. */
const manyVisits = Array.from({ length: 70 }, (_, i) => ({
  id: `n${i}`,
  customer_id: "c2",
  barber_id: "b2",
  date: `2025-03-${String(1 + (i % 11)).padStart(2, "0")}`,
  start_time: `${String(9 + (i % 8)).padStart(2, "0")}:00`,
  duration_minutes: 30,
  status: "completed",
  total_amount: 100,
  final_amount: 100,
  paid_amount_syp: 100,
}));

export const salon: Record<string, Record<string, unknown>[]> = {
  barbers: [
    { id: "b1", name: "هبة", pay_model: "commission", commission_rate: 40, is_active: 1 },
    // Paid by the month since January.
    { id: "b2", name: "لمى", pay_model: "monthly", fixed_wage: 300000, commission_rate: 0, is_active: 1, created_at: "2025-01-01T08:00:00.000Z" },
    { id: "b3", name: "رنا", commission_rate: 10, is_active: 0 },
  ],
  services: [
    { id: "s1", name: "قصة", price: 20000, currency: "SYP", duration_minutes: 45, is_active: 1 },
    { id: "s3", name: "تمليس", price: 10000, currency: "SYP", duration_minutes: 30, is_active: 0 },
  ],
  currencies: [{ id: "cur-eur", code: "EUR", name: "يورو", symbol: "€", is_base: 0 }],
  exchange_rates: [{ id: "rate-usd", currency_code: "USD", rate: 130, created_at: "2026-06-01T00:00:00.000Z" }],
  customers: [
    { id: "c1", name: "سلمى", phone: "0933111222", preferred_barber_id: "b3", visit_count: 3, total_paid: 21800, last_visit: "2025-03-08" },
    { id: "c2", name: "نور", visit_count: 70, total_paid: 7000, last_visit: "2025-03-11" },
  ],
  appointments: [
    { id: "a1", customer_id: "c1", barber_id: "b1", date: "2025-03-03", start_time: "10:00", duration_minutes: 45, status: "completed", total_amount: 20000, final_amount: 20000, paid_amount_syp: 20500, credit_granted_syp: 500 },
    { id: "a2", customer_id: "c1", barber_id: "b1", date: "2025-03-05", start_time: "11:00", duration_minutes: 30, status: "completed", total_amount: 10000, final_amount: 10000, paid_amount_syp: 10000 },
    { id: "a3", customer_id: "c1", barber_id: "b1", date: "2025-03-08", start_time: "12:00", duration_minutes: 30, status: "completed", total_amount: 1000, final_amount: 1000, paid_amount_syp: 600 },
    { id: "a4", customer_id: "c1", barber_id: "b1", date: "2025-03-10", start_time: "12:00", duration_minutes: 30, status: "cancelled", total_amount: 20000, final_amount: 20000 },
    { id: "a5", customer_id: "c1", barber_id: "b1", date: "2025-02-10", start_time: "12:00", duration_minutes: 30, status: "completed", total_amount: 1000, final_amount: 1000, paid_amount_syp: 700, credit_used_syp: 300 },
    { id: "w1", customer_id: "walk_in", barber_id: "b2", date: "2025-03-06", start_time: "12:00", duration_minutes: 30, status: "completed", is_walk_in: 1, total_amount: 3000, final_amount: 3000, paid_amount_syp: 3000 },
    ...manyVisits,
  ],
  appointment_services: [
    { id: "r1", appointment_id: "a1", service_id: "s1", barber_id: "b1", price_at_time: 20000, commission_rate: 40, commission_amount: 8000 },
    { id: "r2", appointment_id: "a2", service_id: "s3", barber_id: "b1", price_at_time: 10000, commission_rate: 40, commission_amount: 4000 },
    { id: "r3", appointment_id: "a3", service_id: "s1", barber_id: "b2", price_at_time: 1000, commission_rate: 0, commission_amount: 0 },
    { id: "r4", appointment_id: "a4", service_id: "s1", barber_id: "b1", price_at_time: 20000, commission_rate: 40, commission_amount: 8000 },
  ],
  debts: [
    { id: "d1", customer_id: "c1", appointment_id: "a3", amount: 400, currency: "SYP", exchange_rate: 1, amount_syp: 400, paid_amount: 0, status: "open", date: "2025-03-08" },
    { id: "d2", customer_id: "c1", amount: 10, currency: "USD", exchange_rate: 130, amount_syp: 1300, paid_amount: 2.5, status: "open", date: "2025-03-09", notes: "عطر" },
  ],
  pay_adjustments: [
    { id: "j1", barber_id: "b1", kind: "reward", amount: 2000, reason: "تميز", date: "2025-03-04" },
    { id: "j2", barber_id: "b1", kind: "penalty", amount: 500, date: "2025-03-06" },
  ],
  advances: [
    { id: "v1", barber_id: "b1", amount: 5000, currency: "SYP", exchange_rate: 1, amount_syp: 5000, remaining: 3000, deduction_type: "full", installments_count: 1, date: "2025-01-10", reason: "إيجار" },
  ],
  attendance: [
    { id: "t1", barber_id: "b2", date: "2025-03-04", status: "absent" },
    { id: "t2", barber_id: "b2", date: "2025-03-05", status: "present", check_in: "09:00", check_out: "17:00" },
    { id: "t3", barber_id: "b2", date: "2025-03-11", status: "absent" },
  ],
};
