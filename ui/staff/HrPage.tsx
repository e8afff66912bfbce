// Staff affairs: the day's attendance for every user who opens the page; rewards and penalties and
// leaves for the owner and the manager only.
import { useState } from "react";
import { useAppStore } from "../frame/appStore";
import { AdjustmentsPanel } from "./AdjustmentsPanel";
import { AttendanceSheet } from "./AttendanceSheet";
import { LeavesPanel } from "./LeavesPanel";
import { PageHeader } from "../frame/kit";

type Tab = "attendance" | "adjustments" | "leaves";

const tabs: readonly { id: Tab; icon: string; label: string; managers: boolean }[] = [
  { id: "attendance", icon: "🕒", label: "الدوام اليومي", managers: false },
  { id: "adjustments", icon: "🎖️", label: "المكافآت والعقوبات", managers: true },
  { id: "leaves", icon: "🌴", label: "الإجازات", managers: true },
];

export function HrPage() {
  const role = useAppStore((s) => s.currentUser?.role);
  const managers = role === "owner" || role === "manager";
  const [tab, setTab] = useState<Tab>("attendance");
  const shown = tabs.filter((t) => managers || !t.managers);
  const open = shown.some((t) => t.id === tab) ? tab : "attendance";
  return (
    <div data-page-id="hr">
      <PageHeader page="hr" />
      <div role="tablist" className="mb-4 flex flex-wrap gap-2 print:hidden">
        {shown.map((t) => (
          <button
            key={t.id}
            type="button"
            role="tab"
            aria-selected={open === t.id}
            onClick={() => setTab(t.id)}
            className={`rounded-xl border px-4 py-2 text-sm font-bold ${
              open === t.id ? "border-primary bg-primary text-white" : "border-slate-300 bg-white text-slate-700 hover:bg-slate-50"
            }`}
          >
            <span aria-hidden="true">{t.icon}</span> {t.label}
          </button>
        ))}
      </div>
      {open === "attendance" && <AttendanceSheet />}
      {open === "adjustments" && <AdjustmentsPanel />}
      {open === "leaves" && <LeavesPanel />}
    </div>
  );
}
