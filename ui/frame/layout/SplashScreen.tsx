// The start screen: the maker, the product and the salon while the store starts. When the start
// fails it says why and offers to try again instead of waiting for ever.
import { appTitle, appTitleLatin, makerLogoUrl, makerName, makerNameLatin, productLogoAlt, productLogoUrl } from "../branding";

export interface SplashScreenProps {
  onSkip: () => void;
  salonName: string;
  /** Why the start stopped; null while it runs. */
  error: string | null;
  onRetry: () => void;
}

export function SplashScreen({ onSkip, salonName, error, onRetry }: SplashScreenProps) {
  return (
    <div
      data-testid="splash"
      onClick={onSkip}
      className="flex h-screen cursor-pointer select-none flex-col items-center justify-center gap-5 bg-gradient-to-b from-[#3B2330] to-[#4D2F3F] px-6 text-center text-white"
    >
      <div className="splash-fade-slow flex flex-col items-center gap-1">
        <img src={makerLogoUrl} alt="Orventa" className="h-16 w-16" />
        <h2 className="text-xl font-bold">{makerName}</h2>
        <div dir="ltr" className="text-xs tracking-[0.4em] text-white/70">
          {makerNameLatin.toUpperCase()}
        </div>
      </div>
      <div className="h-px w-40 bg-white/25" />
      <div className="splash-fade-slower flex flex-col items-center gap-2">
        <img src={productLogoUrl} alt={productLogoAlt} className="h-28 w-28" />
        <h1 className="text-4xl font-bold">{appTitle}</h1>
        <div dir="ltr" className="text-sm tracking-[0.35em] text-white/75">
          {appTitleLatin.toUpperCase()}
        </div>
      </div>
      {salonName !== "" && (
        <div className="rounded-full border border-white/30 px-5 py-1 text-sm text-white/90">{salonName}</div>
      )}
      {error === null ? (
        <div className="flex flex-col items-center gap-2">
          <div className="h-8 w-8 animate-spin rounded-full border-4 border-[#6B4A5A] border-t-[#D4AF37]" />
          <div className="text-sm text-white/80">جارٍ التحميل... · انقر للتخطي</div>
        </div>
      ) : (
        <div
          role="alert"
          className="max-w-lg rounded-xl border border-red-300 bg-white/10 px-5 py-3 text-sm"
          onClick={(e) => e.stopPropagation()}
        >
          {/* Read aloud (and as text) as two sentences: the heading, then why. */}
          <div className="font-bold">
            تعذّر تشغيل البرنامج<span className="sr-only">. </span>
          </div>
          <div dir="auto" className="mt-1 break-words text-white/85">
            {error}
          </div>
          <button
            type="button"
            onClick={onRetry}
            className="mt-3 rounded-lg bg-[#D4AF37] px-5 py-1.5 font-bold text-[#3B2330] hover:bg-[#E8C55E]"
          >
            إعادة المحاولة
          </button>
        </div>
      )}
    </div>
  );
}
