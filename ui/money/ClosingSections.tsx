// The sections of the closing page, each drawn from the day (useClosingDay): the day's summary with
// what its expected cash is made of, the visits still open, the carried visits left with no barber,
// and either the closed day's record or the count that closes it.
import { FormMessage, NumberField, SaveButton, TextField } from "../frame/kit";
import { displayNumber, formatMoney } from "../frame/widgets/formatMoney";
import { HintNote } from "../frame/widgets/HintNote";
import { dayRevenueNote } from "../frame/widgets/revenueNote";
import { closedDayChangeLines, drawerLineLabel, outsideLineLabel, signedMoney } from "./moneyRules";
import type { ClosingDay } from "./useClosingDay";

export const closingCard = "rounded-2xl border border-slate-200 bg-white p-4 shadow-sm";

/** The day's counts and money, the drawer's lines up to the expected cash, and what stays outside it. */
export function DaySummary({ day: { day, figures } }: { day: ClosingDay }) {
  const figureRows: [string, string, string][] = [
    ["مواعيد:", displayNumber(figures.appointments_count), ""],
    ["مكتملة:", displayNumber(figures.completed_count), ""],
    ["إجمالي الإيراد:", formatMoney(figures.total_revenue), "text-emerald-600"],
    ["عمولات الصانعات:", formatMoney(figures.barber_dues), "text-purple-600"],
  ];
  return (
    <section className={closingCard} data-testid="day-summary">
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
  );
}

/** The day's visits still open, shown until the day is closed: close the served ones or carry all over. */
export function OpenVisits({ day: { closing, open, served, visitsSave, completeServed, carryOver } }: { day: ClosingDay }) {
  if (closing || open.length === 0) return null;
  return (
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
  );
}

/** The carried visits that found no free barber on the next day, by their times. */
export function CarriedNotice({ day: { carried } }: { day: ClosingDay }) {
  if (carried.length === 0) return null;
  return (
    <p role="status" className="rounded-lg border border-amber-300 bg-amber-50 p-2 text-sm text-amber-900" data-testid="carried-unassigned">
      رُحّلت {carried.length} مواعيد بلا صانعة لتعارضها مع مواعيد الغد: {carried.join("، ")} — عيّني لها صانعة من صفحة المواعيد.
    </p>
  );
}

/** The closed day's record, what moved in the drawer after it, and the way to reopen the day. */
export function ClosedCard({ day: { closing, change, changedSince, askReopen } }: { day: ClosingDay }) {
  if (!closing) return null;
  return (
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
      <button type="button" className="mt-3 rounded-lg border border-emerald-600 px-3 py-1.5 font-bold text-emerald-800" onClick={askReopen}>
        🔓 إعادة فتح اليوم
      </button>
    </section>
  );
}

/** The count of the drawer, its difference from the expected cash as it is typed, and the closing. */
export function CloseCard({ day: { fields, difference, closeSave, closeDay } }: { day: ClosingDay }) {
  return (
    <section className={closingCard} data-testid="close-card">
      <h2 className="mb-2 font-bold text-slate-800">تنفيذ الإغلاق</h2>
      <div className="flex flex-col gap-3 text-sm">
        <div>
          <NumberField label="النقد الفعلي في الصندوق" value={fields.counted} onChange={fields.setCounted} />
          <HintNote>عدّ النقد الورقي والمعدني الموجود فعلاً في الدرج الآن، وسيُقارَن تلقائياً بـ«النقد المتوقع» (رصيد الدرج في نهاية اليوم).</HintNote>
        </div>
        {difference && (
          <p data-testid="live-difference" className={`font-bold ${difference.even ? "text-emerald-600" : "text-orange-600"}`}>
            {difference.text}
          </p>
        )}
        <TextField label="ملاحظات" value={fields.notes} placeholder="اختياري" onChange={fields.setNotes} />
        <FormMessage state={closeSave} />
        <div>
          <SaveButton save={closeSave} onClick={() => void closeDay()} label="تأكيد إغلاق اليوم" savingLabel="جارٍ الحفظ…" />
        </div>
      </div>
    </section>
  );
}
