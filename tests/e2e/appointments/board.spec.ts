// The board and its printed form: the hours a long day spans and where its blocks sit, the visits of
// a deactivated barber and a start that cannot be read, the printed board's foot by role, where the
// board opens, visits of one barber that meet, a widened block under the barbers' heads, a visit split
// between two barbers on the board and on paper, and a busy day's blocks: booked prices, a third of a
// column widened to its full name, hour labels under the sticky corner.
import type { Page } from "@playwright/test";
import { AppointmentsScreen, catalogue, salonToday, visitRows } from "../pages/booking";
import { CheckoutDialogPage } from "../pages/checkout";
import { openAs, openPage } from "../pages/staff";
import { owner, type TestUser } from "../pages/users";
import { sqlite } from "../support/sqlite";
import { expect, test } from "../support/fixtures";

const reception: TestUser = { id: "u-reception", username: "desk", display_name: "جود", role: "reception", pin: "1470" };

/** Stops the print dialog and leaves the printed board in place, laid out for paper. */
async function printBoard(page: Page, screen: AppointmentsScreen) {
  await page.evaluate(() => {
    window.print = () => undefined;
  });
  await screen.root.getByRole("button", { name: "🖨️ طباعة اللوحة" }).click();
  const area = page.locator(".board-print-area");
  await expect(area).toHaveCount(1);
  await page.evaluate(() => document.body.classList.add("printing-board"));
  await page.emulateMedia({ media: "print" });
  return area;
}

test("a day from 07:15 to 22:10 spans 07:00 to 23:00; blocks sit 0.8 px a minute, at least 26 px, money from 52 px", async ({ page, devhost }) => {
  const day = visitRows([
    { id: "v-early", barber_id: "b-hiba", start_time: "07:15", duration_minutes: 15 },
    { id: "v-long", barber_id: "b-hiba", start_time: "12:00", duration_minutes: 65, status: "completed", extra: { final_amount: 60000, paid_amount_syp: 60000 } },
    { id: "v-short", barber_id: "b-lama", start_time: "12:00", duration_minutes: 60, status: "completed", extra: { final_amount: 50000, paid_amount_syp: 50000 } },
    { id: "v-late", barber_id: "b-lama", start_time: "21:10", duration_minutes: 60 },
  ]);
  await openAs(page, devhost, { rows: { ...catalogue, ...day } });
  await openPage(page, "appointments");
  const screen = new AppointmentsScreen(page);
  await screen.showBoard();
  const labels = await screen.board.locator("span.absolute").allTextContents();
  expect([labels[0], labels.at(-1), labels.length]).toEqual(["07:00", "23:00", 17]);
  const box = async (id: string) => screen.block(id).evaluate((el) => [parseFloat((el as HTMLElement).style.top), parseFloat((el as HTMLElement).style.height)]);
  expect(await box("v-early")).toEqual([12, 26]);
  expect(await box("v-long")).toEqual([240, 52]);
  expect(await box("v-late")).toEqual([680, 48]);
  await expect(screen.block("v-long").locator("[data-money]")).toHaveCount(1);
  await expect(screen.block("v-short").locator("[data-money]")).toHaveCount(0);
  // The grid is 16 hours high: 768 px.
  expect(await screen.column("b-hiba").locator("div.relative").first().evaluate((el) => (el as HTMLElement).style.height)).toBe("768px");
});

test("a deactivated barber's visits wait under 'غير مسند' and keep her name; an unreadable start is listed below the grid", async ({ page, devhost }) => {
  const gone = { id: "b-gone", name: "وعد", commission_rate: 30, is_active: 0, work_days: "[]" };
  const day = visitRows([
    { id: "v-gone", barber_id: "b-gone", start_time: "10:00" },
    { id: "v-bad", barber_id: "b-hiba", start_time: "9h30", customer_id: "c-rima" },
  ]);
  await openAs(page, devhost, { rows: { ...catalogue, barbers: [...catalogue.barbers, gone], ...day } });
  await openPage(page, "appointments");
  const screen = new AppointmentsScreen(page);
  await expect(screen.card("v-gone")).toContainText("💇 وعد");
  await screen.showBoard();
  await expect(screen.column("unassigned").locator('[data-block="v-gone"]')).toBeVisible();
  await expect(screen.block("v-bad")).toHaveCount(0);
  await expect(page.getByTestId("unplaced")).toContainText("ريما");
  const area = await printBoard(page, screen);
  await expect(area.locator("th")).toHaveText(["الساعة", "غير مسند", "هبة", "لمى"]);
  // Times on paper in the digits of the money.
  await expect(area.locator("tr", { hasText: "١٠:٠٠" }).locator("td").nth(1)).toContainText("١٠:٠٠ نور (⏳ محجوز)");
  await expect(area).not.toContainText(/[0-9]/);
});

