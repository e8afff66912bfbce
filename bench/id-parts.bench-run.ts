// Reads by many ids, the way the interface sends them (one `in` read a part, the parts at once),
// in parts of 2,000 and of 5,000 ids: the newest 5,000 and 20,000 completed visits of the set's
// last year by id, and their service rows by visit. Five rounds each, alternating; prints the
// median of each.
//
//   bench/id-parts [DATA_FOLDER ...]        (default: every set under bench/out)
import path from "node:path";
import { it } from "vitest";
import type { DataAdapter } from "../ui/core/adapter";
import { inIdParts } from "../ui/core/readParts";
import { benchSets, openStoreSession } from "./storeSession";

async function timed(adapter: DataAdapter, ids: readonly string[], size: number): Promise<[number, number]> {
  const started = performance.now();
  const visits = await inIdParts(ids, (part) => adapter.selectRows("appointments", { where: [["id", "in", part]] }), size);
  const services = await inIdParts(ids, (part) => adapter.selectRows("appointment_services", { where: [["appointment_id", "in", part]] }), size);
  return [performance.now() - started, visits.length + services.length];
}

const median = (xs: number[]) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)] ?? 0;

it("reads by id in parts of 2,000 and 5,000", async () => {
  const lines: string[] = [];
  for (const folder of benchSets()) {
    const last = process.env.BENCH_LAST_DAY ?? "2025-11-30";
    const session = await openStoreSession(folder, `${last}T09:00:00.000Z`);
    try {
      const from = `${Number(last.slice(0, 4)) - 1}${last.slice(4)}`;
      const visits = await session.adapter.selectRows("appointments", {
        columns: ["id"],
        where: [["status", "=", "completed"], ["date", ">", from], ["date", "<=", last]],
        order: [["date", "desc"]],
        limit: 20_000,
      });
      for (const count of [5000, 20_000]) {
        const ids = visits.slice(0, count).map((v) => v.id);
        const times: Record<number, number[]> = { 2000: [], 5000: [] };
        let rows = 0;
        for (let round = 0; round < 5; round += 1)
          for (const size of [2000, 5000]) {
            const [ms, n] = await timed(session.adapter, ids, size);
            times[size]?.push(ms);
            rows = n;
          }
        lines.push(
          `${path.basename(folder)}: ${ids.length} visits, ${rows} rows; parts of 2,000: ${median(times[2000] ?? []).toFixed(0)} ms, ` +
            `parts of 5,000: ${median(times[5000] ?? []).toFixed(0)} ms`,
        );
      }
    } finally {
      session.close();
    }
  }
  console.log(lines.join("\n"));
});
