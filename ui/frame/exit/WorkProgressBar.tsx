// The bar of long work, with the line that says what is being done.
import { ProgressBar } from "../widgets/ProgressBar";
import { progressText, type WorkProgress } from "./workProgress";

export function WorkProgressBar({ progress }: { progress: WorkProgress }) {
  const text = progressText(progress);
  return (
    <div className="flex flex-col gap-1" data-testid="work-progress">
      <ProgressBar percent={Math.floor(progress.fraction * 100)} label={text} />
      <div className="text-xs text-slate-600">{text}</div>
    </div>
  );
}