for (const [user, money] of [[owner, true], [reception, false]] as const) {
  test(`the printed board's foot for the ${user.role}: money ${money ? "shown" : "left out"}`, async ({ page, devhost }) => {
    const day = visitRows([
      { id: "v1", barber_id: "b-hiba", start_time: "09:00", status: "completed", extra: { final_amount: 60000, paid_amount_syp: 60000 } },
      { id: "v2", barber_id: "b-lama", start_time: "11:30", status: "cancelled" },
      { id: "v3", barber_id: null, start_time: "13:00", is_walk_in: 1, customer_id: "walk_in", status: "in_progress" },
      { id: "v4", barber_id: "b-hiba", start_time: "16:45", status: "confirmed", customer_id: "c-rima" },
    ]);
    await page.setViewportSize({ width: 1280, height: 800 });
    await openAs(page, devhost, { users: user === owner ? [owner] : [owner, user], as: user, rows: { ...catalogue, ...day } });
    await openPage(page, "appointments");
    const screen = new AppointmentsScreen(page);
    await screen.showBoard();
    const area = await printBoard(page, screen);
    await expect(area).toContainText("المواعيد: ٤");
    await expect(area).toContainText("المكتملة: ١");
    await expect(area).toContainText("الملغاة: ١");
    await expect(area.getByText(/المقبوض فعلياً/)).toHaveCount(money ? 1 : 0);
    if (money) await expect(area).toContainText("المقبوض فعلياً: ٦٠٬٠٠٠ ل.س");
    await page.pdf({ path: `test-results/e2e/appointments/printed-board-${user.role}.pdf`, format: "A4", landscape: true, printBackground: true });
  });
}

