// The activity log's time format, badges and purge words, and a label for every action and type
// that the program's actions (and the demo salon) write.
import { readdirSync, readFileSync } from "node:fs";
import path from "node:path";
import { describe, expect, it } from "vitest";
import {
  actionBadge,
  activityActionLabels,
  activityEntityLabels,
  ageWord,
  entityLabel,
  formatActivityTime,
  purgePreview,
} from "../../../ui/system/activityRules";

const root = path.resolve(__dirname, "../../..");

function sourceFiles(dir: string): string[] {
  return readdirSync(dir, { withFileTypes: true }).flatMap((e) => {
    const full = path.join(dir, e.name);
    return e.isDirectory() ? sourceFiles(full) : /\.tsx?$/.test(e.name) ? [full] : [];
  });
}

/** [action, entity type] of every activity row the interface's code writes with fixed names. */
function writtenKinds(): [string, string][] {
  const call = /(?:activityWrite\(\s*\w+,|logActivity\()\s*"([a-z_]+)",\s*"([a-z_]+)"/g;
  return sourceFiles(path.join(root, "ui")).flatMap((file) =>
    [...readFileSync(file, "utf8").matchAll(call)].map((m): [string, string] => [m[1] ?? "", m[2] ?? ""]),
  );
}

describe("the activity log's rules", () => {
  it.each([
    ["2025-03-01T21:05:00.000Z", "02/03/2025 00:05"],
    ["2025-12-31T08:00:00Z", "31/12/2025 11:00"],
    ["not a time", "not a time"],
    ["", ""],
  ])("shows %s as %s (Damascus time)", (iso, shown) => {
    expect(formatActivityTime(iso)).toBe(shown);
  });

  it("shows an action or a type without a label as stored, the action on grey", () => {
    expect(actionBadge("close_day")).toEqual({ label: "إغلاق يومي", colour: "bg-amber-100 text-amber-800" });
    expect(actionBadge("archive")).toEqual({ label: "أرشفة", colour: actionBadge("logout").colour });
    expect(actionBadge("rename")).toEqual({ label: "rename", colour: actionBadge("logout").colour });
    expect([entityLabel("customer"), entityLabel("cash_transaction"), entityLabel("stock")]).toEqual(["زبونة", "حركة صندوق", "stock"]);
  });

  it("has an Arabic label for every action and type the program writes", () => {
    const kinds = writtenKinds();
    const demo = JSON.parse(readFileSync(path.join(root, "resources/aleppo-demo.json"), "utf8")) as Record<string, unknown>;
    const demoRows = ((demo.data ?? demo) as { activity_log?: { action: string; entity_type: string }[] }).activity_log ?? [];
    kinds.push(...demoRows.map((r): [string, string] => [r.action, r.entity_type]));
    // The scan finds the actions' writes at all (the checkout, a payable, the closing).
    expect(kinds).toEqual(expect.arrayContaining([["complete", "appointment"], ["create", "payable"], ["close_day", "system"]]));
    expect([...new Set(kinds.map(([a]) => a))].filter((a) => !Object.hasOwn(activityActionLabels, a))).toEqual([]);
    expect([...new Set(kinds.map(([, t]) => t))].filter((t) => !Object.hasOwn(activityEntityLabels, t))).toEqual([]);
  });

  it("words the purge", () => {
    expect([ageWord(7), ageWord(30), ageWord(90)]).toEqual(["أسبوع", "شهر", "ثلاثة أشهر"]);
    expect(purgePreview(150, 251)).toBe("سيُحذف 150 عملية، ويبقى 101 عملية حديثة.");
  });
});
