// One checkout through the store over `sorvane-devhost --http`: the store runs here in Node with its
// adapter's commands sent as the page sends them (POST /invoke with the page's token), on a copy of
// each data set. After the store's start and the owner's login, a visit is booked on the data set's
// last day and checked out (part in cash, the rest as a debt), a few times; the time of
// `completeAppointment` (its reads, its one batch and its re-reads) and the bytes it moved both ways
// are printed. Asserts nothing about time.
//
//   bench/checkout [DATA_FOLDER ...]        (default: every set under bench/out)
import path from "node:path";
import { it } from "vitest";
import { benchSets, openStoreSession } from "./storeSession";

it("one checkout per data set", async () => {
  const lines: string[] = [];
  for (const folder of benchSets()) {
    const moved = { sent: 0, received: 0 };
    let calls: string[] = [];
    let started = performance.now();
    // The data sets end on 2025-11-30: the store works on that day at noon, Damascus time.
    const session = await openStoreSession(folder, "2025-11-30T09:00:00.000Z", (call) => {
      moved.sent += call.sent;
      moved.received += call.received;
      calls.push(`${(call.sentAt - started).toFixed(0).padStart(5)} ${(call.answeredAt - started).toFixed(0).padStart(5)} ms  ${call.cmd} ${call.sent} / ${call.received} B`);
    });
    try {
      const s = () => session.store.getState();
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
      session.close();
    }
  }
  console.log(["one checkout through the store (action, its reads, its batch, its re-reads):", ...lines].join("\n"));
});
