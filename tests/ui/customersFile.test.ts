// The customer-list file: building, reading with its six refusals, and the proposed name.
import { describe, expect, it } from "vitest";
import {
  buildCustomersFile,
  customersFileName,
  customersFileReasons,
  customersFileText,
  parseCustomersFile,
} from "../../ui/core/customersFile";

describe("buildCustomersFile", () => {
  it("keeps contact data only, trimmed, and drops the walk-in and nameless rows", () => {
    const file = buildCustomersFile(
      [
        { id: "walk_in", name: "زبونة غير دائمة", phone: "0" },
        { id: "a", name: "  ", phone: " 0933 ", visit_count: 4, is_archived: true },
        { id: "b", name: "", phone: null },
        { id: "c", name: " ريم ", whatsapp: 963944, email: "", birthday: "1990-05-01", notes: " x ", is_vip: true },
        {},
      ],
      "2025-03-01T09:15:00.000Z",
    );
    expect(file).toEqual({
      app: "sorvane-pro-customers",
      version: 1,
      exported_at: "2025-03-01T09:15:00.000Z",
      count: 2,
      customers: [
        { name: "", phone: "0933" },
        { name: "ريم", whatsapp: "963944", birthday: "1990-05-01", notes: "x", is_vip: true },
      ],
    });
    expect(customersFileText(file)).toContain('\n  "version": 1,');
    expect(buildCustomersFile("nope", "t").customers).toEqual([]);
  });
});

describe("parseCustomersFile", () => {
  it("reads back what was built", () => {
    const file = buildCustomersFile([{ id: "c", name: "ريم", phone: "0933", is_vip: true }], "t");
    expect(parseCustomersFile(customersFileText(file))).toEqual({ ok: true, customers: file.customers, count: 1 });
  });

  it("counts the usable entries, whatever the file's count and version say", () => {
    const text = JSON.stringify({
      app: "sorvane-pro-customers",
      version: 2,
      count: 9,
      customers: [{ name: "ريم", is_vip: "true" }, "x", null, { name: " ", phone: "" }, { phone: "0944" }],
    });
    expect(parseCustomersFile(text)).toEqual({ ok: true, customers: [{ name: "ريم" }, { name: "", phone: "0944" }], count: 2 });
  });

  it("skips fields that are not text instead of throwing on them", () => {
    const deep = "[".repeat(20000) + '"x"' + "]".repeat(20000);
    const file = (entries: string) => `{"app":"sorvane-pro-customers","customers":[${entries}]}`;
    const cases: [what: string, entries: string, customers: unknown[]][] = [
      ["a name with its own toString", '{"name":{"toString":1},"phone":"0944"}', [{ name: "", phone: "0944" }]],
      ["a name nested 20,000 arrays deep", `{"name":${deep},"phone":"0944"}`, [{ name: "", phone: "0944" }]],
      ["a phone that is an object", '{"name":"ريم","phone":{"valueOf":{}}}', [{ name: "ريم" }]],
      ["notes that are an array", '{"name":"ريم","notes":["a","b"]}', [{ name: "ريم" }]],
      ["a number and a boolean are written out", '{"name":7,"phone":944,"notes":true}', [{ name: "7", phone: "944", notes: "true" }]],
      ["nothing usable is left", '{"name":{"toString":1}}', []],
    ];
    for (const [what, entries, customers] of cases) {
      expect(parseCustomersFile(file(entries)), what).toEqual({ ok: true, customers, count: customers.length });
    }
  });

  it.each([
    ["blank text", "  \n", customersFileReasons.empty],
    ["not JSON", "{nope", customersFileReasons.notJson],
    ["a number", "42", customersFileReasons.notObject],
    ["null", "null", customersFileReasons.notObject],
    ["a full backup", '{"app":"sorvane-pro","data":{}}', customersFileReasons.fullBackup],
    ["another program's file", '{"app":"other","customers":[]}', customersFileReasons.otherApp],
    ["an array", "[]", customersFileReasons.otherApp],
    ["no list", '{"app":"sorvane-pro-customers","customers":{}}', customersFileReasons.noList],
  ])("refuses %s", (_case, text, reason) => {
    expect(parseCustomersFile(text)).toEqual({ ok: false, reason });
  });

  it("words the refusals as the customers page shows them", () => {
    expect(customersFileReasons).toEqual({
      empty: "الملف فارغ — لم نجد فيه قائمة زبونات.",
      notJson: "تعذّر قراءة الملف — ليس بصيغة JSON سليمة. تأكدي أنه ملف زبونات سورفان المُصدَّر من التطبيق نفسه.",
      notObject: "محتوى الملف غير صالح.",
      fullBackup:
        "هذا ملف نسخة احتياطية كاملة (يحوي المواعيد والقبض والإعدادات والحسابات)، ولا يُستورد من نافذة الزبونات. لاستعادته كاملاً استخدمي «استعادة نسخة احتياطية» في صفحة الإعدادات. أمّا هنا فالمطلوب ملف قائمة الزبونات فقط المُصدَّر بزر «تصدير الزبونات».",
      otherApp:
        "هذا الملف ليس ملف قائمة زبونات سورفان. تأكدي من اختيار الملف المُصدَّر بزر «تصدير الزبونات» من قائمة الزبونات.",
      noList: "ملف الزبونات لا يحوي قائمة صالحة (حقل الزبونات مفقود أو تالف).",
    });
  });
});

it("names the file after the local date and time", () => {
  // 06:05 UTC is 09:05 in Damascus.
  expect(customersFileName(new Date("2025-03-03T06:05:00.000Z"))).toBe("sorvane-pro-customers-2025-03-03-09-05.json");
});