test.describe("opening the board and visits that meet", () => {
  // Six barbers: the grid is wider than the window at both sizes.
  const more = ["رنا", "سلاف", "غنى", "ميس"].map((name, i) => ({ id: `b-${i}`, name, commission_rate: 40, is_active: 1, work_days: "[]", start_time: "09:00", end_time: "21:00" }));
  const rows = {
    ...catalogue,
    barbers: [...catalogue.barbers, ...more],
    ...visitRows([
      { id: "v-wait", barber_id: null, start_time: "15:00" },
      { id: "v-a", barber_id: "b-hiba", start_time: "10:00", duration_minutes: 60 },
      { id: "v-b", barber_id: "b-hiba", start_time: "10:30", duration_minutes: 60, customer_id: "c-rima" },
      { id: "v-c", barber_id: "b-lama", start_time: "11:00", duration_minutes: 90 },
      { id: "v-d", barber_id: "b-lama", start_time: "11:00", duration_minutes: 30, customer_id: "c-rima" },
      { id: "v-e", barber_id: "b-lama", start_time: "11:15", duration_minutes: 45 },
      { id: "v-f", barber_id: "b-lama", start_time: "14:00", duration_minutes: 30 },
    ]),
  };

  for (const [width, height] of [[1024, 700], [1366, 768]] as const) {
    test(`at ${width} x ${height} it opens on the waiting column, the first barber and the current time`, async ({ page, devhost }) => {
      await page.setViewportSize({ width, height });
      await page.clock.setFixedTime(new Date(`${salonToday()}T16:30:00+03:00`));
      await openAs(page, devhost, { rows });
      await openPage(page, "appointments");
      const screen = new AppointmentsScreen(page);
      await screen.showBoard();
      await expect(screen.block("v-f")).toBeVisible();
      const scroller = screen.board.getByTestId("board-scroll");
      const view = (await scroller.boundingBox())!;
      const within = async (locator: ReturnType<typeof screen.column>) => {
        const b = (await locator.boundingBox())!;
        return b.x >= view.x - 1 && b.x + b.width <= view.x + view.width + 1;
      };
      // The grid is wider than its box, and its first columns are the ones in sight.
      expect(await scroller.evaluate((el) => el.scrollWidth > el.clientWidth)).toBe(true);
      expect([await within(screen.column("unassigned")), await within(screen.column("b-hiba"))]).toEqual([true, true]);
      expect(await within(screen.column("b-3"))).toBe(false);
      // The red line of 16:30 is in sight below the column heads, an hour of the day above it.
      const now = (await screen.board.locator("[data-now-line]").first().boundingBox())!;
      expect(now.y).toBeGreaterThan(view.y + 48 + 40);
      expect(now.y).toBeLessThan(view.y + view.height);
      await expect(screen.block("v-wait")).toBeInViewport();
      await page.screenshot({ path: `test-results/e2e/appointments/board-opened-${width}.png` });
    });
  }

  test("blocks of one barber that meet stand side by side, half or a third of her column each", async ({ page, devhost }) => {
    await page.setViewportSize({ width: 1366, height: 768 });
    await openAs(page, devhost, { rows });
    await openPage(page, "appointments");
    const screen = new AppointmentsScreen(page);
    await screen.showBoard();
    const boxOf = async (id: string) => (await screen.block(id).boundingBox())!;
    const column = async (id: string) => (await screen.column(id).boundingBox())!;
    const overlapX = (a: { x: number; width: number }, b: { x: number; width: number }) => Math.min(a.x + a.width, b.x + b.width) - Math.max(a.x, b.x);

    const hiba = await column("b-hiba");
    const [a, b] = [await boxOf("v-a"), await boxOf("v-b")];
    expect(overlapX(a, b)).toBeLessThanOrEqual(0);
    // The earlier visit stands on the right, each about half of the column.
    expect(a.x).toBeGreaterThan(b.x);
    for (const box of [a, b]) {
      expect(box.width).toBeGreaterThan(hiba.width / 2 - 8);
      expect(box.width).toBeLessThanOrEqual(hiba.width / 2);
      expect(box.x).toBeGreaterThanOrEqual(hiba.x);
      expect(box.x + box.width).toBeLessThanOrEqual(hiba.x + hiba.width);
    }
    // Names and times are not hidden under a neighbour.
    await expect(screen.block("v-b")).toContainText("ريما");

    const lama = await column("b-lama");
    const three = [await boxOf("v-c"), await boxOf("v-d"), await boxOf("v-e")];
    for (const [i, box] of three.entries()) {
      expect(box.width).toBeLessThanOrEqual(lama.width / 3);
      expect(box.width).toBeGreaterThan(lama.width / 3 - 8);
      for (const other of three.slice(i + 1)) expect(overlapX(box, other)).toBeLessThanOrEqual(0);
    }
    // A visit after the crowd has the whole column again.
    expect((await boxOf("v-f")).width).toBeGreaterThan(lama.width - 10);
    await screen.block("v-a").scrollIntoViewIfNeeded();
    await page.screenshot({ path: "test-results/e2e/appointments/board-side-by-side-1366.png" });
  });
});

test("a block widened by the keyboard goes under the barbers' heads when the board is scrolled", async ({ page, devhost }) => {
  const rows = {
    ...catalogue,
    ...visitRows([
      { id: "v-a", barber_id: "b-hiba", start_time: "10:00", duration_minutes: 60 },
      { id: "v-b", barber_id: "b-hiba", start_time: "10:30", duration_minutes: 60, customer_id: "c-rima" },
    ]),
  };
  await page.setViewportSize({ width: 1024, height: 700 });
  await openAs(page, devhost, { rows });
  await openPage(page, "appointments");
  const screen = new AppointmentsScreen(page);
  await screen.showBoard();
  // Reached by Tab, the block of a shared column widens to the whole column.
  const block = screen.block("v-a");
  await screen.block("v-b").focus();
  await page.keyboard.press("Shift+Tab");
  await expect(block).toBeFocused();
  const column = (await screen.column("b-hiba").boundingBox())!;
  await expect.poll(async () => (await block.boundingBox())!.width).toBeGreaterThan(column.width - 12);
  // Scrolled so that the block's top has gone under the head row.
  const scroller = screen.board.getByTestId("board-scroll");
  const blockTop = await block.evaluate((el) => (el as HTMLElement).offsetTop);
  await scroller.evaluate((el, top) => el.scrollTo({ top }), blockTop + 40);
  await expect(block).toBeFocused();
  const name = screen.column("b-hiba").getByText("هبة", { exact: true });
  const box = (await name.boundingBox())!;
  const blockBox = (await block.boundingBox())!;
  expect(blockBox.y).toBeLessThan(box.y + box.height / 2);
  const onTop = await page.evaluate(([x, y]) => document.elementFromPoint(x, y)?.textContent ?? null, [box.x + box.width / 2, box.y + box.height / 2] as const);
  expect(onTop).toBe("هبة");
  await page.screenshot({ path: "/work/shots/desk-b/board-focused-block-scrolled.png" });
});

