// The page's content security policy: the interface runs under it without a single violation,
// while an inline script and a connection to a host other than the page's and the maker's are
// refused.
import { createServer } from "node:http";
import type { AddressInfo } from "node:net";
import { openAbout, policyViolations, recordPolicyViolations, startAsNewOwner } from "../pages/makerContent";
import { expect, test } from "./fixtures";

test("the interface meets no violation; inline scripts and other hosts are refused", async ({ page, devhost, maker }) => {
  const other = createServer((_, res) => res.writeHead(200, { "Access-Control-Allow-Origin": "*" }).end("{}"));
  await new Promise<void>((resolve) => other.listen(0, "127.0.0.1", resolve));
  const otherOrigin = `http://127.0.0.1:${(other.address() as AddressInfo).port}`;
  try {
    await recordPolicyViolations(page);
    const response = await page.goto(devhost.url);
    expect(response?.headers()["content-security-policy"]).toContain("script-src 'self'");
    maker.products = { products: [{ nameAr: "منتج", nameEn: "P", image: `${maker.origin}/img/product.png` }] };
    const sidebar = await startAsNewOwner(page, devhost);
    await sidebar.item("الأخبار والعروض").click();
    await page.getByRole("dialog", { name: "📢 أخبار أورفينتا وعروضها" }).getByRole("button", { name: "إغلاق" }).click();
    const about = await openAbout(page, sidebar);
    await about.button("🚀 منتجاتنا الأخرى — استعرضها من هنا").click();
    await expect(page.getByRole("img", { name: "منتج" })).toHaveJSProperty("naturalWidth", 8);
    expect(await policyViolations(page)).toEqual([]);

    const outcome = await page.evaluate(async ({ makerOrigin, otherOrigin }) => {
      const script = document.createElement("script");
      script.textContent = "window.__inlineRan = true;";
      document.head.append(script);
      const reach = (url: string) =>
        fetch(url).then(
          (r) => `answered ${r.status}`,
          () => "refused",
        );
      return {
        inlineRan: (window as { __inlineRan?: boolean }).__inlineRan === true,
        maker: await reach(`${makerOrigin}/latestnews/news.json`),
        other: await reach(`${otherOrigin}/`),
      };
    }, { makerOrigin: maker.origin, otherOrigin });
    expect(outcome).toEqual({ inlineRan: false, maker: "answered 200", other: "refused" });
    await expect.poll(() => policyViolations(page)).toEqual([
      expect.stringMatching(/^script-src-elem /),
      `connect-src ${otherOrigin}/`,
    ]);
  } finally {
    other.closeAllConnections();
    await new Promise<void>((resolve) => other.close(() => resolve()));
  }
});
