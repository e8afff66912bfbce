// The pieces the home page's tiles and cards are made of: a lead to another page (a button when the
// user may open it, else the same content shown plain), a card's link and a card's head.
import type { ReactNode } from "react";
import type { PageId } from "../core/access";
import type { NavFocus } from "../core/store";
import { appStore } from "../frame/appStore";

export const dashboardCard = "rounded-2xl border border-slate-200 bg-white p-4 shadow-sm";

/** Goes to `page` with `focus` when the user may open it. */
function go(page: PageId, focus?: NavFocus): void {
  appStore.getState().navigateTo(page, focus);
}

/** A button to its page when the user may open it, else the same content shown plain. */
export function Lead({ allowed, page, focus, className, children, testId }: {
  allowed: boolean;
  page: PageId;
  focus?: NavFocus;
  className: string;
  children: ReactNode;
  testId?: string;
}) {
  if (!allowed) {
    return (
      <div className={className} data-testid={testId} data-inert="">
        {children}
      </div>
    );
  }
  return (
    <button type="button" data-testid={testId} className={`${className} cursor-pointer text-start hover:ring-2 hover:ring-primary/40 focus-visible:ring-2 focus-visible:ring-primary`} onClick={() => go(page, focus)}>
      {children}
    </button>
  );
}

/** The link in a card's head to the page that manages what the card lists; none when the user may not open it. */
export function CardLink({ allowed, page, focus, text }: { allowed: boolean; page: PageId; focus?: NavFocus; text: string }) {
  if (!allowed) return null;
  return (
    <button type="button" className="text-sm font-bold text-primary hover:underline" onClick={() => go(page, focus)}>
      {text}
    </button>
  );
}

export function CardHead({ title, children }: { title: string; children?: ReactNode }) {
  return (
    <div className="mb-3 flex flex-wrap items-center justify-between gap-2">
      <h2 className="font-bold text-slate-800">{title}</h2>
      {children}
    </div>
  );
}
