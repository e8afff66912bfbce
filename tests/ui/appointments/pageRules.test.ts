// The appointments page's rules as tables: filters and their counts, the cards' lookups, the open
// tasks, the banner, what a navigation request opens, and the dialogs' lines for each refusal.
import { describe, expect, it } from "vitest";
import type { AppointmentRow } from "../../../ui/core/records";
import { BusinessRefusal } from "../../../ui/core/store/refusals";
import {
  byFirstId,
  bulkCloseFailureText,
  bulkCloseShortText,
  dayBannerText,
  dayKind,
  deleteFailureText,
  deleteText,
  emptyListText,
  filteredList,
  navTarget,
  openTaskTotal,
  openTasks,
  rowsByVisit,
  sourceCounts,
  statusCounts,
  undoBlocked,
  undoFailureText,
  undoWarning,
  type SourceFilter,
} from "../../../ui/appointments/pageRules";

function visit(id: string, status: string, walkIn = false): AppointmentRow {
  return { id, customer_id: "c1", date: "2025-03-01", start_time: "10:00", duration_minutes: 30, status, is_walk_in: walkIn, created_at: "" };
}

// Two booked, one confirmed, a walk-in in progress, a walk-in completed, an arrived one, a cancelled one.
const day = [
  visit("a", "booked"),
  visit("b", "booked"),
  visit("c", "confirmed"),
  visit("d", "in_progress", true),
  visit("e", "completed", true),
  visit("f", "arrived"),
  visit("g", "cancelled"),
];

describe("filters", () => {
  it("counts the day by source", () => {
    expect(sourceCounts(day)).toEqual({ booked: 5, direct: 2 });
    expect(sourceCounts(day.filter((v) => !v.is_walk_in))).toEqual({ booked: 5, direct: 0 });
  });

  it.each<[SourceFilter, string | null, string[]]>([
    ["all", null, ["a", "b", "c", "d", "e", "f", "g"]],
    ["booked", null, ["a", "b", "c", "f", "g"]],
    ["direct", null, ["d", "e"]],
    ["all", "booked", ["a", "b"]],
    ["direct", "completed", ["e"]],
    ["direct", "booked", []],
  ])("source %s, status %s", (source, status, ids) => {
    expect(filteredList(day, source, status).map((v) => v.id)).toEqual(ids);
  });

  it("offers only the statuses that occur in the source-filtered list, in the statuses' order", () => {
    expect(statusCounts(day)).toEqual([
      { status: "booked", count: 2 },
      { status: "confirmed", count: 1 },
      { status: "arrived", count: 1 },
      { status: "in_progress", count: 1 },
      { status: "completed", count: 1 },
      { status: "cancelled", count: 1 },
    ]);
    expect(statusCounts(filteredList(day, "direct", null)).map((s) => s.status)).toEqual(["in_progress", "completed"]);
  });

  it.each([
    [null, "لا توجد مواعيد "],
    ["no_show", 'لا توجد مواعيد بحالة "لم يحضر"'],
    ["in_progress", 'لا توجد مواعيد بحالة "قيد التنفيذ"'],
  ])("the empty list with status %s", (status, text) => {
    expect(emptyListText(status)).toBe(text);
  });
});

describe("the cards' lookups", () => {
  it("give each visit what a search of the day's rows finds for it", () => {
    // Rows of three visits interleaved, one visit without rows, a customer id held twice.
    const rows = [
      { id: "s1", appointment_id: "b", service_id: "x" },
      { id: "s2", appointment_id: "a", service_id: "y" },
      { id: "s3", appointment_id: "b", service_id: "z" },
      { id: "s4", appointment_id: "c", service_id: "x" },
      { id: "s5", appointment_id: "b", service_id: "y" },
    ];
    const byVisit = rowsByVisit(rows);
    for (const id of ["a", "b", "c", "d"]) expect(byVisit.get(id) ?? []).toEqual(rows.filter((r) => r.appointment_id === id));
    const customers = [
      { id: "c1", name: "ريم" },
      { id: "c2", name: "سلمى" },
      { id: "c1", name: "ريم الثانية" },
    ];
    const byId = byFirstId(customers);
    for (const id of ["c1", "c2", "c3"]) expect(byId.get(id)).toBe(customers.find((c) => c.id === id));
  });
});

describe("open tasks", () => {
  it("are the arrived and in-progress visits whatever the filters, at their rows' prices", () => {
    const tasks = openTasks(day);
    expect(tasks.map((t) => t.id)).toEqual(["d", "f"]);
    const lines = [
      { appointment_id: "d", price_at_time: 600 },
      { appointment_id: "d", price_at_time: 400 },
      { appointment_id: "f", price_at_time: 250 },
      { appointment_id: "e", price_at_time: 9000 },
    ];
    expect(openTaskTotal(tasks, lines)).toBe(1250);
    expect(openTaskTotal([], lines)).toBe(0);
  });
});

describe("day banner", () => {
  it.each([
    ["2025-03-01", false, "today"],
    ["2025-02-28", false, "past"],
    ["2025-03-02", false, "future"],
    ["2025-02-28", true, "closed"],
    ["2025-03-01", true, "closed"],
  ] as const)("%s (closed %s) is %s", (date, closed, kind) => {
    expect(dayKind(date, "2025-03-01", closed)).toBe(kind);
  });

  it("names the day in the past and future banners and none today", () => {
    expect(dayBannerText("past", "2025-02-28")).toBe(
      "🕓 تستعرض يوماً سابقاً (الجمعة 28 شباط 2025) — يمكنك تعديل مواعيده أو تصحيحها أو حذف غير المكتمل منها، وتُوثَّق كل عملية في سجل النشاط باسمك.",
    );
    expect(dayBannerText("future", "2025-03-02")).toMatch(/^📅 تستعرض يوماً قادماً \(الأحد 2 آذار 2025\) — /);
    expect(dayBannerText("closed", "2025-02-28")).toMatch(/^🔒 هذا اليوم مُغلق محاسبياً/);
    expect(dayBannerText("today", "2025-03-01")).toBeNull();
  });
});

