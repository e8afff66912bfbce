// A small bench set made by bench/generate and opened by the real core: every stored money figure
// is the one the program's own rules give, and no closed day reads changed.
import { spawnSync } from "node:child_process";
import { mkdtempSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { expect, it } from "vitest";
import { DesktopAdapter } from "../../../ui/core/adapter";
import { devhostBinary, startStdioDevhost } from "../fixtures/devhost";
import { changedClosedDays, readDataSet, storedFigureFaults } from "../fixtures/storedFigures";

const generator = fileURLToPath(new URL("../../../bench/generate", import.meta.url));

it("a bench set holds the figures of the program's rules and reads every closed day unchanged", async () => {
  const out = mkdtempSync(path.join(tmpdir(), "sorvane-bench-"));
  // Two months, so that debts are repaid, advances fall due and barbers are paid weekly.
  const made = spawnSync("python3", [generator, "--years", "1", "--end", "2025-11-30", "--visits-per-year", "3000", "--customers", "150", "--out", out, "--force", "--devhost", devhostBinary], { encoding: "utf8" });
  expect(made.status, made.stderr).toBe(0);
  const host = startStdioDevhost({ dataHome: out });
  try {
    const adapter = new DesktopAdapter((cmd, args) => host.invoke(cmd, args));
    const data = await readDataSet(adapter);
    expect(data.appointments.length).toBeGreaterThan(2500);
    expect(data.daily_closings.length).toBeGreaterThan(300);
    expect(storedFigureFaults(data).slice(0, 15)).toEqual([]);
    expect((await changedClosedDays(adapter, data)).slice(0, 15)).toEqual([]);
  } finally {
    await host.stop();
  }
}, 120_000);
