// The activity log, newest first, filtered by entity type, read a page at a time; and the owner's
// purge of the rows older than a week, a month or three months.
import { useId, useState } from "react";
import { purgeCutOff } from "../core/store/activityActions";
import { appStore, useAppStore } from "../frame/appStore";
import { DialogActions, narrowField, SelectField, useKeyedRead, useSave } from "../frame/kit";
import { PageTitle } from "../frame/pages/PageTitle";
import { ModalShell } from "../frame/widgets/ModalShell";
import { countOlder, readActivity, readActivityTypes } from "./activityReads";
import { actionBadge, ageWord, entityLabel, formatActivityTime, purgeAges, purgePreview, shownRows } from "./activityRules";

export function ActivityLogPage() {
  const isOwner = useAppStore((s) => s.currentUser?.role === "owner");
  const [type, setType] = useState("");
  const [version, setVersion] = useState(0);
  const [purging, setPurging] = useState(false);
  const [result, setResult] = useState<string | null>(null);
  const filterId = useId();
  const reload = () => setVersion((v) => v + 1);
  // The rows are asked for first, so that they are drawn while the core counts the types. A type's
  // count comes with the types of the same log, when they are read already (the read runs after
  // this render, `types` in place by then).
  const view = useKeyedRead(() => readActivity(appStore.getState(), type, shownRows, types.value?.counts.get(type) ?? null), `${type}|${version}`);
  const types = useKeyedRead(() => readActivityTypes(appStore.getState(), shownRows), String(version));
  const rows = view.latest?.rows ?? [];
  const count = view.latest ? (view.latest.count ?? types.latest?.total ?? null) : null;

  return (
    <div data-page-id="activity">
      <div className="mb-4 flex flex-wrap items-start justify-between gap-3">
        <div>
          <div className="[&>div]:mb-0">
            <PageTitle page="activity" />
          </div>
          <p className="mt-1 text-sm text-slate-600" data-testid="activity-count">
            {count !== null ? `${count} عملية مسجلة` : "…"}
          </p>
          {result && (
            <p className="mt-1 text-sm font-bold text-emerald-700" data-testid="purge-result">
              {result}
            </p>
          )}
        </div>
        <div className="no-print flex items-center gap-2">
          <label htmlFor={filterId} className="sr-only">
            نوع العملية
          </label>
          <select id={filterId} className={narrowField("w-44")} value={type} onChange={(e) => setType(e.target.value)} data-testid="activity-filter">
            <option value="">كل الأنواع</option>
            {(types.latest?.types ?? []).map((t) => (
              <option key={t} value={t}>
                {entityLabel(t)}
              </option>
            ))}
          </select>
          {isOwner && (
            <button
              type="button"
              title="حذف العمليات الأقدم من مدة تختارها"
              className="rounded-xl border border-slate-300 bg-white px-4 py-2 text-sm font-bold text-slate-700 hover:bg-slate-50"
              onClick={() => {
                setResult(null);
                setPurging(true);
              }}
            >
              🧹 تنظيف السجل
            </button>
          )}
        </div>
      </div>
      {(view.failed || types.failed) && <p role="alert" className="mb-3 text-sm text-red-600">تعذّرت قراءة السجل — حاولي مجدداً</p>}
      {view.latest && rows.length === 0 ? (
        <div className="rounded-2xl border border-dashed border-slate-300 bg-white px-4 py-10 text-center text-slate-500" data-testid="activity-empty">
          <div className="mb-2 text-4xl">🕐</div>
          <p>لا توجد عمليات مسجلة بعد</p>
        </div>
      ) : (
        <ul className="flex flex-col gap-2" data-testid="activity-rows">
          {rows.map((row) => {
            const badge = actionBadge(row.action);
            return (
              <li key={row.id} data-activity={row.entity_type} className="flex items-center gap-3 rounded-xl border border-slate-200 bg-white p-3 text-sm">
                <span className={`shrink-0 rounded-full px-2 py-0.5 text-xs font-bold ${badge.colour}`}>{badge.label}</span>
                <div className="min-w-0 flex-1">
                  <div className="text-slate-800">
                    <span className="font-bold">{entityLabel(row.entity_type)}</span>
                    {row.details && <span> — {row.details}</span>}
                  </div>
                  <div className="text-xs text-slate-500">{row.user_name || "النظام"}</div>
                </div>
                <span className="shrink-0 text-xs text-slate-500" dir="ltr">
                  {formatActivityTime(row.created_at)}
                </span>
              </li>
            );
          })}
        </ul>
      )}
      {purging && (
        <PurgeDialog
          onClose={() => setPurging(false)}
          onDone={(line) => {
            setPurging(false);
            setResult(line);
            reload();
          }}
          onFailed={reload}
        />
      )}
    </div>
  );
}

function PurgeDialog({ onClose, onDone, onFailed }: { onClose: () => void; onDone: (line: string) => void; onFailed: () => void }) {
  const [days, setDays] = useState(7);
  const save = useSave();
  const busy = save.saving;
  const [attempt, setAttempt] = useState(0);
  const cutOff = purgeCutOff(appStore.getState().clock.now(), days);
  const older = useKeyedRead(() => countOlder(appStore.getState(), cutOff), `${days}|${attempt}`);
  const count = older.latest?.count ?? 0;
  const close = () => !busy && onClose();

  // One purge at a time: a double click deletes once.
  const purge = () =>
    save.run(async () => {
      try {
        const n = await appStore.getState().purgeActivityLog(days);
        onDone(`حُذفت ${n} عملية أقدم من ${ageWord(days)}`);
      } catch (error) {
        // What is stored now is shown again, the preview too.
        setAttempt((a) => a + 1);
        onFailed();
        throw error;
      }
    });

  return (
    <ModalShell title="🧹 تنظيف سجل العمليات" onClose={close}>
      <div className="flex flex-col gap-4 text-sm">
        <p className="leading-relaxed text-slate-700">
          تُحذف نهائياً كل العمليات الأقدم من المدة التي تختارها، ويبقى الأحدث منها. يفيد هذا لإبقاء السجل خفيفاً مع الاحتفاظ بأيام قريبة للمراجعة عند الحاجة.
        </p>
        <SelectField label="حذف ما هو أقدم من:" value={String(days)} onChange={(d) => !busy && setDays(Number(d))} options={purgeAges.map(([d, label]) => [String(d), label] as const)} />
        <p className="font-bold text-slate-800" data-testid="purge-preview">
          {older.latest ? purgePreview(count, older.latest.total) : "…"}
        </p>
        <p className="rounded-lg border border-amber-200 bg-amber-50 px-3 py-2 text-amber-800">الحذف نهائي ولا يمكن التراجع عنه — السجل رقابي، فتأكد قبل المتابعة.</p>
        {save.failure !== null && (
          <p role="alert" className="rounded-lg border border-red-200 bg-red-50 px-3 py-2 text-red-700">
            تعذّر حذف السجل: {save.failure}
          </p>
        )}
        <DialogActions
          confirmLabel="حذف العمليات القديمة"
          busy={busy}
          busyLabel="جارٍ الحذف..."
          confirmDisabled={!older.latest || count === 0}
          onConfirm={() => void purge()}
          onCancel={close}
        />
      </div>
    </ModalShell>
  );
}
