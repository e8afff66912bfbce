// The bar of long work, with the line that says what is being done.
import { progressText, type WorkProgress } from "./workProgress";

export function WorkProgressBar({ progress }: { progress: WorkProgress }) {
  const percent = Math.floor(progress.fraction * 100);
  const text = progressText(progress);
  return (
    <div className="flex flex-col gap-1" data-testid="work-progress">
      <div
        role="progressbar"
        aria-label={text}
        aria-valuemin={0}
        aria-valuemax={100}
        aria-valuenow={percent}
        className="h-2.5 w-full overflow-hidden rounded-full bg-slate-200"
      >
        <div className="h-full rounded-full bg-primary transition-[width]" style={{ width: `${percent}%` }} />
      </div>
      <div className="text-xs text-slate-600">{text}</div>
    </div>
  );
}
