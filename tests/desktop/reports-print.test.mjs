// The report and statement pages printed from the real program: a salon whose month holds enough
// rows that the reports and one customer's and one barber's statements run past one sheet, each
// page printed with its own button through GTK's "Print to File", and the PDF read back: as many
// pages as the page needs, its paper header, the first and the last line of the long table and its
// totals, and none of the window's chrome. The PDFs and pictures of their pages are kept in
// test-results/desktop to be looked at.
import assert from "node:assert/strict";
import { mkdirSync } from "node:fs";
import { join } from "node:path";
import { after, before, describe, test } from "node:test";
import { createOwner, logIn, makeHome, resultsDir, screenPng, startProgram, waitFor } from "./support/program.mjs";
import { documentsFolder, pdfInfo, pdfPageTexts, pdfPictures, pdfText, printToFile } from "./support/printing.mjs";

mkdirSync(resultsDir, { recursive: true });

const salonName = "صالون الورد";
const created_at = "2026-01-01T08:00:00.000Z";

/** The salon's rows, all on `today`, so this month holds them whatever the day. */
function salon(today) {
  const rows = [
    ["barbers", { id: "b1", name: "هبة", pay_model: "commission", commission_rate: 40, is_active: 1 }],
    ["barbers", { id: "b2", name: "لمى", pay_model: "monthly", fixed_wage: 300000, commission_rate: 0, is_active: 1 }],
    ["services", { id: "s1", name: "قص وتسريح مع سشوار وعناية كاملة بالشعر وتمليس", price: 1000, currency: "SYP", duration_minutes: 30, is_active: 1 }],
    ["customers", { id: "c1", name: "نور", visit_count: 70, last_visit: today }],
    ["customers", { id: "c2", name: "سلمى", visit_count: 1, last_visit: today }],
    ["appointments", { id: "a-salma", customer_id: "c2", barber_id: "b2", actual_barber_id: "b2", date: today, start_time: "18:00", duration_minutes: 30, status: "completed", total_amount: 5000, final_amount: 5000, paid_amount_syp: 5000 }],
    ["appointment_services", { id: "l-salma", appointment_id: "a-salma", service_id: "s1", barber_id: "b2", price_at_time: 5000, commission_rate: 0, commission_amount: 0 }],
  ];
  // نور's 70 visits with هبة, each of its own amount.
  for (let i = 0; i < 70; i++) {
    const amount = 1010 + 10 * i;
    rows.push(["appointments", { id: `n${i}`, customer_id: "c1", barber_id: "b1", actual_barber_id: "b1", date: today, start_time: `${String(9 + (i % 9)).padStart(2, "0")}:00`, duration_minutes: 30, status: "completed", total_amount: amount, final_amount: amount, paid_amount_syp: amount }]);
    rows.push(["appointment_services", { id: `r${i}`, appointment_id: `n${i}`, service_id: "s1", barber_id: "b1", price_at_time: amount, commission_rate: 40, commission_amount: amount * 0.4 }]);
  }
  // 45 expenses, each in a category of its own.
  for (let i = 0; i < 45; i++) {
    rows.push(["expense_categories", { id: `k${i}`, name: `بند ${i + 1}`, sort_order: i }]);
    rows.push(["expenses", { id: `x${i}`, category_id: `k${i}`, amount: 20300 + 100 * i, currency: "SYP", exchange_rate: 1, amount_syp: 20300 + 100 * i, date: today, method: "cash" }]);
  }
  // هبة's 205 rewards and penalties: more than the HR report's table draws before its print.
  for (let i = 0; i < 205; i++)
    rows.push(["pay_adjustments", { id: `j${i}`, barber_id: "b1", kind: i % 3 ? "reward" : "penalty", amount: 5030 + 10 * i, reason: "دوام", date: today }]);
  return rows.map(([collection, record]) => ({ op: "insert", collection, record: { created_at, ...record } }));
}

