// The store's update actions over a stand-in of the native updater and a settings table in memory:
// the throttle, one check at a time, what a later start remembers, putting a version off and the watch.
import { describe, expect, it } from "vitest";
import type { DataAdapter } from "../../../ui/core/adapter";
import { createAppStore, type AppStoreApi } from "../../../ui/core/store";
import type { Updater, UpdateWatchHost } from "../../../ui/core/updates";
import { fixedClock, type TestClock } from "../fixtures/store";

const hour = 3_600_000;
const found = { version: "2.5.0", current: "2.4.0", notes: "إصلاحات", date: "2026-12-01" };

type Answer = typeof found | null | Error;

/** A check answered by the test: each call waits until `answer` is called, or answers at once from `queue`. */
function stubUpdater(options: { desktop?: boolean } = {}) {
  const queue: Answer[] = [];
  const pending: ((a: Answer) => void)[] = [];
  let calls = 0;
  const updater: Updater = {
    inDesktop: () => options.desktop ?? true,
    supported: () => Promise.resolve({ supported: true, kind: "user", version: "2.4.0" }),
    check: () => {
      calls += 1;
      // The retry after a failure takes the next answer too.
      const next = queue.length > 1 ? queue.shift() : queue[0];
      if (next !== undefined) return next instanceof Error ? Promise.reject(next) : Promise.resolve(next);
      return new Promise((resolve, reject) => pending.push((a) => (a instanceof Error ? reject(a) : resolve(a))));
    },
    downloadAndInstall: () => Promise.resolve(),
  };
  return {
    updater,
    answers: (...a: Answer[]) => queue.splice(0, queue.length, ...a),
    answer: (a: Answer) => pending.shift()?.(a),
    get calls() {
      return calls;
    },
  };
}

/** Settings kept in memory, as the native side keeps them; writes can be made to fail. */
function memorySettings(initial: Record<string, string> = {}) {
  const values = new Map(Object.entries(initial));
  let failWrites = false;
  let held: { key: string; release: Promise<void> } | null = null;
  const adapter = {
    getSetting: async (key: string) => {
      const value = values.get(key) ?? null;
      if (held?.key === key) await held.release;
      return value;
    },
    setSetting: (key: string, value: string) => {
      if (failWrites) return Promise.reject(new Error("disk full"));
      values.set(key, value);
      return Promise.resolve();
    },
  } as unknown as DataAdapter;
  return {
    adapter,
    values,
    failWrites: () => {
      failWrites = true;
    },
    /** The next reads of `key` answer what it held now, once the returned function is called. */
    holdReads(key: string): () => void {
      let release = () => {};
      held = { key, release: new Promise<void>((r) => (release = r)) };
      return release;
    },
  };
}

function makeStore(opts: { settings?: ReturnType<typeof memorySettings>; clock?: TestClock; updater?: Updater; host?: UpdateWatchHost | null } = {}) {
  const settings = opts.settings ?? memorySettings();
  const clock = opts.clock ?? fixedClock("2026-12-16T09:00:00.000Z");
  const store: AppStoreApi = createAppStore({
    adapter: settings.adapter,
    clock,
    updater: opts.updater ?? stubUpdater().updater,
    updateWatchHost: opts.host ?? null,
    backgroundTasks: false,
  });
  return { store, settings, clock, state: () => store.getState() };
}

