// The demo salon loaded through the real core, its dates moved to a later day: every stored money
// figure is the one the program's own rules give, and no closed day reads changed.
import { expect, it } from "vitest";
import { DesktopAdapter } from "../../../ui/core/adapter";
import { changedClosedDays, readDataSet, storedFigureFaults } from "../fixtures/storedFigures";
import { useFreshStore } from "../fixtures/store";

// Taken on 2025-06-30, loaded on 2025-09-15: every date moves 77 days.
const h = useFreshStore({ now: "2025-09-15T10:30:00.000Z", extraArgs: ["--today", "2025-09-15"] });

it("the demo salon holds the figures of the program's rules and reads every closed day unchanged", async () => {
  await h.startAsOwner();
  await h.state().loadDemoScenario();
  const adapter = new DesktopAdapter((cmd, args) => h.host.invoke(cmd, args));
  const data = await readDataSet(adapter);
  expect(data.appointments.length).toBeGreaterThan(1800);
  expect(storedFigureFaults(data).slice(0, 15)).toEqual([]);
  const closed = data.daily_closings.map((c) => c.date).sort();
  expect([closed.length, closed[0], closed.at(-1)]).toEqual([29, "2025-08-17", "2025-09-14"]);
  expect(await changedClosedDays(adapter, data)).toEqual([]);
});
