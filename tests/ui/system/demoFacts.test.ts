// The demo salon as the settings page and the first-run offer describe it, counted from the shipped file.
import { readFileSync } from "node:fs";
import { join } from "node:path";
import { expect, it } from "vitest";
import { walkInCustomerId } from "../../../ui/core/domain";
import { demoFacts } from "../../../ui/system/demoFacts";

it("the figures the screens give are those of the shipped demo data", () => {
  const file = JSON.parse(readFileSync(join(__dirname, "../../../resources/aleppo-demo.json"), "utf8")) as {
    exported_at: string;
    data: Record<string, { id: string; date?: string }[]>;
  };
  const { data } = file;
  const exportDay = file.exported_at.slice(0, 10);
  const pastDays = new Set(data.appointments!.map((a) => a.date!).filter((d) => d <= exportDay));
  expect({
    barbers: data.barbers!.length,
    customers: data.customers!.filter((c) => c.id !== walkInCustomerId).length,
    visitsAtLeast: Math.floor(data.appointments!.length / 100) * 100,
    days: pastDays.size,
  }).toEqual(demoFacts);
});
