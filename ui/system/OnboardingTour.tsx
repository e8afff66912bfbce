// The five-step introduction shown after a login until it is finished or skipped once.
import { useRef, useState } from "react";
import { useDialogFocus } from "../frame/widgets/dialogFocus";

export const onboardingSteps = [
  {
    icon: "👋",
    title: "مرحباً بك في سورفان برو",
    text: "نظام متكامل لإدارة صالونك يعمل بالكامل دون إنترنت: المواعيد، الزبونات، الصانعات، الصندوق والتقارير — كل شيء في مكان واحد، وبياناتك محفوظة على جهازك فقط.",
  },
  {
    icon: "📅",
    title: "المواعيد والحجوزات",
    text: "من شاشة المواعيد تُسجّل حجزاً جديداً باختيار الزبونة والخدمات. يمكنك الحجز دون تحديد صانعة الآن، وإسناده لاحقاً قبل إنهاء الخدمة والقبض.",
  },
  {
    icon: "💇",
    title: "الصانعات ومستحقاتهم",
    text: "اضبط لكل صانعة نظام تعويضه من بطاقته: عمولة فقط، أو أجر ثابت يومي أو أسبوعي أو شهري، أو كلاهما معاً — والتطبيق يحتسب المستحقات تلقائياً في كشف الحساب.",
  },
  {
    icon: "💰",
    title: "القبض والإيصال",
    text: "عند إنهاء الخدمة افتح نافذة القبض: خصم، دفع جزئي، دَين، أو قبض بعملة أجنبية — ثم اطبع الإيصال فوراً. أي مبلغ غير مقبوض يُسجَّل ديناً على الزبونة تلقائياً.",
  },
  {
    icon: "📊",
    title: "التقارير والأمان",
    text: "تابع الربح ومستحقات الصانعات من التقارير والكشوف، وعند كل خروج يحفظ التطبيق نسخة احتياطية تلقائياً. يمكنك إعادة هذه الجولة في أي وقت من إعدادات التطبيق.",
  },
] as const;

export function OnboardingTour({ onFinish }: { onFinish: () => void }) {
  const [index, setIndex] = useState(0);
  const step = onboardingSteps[index]!;
  const last = index === onboardingSteps.length - 1;
  const tour = useRef<HTMLDivElement>(null);
  const steps = useRef<HTMLDivElement>(null);
  // The focus starts on the step buttons (the next step), not on "skip".
  useDialogFocus(tour, steps);
  return (
    <div
      ref={tour}
      className="modal-shell fixed inset-0 z-[60] flex flex-col items-center justify-center gap-4 bg-gradient-to-br from-slate-900/95 to-[#4a1d33]/95 px-4 text-white"
      role="dialog"
      aria-modal="true"
      aria-label="الجولة التعريفية"
      data-testid="onboarding-tour"
    >
      <button type="button" className="absolute top-4 left-4 rounded-lg px-3 py-1 text-sm text-white/80 hover:bg-white/10" onClick={onFinish}>
        تخطي الجولة ←
      </button>
      <div className="w-full max-w-md rounded-2xl bg-white p-6 text-center text-slate-800 shadow-2xl">
        <div className="mx-auto mb-3 flex h-16 w-16 items-center justify-center rounded-full bg-slate-100 text-3xl">{step.icon}</div>
        <h2 className="mb-2 text-xl font-bold text-primary-dark">{step.title}</h2>
        <p className="leading-relaxed text-slate-600">{step.text}</p>
        <div className="my-4 flex justify-center gap-2">
          {onboardingSteps.map((s, i) => (
            <button
              key={s.title}
              type="button"
              aria-label={`الانتقال إلى الخطوة ${i + 1}`}
              aria-current={i === index}
              className={`h-2.5 w-2.5 rounded-full ${i === index ? "bg-primary" : "bg-slate-300"}`}
              onClick={() => setIndex(i)}
            />
          ))}
        </div>
        <div ref={steps} className="flex justify-center gap-2">
          {index > 0 && (
            <button type="button" className="rounded-lg border border-slate-300 bg-white px-4 py-2 text-sm font-bold text-slate-700 hover:bg-slate-50" onClick={() => setIndex(index - 1)}>
              السابق
            </button>
          )}
          <button
            type="button"
            className="rounded-lg bg-primary px-5 py-2 text-sm font-bold text-white hover:bg-primary-dark"
            onClick={() => (last ? onFinish() : setIndex(index + 1))}
          >
            {last ? "ابدأ الاستخدام ✓" : "التالي"}
          </button>
        </div>
      </div>
      <div className="text-sm text-white/80">
        خطوة {index + 1} من {onboardingSteps.length}
      </div>
    </div>
  );
}
