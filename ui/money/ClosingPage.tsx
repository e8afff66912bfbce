// The end of the selected working day: its figures, the open visits dealt with, the exchange rates,
// the counted cash and the closing, and reopening a closed day.
import { bulkCloseFailureText } from "../appointments";
import { dayRevenueNote } from "../frame/widgets/revenueNote";
import { useState } from "react";
import { dayClosingFigures } from "../core/closing";
import { openAppointmentStatuses } from "../core/domain";
import { isRefusal } from "../core/store/refusals";
import { addDays, formatDateLabel } from "../core/time";
import { appStore, useAppStore } from "../frame/appStore";
import { CancelButton, FormMessage, NumberField, parseTypedNumber, readNumber, refusalLinesAt, SaveButton, TextField, useKeyedRead, useSave } from "../frame/kit";
import { askYesNo } from "../frame/runtime";
import { displayNumber, formatMoney } from "../frame/widgets/formatMoney";
import { HintNote } from "../frame/widgets/HintNote";
import { ModalShell } from "../frame/widgets/ModalShell";
import { PageTitle } from "../frame/pages/PageTitle";
import { ExchangeRatesCard } from "./ExchangeRatesCard";
import { readClosingDay } from "./moneyReads";
import { closedDayChangeLines, drawerLineLabel, liveDifference, outsideLineLabel, signedMoney } from "./moneyRules";

export const zeroCountQuestion = "النقد المعدود صفر، فسيُسجَّل كامل النقد المتوقع عجزاً. هل تريدين إغلاق اليوم بنقد صفر؟";
const card = "rounded-2xl border border-slate-200 bg-white p-4 shadow-sm";

