// The salon's settings in one table: every key the program keeps in application_settings, the state
// field that mirrors it (if any), how its stored text is read, what a first start writes, and
// whether only the owner may change it. The first start's seeding, the loads and the setters all go
// by this table; every other reader and writer names its key from `settingKeys`.
import { productName } from "../domain";
import { defaultWaTemplates, waTemplateKinds, type WaTemplateKind } from "../templates";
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
  /** Whether the store's setters refuse the write to anyone but the owner. */
  ownerOnly: boolean;
}

/** Every stored setting's key, by the name the code uses for it. */
export const settingKeys = {
  salonName: "salon_name",
  defaultCurrency: "default_currency",
  ownerName: "owner_name",
  ownerMobile: "owner_mobile",
  ownerWhatsapp: "owner_whatsapp",
  showWalkInOnBoard: "show_walk_in_on_board",
  themePref: "pref_theme",
  workingHours: "salon_working_hours",
  autoBackupCount: "auto_backup_count",
  onboardingDone: "onboarding_done",
  /** "0" while the first-run demo offer waits for its answer, "1" once answered. */
  demoOfferDone: "demo_offer_done",
  /** Read and written by the native core (`set_backup_dir`, the automatic backup). */
  backupDir: "backup_dir",
  newsCache: "news_cache",
  newsLastFetch: "news_last_fetch",
  newsSeenVersion: "news_seen_version",
  updateLastCheck: "update_last_check",
  updateAvailableCache: "update_available_cache",
  updateDismissedVersion: "update_dismissed_version",
  /** Written by the core's update steps when their one-time repairs have run; nothing reads them. */
  repairedPayModels: "mig_pay_model_and_v1",
  repairedWalkIn: "mig_walkin_customer_v1",
} as const;

/** Each message template's key. */
export const waTemplateSettingKeys: Record<WaTemplateKind, string> = {
  reminder: "wa_template_reminder",
  birthday: "wa_template_birthday",
  feedback: "wa_template_feedback",
};

const orEmpty = (text: string | null) => text ?? "";
const k = settingKeys;

export const settingsTable: readonly SettingEntry[] = [
  // Data without a salon name shows the product's name, not a previous salon's.
  { key: k.salonName, field: "salonName", parse: (text) => text || productName, seed: productName, ownerOnly: true },
  { key: k.defaultCurrency, seed: "SYP", ownerOnly: true },
  { key: k.ownerName, field: "ownerName", parse: orEmpty, ownerOnly: true },
  { key: k.ownerMobile, field: "ownerMobile", parse: orEmpty, ownerOnly: true },
  { key: k.ownerWhatsapp, field: "ownerWhatsapp", parse: orEmpty, ownerOnly: true },
  { key: k.showWalkInOnBoard, field: "showWalkInOnBoard", parse: (text) => text === "1", ownerOnly: true },
  { key: k.themePref, field: "themePref", parse: normalizeThemePref, seed: "system", ownerOnly: false },
  { key: k.workingHours, field: "workingHours", parse: parseWorkingHours, ownerOnly: true },
  ...waTemplateKinds.map((kind) => ({
    key: waTemplateSettingKeys[kind],
    template: kind,
    parse: (text: string | null) => text ?? defaultWaTemplates[kind],
    ownerOnly: true,
  })),
  { key: k.autoBackupCount, ownerOnly: true },
  { key: k.onboardingDone, ownerOnly: false },
  // Never written through the setters: the first-run offer, the native backup folder, the news
  // feed, the update checks and the core's update steps keep these themselves.
  ...[
    k.demoOfferDone,
    k.backupDir,
    k.newsCache,
    k.newsLastFetch,
    k.newsSeenVersion,
    k.updateLastCheck,
    k.updateAvailableCache,
    k.updateDismissedVersion,
    k.repairedPayModels,
    k.repairedWalkIn,
  ].map((key) => ({ key, ownerOnly: false })),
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