// Each page as it is printed: how to reach it, its long table (the cell whose figure is read from
// the first and the last line, and how many lines it has), what the paper must say, and what of
// the page must not reach the paper besides the window's chrome.
const cases = [
  {
    id: "reports",
    name: "the period report",
    page: "reports",
    print: "🖨️ طباعة التقرير",
    table: { testId: "categories-table", cell: 2, lines: 45 },
    pages: 2,
    texts: ["أداء الصانعات", "الخدمات الأكثر طلباً", "المصروفات حسب التصنيف", "التزامات الصالون", "لا توجد التزامات لهذه الفترة"],
    tiles: true,
    absent: ["هذا الأسبوع", "موعد مكتمل"],
  },
  {
    id: "financial-statements",
    name: "the financial statements",
    page: "financial_statements",
    print: "🖨️ طباعة الكشف",
    table: { testId: "details", cell: 4, lines: 45 },
    pages: 2,
    texts: ["إجمالي المصروفات للفترة"],
    totals: "groups",
    tiles: true,
    absent: ["هذا الأسبوع", "سلف الصانعات"],
  },
  {
    id: "hr-report",
    name: "the HR report of one barber",
    page: "hr_reports",
    async prepare(app) {
      assert.ok(await clickButton(app, "main button", "👤 فردي — صانعة واحد"));
      const choose = () =>
        app.session.execute(`const s = document.querySelector('select[aria-label="الصانعة"]');
          if (!s) return false;
          Object.getOwnPropertyDescriptor(HTMLSelectElement.prototype, "value").set.call(s, "b1");
          s.dispatchEvent(new Event("change", { bubbles: true }));
          return true;`);
      await waitFor(choose, { what: "the barber's list" });
    },
    print: "🖨️ طباعة التقرير",
    // The screen draws 200 of them, the paper all.
    table: { testId: "adjustments", cell: 3, lines: 205, shown: 200 },
    pages: 2,
    texts: ["سجل الحضور اليومي", "لا توجد سجلات حضور لهذه الفترة", "لا توجد إجازات لهذه الفترة"],
    absent: ["هذا الأسبوع", "تجميعي"],
  },
  {
    id: "customer-statement",
    name: "one customer's statement",
    page: "customer_statement",
    async prepare(app) {
      assert.ok(await clickButton(app, '[data-testid="modes"] button', "👤 كشف فردي"));
      await waitFor(() => clickButton(app, '[data-testid="customer-chips"] button', "نور"), { what: "نور's chip" });
    },
    print: "🖨️ طباعة الكشف",
    table: { testId: "visits", cell: 3, lines: 70 },
    pages: 2,
    texts: ["زيارات الفترة (٧٠)", "ديون الزبونة", "لا توجد ديون مسجلة على هذه الزبونة"],
    absent: ["تُحتسب الزيارات", "ابحث عن زبونة", "سلمى", "كشف حساب الزبونات"],
  },
  {
    id: "customers-summary",
    name: "the customers' summary",
    page: "customer_statement",
    async prepare(app) {
      assert.ok(await clickButton(app, '[data-testid="modes"] button', "📋 ملخّص تجميعي"));
    },
    print: "🖨️ طباعة الملخّص",
    table: { testId: "ranking", cell: 4, lines: 2 },
    pages: 1,
    texts: ["إجمالي إيرادات الفترة", "نور", "سلمى", "المجموع (٢ زبونة)"],
    totals: "ranking",
    absent: ["تُحتسب الزيارات"],
  },
  {
    id: "barber-statement",
    name: "one barber's statement",
    page: "barber_statement",
    async prepare(app) {
      await waitFor(() => clickButton(app, '[data-testid="barber-chips"] button', "هبة"), { what: "هبة's chip" });
    },
    print: "🖨️ طباعة الكشف",
    table: { testId: "tasks", cell: 6, lines: 70 },
    pages: 2,
    texts: ["تفاصيل احتساب المستحق", "المكافآت والعقوبات ضمن الفترة", "تفاصيل المهام المنفّذة (٧٠)", "لا دوام مسجّل ضمن الفترة"],
    // The tasks table's head, each word whole on its line of the paper.
    whole: ["التاريخ", "الزبونة", "الخدمة", "المفوتر", "المقبوض", "النسبة", "العمولة"],
    totals: "tasks",
    absent: ["تُحتسب المستحقات", "تسوية / دفع", "لمى"],
  },
  {
    id: "barbers-summary",
    name: "the barbers' summary",
    page: "barber_statement",
    async prepare(app) {
      assert.ok(await clickButton(app, '[data-testid="modes"] button', "📋 ملخّص تجميعي"));
    },
    print: "🖨️ طباعة الملخّص",
    table: { testId: "summary", cell: 2, lines: 2 },
    pages: 1,
    texts: ["هبة", "لمى", "المجموع الكلي (٢ صانعة)"],
    totals: "summary",
    absent: ["تُحتسب المستحقات", "الملخّص النهائي للمستحقات"],
  },
];

// The window's own parts: the sidebar, the header, the print buttons.
const chrome = ["خروج", "حجز جديد", "🖨️", "طباعة"];

function clickButton(app, selector, text) {
  return app.session.execute(
    `const b = [...document.querySelectorAll(arguments[0])].find((e) => e.textContent.trim() === arguments[1]);
     if (!b) return false; b.click(); return true;`,
    selector,
    text,
  );
}

const figurePattern = /[\d٠-٩][\d٠-٩٬,.]*/g;

/** The figure of a cell's text (digits and their separators), as it stands on the paper. */
const figure = (text) => text.match(figurePattern)?.[0] ?? "";

/** How often each figure stands in a text. */
function figureCounts(texts) {
  const counts = new Map();
  for (const text of texts) for (const f of text.match(figurePattern) ?? []) counts.set(f, (counts.get(f) ?? 0) + 1);
  return counts;
}

/**
 * Words as the paper's text can be compared: letters and digits only. The PDF's text moves a
 * colon, a dash or a space next to a number within a line and loses the vowel marks, which the
 * paper itself shows.
 */
const fold = (text) => text.normalize("NFKC").replace(/[\u064b-\u065f\u0670]/g, "").replace(/[^\p{L}\p{N}]/gu, "");

