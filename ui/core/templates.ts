// WhatsApp message templates: three kinds, each an editable text with Arabic placeholder tokens,
// stored as a setting and falling back to a built-in text.

export const waTemplateKinds = ["reminder", "birthday", "feedback"] as const;
export type WaTemplateKind = (typeof waTemplateKinds)[number];
export type WaTemplates = Record<WaTemplateKind, string>;

export const waTemplateKindLabels: Record<WaTemplateKind, string> = {
  reminder: "رسالة التذكير بالموعد",
  birthday: "رسالة التهنئة بعيد الميلاد",
  feedback: "رسالة طلب التقييم بعد الزيارة",
};

export interface TemplateValues {
  salonName?: string;
  salonPhone?: string;
  ownerName?: string;
  customerName?: string;
  customerPhone?: string;
  dateLabel?: string;
  time?: string;
  services?: string;
  barberName?: string;
  durationLabel?: string;
}

export type PlaceholderId =
  | "salon_name"
  | "salon_phone"
  | "owner_name"
  | "customer_name"
  | "customer_phone"
  | "date"
  | "time"
  | "services"
  | "barber"
  | "duration";

export interface TemplatePlaceholder {
  id: PlaceholderId;
  token: string;
  label: string;
  valueKey: keyof TemplateValues;
  sample: string;
}

function placeholder(id: PlaceholderId, label: string, valueKey: keyof TemplateValues, sample: string): TemplatePlaceholder {
  return { id, token: `{${label}}`, label, valueKey, sample };
}

/** In replacement order. */
export const waPlaceholders: readonly TemplatePlaceholder[] = [
  placeholder("salon_name", "اسم الصالون", "salonName", "صالون الياسمين"),
  placeholder("salon_phone", "رقم الصالون", "salonPhone", "0944123456"),
  placeholder("owner_name", "اسم صاحبة الصالون", "ownerName", "أم سامر"),
  placeholder("customer_name", "اسم الزبونة", "customerName", "ريم"),
  placeholder("customer_phone", "رقم الزبونة", "customerPhone", "0933765432"),
  placeholder("date", "التاريخ", "dateLabel", "الإثنين ٦ تشرين الأول ٢٠٢٦"),
  placeholder("time", "الوقت", "time", "18:00"),
  placeholder("services", "الخدمات", "services", "صبغ شعر + مكياج"),
  placeholder("barber", "الصانعة", "barberName", "لمى"),
  placeholder("duration", "المدة", "durationLabel", "٩٠ دقيقة"),
];

/** The placeholders each kind offers, in display order. */
export const waTemplatePlaceholders: Record<WaTemplateKind, readonly PlaceholderId[]> = {
  reminder: ["customer_name", "date", "time", "services", "barber", "duration", "customer_phone", "salon_name", "salon_phone"],
  birthday: ["customer_name", "salon_name", "owner_name", "salon_phone"],
  feedback: ["customer_name", "services", "barber", "date", "salon_name", "salon_phone"],
};

export const defaultWaTemplates: Readonly<WaTemplates> = Object.freeze({
  reminder: [
    "السلام عليكم {اسم الزبونة} 🌹",
    "",
    "تذكير بموعدك في {اسم الصالون}:",
    "📅 التاريخ: {التاريخ}",
    "🕐 الساعة: {الوقت}",
    "\u{1F487}\u2640\uFE0F الخدمات: {الخدمات}",
    "✨ الصانعة: {الصانعة}",
    "",
    "يسعدنا استقبالك في الموعد المحدد، ويُرجى التأكيد أو الاعتذار مسبقاً.",
    "📞 للاستفسار: {رقم الصالون}",
    "",
    "{اسم الصالون} — نتشرّف بخدمتك",
  ].join("\n"),
  birthday: [
    "السلام عليكم ورحمة الله وبركاته 🎂",
    "",
    "كل عام وأنتِ بخير يا {اسم الزبونة} 🌸",
    "من قلوبنا نهنّئك بعيــد ميلادك، ونتمنّى لك عاماً مليئاً بالجمال والسعادة.",
    "",
    "إطلالتك الجميلة \u{1F487}\u2640\uFE0F💅 تستاهل تدليل خاص بهاليوم!",
    "نتشرّف بخدمتك في أي وقت.",
    "",
    "مع أطيب التمنيات من {اسم الصالون}",
    "{اسم صاحبة الصالون}",
    "📞 {رقم الصالون}",
  ].join("\n"),
  feedback: [
    "السلام عليكم {اسم الزبونة} 🌹",
    "",
    "نتمنى أن زيارتك الأخيرة في {اسم الصالون} بتاريخ {التاريخ} كانت ممتعة ✨",
    "الخدمات التي تلقّيتها: {الخدمات}",
    "الصانعة: {الصانعة}",
    "",
    "يسعدنا سماع رأيك — هل كان كل شيء على مستوى توقعاتك؟",
    "ملاحظاتك تُساعدنا نتحسّن ونقدّم لك الأفضل دائماً 💕",
    "",
    "📞 {رقم الصالون}",
    "{اسم الصالون} — نتشرّف بخدمتك",
  ].join("\n"),
});

/**
 * Replaces each placeholder's token, in table order, by its value (missing values are empty).
 * Plain text replacement: a value holding a later token is replaced again by that token's value.
 */
export function renderWaTemplate(template: string | null | undefined, values: TemplateValues): string {
  if (!template) return "";
  let text = template;
  for (const { token, valueKey } of waPlaceholders) {
    text = text.split(token).join(values[valueKey] ?? "");
  }
  return text;
}

/** The editor's preview values: the salon's own name, phone and owner when set, else samples. */
export function sampleTemplateValues(salonName: string, salonPhone: string, ownerName: string): TemplateValues {
  const values: TemplateValues = {};
  for (const { valueKey, sample } of waPlaceholders) values[valueKey] = sample;
  if (salonName !== "") values.salonName = salonName;
  if (salonPhone !== "") values.salonPhone = salonPhone;
  if (ownerName !== "") values.ownerName = ownerName;
  return values;
}
