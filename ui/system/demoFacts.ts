// What the shipped demo salon holds, as both the settings page and the first-run offer describe it.
// A test counts the data file against these figures.
export const demoFacts = {
  barbers: 8,
  /** Without the walk-in customer, who is not a real customer. */
  customers: 100,
  /** At least this many visits ("1,800+"). */
  visitsAtLeast: 1800,
  /** Days of past visits up to the file's export day. */
  days: 30,
} as const;

const { barbers, customers, days } = demoFacts;
const visits = demoFacts.visitsAtLeast.toLocaleString("en-US");

export const demoTexts = {
  settingsCard: `تحميل بيانات واقعية من صالون حلبي افتراضي (${barbers} صانعات، ${customers} زبونة، ${visits}+ موعد على مدار ${days} يوماً، ديون، سلف، حضور وانصراف، إغلاق يومي...). `,
  warning: `جميع بياناتك الحالية (المواعيد، الزبونات، الصانعات، الخدمات، المالية، السجلات...) ببيانات صالون حلب التجريبي: ${barbers} صانعات، ${customers} زبونة، أكثر من ${visits} موعد على مدار ${days} يوماً، ديون وسلف وحضور وإغلاق يومي.`,
  loaded: `✓ تمّ تحميل سيناريو حلب التجريبي بنجاح!\n\n${barbers} صانعات · ${customers} زبونة · ${visits}+ موعد · ${days} يوم بيانات`,
  offer: `صالون افتراضي كامل: ${barbers} صانعات، ${customers} زبونة، وأكثر من ${visits} موعد على مدى نحو شهر، إضافة إلى الديون والمصروفات والحضور والإغلاقات اليومية — مع أمثلة جاهزة على «الرصيد الدائن» للزبونات. تُزاح التواريخ تلقائياً حول تاريخ اليوم، فتجد مواعيد اليوم مباشرة بعد التحميل — مثالي للتعرّف على كل أقسام النظام قبل إدخال بياناتك.`,
} as const;