test.describe("a visit split between two barbers", () => {
  // هبة's visit at 10:00: her cut, and a dye done by لمى; لمى has a visit of her own at 13:00.
  const rows = {
    ...catalogue,
    ...visitRows([
      {
        id: "v-split",
        barber_id: "b-hiba",
        start_time: "10:00",
        duration_minutes: 90,
        status: "arrived",
        services: [
          { service_id: "s-cut", barber_id: "b-hiba", price: 60000 },
          { service_id: "s-dye", barber_id: "b-lama", price: 50000 },
        ],
      },
      { id: "v-own", barber_id: "b-lama", start_time: "13:00", customer_id: "c-rima" },
    ]),
  };

  for (const theme of ["light", "dark"] as const) {
    test(`لمى's column and her printed cell show her dye on هبة's visit at 10:00, and it opens that visit (${theme})`, async ({ page, devhost }) => {
      await page.setViewportSize({ width: 1024, height: 700 });
      await openAs(page, devhost, { theme, rows });
      await openPage(page, "appointments");
      const screen = new AppointmentsScreen(page);
      await screen.showBoard();
      expect(await sqlite(devhost.dbPath, "select barber_id from appointment_services where appointment_id = 'v-split' order by id")).toBe("b-hiba\nb-lama");

      // The visit itself stays in هبة's column; لمى's column holds her part of it at the same height.
      const part = screen.partBlock("b-lama", "v-split");
      await expect(screen.column("b-hiba").locator('[data-block="v-split"]')).toBeVisible();
      await expect(part).toBeVisible();
      await expect(part).toContainText("نور");
      await expect(part.locator("[data-part]")).toHaveText("ضمن زيارة هبة: صبغة كاملة");
      await expect(screen.partBlock("b-hiba", "v-split")).toHaveCount(0);
      const [own, mine] = [(await screen.block("v-split").boundingBox())!, (await part.boundingBox())!];
      expect([Math.round(mine.y), Math.round(mine.height)]).toEqual([Math.round(own.y), Math.round(own.height)]);
      await expect(screen.block("v-own")).toBeVisible();
      await page.screenshot({ path: `/work/shots/desk-b/board-split-visit-${theme}.png` });

      await part.click();
      const dialog = new CheckoutDialogPage(page);
      await expect(dialog.title).toHaveText("إنهاء الخدمة والقبض للزبونة نور");
      await dialog.root.getByRole("button", { name: "إلغاء", exact: true }).click();
      await expect(dialog.root).toHaveCount(0);

      const area = await printBoard(page, screen);
      await expect(area.locator("th")).toHaveText(["الساعة", "هبة", "لمى"]);
      const ten = area.locator("tr", { hasText: "١٠:٠٠" }).first().locator("td");
      await expect(ten.nth(1)).toHaveText("١٠:٠٠ نور (🔔 حضر)");
      await expect(ten.nth(2)).toHaveText("١٠:٠٠ نور (🔔 حضر) — ضمن زيارة هبة: صبغة كاملة");
      // The count of the day's visits is still of visits.
      await expect(area).toContainText("المواعيد: ٢");
      await page.screenshot({ path: `/work/shots/desk-b/printed-board-split-visit-${theme}.png` });
    });
  }
});

