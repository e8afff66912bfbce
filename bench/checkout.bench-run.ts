// One checkout through the store over `sorvane-devhost --http`: the store runs here in Node with its
// adapter's commands sent as the page sends them (POST /invoke with the page's token), on a copy of
// each data set. After the store's start and the owner's login, a visit is booked on the data set's
// last day and checked out (part in cash, the rest as a debt), a few times; the time of
// `completeAppointment` (its reads, its one batch and its re-reads) and the bytes it moved both ways
// are printed. Asserts nothing about time.
//
//   bench/checkout [DATA_FOLDER ...]        (default: every set under bench/out)
import { spawn, type ChildProcess } from "node:child_process";
import { cpSync, existsSync, mkdtempSync, readdirSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { createInterface } from "node:readline";
import { it } from "vitest";
import { DesktopAdapter } from "../ui/core/adapter";
import { createAppStore } from "../ui/core/store";
import type { Clock } from "../ui/core/time";

const repo = path.resolve(import.meta.dirname, "..");
const devhost = process.env.SORVANE_DEVHOST ?? path.join(repo, "build", "bin", "sorvane-devhost");
const folders = (process.env.BENCH_SETS ?? "").split(",").filter(Boolean);
if (folders.length === 0) {
  const out = path.join(repo, "bench", "out");
  if (existsSync(out)) for (const name of readdirSync(out).sort()) folders.push(path.join(out, name));
}

async function startDevhost(home: string): Promise<{ child: ChildProcess; url: string }> {
  return new Promise((resolve, reject) => {
    const child = spawn(devhost, ["--data-home", home, "--http", "0"], { stdio: ["ignore", "pipe", "pipe"] });
    createInterface({ input: child.stdout! }).on("line", (line) => {
      const m = /^listening (http:\/\/127\.0\.0\.1:\d+\/)$/.exec(line);
      if (m?.[1]) resolve({ child, url: m[1] });
    });
    child.once("exit", (code) => reject(new Error(`devhost ended (${code}) before listening`)));
  });
}

it("one checkout per data set", async () => {
  const lines: string[] = [];
  for (const folder of folders) {
    const home = mkdtempSync(path.join(tmpdir(), "sorvane-bench-"));
    cpSync(folder, home, { recursive: true });
    const { child, url } = await startDevhost(home);
    try {
      // The page's bridge script carries the token.
      const page = await (await fetch(new URL("/__devhost/bridge.js", url))).text();
      const token = JSON.parse(/var t=("[^"]+")/.exec(page)?.[1] ?? '""') as string;
      const moved = { sent: 0, received: 0 };
      let calls: string[] = [];
      let started = performance.now();
      const invoke = async (cmd: string, args: Record<string, unknown>) => {
        const body = JSON.stringify({ cmd, args });
        const sent = performance.now();
        moved.sent += Buffer.byteLength(body);
        const response = await fetch(new URL("/invoke", url), {
          method: "POST",
          headers: { "Content-Type": "application/json", "X-Sorvane-Token": token },
          body,
        });
        const text = await response.text();
        moved.received += Buffer.byteLength(text);
        const reply = JSON.parse(text) as { ok?: unknown; error?: string };
        calls.push(`${(sent - started).toFixed(0).padStart(5)} ${(performance.now() - started).toFixed(0).padStart(5)} ms  ${cmd} ${body.length} / ${text.length} B`);
        if (reply.error !== undefined) throw new Error(reply.error);
        return reply.ok;
      };
      // The data sets end on 2025-11-30: the store works on that day at noon, Damascus time.
      const clock: Clock = { now: () => new Date("2025-11-30T09:00:00.000Z") };
      const store = createAppStore({ adapter: new DesktopAdapter(invoke), invoke, clock, backgroundTasks: false });
      const s = () => store.getState();
      await s().init();
      if (!(await s().login("1234"))) throw new Error("the owner's PIN 1234 did not log in");
      const customer = s().customers.find((c) => c.id !== "walk_in")?.id ?? "walk_in";
      const services = s().services.slice(0, 2).map((svc) => ({ service_id: svc.id, barber_id: s().barbers[0]?.id ?? null }));
      const times: number[] = [];
      const bytes: number[] = [];
      for (let i = 0; i < 5; i++) {
        const visit = await s().addAppointment({
          customer_id: customer, barber_id: null, date: "2025-11-30", start_time: `2${i}:00`, source: "phone", services,
        });
        moved.sent = 0;
        moved.received = 0;
        calls = [];
        started = performance.now();
        await s().completeAppointment({
          appointment_id: visit.id, discount: 0, payments: [{ amount: 100, currency: "SYP", exchange_rate: 1, method: "cash" }],
        });
        times.push(performance.now() - started);
        bytes.push(moved.sent + moved.received);
      }
      if (process.env.BENCH_TRACE) lines.push(`  the last checkout's commands (sent, answered):`, ...calls.map((c) => `  ${c}`));
      times.sort((a, b) => a - b);
      lines.push(
        `${path.basename(folder).padEnd(12)} best ${times[0]!.toFixed(1)} ms  median ${times[2]!.toFixed(1)} ms  ` +
          `moved ${(bytes[bytes.length - 1]! / 1024).toFixed(1)} kB (day of ${s().appointments.length} visits)`,
      );
    } finally {
      child.kill("SIGTERM");
      rmSync(home, { recursive: true, force: true });
    }
  }
  console.log(["one checkout through the store (action, its reads, its batch, its re-reads):", ...lines].join("\n"));
});
