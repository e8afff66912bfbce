// The pure rules of the salon's vocabulary: time helpers, working hours, the store-credit ledger,
// the value of a visit, derived cash rows, and page access by role.
import { describe, expect, it } from "vitest";
import { canAccessPage, hasFinanceAccess, pageIds, pagesForUser } from "../../ui/core/access";
import { buildCreditLedger, checkCreditOrphan, customerCreditSummary, sortCreditLedger } from "../../ui/core/creditLedger";
import { appointmentPaidValue, isDerivedCashRow, parseJsonArray, toPositiveSyp } from "../../ui/core/domain";
import {
  addDays,
  addMinutesToTime,
  formatDateLabel,
  formatDuration,
  localToday,
  minutesToTime,
  nowIso,
  timeToMinutes,
  weekdayOf,
} from "../../ui/core/time";
import { parseWorkingHours, workingHoursForDate } from "../../ui/core/workingHours";
import { fixedClock } from "./fixtures/store";

describe("time", () => {
  it("takes today from the clock's local date, not from UTC", () => {
    // 23:30 UTC is already the next day in Damascus (UTC+3).
    const clock = fixedClock("2025-02-28T23:30:00.000Z");
    expect(localToday(clock)).toBe("2025-03-01");
    expect(nowIso(clock)).toBe("2025-02-28T23:30:00.000Z");
  });

  it.each([
    [45, "45 دقيقة"],
    [60, "1 ساعة"],
    [120, "2 ساعة"],
    [135, "2 ساعة و15 دقيقة"],
  ])("formatDuration(%s) is %s", (minutes, text) => {
    expect(formatDuration(minutes)).toBe(text);
  });

  it("does hour and minute arithmetic without wrapping at midnight", () => {
    expect(timeToMinutes("9:05")).toBe(545);
    expect(minutesToTime(1500)).toBe("25:00");
    expect(addMinutesToTime("22:30", 120)).toBe("24:30");
  });

  it("counts calendar days across month and year ends", () => {
    expect(addDays("2025-02-28", 1)).toBe("2025-03-01");
    expect(addDays("2024-02-28", 1)).toBe("2024-02-29");
    expect(addDays("2025-01-01", -1)).toBe("2024-12-31");
    expect(weekdayOf("2025-03-02")).toBe(0);
    expect(formatDateLabel("2026-10-05")).toBe("الإثنين 5 تشرين الأول 2026");
  });
});

describe("working hours", () => {
  it("reads each day on its own and falls back field by field", () => {
    const days = Array.from({ length: 7 }, () => ({ closed: false, open: "10:00", close: "20:00" }));
    days[2] = { closed: "yes" as unknown as boolean, open: " 8:30 ", close: "25" };
    const week = parseWorkingHours(JSON.stringify([...days, { closed: true }]));
    expect(week).toHaveLength(7);
    expect(week[2]).toEqual({ closed: false, open: "8:30", close: "21:00" });
    expect(week[0]).toEqual({ closed: false, open: "10:00", close: "20:00" });
  });

  it.each([[null], [""], ["not json"], ['{"a":1}'], ["[1, null]"]])("gives the defaults for %j", (text) => {
    expect(parseWorkingHours(text)[1]).toEqual({ closed: false, open: "09:00", close: "21:00" });
  });

  it("uses the date's weekday, and the defaults for a list that is not seven days", () => {
    const week = Array.from({ length: 7 }, (_, i) => ({ closed: i === 5, open: "10:00", close: "18:00" }));
    expect(workingHoursForDate(week, "2025-03-07").closed).toBe(true); // a Friday
    expect(workingHoursForDate(week.slice(0, 6), "2025-03-07")).toEqual({ closed: false, open: "09:00", close: "21:00" });
  });
});

