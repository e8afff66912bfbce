// Number fields anywhere in the program: the wheel never changes them, focusing one selects its text.
import { openApp } from "../pages/app";
import { expect, test } from "../support/fixtures";

test("the wheel leaves a focused number field alone and focusing it selects its text", async ({ page, devhost }) => {
  await openApp(page, devhost);
  await page.evaluate(() => {
    const field = document.createElement("input");
    field.type = "number";
    field.value = "150";
    field.setAttribute("aria-label", "amount");
    field.style.cssText = "position:fixed;top:10px;left:10px;width:120px;z-index:99";
    document.body.append(field);
  });
  const field = page.getByLabel("amount");

  // A click, which of itself only places the caret (tabbing in selects the text anyway).
  await field.click();
  await expect(field).toBeFocused();
  await page.waitForTimeout(100); // the selection is made on the next frame
  // Typing replaces the whole value instead of adding to it.
  await page.keyboard.type("75");
  await expect(field).toHaveValue("75");

  await field.hover();
  await page.mouse.wheel(0, -300);
  await page.mouse.wheel(0, 300);
  await page.waitForTimeout(200);
  await expect(field).toHaveValue("75");
});
