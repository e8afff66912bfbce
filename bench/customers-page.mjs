#!/usr/bin/env node
// Times the customers page on a data set made by bench/generate, in Debian's Chromium over the
// devhost's HTTP mode (the real core and the built interface), on a copy of the data folder:
//
//   open     from the click on "قائمة الزبونات" until the first 100 rows are on screen;
//   search   for each typed character of a name, from the key press until the list shows the
//            matches (typing is timed character by character, as a user types);
//   page     from the click on "التالي" until the next page's first row shows.
//
// Prints best and median of each; asserts nothing about time.
//
//     node bench/customers-page.mjs [DATA_FOLDER]     (default bench/out/salon-5y)
import { dataSet, stats, withLoggedInPage } from "./page-session.mjs";

const source = dataSet(process.argv[2]);
const rounds = 5;

await withLoggedInPage(source, "customers", async (page) => {
  const open = [];
  const typing = [];
  const paging = [];
  for (let round = 0; round < rounds; round++) {
    await page.getByTestId("sidebar").getByRole("button", { name: "الرئيسية", exact: true }).click();
    await page.locator('[data-page-id="customers"]').waitFor({ state: "detached" });
    const t0 = performance.now();
    await page.getByTestId("sidebar").getByRole("button", { name: "قائمة الزبونات" }).click();
    const rows = page.locator('[data-page-id="customers"] [data-customer-id]');
    await rows.nth(99).waitFor();
    open.push(performance.now() - t0);

    const search = page.getByPlaceholder("بحث بالاسم أو رقم الهاتف...");
    const name = await rows.nth(37).locator("button, span.font-bold").first().innerText();
    let typed = "";
    await search.focus();
    for (const ch of name.slice(0, 6)) {
      typed += ch;
      const t1 = performance.now();
      await page.keyboard.type(ch);
      await page.waitForFunction(
        (text) =>
          [...document.querySelectorAll('[data-page-id="customers"] [data-customer-id]')].every((row) =>
            (row.textContent ?? "").includes(text),
          ) && document.querySelector('[data-page-id="customers"] input[type=search]')?.value === text,
        typed,
      );
      typing.push(performance.now() - t1);
    }
    await search.fill("");
    await rows.nth(99).waitFor();

    const first = await rows.first().getAttribute("data-customer-id");
    const t2 = performance.now();
    await page.getByRole("button", { name: "التالي", exact: true }).click();
    await page.waitForFunction(
      (id) => document.querySelector('[data-page-id="customers"] [data-customer-id]')?.getAttribute("data-customer-id") !== id,
      first,
    );
    paging.push(performance.now() - t2);
  }
  const count = await page.locator('[data-page-id="customers"] h1').innerText();
  console.log(count);
  console.log(`open the page:     ${stats(open)}`);
  console.log(`one typed letter:  ${stats(typing)}`);
  console.log(`next page:         ${stats(paging)}`);
});
