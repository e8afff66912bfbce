// The salon's settings in one table: each key, the state field that mirrors it (if any), how its
// stored text is read, what a first start writes, and whether only the owner may change it. The
// first start's seeding, the loads and the setters all go by this table.
import { productName } from "../domain";
import { defaultWaTemplates, waTemplateKinds, waTemplateSettingKeys, type WaTemplateKind } from "../templates";
import { parseWorkingHours } from "../workingHours";
import type { DataAdapter } from "../adapter";
import type { AppState, ThemePref } from "./types";

export function normalizeThemePref(value: unknown): ThemePref {
  return value === "light" || value === "dark" || value === "system" ? value : "system";
}

type MirroredField = "salonName" | "ownerName" | "ownerMobile" | "ownerWhatsapp" | "showWalkInOnBoard" | "themePref" | "workingHours";

export interface SettingEntry {
  key: string;
  /** The state field that mirrors the setting; a template goes into `waTemplates` under its kind. */
  field?: MirroredField;
  template?: WaTemplateKind;
  /** The stored text (null when absent) as the state holds it. */
  parse?: (text: string | null) => unknown;
  /** Written by the first start when the key is absent. */
  seed?: string;
  ownerOnly: boolean;
}

const orEmpty = (text: string | null) => text ?? "";

export const settingsTable: readonly SettingEntry[] = [
  // Data without a salon name shows the product's name, not a previous salon's.
  { key: "salon_name", field: "salonName", parse: (text) => text || productName, seed: productName, ownerOnly: true },
  { key: "default_currency", seed: "SYP", ownerOnly: true },
  { key: "owner_name", field: "ownerName", parse: orEmpty, ownerOnly: true },
  { key: "owner_mobile", field: "ownerMobile", parse: orEmpty, ownerOnly: true },
  { key: "owner_whatsapp", field: "ownerWhatsapp", parse: orEmpty, ownerOnly: true },
  { key: "show_walk_in_on_board", field: "showWalkInOnBoard", parse: (text) => text === "1", ownerOnly: true },
  { key: "pref_theme", field: "themePref", parse: normalizeThemePref, seed: "system", ownerOnly: false },
  { key: "salon_working_hours", field: "workingHours", parse: parseWorkingHours, ownerOnly: true },
  ...waTemplateKinds.map((kind) => ({
    key: waTemplateSettingKeys[kind],
    template: kind,
    parse: (text: string | null) => text ?? defaultWaTemplates[kind],
    ownerOnly: true,
  })),
  { key: "auto_backup_count", ownerOnly: true },
  { key: "onboarding_done", ownerOnly: false },
];

export function settingEntry(key: string): SettingEntry {
  const entry = settingsTable.find((e) => e.key === key);
  if (!entry) throw new Error(`no such setting: ${key}`);
  return entry;
}

const mirroredKeys = settingsTable.filter((e) => e.field || e.template).map((e) => e.key);

/**
 * The state fields of the settings as stored, over `state`'s templates: every mirrored key when
 * `stored` holds them all (a load), or only the keys it holds (after one setter's write).
 */
export function mirrorSettings(stored: ReadonlyMap<string, string | null>, state: Pick<AppState, "waTemplates">): Partial<AppState> {
  const next: Record<string, unknown> = {};
  let templates = state.waTemplates;
  for (const entry of settingsTable) {
    if (!stored.has(entry.key) || !entry.parse) continue;
    const value = entry.parse(stored.get(entry.key) ?? null);
    if (entry.field) next[entry.field] = value;
    else if (entry.template) templates = { ...templates, [entry.template]: value as string };
  }
  if (templates !== state.waTemplates) next.waTemplates = templates;
  return next as Partial<AppState>;
}

/** The stored values of these keys in one read; an absent key maps to null. */
export async function readSettings(adapter: DataAdapter, keys: readonly string[]): Promise<Map<string, string | null>> {
  const rows = await adapter.selectRows("application_settings", { where: [["key", "in", [...keys]]] });
  const stored = new Map<string, string | null>(keys.map((key) => [key, null]));
  for (const row of rows) stored.set(row.key, row.value ?? null);
  return stored;
}

/** The settings that the store mirrors, read from the database, with the count of such reads. */
export async function loadMirroredSettings(adapter: DataAdapter, state: Pick<AppState, "waTemplates" | "settingsReads">): Promise<Partial<AppState>> {
  const read = mirrorSettings(await readSettings(adapter, mirroredKeys), { waTemplates: { ...defaultWaTemplates, ...state.waTemplates } });
  return { ...read, settingsReads: state.settingsReads + 1 };
}

/** The settings a first start writes, as [key, value], for the keys not stored yet. */
export function missingSeeds(stored: ReadonlyMap<string, string | null>): [string, string][] {
  return settingsTable.filter((e) => e.seed !== undefined && stored.get(e.key) == null).map((e) => [e.key, e.seed as string]);
}

export const seededKeys = settingsTable.filter((e) => e.seed !== undefined).map((e) => e.key);