describe("the reports and statements printed from the real program", () => {
  let home;
  let app;
  let documents;

  before(async () => {
    home = makeHome();
    documents = documentsFolder(home);
    app = await startProgram(home);
    await createOwner(app);
    const today = await app.session.execute(
      `const d = new Date(); return d.getFullYear() + "-" + String(d.getMonth() + 1).padStart(2, "0") + "-" + String(d.getDate()).padStart(2, "0");`,
    );
    const answer = await app.invoke("apply_writes", { json: JSON.stringify(salon(today)) });
    assert.ok(!answer.error, answer.error);
    await app.invoke("set_setting", { key: "salon_name", value: salonName });
    await app.invoke("set_setting", { key: "onboarding_done", value: "1" });
    // The store reads the rows and the settings at start.
    await app.session.execute("location.reload();");
    await logIn(app);
  });

  after(async () => {
    await app?.stop();
    home?.remove();
  });

  for (const c of cases) {
    test(`${c.name} prints whole`, async () => {
      const file = join(resultsDir, `print-${c.id}.pdf`);
      await app.session.execute(`document.querySelector('[data-testid="sidebar"] button[data-page="' + arguments[0] + '"]').click();`, c.page);
      await waitFor(() => app.session.execute(`return !!document.querySelector('[data-page-id="' + arguments[0] + '"]');`, c.page), { what: c.page });
      await c.prepare?.(app);
      const lines = `[data-testid="${c.table.testId}"] tbody tr:not([data-testid="total-row"])`;
      const drawn = (count) =>
        waitFor(() => app.session.execute(`return document.querySelectorAll(arguments[0]).length === arguments[1];`, lines, count), {
          what: `the ${count} lines of ${c.table.testId}`,
        }).catch((error) => {
          screenPng(join(resultsDir, `print-${c.id}-failed.png`));
          throw error;
        });
      await drawn(c.table.shown ?? c.table.lines);
      if (c.table.shown) {
        // What the paper must hold is read from the page drawn as for a print, then paged again.
        assert.ok(await app.session.execute(`return !!document.querySelector('[data-testid="pager"]');`), "the table is paged on screen");
        await app.session.execute(`window.dispatchEvent(new Event("beforeprint"));`);
        await drawn(c.table.lines);
      }
      const screen = await app.session.execute(
        `const rows = [...document.querySelectorAll(arguments[0])];
         const total = document.querySelector(arguments[2] + ' [data-testid="total-row"]');
         const tiles = [...document.querySelectorAll('[data-testid="tile-value"], [data-testid="figure-value"]')];
         return { header: [...document.querySelector('[data-testid="paper-header"]').children].map((e) => e.textContent),
                  figures: rows.map((row) => row.cells[arguments[1]].textContent),
                  cells: [...rows[0].closest('.printable-report, .statement-print-area').querySelectorAll("td")].map((td) => td.textContent),
                  total: total ? total.cells[total.cells.length - 1].textContent : null,
                  tile: tiles.length ? tiles[0].textContent : null };`,
        lines,
        c.table.cell,
        `[data-testid="${c.totals ?? c.table.testId}"]`,
      );
      if (c.table.shown) {
        await app.session.execute(`window.dispatchEvent(new Event("afterprint"));`);
        await drawn(c.table.shown);
      }

      await printToFile(app, documents, file, { start: async () => assert.ok(await clickButton(app, "main button", c.print)) });
      pdfPictures(file);
      const { pages } = pdfInfo(file);
      const text = pdfText(file);
      const words = fold(text);
      if (c.pages > 1) assert.ok(pages >= c.pages, `${pages} pages`);
      else assert.equal(pages, 1);
      assert.deepEqual(
        pdfPageTexts(file).flatMap((t, i) => (t.trim() ? [] : [i + 1])),
        [],
        "blank sheets",
      );
      for (const line of [...screen.header, ...c.texts]) assert.ok(words.includes(fold(line)), `"${line}" is on the paper`);
      const paperLines = text.split("\n").map(fold);
      for (const word of c.whole ?? []) assert.ok(paperLines.some((l) => l.includes(fold(word))), `"${word}" stands whole on one line of the paper`);
      // Every line of the long table (as often as its figure stands in the printed tables), the
      // first and the last among them, and its totals.
      const onPaper = figureCounts([text]);
      const inTables = figureCounts(screen.cells);
      const missing = screen.figures.map(figure).filter((f) => (onPaper.get(f) ?? 0) < inTables.get(f));
      assert.deepEqual(missing, [], "lines missing from the paper");
      for (const f of [c.totals && screen.total, c.tiles && screen.tile].filter(Boolean).map(figure))
        assert.ok(onPaper.has(f), `the total ${f} is on the paper`);
      for (const line of c.absent) assert.ok(!words.includes(fold(line)), `"${line}" is not on the paper`);
      for (const line of chrome) assert.ok(!text.includes(line), `"${line}" is not on the paper`);
    });
  }
});
