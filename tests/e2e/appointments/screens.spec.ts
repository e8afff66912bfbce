// The appointments page, its board, its printed board and its dialogs photographed light and dark
// at the window's smallest size and at 1280 x 800; nothing wider than the window. The pictures
// are kept to be looked at.
import type { Page } from "@playwright/test";
import { AppointmentsScreen, catalogue, visitRows } from "../pages/booking";
import { openAs, openPage } from "../pages/staff";
import { expect, test } from "../support/fixtures";

const day = visitRows([
  { id: "v1", barber_id: "b-hiba", start_time: "09:00", status: "completed", services: [{ service_id: "s-cut", price: 60000, rate: 40 }], extra: { total_amount: 60000, final_amount: 60000, paid_amount_syp: 65000 } },
  { id: "v2", barber_id: "b-hiba", start_time: "11:00", status: "confirmed", customer_id: "c-rima", duration_minutes: 90, services: [{ service_id: "s-cut", price: 54545 }, { service_id: "s-dye", price: 45455, barber_id: "b-lama" }] },
  { id: "v3", barber_id: null, start_time: "12:30", status: "booked", duration_minutes: 30, services: [{ service_id: "s-dye", price: 50000 }] },
  { id: "v4", barber_id: "b-lama", start_time: "13:00", status: "in_progress", is_walk_in: 1, customer_id: "walk_in" },
  { id: "v5", barber_id: "b-lama", start_time: "15:00", status: "cancelled", duration_minutes: 15, services: [{ service_id: "s-nails", price: 15000 }] },
]);

async function overflowing(page: Page): Promise<string[]> {
  return page.evaluate(() => {
    const found: string[] = [];
    const root = document.documentElement;
    if (root.scrollWidth > root.clientWidth) found.push(`page ${root.scrollWidth} > ${root.clientWidth}`);
    for (const el of Array.from(document.querySelectorAll<HTMLElement>("main h1, main article button, [role=dialog] button, [role=dialog] label"))) {
      const box = el.getBoundingClientRect();
      if (box.width === 0) continue;
      if (box.left < -1 || box.right > window.innerWidth + 1) found.push(`${el.tagName.toLowerCase()} "${(el.textContent ?? "").trim().slice(0, 30)}"`);
    }
    return found;
  });
}

for (const theme of ["light", "dark"]) {
  for (const [width, height] of [[1024, 700], [1280, 800]] as const) {
    test(`the page, the board and the dialogs, ${theme}, ${width} x ${height}`, async ({ page, devhost }) => {
      await page.setViewportSize({ width, height });
      await openAs(page, devhost, { rows: { ...catalogue, ...day }, theme });
      await openPage(page, "appointments");
      const screen = new AppointmentsScreen(page);
      await expect(screen.cards).toHaveCount(5);
      const shot = (name: string) => page.screenshot({ path: `test-results/e2e/appointments/${name}-${theme}-${width}.png` });
      await shot("list");
      expect(await overflowing(page)).toEqual([]);

      const booking = await screen.openNew();
      await booking.field("باقة جاهزة (اختياري)").selectOption("p-bride");
      await shot("new-booking");
      expect(await overflowing(page)).toEqual([]);
      await booking.button("إلغاء").click();

      const quick = await screen.openQuick();
      await quick.service("مناكير جل").click();
      await shot("quick-service");
      await quick.button("إلغاء").click();

      const edit = await screen.edit("v2");
      await shot("edit");
      expect(await overflowing(page)).toEqual([]);
      await edit.button("إلغاء").click();

      await screen.showBoard();
      await shot("board");
      expect(await overflowing(page)).toEqual([]);
    });
  }
}