describe("checkForUpdates", () => {
  it("keeps a found update and silences automatic checks for six hours, but not manual ones", async () => {
    const stub = stubUpdater();
    stub.answers(found);
    const { state, settings, clock } = makeStore({ updater: stub.updater });
    expect(await state().checkForUpdates(false)).toBe("available");
    expect(state()).toMatchObject({ updateAvailable: found, updateRaw: found, updateChecking: false, updateFailureKind: null });
    expect(settings.values.get("update_last_check")).toBe(String(clock.now().getTime()));
    expect(JSON.parse(settings.values.get("update_available_cache") ?? "")).toEqual({ ...found, discovered_at: clock.now().getTime() });

    clock.advance(6 * hour - 1);
    expect(await state().checkForUpdates(false)).toBe("skipped");
    expect(stub.calls).toBe(1);
    expect(await state().checkForUpdates(true)).toBe("available");
    clock.advance(6 * hour);
    expect(await state().checkForUpdates(false)).toBe("available");
    expect(stub.calls).toBe(3);
  });

  it("checks at once when the clock was set back before the last check", async () => {
    const stub = stubUpdater();
    stub.answers(null);
    const clock = fixedClock("2026-12-16T09:00:00.000Z");
    const { state } = makeStore({ updater: stub.updater, clock, settings: memorySettings({ update_last_check: String(Date.parse("2026-12-20T00:00:00Z")) }) });
    expect(await state().checkForUpdates(false)).toBe("up-to-date");
    expect(stub.calls).toBe(1);
  });

  it("leaves the last check unwritten after a failure, so the next trigger tries again", async () => {
    const stub = stubUpdater();
    stub.answers(new Error("timed out"), new Error("network error: Connection refused"));
    const { state, settings } = makeStore({ updater: stub.updater, settings: memorySettings({ update_last_check: "1" }) });
    expect(await state().checkForUpdates(false)).toBe("failed");
    expect(state()).toMatchObject({ updateFailureKind: "network", updateChecking: false });
    expect(settings.values.get("update_last_check")).toBe("1");
    stub.answers(null);
    expect(await state().checkForUpdates(false)).toBe("up-to-date");
    expect(state().updateFailureKind).toBeNull();
  });

  it("a check that finds nothing newer forgets the update found before and closes its dialog", async () => {
    const stub = stubUpdater();
    stub.answers(found);
    const { state, settings } = makeStore({ updater: stub.updater });
    await state().checkForUpdates(true);
    state().openUpdate();
    stub.answers(null);
    expect(await state().checkForUpdates(true)).toBe("up-to-date");
    expect(state()).toMatchObject({ updateAvailable: null, updateRaw: null, updateOpen: false });
    expect(settings.values.get("update_available_cache")).toBe("");
  });

  it("runs one check at a time; a manual caller joining an automatic check that finds an update opens the dialog", async () => {
    const stub = stubUpdater();
    const { state } = makeStore({ updater: stub.updater });
    const automatic = state().checkForUpdates(false);
    const again = state().checkForUpdates(false);
    const manual = state().checkForUpdates(true);
    // The automatic check reads the last check before it asks the updater.
    await expect.poll(() => stub.calls).toBe(1);
    expect(state().updateChecking).toBe(true);
    stub.answer(found);
    expect(await Promise.all([automatic, again, manual])).toEqual(["available", "available", "available"]);
    expect(stub.calls).toBe(1);
    expect(state().updateOpen).toBe(true);
  });

  it("answers failed outside the desktop program and changes nothing", async () => {
    const stub = stubUpdater({ desktop: false });
    const { store, state } = makeStore({ updater: stub.updater });
    store.setState({ updateFailureKind: "http" });
    expect(await state().checkForUpdates(true)).toBe("failed");
    expect(state()).toMatchObject({ updateFailureKind: "http", updateChecking: false });
    expect(stub.calls).toBe(0);
  });

  it("ignores settings that cannot be written", async () => {
    const stub = stubUpdater();
    stub.answers(found);
    const { state, settings } = makeStore({ updater: stub.updater });
    settings.failWrites();
    expect(await state().checkForUpdates(true)).toBe("available");
    expect(state().updateAvailable).toEqual(found);
  });
});

