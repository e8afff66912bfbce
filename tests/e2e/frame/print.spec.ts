// The print rules: an isolated receipt prints alone, 80 mm wide at the top right, on one sheet;
// the dark theme never reaches paper; the sidebar and header stay off it.
import { invokeNative, openApp } from "../pages/app";
import { insertUsers, owner } from "../pages/users";
import { expect, test } from "../support/fixtures";

function pageCount(pdf: Buffer): number {
  return (pdf.toString("latin1").match(/\/Type\s*\/Page[^s]/g) ?? []).length;
}

test("an isolated receipt prints alone on one sheet, and the dark theme stays on screen", async ({ page, devhost }) => {
  await openApp(page, devhost);
  await insertUsers(page, [owner]);
  await invokeNative(page, "set_setting", { key: "pref_theme", value: "dark" });
  const login = await openApp(page, devhost);
  await login.press(owner.pin);
  await expect(page.getByTestId("sidebar")).toBeVisible();

  // A printable dialog holding a receipt, as the checkout will open it, over a long page.
  await page.evaluate(() => {
    const main = document.querySelector("main")!;
    for (let i = 0; i < 200; i++) main.insertAdjacentHTML("beforeend", `<p class="text-slate-700">سطر ${i}</p>`);
    document.body.insertAdjacentHTML(
      "beforeend",
      `<div class="modal-shell fixed inset-0 z-50"><div class="modal-card max-h-[90vh] overflow-y-auto bg-white">
         <div class="no-print">عنوان النافذة</div>
         <div class="printable-area" data-testid="receipt"><p class="text-slate-700">إيصال</p></div>
       </div></div>`,
    );
  });
  const receipt = page.getByTestId("receipt");
  // On screen in the dark theme the paper-to-be stays light.
  await expect(receipt).toHaveCSS("background-color", "rgb(255, 255, 255)");
  await expect(receipt.locator("p")).not.toHaveCSS("color", "rgb(228, 210, 219)");
  await expect(page.locator("p", { hasText: "سطر 1" }).first()).toHaveCSS("color", "rgb(228, 210, 219)");

  await page.emulateMedia({ media: "print" });
  await expect(page.getByTestId("sidebar")).toBeHidden();
  await expect(page.locator("header")).toBeHidden();
  await expect(page.locator("body")).toHaveCSS("background-color", "rgb(255, 255, 255)");
  // The whole page flows onto further sheets ...
  expect(pageCount(await page.pdf({ format: "A4" }))).toBeGreaterThan(1);

  // ... while the isolated receipt takes one sheet, 80 mm wide at the top right.
  await page.evaluate(() => document.body.classList.add("printing-receipt"));
  const box = await receipt.boundingBox();
  const width = page.viewportSize()!.width;
  expect(box && Math.round(box.width)).toBe(302); // 80 mm at 96 px per inch
  expect(box && Math.round(box.x + box.width)).toBe(width);
  expect(box?.y).toBe(0);
  await expect(page.locator("p", { hasText: "سطر 1" }).first()).toHaveCSS("visibility", "hidden");
  expect(pageCount(await page.pdf({ format: "A4" }))).toBe(1);
});
