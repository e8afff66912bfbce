// The settings table read as a load reads it (every mirrored key, stored or absent) and as a setter
// reads it (one key over the state as it is), what a first start writes, and the keys that the
// native core reads as the table names them.
import { mkdtempSync, readdirSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { describe, expect, it } from "vitest";
import { productName } from "../../../ui/core/domain";
import { defaultWaTemplates } from "../../../ui/core/templates";
import { defaultWorkingHours } from "../../../ui/core/workingHours";
import { missingSeeds, mirrorSettings, settingKeys, settingsTable } from "../../../ui/core/store/settingsTable";
import { useFreshStore } from "../fixtures/store";

const allAbsent = new Map(settingsTable.map((e) => [e.key, null] as [string, string | null]));

describe("settings table", () => {
  it("gives every mirrored field its default when nothing is stored", () => {
    expect(mirrorSettings(allAbsent, { waTemplates: { reminder: "old", birthday: "old", feedback: "old" } })).toEqual({
      salonName: productName,
      ownerName: "",
      ownerMobile: "",
      ownerWhatsapp: "",
      showWalkInOnBoard: false,
      themePref: "system",
      workingHours: defaultWorkingHours,
      waTemplates: defaultWaTemplates,
    });
  });

  it.each([
    ["salon_name", "", { salonName: productName }],
    ["salon_name", "صالون لمى", { salonName: "صالون لمى" }],
    ["show_walk_in_on_board", "1", { showWalkInOnBoard: true }],
    ["show_walk_in_on_board", "0", { showWalkInOnBoard: false }],
    ["pref_theme", "sepia", { themePref: "system" }],
    ["pref_theme", "dark", { themePref: "dark" }],
    ["salon_working_hours", "not json", { workingHours: defaultWorkingHours }],
    ["auto_backup_count", "5", {}],
  ])("one stored key %s = %j mirrors as %j", (key, text, expected) => {
    expect(mirrorSettings(new Map([[key, text]]), { waTemplates: defaultWaTemplates })).toEqual(expected);
  });

  it("a template's write keeps the other templates as the state holds them", () => {
    const state = { waTemplates: { reminder: "r", birthday: "b", feedback: "f" } };
    expect(mirrorSettings(new Map([["wa_template_birthday", "new"]]), state)).toEqual({
      waTemplates: { reminder: "r", birthday: "new", feedback: "f" },
    });
  });

  it("a first start writes only the seeded keys that are absent", () => {
    expect(missingSeeds(allAbsent)).toEqual([
      ["salon_name", productName],
      ["default_currency", "SYP"],
      ["pref_theme", "system"],
    ]);
    expect(missingSeeds(new Map([["salon_name", "صالون"], ["default_currency", "USD"], ["pref_theme", null]]))).toEqual([["pref_theme", "system"]]);
  });
});

describe("keys the native core reads and writes itself", () => {
  const h = useFreshStore();

  it("are the table's: the automatic backup goes to the folder set, and its facts name the salon set", async () => {
    await h.startAsOwner();
    const dir = mkdtempSync(join(tmpdir(), "s-backups-"));
    try {
      // The owner picks the folder in the folder dialog.
      await h.host.invoke("devhost_answer_dialog", { json: JSON.stringify(dir) });
      await h.host.invoke("choose_folder", { title: "مجلد" });
      await h.host.invoke("set_backup_dir", { dir });
      expect(await h.setting(settingKeys.backupDir)).toBe(dir);
      await h.state().setSalonName("صالون لمى");
      await h.host.invoke("export_auto_backup", { exportedAt: "2025-03-01T09:15:00.000Z", keep: 3 });
      const files = readdirSync(dir);
      expect(files).toHaveLength(1);
      const look = (await h.host.invoke("inspect_backup_file", { filePath: join(dir, files[0] ?? "") })) as string;
      expect(JSON.parse(look)).toMatchObject({ verdict: "backup", salon_name: "صالون لمى" });
      // Nothing the start, the core's steps or these writes stored is missing from the table.
      const listed = new Set(settingsTable.map((e) => e.key));
      expect((await h.stored("application_settings")).map((r) => String(r.key)).filter((key) => !listed.has(key))).toEqual([]);
    } finally {
      rmSync(dir, { recursive: true, force: true });
    }
  });
});