test.describe("blocks of a busy day", () => {
  const guests = [
    { id: "c-long", name: "نور الهدى عبد الرحمن", phone: "0933000001" },
    { id: "c-long2", name: "ريما سليمان الخطيب", phone: "0933000002" },
  ];
  const rows = {
    ...catalogue,
    customers: [...catalogue.customers, ...guests],
    ...visitRows([
      // Booked and priced; booked with no price; served and paid.
      { id: "v-booked", barber_id: "b-hiba", start_time: "10:00", duration_minutes: 90, services: [{ service_id: "s-cut", price: 60000 }, { service_id: "s-dye", price: 50000 }] },
      { id: "v-free", barber_id: "b-hiba", start_time: "13:00", duration_minutes: 90, services: [{ service_id: "s-cut", price: 0 }] },
      { id: "v-paid", barber_id: "b-hiba", start_time: "16:00", duration_minutes: 90, status: "completed", extra: { total_amount: 60000, final_amount: 60000, paid_amount_syp: 65000 } },
      // Three of لمى's that meet: a third of her column each.
      { id: "v-one", barber_id: "b-lama", start_time: "11:00", duration_minutes: 90, customer_id: "c-long" },
      { id: "v-two", barber_id: "b-lama", start_time: "11:00", duration_minutes: 90, customer_id: "c-long2" },
      { id: "v-three", barber_id: "b-lama", start_time: "11:15", duration_minutes: 90, customer_id: "c-rima" },
    ]),
  };

  for (const theme of ["light", "dark"] as const) {
    test(`a booking shows its booked price or nothing, a third of a column widens to its full name, the hours go under the corner (${theme})`, async ({ page, devhost }) => {
      await page.setViewportSize({ width: 1024, height: 700 });
      await page.clock.setFixedTime(new Date(`${salonToday()}T08:30:00+03:00`));
      await openAs(page, devhost, { theme, rows });
      await openPage(page, "appointments");
      const screen = new AppointmentsScreen(page);
      await screen.showBoard();

      // What the database holds for each block's visit: its service rows' prices, what the paid one brought in.
      expect(
        await sqlite(devhost.dbPath, "select appointment_id || '=' || cast(sum(price_at_time) as integer) from appointment_services where appointment_id in ('v-booked','v-free') group by appointment_id order by 1"),
      ).toBe("v-booked=110000\nv-free=0");
      await expect(screen.block("v-booked").locator("[data-money]")).toHaveText("١١٠٬٠٠٠ ل.س");
      await expect(screen.block("v-free").locator("[data-money]")).toHaveCount(0);
      await expect(screen.block("v-paid").locator("[data-money]")).toHaveText("٦٥٬٠٠٠ ل.س");

      // In three lanes the name is cut; pointed at, the block takes the column and shows it whole.
      const lama = (await screen.column("b-lama").boundingBox())!;
      const block = screen.block("v-one");
      await expect(block).toHaveAttribute("title", "نور الهدى عبد الرحمن · 11:00 · محجوز");
      expect((await block.boundingBox())!.width).toBeLessThanOrEqual(lama.width / 3);
      const cut = (el: Element) => el.scrollWidth > el.clientWidth + 1;
      const name = block.locator("span").first();
      expect(await name.evaluate(cut)).toBe(true);
      await page.screenshot({ path: `/work/shots/u40b/board-lanes-${theme}.png` });
      await block.hover();
      await expect.poll(async () => (await block.boundingBox())!.width).toBeGreaterThan(lama.width - 12);
      expect(await name.evaluate(cut)).toBe(false);
      expect(await block.evaluate((el) => el.scrollHeight > el.clientHeight + 1)).toBe(false);
      await expect(block).toContainText("11:00");
      await page.screenshot({ path: `/work/shots/u40b/board-${theme}.png` });

      // Scrolled down, an hour whose line has gone under the barbers' heads has gone under the corner too.
      const scroller = screen.board.getByTestId("board-scroll");
      await page.mouse.move(0, 0);
      await scroller.evaluate((el) => el.scrollTo({ top: 200 }));
      const corner = (await screen.board.getByTestId("board-corner").boundingBox())!;
      const hidden = await screen.board.locator("[data-hour]").evaluateAll(
        (labels, bottom) =>
          labels.flatMap((label) => {
            const box = label.getBoundingClientRect();
            if (box.bottom > bottom) return [];
            const seen = document.elementFromPoint(box.left + box.width / 2, box.top + box.height / 2);
            return [[label.textContent, seen === label]];
          }),
        corner.y + corner.height,
      );
      expect(hidden.length).toBeGreaterThan(0);
      for (const [label, visible] of hidden) expect(visible, `${label} under the corner`).toBe(false);
      await expect(screen.board.locator('[data-hour="12:00"]')).toBeInViewport();
    });
  }
});
