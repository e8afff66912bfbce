// The frame of every card on the settings page, and the page's result line.
import type { ReactNode } from "react";
import type { PageMessage } from "./usePageWork";

export function SettingsCard({ title, testId, children, tone = "plain" }: { title: ReactNode; testId: string; children: ReactNode; tone?: "plain" | "danger" }) {
  const border = tone === "danger" ? "border-red-200" : "border-slate-200";
  return (
    <section data-testid={testId} className={`rounded-2xl border ${border} bg-white p-5 shadow-sm`}>
      <h2 className={`mb-3 text-lg font-bold ${tone === "danger" ? "text-red-700" : "text-primary-dark"}`}>{title}</h2>
      <div className="flex flex-col gap-3 text-sm text-slate-700">{children}</div>
    </section>
  );
}

export function PageMessageLine({ message }: { message: PageMessage | null }) {
  if (!message) return null;
  const tone = message.kind === "ok" ? "border-green-200 bg-green-50 text-green-800" : "border-red-200 bg-red-50 text-red-700";
  return (
    <div
      role={message.kind === "ok" ? "status" : "alert"}
      data-testid="settings-message"
      className={`whitespace-pre-line rounded-lg border px-4 py-3 text-sm font-bold ${tone}`}
    >
      {message.text}
    </div>
  );
}

export const buttonClass = {
  primary: "rounded-lg bg-primary px-4 py-2 text-sm font-bold text-white hover:bg-primary-dark disabled:cursor-not-allowed disabled:opacity-60",
  plain:
    "rounded-lg border border-slate-300 bg-white px-4 py-2 text-sm font-bold text-slate-700 hover:bg-slate-50 disabled:cursor-not-allowed disabled:opacity-60",
  danger: "rounded-lg bg-red-600 px-4 py-2 text-sm font-bold text-white hover:bg-red-700 disabled:cursor-not-allowed disabled:opacity-60",
  green: "rounded-lg bg-green-600 px-4 py-2 text-sm font-bold text-white hover:bg-green-700 disabled:cursor-not-allowed disabled:opacity-60",
} as const;
