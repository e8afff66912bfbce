// The restore screen's check of a chosen file: only a full backup of known collections with users
// may reach the restore, which empties every table first.
import { describe, expect, it } from "vitest";
import { buildCustomersFile } from "../../../ui/core/customersFile";
import { checkRestoreFile, restoreTexts } from "../../../ui/system/restoreCheck";

const owner = { id: "u1", username: "admin", role: "owner", pin_hash: "x", is_active: 1 };
const backup = (extra: Record<string, unknown> = {}, data: Record<string, unknown> = {}) =>
  JSON.stringify({
    app: "sorvane-pro",
    version: 1,
    exported_at: "2026-03-04T10:00:00.000Z",
    data: { users: [owner], customers: [{ id: "c1" }, { id: "c2" }], application_settings: [{ key: "salon_name", value: " صالون ليلى " }], ...data },
    ...extra,
  });

describe("restore file check", () => {
  it.each<[string, string, string]>([
    ["text that is not JSON", "{not json", restoreTexts.notJson],
    ["an empty file", "", restoreTexts.notJson],
    ["a JSON list", "[1,2]", restoreTexts.notBackup],
    ["a number", "42", restoreTexts.notBackup],
    ["no data member", JSON.stringify({ app: "sorvane-pro", version: 1 }), restoreTexts.notBackup],
    ["an empty data object", JSON.stringify({ data: {} }), restoreTexts.notBackup],
    ["data that is a list", JSON.stringify({ data: [owner] }), restoreTexts.notBackup],
    ["a member that is not a collection", JSON.stringify({ data: { x: 1 } }), restoreTexts.notBackup],
    ["an unknown collection beside real ones", backup({}, { clients: [] }), restoreTexts.notBackup],
    ["a collection that is not a list", backup({}, { customers: { id: "c1" } }), restoreTexts.notBackup],
    ["a row that is not an object", backup({}, { customers: ["c1"] }), restoreTexts.notBackup],
    ["no users", backup({}, { users: undefined }), restoreTexts.notBackup],
    ["an empty users list", backup({}, { users: [] }), restoreTexts.notBackup],
    ["another program's JSON", JSON.stringify({ name: "package", version: "1.0.0", dependencies: {} }), restoreTexts.notBackup],
    [
      "a customer list of this program",
      JSON.stringify(buildCustomersFile([{ id: "c1", name: "ريم", phone: "0933" } as never], "2026-01-01T00:00:00.000Z")),
      restoreTexts.notBackup,
    ],
  ])("refuses %s", (_name, text, error) => {
    expect(checkRestoreFile(text)).toEqual({ ok: false, error });
  });

  it("sums up what a backup holds, in the backup's order", () => {
    const check = checkRestoreFile(backup());
    if (!check.ok) throw new Error(check.error);
    expect(check.summary).toEqual({
      date: "2026-03-04",
      salonName: "صالون ليلى",
      counts: [
        { collection: "users", label: "المستخدمات", rows: 1 },
        { collection: "customers", label: "الزبونات", rows: 2 },
        { collection: "application_settings", label: "الإعدادات", rows: 1 },
      ],
    });
    expect(check.backup.data.customers).toEqual([{ id: "c1" }, { id: "c2" }]);
  });

  it.each<[string, Record<string, unknown>, string]>([
    ["no export time", { exported_at: undefined }, restoreTexts.unknownDate],
    ["an export time that is not a text", { exported_at: 5 }, restoreTexts.unknownDate],
    ["no version (an early backup)", { version: undefined }, "2026-03-04"],
  ])("accepts a backup with %s, with its date", (_name, extra, date) => {
    const check = checkRestoreFile(backup(extra));
    expect(check.ok && check.summary.date).toEqual(date);
  });

  it.each<[string, Record<string, unknown>, string]>([
    ["another program's name", { app: "other-app" }, restoreTexts.foreignApp],
    ["no program name", { app: undefined }, restoreTexts.foreignApp],
    ["a newer format", { version: 999 }, restoreTexts.newerVersion],
    ["both", { app: "x", version: 3 }, restoreTexts.foreignApp],
    ["a version that is no number", { version: "1" }, restoreTexts.notBackup],
  ])("refuses a backup with %s, as the core does", (_name, extra, error) => {
    expect(checkRestoreFile(backup(extra))).toEqual({ ok: false, error });
  });

  it("has no salon name when the settings do not carry one", () => {
    const check = checkRestoreFile(backup({}, { application_settings: [{ key: "salon_name", value: "  " }] }));
    expect(check.ok && check.summary.salonName).toBeNull();
  });
});
