// A period's net profit (the period report's own figure, from the same reads and rule), each active
// partner's share of it, and the distribution of the shares not yet paid as payouts of the cash box.
import { useState } from "react";
import { firstOfMonth } from "../core/period";
import { toLocalIsoDate } from "../core/time";
import { readNetProfit, readOverlappingPayouts } from "../core/store/partnerActions";
import { distributionBlock, paidAgainstShares, paidDeleted, partnerShares, pendingShares, stoppedShares, type PartnerShare } from "../core/store/plans/partnerPlan";
import { isRefusal } from "../core/store/refusals";
import { appStore, useAppStore } from "../frame/appStore";
import { FormMessage, refusalLinesAt, SaveButton, signTone, toneClass, useKeyedRead, useSave } from "../frame/kit";
import { formatMoney } from "../frame/widgets/formatMoney";
import { DateField } from "../frame/widgets/DateInput";
import { FailedLine } from "../frame/widgets/ReadLines";
import { distributionBlockLine, distributionResultLine, netProfitLine, paidChangedLine, paidShareNote } from "./partnerRules";

async function readPeriod(range: { from: string; to: string }) {
  const store = appStore.getState();
  const [netProfit, payouts] = await Promise.all([readNetProfit(store, store.barbers, range), readOverlappingPayouts(store, range)]);
  return { netProfit, payouts };
}

export function ProfitDistributionPanel() {
  const { partners, clock } = useAppStore((s) => ({ partners: s.partners, clock: s.clock }));
  const today = toLocalIsoDate(clock.now());
  const [from, setFrom] = useState(() => firstOfMonth(today));
  const [to, setTo] = useState(today);
  const [version, setVersion] = useState(0);
  const [result, setResult] = useState<{ text: string; done: boolean } | null>(null);
  const range = { from, to };
  const load = useKeyedRead(() => readPeriod(range), `${from}|${to}|${version}`);
  const save = useSave(refusalLinesAt.money, [from, to]);

  const netProfit = load.state === "ready" ? load.data.netProfit : 0;
  const payouts = load.state === "ready" ? load.data.payouts : [];
  const period = { period_from: from, period_to: to };
  const shares = partnerShares(partners, payouts, period, netProfit);
  const pending = pendingShares(shares);
  const block = netProfit > 0 && pending.length > 0 ? distributionBlock(partners, payouts, period, netProfit) : null;
  // What was paid and what each owes back stay on the panel once a partner is stopped.
  const stopped = stoppedShares(partners, payouts, period, netProfit);
  const deleted = paidDeleted(partners, payouts, period, netProfit);
  const changedLine = paidChangedLine(paidAgainstShares([...shares, ...stopped, ...deleted]));

  const distribute = () =>
    save.run(async () => {
      try {
        const answer = await appStore.getState().distributeProfits({ ...period, date: toLocalIsoDate(appStore.getState().clock.now()) });
        setResult(distributionResultLine(answer));
        return null;
      } catch (error) {
        if (isRefusal(error, "SHARES_OVER_100") || isRefusal(error, "PERIOD_OVERLAPS")) {
          const detail = error.detail;
          if (detail && "sum" in detail) return distributionBlockLine({ code: "SHARES_OVER_100", sum: detail.sum });
          if (detail && "partner_name" in detail) return distributionBlockLine({ code: "PERIOD_OVERLAPS", ...detail });
        }
        throw error;
      } finally {
        setVersion((n) => n + 1);
      }
    });

  return (
    <section className="rounded-2xl border border-slate-200 bg-white p-4 shadow-sm" data-testid="distribution-panel">
      <div className="no-print mb-4 flex flex-wrap items-end gap-4">
        <h2 className="text-lg font-bold text-primary-dark">توزيع أرباح فترة</h2>
        <DateField label="من" value={from} onChange={setFrom} />
        <DateField label="إلى" value={to} onChange={setTo} />
      </div>
      {load.state === "loading" && <p className="text-sm text-slate-500">جارٍ حساب صافي الربح...</p>}
      {load.state === "failed" && <FailedLine onRetry={load.reload} />}
      <p className={`text-lg font-bold ${toneClass(signTone(netProfit))}`} data-testid="net-profit">
        {netProfitLine(netProfit)}
      </p>
      <p className="mb-3 text-xs text-slate-500">مطابق تماماً لرقم تقرير الأرباح (نفس الدالة المشتركة)</p>
      {load.state === "ready" && (
        <>
          {netProfit <= 0 && (
            <p className="mb-3 rounded-lg bg-slate-50 px-3 py-2 text-sm text-slate-600" data-testid="no-profit">
              لا يوجد ربح لتوزيعه عن هذه الفترة — التوزيع متاح فقط عند تحقيق صافي ربح موجب.
            </p>
          )}
          {changedLine && (
            <p role="status" className="mb-3 rounded-lg border border-amber-300 bg-amber-50 px-3 py-2 text-sm text-amber-900" data-testid="paid-changed">
              {changedLine}
            </p>
          )}
          <ShareRows shares={netProfit > 0 ? shares : shares.filter((s) => s.paid)} stopped={stopped} deleted={deleted} />
          {netProfit > 0 && (
            <>
              {block && (
                <p role="alert" className="mb-3 rounded-lg border border-red-200 bg-red-50 px-3 py-2 text-sm text-red-700" data-testid="distribution-block">
                  {distributionBlockLine(block)}
                </p>
              )}
              {pending.length > 0 && (
                <SaveButton
                  save={save}
                  disabled={block !== null}
                  onClick={() => void distribute()}
                  label={`توزيع الأرباح على ${pending.length} شريك`}
                  savingLabel="جارٍ التوزيع…"
                />
              )}
              {pending.length === 0 && !result && <p className="text-sm text-emerald-700">كل الشركاء النشطين وُزّعت حصصهم عن هذه الفترة.</p>}
            </>
          )}
        </>
      )}
      <div className="mt-3">
        <FormMessage state={save} failedText="تعذّر التوزيع — حاولي مجدداً" />
      </div>
      {result && (
        <p className={`mt-3 text-sm font-bold ${result.done ? "text-emerald-700" : "text-amber-700"}`} data-testid="distribution-result">
          {result.text}
        </p>
      )}
    </section>
  );
}