describe("the update remembered by a later start", () => {
  async function foundThenRestart(
    running: string,
    extra: (s: ReturnType<typeof makeStore>) => Promise<void> = async () => {},
    setAside: string[] = [],
  ) {
    const stub = stubUpdater();
    stub.answers(found);
    const first = makeStore({ updater: stub.updater });
    await first.state().checkForUpdates(false);
    await extra(first);
    const later = makeStore({ settings: first.settings, clock: first.clock });
    later.store.setState({ appVersion: running, updaterSupport: { supported: true, kind: "user", version: running, setAside } });
    later.clock.advance(2 * hour);
    await later.state().rehydrateUpdate();
    return later.state();
  }

  it("shows the update again, without the updater's handle, while another version runs", async () => {
    expect(await foundThenRestart("2.4.0")).toMatchObject({ updateAvailable: found, updateRaw: null, updateDismissedVersion: "" });
  });

  it("offers nothing once that version is the one running", async () => {
    expect((await foundThenRestart("2.5.0")).updateAvailable).toBeNull();
  });

  it("does not offer a version whose first start failed here; another set aside does not hide it", async () => {
    expect((await foundThenRestart("2.4.0", undefined, ["2.5.0"])).updateAvailable).toBeNull();
    expect((await foundThenRestart("2.4.0", undefined, ["2.4.9"])).updateAvailable).toEqual(found);
  });

  it("keeps a dismissed version dismissed", async () => {
    const later = await foundThenRestart("2.4.0", async (s) => s.state().dismissUpdate());
    expect(later).toMatchObject({ updateAvailable: null, updateDismissedVersion: "2.5.0" });
  });

  it("lets a check that answered while the remembered update was read win over it", async () => {
    const stub = stubUpdater();
    stub.answers(null);
    const settings = memorySettings({ update_available_cache: JSON.stringify({ ...found, discovered_at: Date.parse("2026-12-16T08:00:00Z") }) });
    const { state } = makeStore({ updater: stub.updater, settings });
    const release = settings.holdReads("update_available_cache");
    const remembered = state().rehydrateUpdate();
    expect(await state().checkForUpdates(false)).toBe("up-to-date");
    release();
    await remembered;
    expect(state().updateAvailable).toBeNull();
    expect(settings.values.get("update_available_cache")).toBe("");
  });
});

describe("dismissUpdate and the dialog's flags", () => {
  it("puts the found version off and writes it; without an update it writes an empty text", async () => {
    const { store, state, settings } = makeStore();
    await state().dismissUpdate();
    expect(settings.values.get("update_dismissed_version")).toBe("");
    store.setState({ updateAvailable: found });
    state().openUpdate();
    await state().dismissUpdate();
    state().closeUpdate();
    expect(state()).toMatchObject({ updateDismissedVersion: "2.5.0", updateOpen: false });
    expect(settings.values.get("update_dismissed_version")).toBe("2.5.0");
  });
});

describe("startUpdateWatch", () => {
  function fakeHost() {
    const triggers: { every: (() => void)[]; online: (() => void)[]; visible: (() => void)[]; interval: number[] } = { every: [], online: [], visible: [], interval: [] };
    const host: UpdateWatchHost = {
      every: (ms, run) => {
        triggers.interval.push(ms);
        triggers.every.push(run);
      },
      onOnline: (run) => triggers.online.push(run),
      onVisible: (run) => triggers.visible.push(run),
    };
    return { host, triggers };
  }

  it("checks every half hour, on coming online and on coming back to the window; once per store", async () => {
    const stub = stubUpdater();
    stub.answers(new Error("timed out"));
    const { host, triggers } = fakeHost();
    const { state, clock, settings } = makeStore({ updater: stub.updater, host });
    state().startUpdateWatch();
    state().startUpdateWatch();
    expect(triggers.interval).toEqual([1_800_000]);
    expect(triggers.online).toHaveLength(1);

    triggers.every[0]?.();
    await expect.poll(() => stub.calls).toBe(2); // failed: the check and its retry
    triggers.online[0]?.();
    await expect.poll(() => stub.calls).toBe(4);

    settings.values.set("update_last_check", String(clock.now().getTime() - 7 * hour));
    triggers.visible[0]?.();
    await expect.poll(() => stub.calls).toBe(6);
  });
});
