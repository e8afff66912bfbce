// axe-core in the page: the WCAG 2.1 A and AA rules over what is on screen, each violation as one
// line naming the rule, the element and, for contrast, the colours and the ratio found.
import { readFileSync } from "node:fs";
import { createRequire } from "node:module";
import type { Page } from "@playwright/test";

const axeSource = readFileSync(createRequire(import.meta.url).resolve("axe-core/axe.min.js"), "utf8");

/** The violations found in the page (or under `selector`), one line each. */
export async function axeViolations(page: Page, selector?: string): Promise<string[]> {
  if (!(await page.evaluate(() => "axe" in window))) await page.evaluate(axeSource);
  return page.evaluate(async (within) => {
    type Node = { target: unknown[]; any: { data?: { fgColor?: string; bgColor?: string; contrastRatio?: number } | null }[]; html: string };
    type Result = { id: string; nodes: Node[] };
    const axe = (window as unknown as { axe: { _cache: { set(key: string, value: unknown): void }; run(context: unknown, options: unknown): Promise<{ violations: Result[] }> } }).axe;
    // The contrast rule skips text it takes for an icon font's ligature: it compares a text's first
    // letter drawn alone with the whole text drawn, and joined Arabic letters never match their
    // lone forms, so it would skip most of the interface's text. No font here draws icons from
    // ligatures (the icons are emoji), so every font is taken as seen often, and never as one.
    axe._cache.set("fonts", new Proxy({}, { get: () => ({ occurrences: Infinity, numLigatures: 0 }) }));
    const { violations } = await axe.run(within ?? document, {
      runOnly: { type: "tag", values: ["wcag2a", "wcag2aa", "wcag21a", "wcag21aa"] },
      resultTypes: ["violations"],
    });
    return violations.flatMap((v) =>
      v.nodes.map((n) => {
        const data = n.any.find((c) => c.data && "contrastRatio" in c.data)?.data;
        const colours = data ? ` ${data.fgColor} on ${data.bgColor} (${data.contrastRatio})` : "";
        return `${v.id}: ${n.target.join(" ")}${colours} ${n.html.slice(0, 140)}`;
      }),
    );
  }, selector ?? null);
}
