// The appointments area's reads of rows the store does not hold: the names of barbers and services
// deactivated since the day's visits were booked, so their cards and blocks still name them,
// whether the day has been closed, and who is on leave that day.
import { useMemo } from "react";
import { barbersOnLeave } from "../core/leaves";
import { useAppStore } from "../frame/appStore";
import { useKeyedRead } from "../frame/kit";

export interface DayNames {
  barberName(id: string | null | undefined): string | undefined;
  serviceName(id: string): string | undefined;
}

/**
 * Names of the day's barbers and services, the deactivated ones read by id from the database. The
 * answer stays the same object while its names do, so the day's cards are not drawn again for it.
 */
export function useDayNames(): DayNames {
  const { barbers, services, appointments, dayServices, selectRows } = useAppStore((s) => ({
    barbers: s.barbers,
    services: s.services,
    appointments: s.appointments,
    dayServices: s.dayServices,
    selectRows: s.selectRows,
  }));
  const knownBarbers = new Set(barbers.map((b) => b.id));
  const knownServices = new Set(services.map((s) => s.id));
  const missingBarbers = [
    ...new Set(
      [...appointments.flatMap((a) => [a.barber_id, a.actual_barber_id]), ...dayServices.map((r) => r.barber_id)].filter(
        (id): id is string => !!id && !knownBarbers.has(id),
      ),
    ),
  ].sort();
  const missingServices = [...new Set(dayServices.map((r) => r.service_id).filter((id) => !knownServices.has(id)))].sort();
  const gone = useKeyedRead(
    async () => {
      const [b, s] = await Promise.all([
        missingBarbers.length ? selectRows("barbers", { where: [["id", "in", missingBarbers]] }) : [],
        missingServices.length ? selectRows("services", { where: [["id", "in", missingServices]] }) : [],
      ]);
      return [...b.map((r) => ["b", r.id, r.name] as const), ...s.map((r) => ["s", r.id, r.name] as const)];
    },
    `${missingBarbers.join(",")}|${missingServices.join(",")}`,
  );
  return useMemo<DayNames>(() => {
    const barberNames = new Map(barbers.map((b) => [b.id, b.name]));
    const serviceNames = new Map(services.map((s) => [s.id, s.name]));
    for (const [kind, id, name] of gone.value ?? []) (kind === "b" ? barberNames : serviceNames).set(id, name);
    return {
      barberName: (id) => (id ? barberNames.get(id) : undefined),
      serviceName: (id) => serviceNames.get(id),
    };
  }, [barbers, services, gone.value]);
}

/** Whether the day has a daily closing; null until it is read (or when the read failed). */
export function useDayClosed(date: string): boolean | null {
  const selectRows = useAppStore((s) => s.selectRows);
  const read = useKeyedRead(async () => [(await selectRows("daily_closings", { where: [["date", "=", date]], limit: 1 })).length > 0], date);
  return read.value?.[0] ?? null;
}

/** The barbers on leave on the day; null until it is read (or when the read failed). */
export function useBarbersOnLeave(date: string): ReadonlySet<string> | null {
  const selectRows = useAppStore((s) => s.selectRows);
  const read = useKeyedRead(async () => [await barbersOnLeave({ selectRows }, date)], date);
  return read.value?.[0] ?? null;
}
