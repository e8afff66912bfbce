// The settings page's about card: the program's title and version, and the way into the about dialog.
import { useState } from "react";
import { useAppStore } from "../../frame/appStore";
import { appTitle } from "../../frame/branding";
import { buttonClass, SettingsCard } from "../SettingsCard";
import { AboutDialog } from "./AboutDialog";

export function AboutCard() {
  const appVersion = useAppStore((s) => s.appVersion);
  const [open, setOpen] = useState(false);
  return (
    <SettingsCard title="حول التطبيق" testId="about-card">
      <p className="text-slate-600">
        {appTitle} — نظام إدارة الصالونات · الإصدار <span dir="ltr">{appVersion}</span>
      </p>
      <div>
        <button type="button" className={buttonClass.plain} onClick={() => setOpen(true)}>
          ℹ️ عن سورفان برو وأورفينتا
        </button>
      </div>
      {open && <AboutDialog onClose={() => setOpen(false)} />}
    </SettingsCard>
  );
}
