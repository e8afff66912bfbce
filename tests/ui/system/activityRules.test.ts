// The activity log page's time format, badges and purge words.
import { describe, expect, it } from "vitest";
import { actionBadge, ageWord, entityLabel, formatActivityTime, purgePreview } from "../../../ui/system/activityRules";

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
    expect(actionBadge("archive")).toEqual({ label: "archive", colour: actionBadge("logout").colour });
    expect([entityLabel("customer"), entityLabel("partner")]).toEqual(["زبونة", "partner"]);
  });

  it("words the purge", () => {
    expect([ageWord(7), ageWord(30), ageWord(90)]).toEqual(["أسبوع", "شهر", "ثلاثة أشهر"]);
    expect(purgePreview(150, 251)).toBe("سيُحذف 150 عملية، ويبقى 101 عملية حديثة.");
  });
});