export function ClosingPage() {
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

  const closing = day?.closing ?? null;
  const change = day?.change ?? null;
  // A day whose expected cash moved since its closing no longer matches the count it was closed at.
  const changedSince = change !== null && change.difference !== 0;
  const figureRows: [string, string, string][] = [
    ["مواعيد:", displayNumber(figures.appointments_count), ""],
    ["مكتملة:", displayNumber(figures.completed_count), ""],
    ["إجمالي الإيراد:", formatMoney(figures.total_revenue), "text-emerald-600"],
    ["عمولات الصانعات:", formatMoney(figures.barber_dues), "text-purple-600"],
  ];

  return (
    <div data-page-id="closing" className="flex flex-col gap-4">
      <div>
        <PageTitle page="closing" />
        <p className="-mt-3 text-sm text-slate-600">{formatDateLabel(date)}</p>
        <HintNote>الإغلاق يقفل حركة اليوم ويوثّق رصيد الصندوق الفعلي — عدّ النقد في الدرج وأدخله هنا، وأي فرق سيُسجَّل تلقائياً.</HintNote>
      </div>
      {read.failed && <p role="alert" className="text-sm text-red-600">تعذّرت قراءة أرقام اليوم — حاولي مجدداً</p>}
      <ExchangeRatesCard
        title="أسعار الصرف"
        className={card}
        hint="السعر الجديد يسري على العمليات القادمة فقط — العمليات السابقة تبقى محسوبة بالسعر الذي ثُبّت وقت تسجيلها."
      />
      <section className={card} data-testid="day-summary">
        <h2 className="mb-2 font-bold text-slate-800">ملخص اليوم</h2>
        <dl className="grid grid-cols-2 gap-x-6 gap-y-1 text-sm">
          {figureRows.map(([label, value, tone]) => (
            <div key={label} className="flex justify-between gap-2">
              <dt className="text-slate-600">{label}</dt>
              <dd className={`font-bold ${tone}`}>{value}</dd>
            </div>
          ))}
        </dl>
        <p className="mt-1 text-xs text-slate-500" data-testid="revenue-note">
          {dayRevenueNote}
        </p>
        <h3 className="mt-3 text-sm font-bold text-slate-700">ما يتكوّن منه النقد المتوقع</h3>
        <dl className="mt-1 flex flex-col gap-1 text-sm" data-testid="drawer-lines">
          {day && (
            <>
              <div className="flex justify-between gap-2">
                <dt className="text-slate-600">المرحَّل من الأيام السابقة:</dt>
                <dd className="font-bold">{formatMoney(day.drawer.carried)}</dd>
              </div>
              {day.drawer.lines.map((line) => (
                <div key={`${line.type}|${line.direction}`} className="flex justify-between gap-2" data-line={`${line.type}|${line.direction}`}>
                  <dt className="text-slate-600">{drawerLineLabel(line)}</dt>
                  <dd className={`font-bold ${line.direction === "in" ? "text-emerald-600" : "text-red-600"}`}>{signedMoney(line.direction === "in" ? line.amount : -line.amount)}</dd>
                </div>
              ))}
            </>
          )}
        </dl>
        <div className="mt-2 flex justify-between border-t border-slate-200 pt-2 font-bold" data-testid="expected-cash">
          <span>النقد المتوقع:</span>
          <span>{day ? formatMoney(figures.cash_expected) : "…"}</span>
        </div>
        {day && day.outside.length > 0 && (
          <div className="mt-3 rounded-lg bg-slate-50 p-2 text-sm" data-testid="outside-drawer">
            <h3 className="font-bold text-slate-700">بطاقة وتحويل — لا تدخل الدرج ولا النقد المتوقع</h3>
            <dl className="mt-1 flex flex-col gap-1">
              {day.outside.map((line) => (
                <div key={`${line.kind}|${line.method}`} className="flex justify-between gap-2">
                  <dt className="text-slate-600">{outsideLineLabel(line)}</dt>
                  <dd className="font-bold text-slate-700">{formatMoney(line.amount)}</dd>
                </div>
              ))}
            </dl>
          </div>
        )}
      </section>
      {!closing && open.length > 0 && (
        <section className="rounded-2xl border border-amber-300 bg-amber-50 p-4 text-sm" data-testid="open-visits">
          <h2 className="mb-1 font-bold text-amber-800">⚠️ مواعيد مفتوحة ({open.length})</h2>
          <p className="mb-2 text-amber-900">
            يوجد {open.length} موعد لم يُغلق بعد لهذا اليوم ({served.length} منها قيد التنفيذ/حضر). قبل إغلاق اليوم يُفضّل معالجة هذه المواعيد حتى تدخل قيمها إلى الصندوق أو تُرحَّل لليوم التالي.
          </p>
          <div className="flex flex-wrap gap-2">
            {served.length > 0 && (
              <button type="button" disabled={visitsSave.saving} className="rounded-lg bg-amber-600 px-3 py-1.5 font-bold text-white disabled:opacity-50" onClick={() => void completeServed()}>
                ⚡ إغلاق المنفَّذة وقبضها نقداً ({served.length})
              </button>
            )}
            <button type="button" disabled={visitsSave.saving} className="rounded-lg border border-amber-600 px-3 py-1.5 font-bold text-amber-800 disabled:opacity-50" onClick={() => void carryOver()}>
              ⏭️ ترحيل الكل إلى الغد
            </button>
          </div>
          <FormMessage state={visitsSave} />
          <p className="mt-2 text-xs text-amber-900">الإغلاق الفردي (خصم/آجل) متاح من نافذة المواعيد عبر "إنهاء وقبض" لكل موعد.</p>
        </section>
      )}
      {carried.length > 0 && (
        <p role="status" className="rounded-lg border border-amber-300 bg-amber-50 p-2 text-sm text-amber-900" data-testid="carried-unassigned">
          رُحّلت {carried.length} مواعيد بلا صانعة لتعارضها مع مواعيد الغد: {carried.join("، ")} — عيّني لها صانعة من صفحة المواعيد.
        </p>
      )}
      {closing ? (
        <section className="rounded-2xl border border-emerald-300 bg-emerald-50 p-4 text-sm" data-testid="closed-card">
          <h2 className="mb-1 font-bold text-emerald-800">✓ تمّ إغلاق هذا اليوم</h2>
          <p data-testid="closed-expected">النقد المتوقع عند الإغلاق: {formatMoney(closing.cash_expected ?? 0)}</p>
          <p>النقد الفعلي: {formatMoney(closing.cash_actual ?? 0)}</p>
          <p data-testid="closed-difference">
            الفرق: {formatMoney(closing.difference ?? 0)}
            {(closing.difference ?? 0) === 0 && !changedSince ? " (مطابق)" : ""}
          </p>
          {closing.notes && <p>ملاحظات: {closing.notes}</p>}
          {change && (
            <div className="mt-2 rounded-lg border border-amber-300 bg-amber-50 p-2 text-amber-900" data-testid="moved-after">
              <p className="font-bold">⚠️ توجد حركات بعد الإغلاق (قبض أو تصحيحات)</p>
              <ul className="my-1 list-disc ps-5 text-xs" data-testid="moved-after-lines">
                {closedDayChangeLines(change).map((line) => (
                  <li key={line}>{line}</li>
                ))}
              </ul>
              <p className="text-xs">
                الأرقام المغلقة أعلاه لم تعد تعكس الصندوق الحالي (ملخص اليوم في الأعلى يوضّح القيم المحدّثة). لتصحيح القيود محاسبياً: أعد فتح اليوم ثم نفّذ الإغلاق مجدداً بالنقد الفعلي الصحيح.
              </p>
            </div>
          )}
          <button type="button" className="mt-3 rounded-lg border border-emerald-600 px-3 py-1.5 font-bold text-emerald-800" onClick={() => setReopening(true)}>
            🔓 إعادة فتح اليوم
          </button>
        </section>
      ) : (
        <section className={card} data-testid="close-card">
          <h2 className="mb-2 font-bold text-slate-800">تنفيذ الإغلاق</h2>
          <div className="flex flex-col gap-3 text-sm">
            <div>
              <NumberField label="النقد الفعلي في الصندوق" value={counted} onChange={setCounted} />
              <HintNote>عدّ النقد الورقي والمعدني الموجود فعلاً في الدرج الآن، وسيُقارَن تلقائياً بـ«النقد المتوقع» (رصيد الدرج في نهاية اليوم).</HintNote>
            </div>
            {difference && (
              <p data-testid="live-difference" className={`font-bold ${difference.even ? "text-emerald-600" : "text-orange-600"}`}>
                {difference.text}
              </p>
            )}
            <TextField label="ملاحظات" value={notes} placeholder="اختياري" onChange={setNotes} />
            <FormMessage state={closeSave} />
            <div>
              <SaveButton save={closeSave} onClick={() => void closeDay()} label="تأكيد إغلاق اليوم" savingLabel="جارٍ الحفظ…" />
            </div>
          </div>
        </section>
      )}
      {reopening && (
        <ModalShell title="إعادة فتح اليوم" onClose={() => !reopenSave.saving && setReopening(false)}>
          <div className="flex flex-col gap-3 text-sm">
            <p className="leading-relaxed">
              سيتم إلغاء سجل إغلاق هذا اليوم (يُوثَّق ذلك في سجل العمليات)، لتتمكن من إدخال أو تعديل الحركات ثم <b>إعادة الإغلاق</b> بالأرقام الصحيحة.
            </p>
            <p className="rounded-lg bg-amber-50 p-2 text-amber-900">لن تُحذف أي مواعيد أو مدفوعات — يُحذف سجل الإغلاق فقط.</p>
            <FormMessage state={reopenSave} />
            <div className="flex gap-2">
              <SaveButton save={reopenSave} onClick={() => void reopen()} label="نعم، أعد فتح اليوم" savingLabel="جارٍ الفتح..." />
              <CancelButton onClick={() => !reopenSave.saving && setReopening(false)} />
            </div>
          </div>
        </ModalShell>
      )}
    </div>
  );
}
