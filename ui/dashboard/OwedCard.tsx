// The home page's card of the open debts or the open payables: a row each leading to its page, and
// their total.
import type { ReactNode } from "react";
import type { PageId } from "../core/access";
import type { NavFocus } from "../core/store";
import { formatMoney } from "../frame/widgets/formatMoney";
import { CardHead, dashboardCard, Lead } from "./DashboardParts";

export interface OwedLine {
  key: string;
  page: PageId;
  focus: NavFocus;
  who: ReactNode;
  amount: string;
}

export function OwedCard({ name, title, link, rows, may, rowTone, amountTone, totalLabel, total }: {
  name: "debts" | "payables";
  title: string;
  link: ReactNode;
  rows: OwedLine[];
  may: (page: PageId) => boolean;
  rowTone: string;
  amountTone: string;
  totalLabel: string;
  total: number;
}) {
  return (
    <section className={dashboardCard} data-testid={`${name}-card`}>
      <CardHead title={title}>{link}</CardHead>
      <ul className="flex flex-col gap-1.5">
        {rows.map((row) => (
          <li key={row.key}>
            <Lead
              allowed={may(row.page)}
              page={row.page}
              focus={row.focus}
              testId={`${name === "debts" ? "debt" : "payable"}-row`}
              className={`flex w-full items-center justify-between gap-2 rounded-lg px-3 py-2 text-sm ${rowTone}`}
            >
              <span className="min-w-0 truncate">{row.who}</span>
              <span className={`shrink-0 font-bold ${amountTone}`}>{row.amount}</span>
            </Lead>
          </li>
        ))}
      </ul>
      <div className="mt-3 flex justify-between border-t border-slate-200 pt-2 text-sm font-bold" data-testid={`${name}-total`}>
        <span>{totalLabel}</span>
        <span>{formatMoney(total)}</span>
      </div>
    </section>
  );
}