describe("store-credit ledger", () => {
  const visits = [
    { id: "A", customer_id: "c1", status: "completed", date: "2025-03-01", created_at: "t1", credit_granted_syp: 500 },
    { id: "B", customer_id: "c1", status: "completed", date: "2025-03-05", created_at: "t2", credit_used_syp: 300 },
    { id: "C", customer_id: "c1", status: "completed", date: "2025-03-06", credit_granted_syp: null, credit_used_syp: 0 },
    { id: "D", customer_id: "c1", status: "in_progress", date: "2025-03-06", credit_granted_syp: 900 },
    { id: "E", customer_id: "c2", status: "completed", date: "2025-03-02", credit_used_syp: "40.5" },
  ];
  const ledger = buildCreditLedger(visits);

  it("keeps only completed visits that granted or used credit", () => {
    expect(ledger.map((e) => e.appointmentId)).toEqual(["A", "B", "E"]);
    expect(ledger[2]).toMatchObject({ customerId: "c2", used: 41, createdAt: "" });
    expect(buildCreditLedger("nope")).toEqual([]);
  });

  it("sums a customer's balance and sorts newest first", () => {
    expect(customerCreditSummary(ledger, "c1")).toEqual({ customerId: "c1", granted: 500, used: 300, balance: 200 });
    expect(sortCreditLedger(ledger).map((e) => e.appointmentId)).toEqual(["B", "E", "A"]);
  });

  it("tells when removing or replacing a visit's credit would leave used credit uncovered", () => {
    expect(checkCreditOrphan(ledger, "A", "c1")).toMatchObject({ ok: false, orphanAmount: 300 });
    expect(checkCreditOrphan(ledger, "A", "c1", { granted: 300, used: 0 })).toEqual({ ok: true });
    expect(checkCreditOrphan(ledger, "B", "c1")).toEqual({ ok: true });
    // A visit not yet in the ledger counts its replacement once.
    expect(checkCreditOrphan(ledger, "Z", "c1", { granted: 0, used: 250 })).toMatchObject({ ok: false, orphanAmount: 50 });
  });
});

describe("value of a visit", () => {
  it.each([
    ["credit used adds", { final_amount: 1000, paid_amount_syp: 800, credit_used_syp: 200 }, 1000],
    ["credit granted subtracts", { final_amount: 1000, paid_amount_syp: 1500, credit_granted_syp: 300 }, 1200],
    ["paid missing falls back to final", { final_amount: 700 }, 700],
    ["never below 0", { paid_amount_syp: 0, credit_granted_syp: 50 }, 0],
    ["a text credit counts as 0", { paid_amount_syp: 100, credit_used_syp: "50" }, 100],
  ])("%s", (_case, visit, value) => {
    expect(appointmentPaidValue(visit)).toBe(value);
  });

  it("reads positive amounts and JSON lists leniently", () => {
    expect([12.5, "7", "x", -3, null, Number.NaN].map(toPositiveSyp)).toEqual([13, 7, 0, 0, 0, 0]);
    expect(parseJsonArray('[{"barber_id":"b","amount":5}]')).toHaveLength(1);
    expect([parseJsonArray("{}"), parseJsonArray("oops"), parseJsonArray(7)]).toEqual([[], [], []]);
  });
});

describe("derived cash rows", () => {
  it.each([
    [{ type: "service_revenue" }, true],
    [{ type: "closing", ref_type: null }, true],
    [{ type: "debt_collection", ref_type: "debt", ref_id: "d1" }, true],
    [{ type: "debt_collection", ref_type: "debt", ref_id: "" }, false],
    [{ type: "supplier_payment" }, false],
    [{ type: "barber_payment", ref_type: "barber", ref_id: "b1" }, false],
  ])("%j is derived: %s", (row, derived) => {
    expect(isDerivedCashRow(row)).toBe(derived);
  });
});

describe("access by role", () => {
  it("gives the fixed roles their pages", () => {
    expect(pagesForUser({ role: "owner" })).toEqual([...pageIds]);
    expect(canAccessPage({ role: "manager" }, "settings")).toBe(false);
    expect(pagesForUser({ role: "reception" })).toEqual(["dashboard", "appointments", "customers", "hr"]);
    expect(hasFinanceAccess({ role: "reception" })).toBe(false);
  });

  it.each([
    ['["expenses","settings","nope","expenses"]', ["expenses", "dashboard"], true],
    ['["hr","hr_reports"]', ["hr", "hr_reports", "dashboard"], false],
    ["not json", ["dashboard"], false],
    [null, ["dashboard"], false],
  ])("a custom user granted %j opens %j", (granted, pages, finance) => {
    const user = { role: "custom", allowed_pages: granted };
    expect(pagesForUser(user)).toEqual(pages);
    expect(hasFinanceAccess(user)).toBe(finance);
  });

  it("gives an unknown role and no user nothing", () => {
    expect(pagesForUser({ role: "admin" })).toEqual([]);
    expect(canAccessPage(null, "dashboard")).toBe(false);
    expect(hasFinanceAccess(null)).toBe(false);
  });
});
