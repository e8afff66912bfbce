// Adding or editing a barber: pay model and wage, commission, leave allowance, hours, break and days.
import { useState } from "react";
import { payModels } from "../core/payModels";
import type { Barber } from "../core/store";
import { weekdayNames } from "../core/time";
import { appStore } from "../frame/appStore";
import { DialogActions, FormMessage, NumberField, SelectField, TextField, ToggleChip, useSave } from "../frame/kit";
import { HintNote } from "../frame/widgets/HintNote";
import { ModalShell } from "../frame/widgets/ModalShell";
import { TimePicker } from "../frame/widgets/TimePicker";
import {
  barberFieldLabels,
  barberFormValues,
  checkBarberForm,
  choosePayModel,
  payModelLabels,
  toggleWorkDay,
  wageLabels,
  type BarberFormValues,
} from "./barberForm";

const wageNotes = {
  daily: "يُحتسب الأساس = الأجر اليومي × أيام العمل المنجزة ضمن الفترة.",
  weekly: "يُحتسب الأساس = الأجر الأسبوعي × عدد الأسابيع ضمن الفترة (كل أسبوع يبدأ من اليوم المحدد أدناه).",
  monthly: "يُحتسب الأساس = الأجر الشهري × عدد الأشهر ضمن الفترة.",
} as const;

export function BarberFormDialog({ barber, onClose }: { barber?: Barber; onClose: () => void }) {
  const editing = barber !== undefined;
  const [v, setV] = useState<BarberFormValues>(() => barberFormValues(barber));
  const save = useSave(undefined, [v]);
  const set = <K extends keyof BarberFormValues>(key: K, value: BarberFormValues[K]) => setV((old) => ({ ...old, [key]: value }));

  const submit = () =>
    save.run(async () => {
      const check = checkBarberForm(v);
      if (check.kind === "ignored") return null;
      if (check.kind === "refused") return check.message;
      const store = appStore.getState();
      if (barber) await store.updateBarber(barber.id, check.record);
      else await store.addBarber(check.record);
      onClose();
      return null;
    });

  const model = v.payModel;
  return (
    <ModalShell title={editing ? "تعديل صانعة" : "إضافة صانعة"} onClose={onClose} wide>
      <div className="flex flex-col gap-4 text-sm">
        <TextField label="الاسم *" value={v.name} placeholder="اسم الصانعة" onChange={(t) => set("name", t)} />
        <div className="grid grid-cols-2 gap-3">
          <TextField label="الهاتف" phone value={v.phone} placeholder="09XXXXXXXX" onChange={(t) => set("phone", t)} />
          <TextField label="التخصص" value={v.specialty} placeholder="مثال: قص رجالي" onChange={(t) => set("specialty", t)} />
        </div>

        <fieldset>
          <legend className="mb-1 font-bold text-slate-700">نظام التعويض</legend>
          <div className="flex flex-wrap gap-2">
            {payModels.map((m) => (
              <ToggleChip key={m} chosen={model === m} onClick={() => setV((old) => choosePayModel(old, m))}>
                {payModelLabels[m]}
              </ToggleChip>
            ))}
          </div>
          <HintNote>
            يمكن الجمع بين الأجر الثابت (يومي أو أسبوعي أو شهري) ونسبة عمولة تُضاف فوقه — أو الاقتصار على أحدهما.
          </HintNote>
        </fieldset>

        {model !== "commission" && (
          <div>
            <NumberField label={wageLabels[model]} value={v.wage} placeholder="0" whole onChange={(t) => set("wage", t)} />
            <HintNote>{wageNotes[model]}</HintNote>
          </div>
        )}

        {model === "weekly" && (
          <div>
            <SelectField
              label="بداية أسبوع هذه الصانعة"
              value={String(v.weekStart)}
              onChange={(day) => set("weekStart", Number(day))}
              options={weekdayNames.map((name, day) => [String(day), name] as const)}
            />
            <HintNote>
              يُحتسب الأجر الأسبوعي عن كل أسبوع يبدأ من هذا اليوم. أيام الغياب تُخصم بمعدل = الأجر الأسبوعي ÷ عدد أيام عملها المعيّنة.
            </HintNote>
          </div>
        )}

        <div>
          <NumberField label={barberFieldLabels.rate} value={v.rate} onChange={(t) => set("rate", t)} />
          <HintNote>
            {model === "commission"
              ? "يستلم الصانعة هذه النسبة من سعر كل خدمة مكتملة."
              : "تُضاف فوق الأجر الثابت عن كل خدمة مكتملة — اجعلها 0 إن لم توجد عمولة."}
          </HintNote>
        </div>

        <div>
          <NumberField label={barberFieldLabels.leaveDays} value={v.leaveDays} whole onChange={(t) => set("leaveDays", t)} />
          <HintNote>عدد أيام الإجازة المدفوعة المستحقة للصانعة كل عام.</HintNote>
        </div>

        <div className="grid grid-cols-2 gap-3">
          <div className="flex flex-col gap-1" data-testid="start-time">
            <span className="font-bold text-slate-700">بداية الدوام</span>
            <TimePicker value={v.startTime} onChange={(t) => set("startTime", t)} hint={false} minuteStep={15} fill />
          </div>
          <div className="flex flex-col gap-1" data-testid="end-time">
            <span className="font-bold text-slate-700">نهاية الدوام</span>
            <TimePicker value={v.endTime} onChange={(t) => set("endTime", t)} hint={false} minuteStep={15} fill />
          </div>
        </div>
        <NumberField label={barberFieldLabels.breakMinutes} value={v.breakMinutes} whole onChange={(t) => set("breakMinutes", t)} />

        <fieldset>
          <legend className="mb-1 font-bold text-slate-700">أيام العمل</legend>
          <div className="flex flex-wrap gap-2">
            {weekdayNames.map((name, day) => (
              <ToggleChip key={day} chosen={v.workDays.includes(day)} onClick={() => set("workDays", toggleWorkDay(v.workDays, day))}>
                {name}
              </ToggleChip>
            ))}
          </div>
        </fieldset>

        <TextField label="ملاحظات" multiline value={v.notes} onChange={(t) => set("notes", t)} />

        <FormMessage state={save} />
        <DialogActions tone="primary" confirmLabel={editing ? "حفظ التعديلات" : "إضافة الصانعة"} busy={save.saving} onConfirm={() => void submit()} onCancel={onClose} />
      </div>
    </ModalShell>
  );
}