const paidBadge = <span className="rounded-full bg-emerald-100 px-2 py-0.5 text-xs font-bold text-emerald-700">موزَّع</span>;

/**
 * Each active partner's share, or what she was paid when she was; then the stopped partners paid
 * for the period, and those deleted since.
 */
function ShareRows({ shares, stopped, deleted }: { shares: readonly PartnerShare[]; stopped: readonly PartnerShare[]; deleted: ReturnType<typeof paidDeleted> }) {
  if (shares.length === 0 && stopped.length === 0 && deleted.length === 0) return null;
  return (
    <ul className="mb-3 flex flex-col gap-1" data-testid="share-rows">
      {shares.map((share) => (
        <ShareRow key={share.partner.id} share={share} />
      ))}
      {stopped.map((share) => (
        <ShareRow key={share.partner.id} share={share} state="موقوف" />
      ))}
      {deleted.map((row) => {
        const note = paidShareNote(row);
        return (
          <li key={row.id} data-share={row.name} className="flex flex-col gap-0.5 rounded-lg bg-slate-50 px-3 py-2 text-sm">
            <div className="flex items-center justify-between gap-3">
              <span className="font-bold text-slate-800">
                {row.name} <span className="text-xs text-slate-500">(محذوف)</span>
              </span>
              <span className="flex items-center gap-2">
                {paidBadge}
                <span className="font-bold text-slate-800" data-testid="share-amount">{formatMoney(row.paidAmount)}</span>
              </span>
            </div>
            {note && <p className="text-xs text-amber-800" data-testid="share-note">{note}</p>}
          </li>
        );
      })}
    </ul>
  );
}

function ShareRow({ share, state }: { share: PartnerShare; state?: string }) {
  const { partner, paid } = share;
  const note = paidShareNote(share);
  return (
    <li data-share={partner.name} className="flex flex-col gap-0.5 rounded-lg bg-slate-50 px-3 py-2 text-sm">
      <div className="flex items-center justify-between gap-3">
        <span className="font-bold text-slate-800">
          {partner.name} ({partner.share_percent}%){state && <span className="text-xs text-slate-500"> ({state})</span>}
        </span>
        <span className="flex items-center gap-2">
          {paid && paidBadge}
          <span className="font-bold text-slate-800" data-testid="share-amount">{formatMoney(paid ? share.paidAmount : share.share)}</span>
        </span>
      </div>
      {note && <p className="text-xs text-amber-800" data-testid="share-note">{note}</p>}
    </li>
  );
}
