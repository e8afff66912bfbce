// What a page shows while its read runs, and when the read failed (with the button to try again).

export function LoadingLine({ text }: { text: string }) {
  return <p className="py-10 text-center text-slate-500">{text}</p>;
}

export function FailedLine({ onRetry, text = "تعذّر تحميل التقرير" }: { onRetry: () => void; text?: string }) {
  return (
    <div role="alert" className="rounded-2xl border border-red-200 bg-red-50 px-4 py-6 text-center text-red-700">
      <p className="mb-3 font-bold">{text}</p>
      <button type="button" onClick={onRetry} className="rounded-xl bg-red-600 px-4 py-2 text-sm font-bold text-white hover:bg-red-700">
        إعادة المحاولة
      </button>
    </div>
  );
}
