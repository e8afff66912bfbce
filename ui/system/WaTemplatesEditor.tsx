// The texts of the three WhatsApp messages to customers, with their placeholders and a preview.
import { useRef, useState } from "react";
import {
  defaultWaTemplates,
  renderWaTemplate,
  sampleTemplateValues,
  waPlaceholders,
  waTemplateKindLabels,
  waTemplateKinds,
  waTemplatePlaceholders,
  type WaTemplateKind,
  type WaTemplates,
} from "../core/templates";
import { appStore, useAppStore } from "../frame/appStore";
import { FormMessage, SaveButton, ToggleChip, useSave } from "../frame/kit";
import { HintNote } from "../frame/widgets/HintNote";
import { buttonClass, SettingsCard } from "./SettingsCard";
import { insertAtSelection } from "./settingsRules";
import { savedNoteMs, useTimedFlag } from "./WorkingHoursEditor";

export const kindIcons: Record<WaTemplateKind, string> = { reminder: "🔔", birthday: "🎂", feedback: "💬" };

const kindLook = { base: "", on: buttonClass.primary, off: buttonClass.plain };

export function WaTemplatesEditor() {
  const stored = useAppStore((s) => s.waTemplates);
  const preview = useAppStore((s) => ({ salonName: s.salonName, phone: s.ownerWhatsapp || s.ownerMobile, ownerName: s.ownerName }));
  const [kind, setKind] = useState<WaTemplateKind>("reminder");
  const [texts, setTexts] = useState<WaTemplates>(() => ({ ...stored }));
  const [saved, showSaved, clearSaved] = useTimedFlag(savedNoteMs);
  const save = useSave(undefined, [kind, texts]);
  const area = useRef<HTMLTextAreaElement>(null);

  const setText = (text: string) => {
    setTexts((old) => ({ ...old, [kind]: text }));
    clearSaved();
  };
  const insert = (token: string) => {
    const field = area.current;
    const text = texts[kind];
    const start = field ? field.selectionStart : text.length;
    const end = field ? field.selectionEnd : text.length;
    const next = insertAtSelection(text, start, end, token);
    setText(next.text);
    requestAnimationFrame(() => {
      const el = area.current;
      if (!el) return;
      el.focus();
      el.setSelectionRange(next.caret, next.caret);
    });
  };
  const onSave = () =>
    void save.run(async () => {
      clearSaved();
      await appStore.getState().setWaTemplate(kind, texts[kind]);
      showSaved();
    });

  const values = sampleTemplateValues(preview.salonName, preview.phone, preview.ownerName);
  const chips = waTemplatePlaceholders[kind].map((id) => waPlaceholders.find((p) => p.id === id)!);

  return (
    <SettingsCard title="قوالب رسائل الواتساب" testId="templates-card">
      <p className="leading-relaxed text-slate-600">
        حرّري نص الرسائل التي تُرسل للزبونات (تذكير بالموعد، تهنئة بعيد الميلاد، طلب تقييم). الرموز بين قوسين مثل{" "}
        <b>{"{اسم الزبونة}"}</b> تُستبدل تلقائياً ببيانات كل زبونة وقت الإرسال. اضغطي على أي رمز لإدراجه في النص.
      </p>
      <div className="flex flex-wrap gap-2">
        {waTemplateKinds.map((k) => (
          <ToggleChip
            key={k}
            look={kindLook}
            chosen={k === kind}
            onClick={() => {
              setKind(k);
              clearSaved();
            }}
          >
            {kindIcons[k]} {waTemplateKindLabels[k]}
          </ToggleChip>
        ))}
      </div>
      <div className="flex flex-wrap gap-1.5" data-testid="template-chips">
        {chips.map((p) => (
          <button
            key={p.id}
            type="button"
            title={p.label}
            className="rounded-full border border-slate-300 bg-slate-50 px-2.5 py-0.5 text-xs text-slate-700 hover:bg-slate-100"
            onClick={() => insert(p.token)}
          >
            + {p.token}
          </button>
        ))}
      </div>
      <textarea
        ref={area}
        aria-label="نص القالب"
        rows={9}
        dir="rtl"
        className="w-full resize-y rounded-lg border border-slate-300 bg-white px-3 py-2 text-sm leading-relaxed"
        value={texts[kind]}
        onChange={(e) => setText(e.target.value)}
      />
      <div className="rounded-lg border border-slate-200 bg-slate-50 px-3 py-2" data-testid="template-preview">
        <div className="mb-1 text-xs font-bold text-slate-500">معاينة (ببيانات تجريبية):</div>
        <div className="whitespace-pre-line leading-relaxed">{renderWaTemplate(texts[kind], values)}</div>
      </div>
      {saved && <div className="rounded-lg border border-green-200 bg-green-50 px-3 py-2 text-green-800">✓ تم حفظ القالب.</div>}
      <FormMessage state={save} />
      <div className="flex flex-wrap gap-2">
        <SaveButton save={save} onClick={onSave} label="حفظ القالب" />
        <button
          type="button"
          className={buttonClass.plain}
          disabled={save.saving}
          onClick={() => setText(defaultWaTemplates[kind])}
        >
          استعادة النص الافتراضي
        </button>
      </div>
      <HintNote>
        النصوص الافتراضية محايدة ودافئة — عدّليها بذوق صالونك. إن تركتِ رمزاً غير معروف في النص سيصل كما هو (بلا ضرر).
        المعاينة أعلاه تستخدم بيانات تجريبية فقط ولا تُرسل شيئاً.
      </HintNote>
    </SettingsCard>
  );
}