describe("navigation requests", () => {
  it.each([
    [{ appointmentId: "e" }, "owner", "correct"],
    [{ appointmentId: "e" }, "manager", null],
    [{ appointmentId: "d" }, "reception", "checkout"],
    [{ appointmentId: "f" }, "reception", "checkout"],
    [{ appointmentId: "a" }, "reception", "edit"],
    [{ appointmentId: "g" }, "owner", "edit"],
    [{ appointmentId: "other-day", status: "booked" }, "owner", null],
    [{ status: "arrived" }, "owner", "filter"],
    [{}, "owner", null],
  ] as const)("%o for %s opens %s", (focus: { appointmentId?: string; status?: string }, role, kind) => {
    const target = navTarget(focus, day, role);
    expect(target?.kind ?? null).toBe(kind);
    if (target?.kind === "filter") expect(target.status).toBe("arrived");
    else if (target) expect(target.visit.id).toBe(focus.appointmentId);
  });
});

describe("undo dialog", () => {
  it.each([
    [[], false, null],
    [[{ paid_amount: 0 }], false, null],
    [[{ paid_amount: 0 }], true, "⚠️"],
    [[{ paid_amount: 0 }, { paid_amount: 50 }], true, "⛔"],
    [[{ paid_amount: 400 }], false, "⛔"],
  ])("debts %o on a closed day %s warns %s", (debts, closed, mark) => {
    const warning = undoWarning(undoBlocked(debts), closed);
    expect(warning?.slice(0, mark?.length) ?? null).toBe(mark);
  });

  it.each([
    [new BusinessRefusal("DEBT_HAS_REPAYMENTS"), "دين هذا الموعد سُدد جزء منه (حصص الصانعات دخلت الكشوف)، لذلك لا يمكن التراجع."],
    [new BusinessRefusal("NOT_FOUND"), /^لم يعد هذا الموعد موجوداً/],
    [new BusinessRefusal("APPOINTMENT_NOT_COMPLETED"), /^هذا الموعد لم يعد مكتملاً/],
    [new BusinessRefusal("CREDIT_WOULD_ORPHAN", { amount: 300 }), /صُرف منه 300 في زيارات لاحقة/],
    [new BusinessRefusal("OWNER_ONLY"), "هذه العملية لصاحبة الصالون فقط."],
    [new Error("disk I/O error"), "تعذّر التراجع لخطأ غير متوقع: disk I/O error"],
  ])("%s", (error, line) => {
    expect(undoFailureText(error)).toMatch(line);
  });
});

describe("delete dialog", () => {
  it("names the customer (or says she is not set), the day and the hour", () => {
    const row = { date: "2025-03-01", start_time: "16:30" };
    expect(deleteText("نور", row)).toBe(
      "سيتم حذف موعد الزبونة نور ليوم السبت 1 آذار 2025 الساعة 16:30 نهائياً. هذا الموعد غير مكتمل ولا يحمل أي قيود مالية، فالحذف لا يؤثر على الصندوق أو العمولات.",
    );
    expect(deleteText(undefined, row)).toMatch(/^سيتم حذف موعد الزبونة غير المحدد ليوم/);
  });

  it("gives each refusal a line of its own and keeps the unexpected line for the rest", () => {
    const lines = ["COMPLETED_APPOINTMENT", "HAS_PAYMENTS", "HAS_DEBTS", "NOT_FOUND", "ACCESS_DENIED"].map((code) =>
      deleteFailureText(new BusinessRefusal(code as "HAS_DEBTS")),
    );
    expect(new Set(lines).size).toBe(lines.length);
    for (const line of lines) expect(line).not.toMatch(/غير متوقع|[A-Z_]{4,}/);
    expect(deleteFailureText(new Error("database is locked"))).toBe("تعذّر الحذف لخطأ غير متوقع: database is locked");
  });
});

describe("bulk close", () => {
  it.each([
    [new BusinessRefusal("BULK_CLOSE_INCOMPLETE", { closed: 0, cause: "disk I/O error" }), "تعذّر الإغلاق الجماعي، ولم تُغلق أي مهمة: disk I/O error"],
    [new BusinessRefusal("BULK_CLOSE_INCOMPLETE", { closed: 3, cause: "timeout" }), /^انقطع الإغلاق الجماعي: أُغلقت 3 من 3 مهمة/],
    [new BusinessRefusal("ACCESS_DENIED"), "ليست لديكِ صلاحية لهذه العملية."],
    [new Error("boom"), "تعذّر الإغلاق الجماعي لخطأ غير متوقع: boom"],
  ])("%s", (error, line) => {
    expect(bulkCloseFailureText(error, 3)).toMatch(line);
  });

  it("says so when fewer visits were closed than asked", () => {
    expect(bulkCloseShortText(2, 2)).toBeNull();
    expect(bulkCloseShortText(1, 2)).toBe("أُغلقت 1 من 2 مهمة — البقية لم تعد مفتوحة.");
  });
});
