// The end of the selected working day: its figures, the open visits dealt with, the exchange rates,
// the counted cash and the closing, and reopening a closed day. The day, its fields and its writes
// are the hook's (useClosingDay); its sections (ClosingSections) draw it.
import { formatDateLabel } from "../core/time";
import { PageTitle } from "../frame/pages/PageTitle";
import { HintNote } from "../frame/widgets/HintNote";
import { ClosedCard, CloseCard, CarriedNotice, closingCard, DaySummary, OpenVisits } from "./ClosingSections";
import { ExchangeRatesCard } from "./ExchangeRatesCard";
import { ReopenDayDialog } from "./ReopenDayDialog";
import { useClosingDay } from "./useClosingDay";

export function ClosingPage() {
  const day = useClosingDay();
  return (
    <div data-page-id="closing" className="flex flex-col gap-4">
      <div>
        <PageTitle page="closing" />
        <p className="-mt-3 text-sm text-slate-600">{formatDateLabel(day.date)}</p>
        <HintNote>الإغلاق يقفل حركة اليوم ويوثّق رصيد الصندوق الفعلي — عدّ النقد في الدرج وأدخله هنا، وأي فرق سيُسجَّل تلقائياً.</HintNote>
      </div>
      {day.readFailed && <p role="alert" className="text-sm text-red-600">تعذّرت قراءة أرقام اليوم — حاولي مجدداً</p>}
      <ExchangeRatesCard
        title="أسعار الصرف"
        className={closingCard}
        hint="السعر الجديد يسري على العمليات القادمة فقط — العمليات السابقة تبقى محسوبة بالسعر الذي ثُبّت وقت تسجيلها."
      />
      <DaySummary day={day} />
      <OpenVisits day={day} />
      <CarriedNotice day={day} />
      {day.closing ? <ClosedCard day={day} /> : <CloseCard day={day} />}
      {day.reopening && <ReopenDayDialog save={day.reopenSave} onConfirm={() => void day.reopen()} onClose={day.cancelReopen} />}
    </div>
  );
}
