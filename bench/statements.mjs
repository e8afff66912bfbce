#!/usr/bin/env node
// Times the statement pages on a data set made by bench/generate, in Debian's Chromium over the
// devhost's HTTP mode (the real core and the built interface), on a copy of the data folder, with
// the core's and the page's clock on the data set's last day:
//
//   customers   the summary of this month, opened from the sidebar; the summary of "كل الوقت";
//               the individual mode (every customer's chip); the busiest customer's statement of
//               all time (the registered customer with the most completed visits);
//   barbers     the busiest barber's statement of this month (the active barber with the most
//               service rows) and of "كل الوقت"; the summary of all time and of this month.
//
// Each is timed from the click until the figures show (a new summary or statement element, not
// the one before the click, with its cards or rows), with the kB the core answered on the way.
// Prints best and median of each over three rounds (ROUNDS=N for more); asserts nothing about
// time. --trace also prints, for the last round, each one's commands by name and collection with
// their count, summed time and kB.
//
//     node bench/statements.mjs [DATA_FOLDER] [--day YYYY-MM-DD] [--trace]   (default bench/out/salon-5y, 2025-11-30)
import { dataSet, printCommands, runStats, sqlRow, timed, untilShown as shownAfter, watchCommands, withLoggedInPage } from "./page-session.mjs";

const args = process.argv.slice(2);
const dayAt = args.indexOf("--day");
const day = dayAt >= 0 ? args.splice(dayAt, 2)[1] : "2025-11-30";
const traceAt = args.indexOf("--trace");
const trace = traceAt >= 0 && args.splice(traceAt, 1).length > 0;
const source = dataSet(args[0]);
const rounds = Number(process.env.ROUNDS ?? 3);


await withLoggedInPage(source, "statements", async (page, home) => {
  const customer = sqlRow(
    home,
    `select c.id, c.name, coalesce(c.phone, '') as phone, count(*) as visits from appointments a
     join customers c on c.id = a.customer_id
     where a.status = 'completed' and c.id <> 'walk_in' and c.is_archived = 0
     group by c.id order by visits desc, c.id limit 1`,
  );
  const barber = sqlRow(
    home,
    `select b.id, b.name, count(*) as services from appointment_services s
     join appointments a on a.id = s.appointment_id join barbers b on b.id = s.barber_id
     where a.status = 'completed' and b.is_active = 1 group by b.id order by services desc, b.id limit 1`,
  );
  console.log(`busiest customer ${customer.name} (${customer.visits} completed visits); busiest barber ${barber.name} (${barber.services} service rows)`);

  const watch = watchCommands(page);
  const sidebar = (id) => page.getByTestId("sidebar").locator(`button[data-page="${id}"]`);
  const toHome = async () => {
    await sidebar("dashboard").click();
    await page.locator('[data-page-id="dashboard"]').waitFor();
  };

  const untilShown = (pageId, area, click) => shownAfter(page, watch, pageId, area, click);

  const figures = async (pageId, area) =>
    (await page.locator(`[data-page-id="${pageId}"] [data-testid="${area}"] [data-testid="figure"]`).allInnerTexts())
      .map((t) => t.replace(/\s+/g, " ").trim())
      .join(" | ");

  const runs = Object.fromEntries(
    [
      "customers: summary, this month (from the sidebar)",
      "customers: summary, all time",
      "customers: individual mode, the chips",
      "customers: one customer, all time",
      "barbers: one barber, this month",
      "barbers: one barber, all time",
      "barbers: summary, all time",
      "barbers: summary, this month",
    ].map((name) => [name, []]),
  );
  const [openSummary, allSummary, chips, oneCustomer, barberMonth, barberAll, duesAll, duesMonth] = Object.values(runs);
  const shown = {};

  const cs = page.locator('[data-page-id="customer_statement"]');
  const bs = page.locator('[data-page-id="barber_statement"]');
  const preset = (root, label) => root.getByTestId("period-box").getByRole("button", { name: label, exact: true }).click();
  const mode = (root, label) => root.getByTestId("modes").getByRole("button", { name: label, exact: true }).click();

  for (let round = 0; round < rounds; round++) {
    await toHome();
    openSummary.push(await untilShown("customer_statement", "summary", () => sidebar("customer_statement").click()));
    shown.customerMonth = await figures("customer_statement", "summary");
    allSummary.push(await untilShown("customer_statement", "summary", () => preset(cs, "كل الوقت")));
    shown.customerAll = await figures("customer_statement", "summary");
    chips.push(
      await timed(watch, async () => {
        await mode(cs, "👤 كشف فردي");
        await cs.getByTestId("customer-chips").getByRole("button").first().waitFor();
      }),
    );
    const search = cs.getByPlaceholder("ابحث عن زبونة بالاسم أو الهاتف...");
    await search.fill(customer.phone || customer.name);
    const chip = cs.getByTestId("customer-chips").getByRole("button", { name: customer.name, exact: true });
    await chip.waitFor();
    oneCustomer.push(await untilShown("customer_statement", "statement", () => chip.click()));
    shown.customer = await figures("customer_statement", "statement");

    await toHome();
    await sidebar("barber_statement").click();
    const barberChip = bs.getByTestId("barber-chips").getByRole("button", { name: barber.name, exact: true });
    await barberChip.waitFor();
    barberMonth.push(await untilShown("barber_statement", "statement", () => barberChip.click()));
    shown.barberMonth = await figures("barber_statement", "statement");
    barberAll.push(await untilShown("barber_statement", "statement", () => preset(bs, "كل الوقت")));
    shown.barberAll = await figures("barber_statement", "statement");
    duesAll.push(await untilShown("barber_statement", "summary", () => mode(bs, "📋 ملخّص تجميعي")));
    duesMonth.push(await untilShown("barber_statement", "summary", () => preset(bs, "هذا الشهر")));
  }

  console.log(`customers' summary, this month: ${shown.customerMonth}`);
  console.log(`customers' summary, all time:   ${shown.customerAll}`);
  console.log(`${customer.name}, all time: ${shown.customer}`);
  console.log(`${barber.name}, this month: ${shown.barberMonth}`);
  console.log(`${barber.name}, all time:   ${shown.barberAll}`);
  const width = Math.max(...Object.keys(runs).map((name) => name.length));
  for (const [name, list] of Object.entries(runs)) console.log(`${name.padEnd(width)}  ${runStats(list)}`);
  if (trace) {
    for (const [name, list] of Object.entries(runs)) {
      const last = list.at(-1);
      if (last.commands.length === 0) continue;
      console.log(`\n${name}: ${last.ms.toFixed(0)} ms, the last answer at ${Math.max(...last.commands.map((c) => c.answered)).toFixed(0)} ms`);
      printCommands(last.commands, { byCollection: true });
    }
  }
}, { today: day });
