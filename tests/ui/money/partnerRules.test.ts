// The partner form's check and the distribution panel's lines.
import { describe, expect, it } from "vitest";
import { checkPartner, distributionResultLine, netProfitLine, shareSumLine } from "../../../ui/money/partnerRules";

describe("the partner form", () => {
  const form = (name: string, share: string, phone = "", notes = "") => checkPartner({ name, share, phone, notes });
  it.each([
    ["a blank name", form("   ", "10"), "أدخلي اسم الشريك"],
    ["a share above 100", form("سارة", "100.5"), "النسبة يجب أن تكون بين ٠ و ١٠٠"],
    ["a share below 0", form("سارة", "-1"), "النسبة يجب أن تكون بين ٠ و ١٠٠"],
    ["a share that is no number", form("سارة", "ثلث"), "النسبة يجب أن تكون بين ٠ و ١٠٠"],
  ])("refuses %s", (_what, checked, line) => {
    expect(checked).toEqual({ ok: false, message: line });
  });

  it("sends the trimmed texts, emptied ones as null, and a share typed in Arabic digits", () => {
    expect(form(" سارة ", "٣٣٫٥", " 0944 ", "  ")).toEqual({ ok: true, value: { name: "سارة", share_percent: 33.5, phone: "0944", notes: null } });
    expect(form("ديما", "")).toMatchObject({ ok: true, value: { share_percent: 0 } });
  });
});

describe("the distribution panel's lines", () => {
  it("warns above 100 % only", () => {
    expect(shareSumLine(100)).toEqual({ text: "مجموع حصص الشركاء النشطين: 100%", over: false });
    expect(shareSumLine(110)).toEqual({ text: "مجموع حصص الشركاء النشطين: 110% — تجاوز ١٠٠٪، راجعي النسب", over: true });
  });

  it("names a loss, and never reports a distribution to nobody as done", () => {
    expect(netProfitLine(0)).toBe("صافي الربح للفترة: ٠ ل.س");
    expect(netProfitLine(-1500)).toMatch(/^صافي الخسارة للفترة: .*١٬٥٠٠ ل\.س$/);
    expect(distributionResultLine({ count: 2, total: 1100 })).toEqual({ text: "تم توزيع ١٬١٠٠ ل.س على 2 شريك وتسجيلها في الصندوق.", done: true });
    expect(distributionResultLine({ count: 0, total: 0 }).done).toBe(false);
  });
});
