// The closing page's day: the drawer as the database holds it (read again when the store's day
// changes), its figures, the open visits, the typed count and notes, and the writes the page makes:
// closing the served visits, carrying the open ones over, closing the day and reopening it.
import { useState } from "react";
import { bulkCloseFailureText } from "../appointments";
import { dayClosingFigures } from "../core/closing";
import { openAppointmentStatuses } from "../core/domain";
import { isRefusal } from "../core/store/refusals";
import { addDays } from "../core/time";
import { appStore, useAppStore } from "../frame/appStore";
import { parseTypedNumber, readNumber, refusalLinesAt, useKeyedRead, useSave } from "../frame/kit";
import { askYesNo } from "../frame/runtime";
import { readClosingDay } from "./moneyReads";
import { liveDifference } from "./moneyRules";

export const zeroCountQuestion = "النقد المعدود صفر، فسيُسجَّل كامل النقد المتوقع عجزاً. هل تريدين إغلاق اليوم بنقد صفر؟";

/** The selected working day as the closing page shows and closes it. */
export function useClosingDay() {
  const { date, visits, payments, services } = useAppStore((s) => ({
    date: s.selectedDate, visits: s.appointments, payments: s.dayPayments, services: s.dayServices,
  }));
  const [version, setVersion] = useState(0);
  const reload = () => setVersion((v) => v + 1);
  // The store's day changes (a checkout, a carry-over) change the key, so the drawer is read again.
  const dayKey = `${date}|${version}|${visits.map((v) => `${v.id}:${v.status}`).join(",")}|${payments.length}`;
  const read = useKeyedRead(() => readClosingDay(appStore.getState().adapter, date, { visits, payments }), dayKey);
  const day = read.latest;
  const figures = dayClosingFigures(date, visits, payments, day?.expenses ?? [], services, day?.expected ?? 0);
  const open = visits.filter((v) => v.date === date && openAppointmentStatuses.has(v.status));
  const served = open.filter((v) => v.status === "arrived" || v.status === "in_progress");

  const [counted, setCounted] = useState("0");
  const [notes, setNotes] = useState("");
  const [carried, setCarried] = useState<string[]>([]);
  const [reopening, setReopening] = useState(false);
  const visitsSave = useSave(refusalLinesAt.money);
  const closeSave = useSave(refusalLinesAt.money, [counted, notes, carried]);
  const reopenSave = useSave(refusalLinesAt.money);
  const difference = liveDifference(parseTypedNumber(counted), figures.cash_expected);

  const completeServed = () =>
    visitsSave.run(async () => {
      try {
        await appStore.getState().bulkCompleteAppointments(served.map((v) => v.id));
      } catch (error) {
        // Says how many visits it closed all the same.
        if (!isRefusal(error, "BULK_CLOSE_INCOMPLETE")) throw error;
        reload();
        return bulkCloseFailureText(error, served.length);
      }
      reload();
    });

  const carryOver = () =>
    visitsSave.run(async () => {
      const before = open.map((v) => ({ id: v.id, time: v.start_time }));
      const result = await appStore.getState().carryOverVisits(open.map((v) => v.id), addDays(date, 1));
      setCarried(before.filter((v) => result.unassigned.includes(v.id)).map((v) => v.time));
      reload();
    });

  const closeDay = () =>
    closeSave.run(async () => {
      const reading = readNumber(counted, { label: "النقد الفعلي في الصندوق", min: 0 });
      if (!reading.ok) return reading.message;
      const cash = reading.value ?? 0;
      if (cash === 0 && figures.cash_expected !== 0 && !askYesNo(zeroCountQuestion)) return null;
      await appStore.getState().closeDay({ date, cash_actual: cash, notes: notes.trim() === "" ? undefined : notes.trim() });
      setNotes("");
      reload();
      return null;
    });

  const reopen = () =>
    reopenSave.run(async () => {
      await appStore.getState().reopenDay(date);
      setReopening(false);
      reload();
    });

  const change = day?.change ?? null;
  return {
    date,
    readFailed: read.failed,
    day,
    figures,
    open,
    served,
    closing: day?.closing ?? null,
    change,
    // A day whose expected cash moved since its closing no longer matches the count it was closed at.
    changedSince: change !== null && change.difference !== 0,
    fields: { counted, setCounted, notes, setNotes },
    difference,
    carried,
    visitsSave,
    closeSave,
    reopenSave,
    completeServed,
    carryOver,
    closeDay,
    reopening,
    askReopen: () => setReopening(true),
    /** Closes the reopen dialog unless its write is running. */
    cancelReopen: () => !reopenSave.saving && setReopening(false),
    reopen,
  };
}

export type ClosingDay = ReturnType<typeof useClosingDay>;
