// Adding or editing a staff account: names, role (or a hand-picked set of pages) and PIN.
import { useState } from "react";
import { grantablePages, roleDescriptions, roleLabels, roleOrder, type PageId } from "../../core/access";
import type { User } from "../../core/store";
import { pageGroups, pageTitles } from "../pages";
import { DialogActions, ToggleChip } from "../kit";
import { ModalShell } from "../widgets/ModalShell";
import { buildUserRecord, checkUserForm, saveFailureText, type UserRecord } from "./userFormRules";

export interface UserFormDialogProps {
  user?: User;
  otherUsernames: readonly string[];
  otherPinValues: readonly string[];
  /** The edited account is the only active owner. */
  lastActiveOwner: boolean;
  onClose: () => void;
  onSave: (record: UserRecord) => Promise<void>;
}

function startingPages(user?: User): string[] {
  if (!user) return ["dashboard"];
  const pages = (user.allowed_pages ?? []).filter((p) => (grantablePages as readonly string[]).includes(p));
  return pages.includes("dashboard") ? pages : ["dashboard", ...pages];
}

const fieldClass =
  "w-full rounded-lg border border-slate-300 bg-white px-3 py-2 text-sm focus:outline-none focus:ring-2 focus:ring-primary-light";

export function UserFormDialog({ user, otherUsernames, otherPinValues, lastActiveOwner, onClose, onSave }: UserFormDialogProps) {
  const editing = user !== undefined;
  const [displayName, setDisplayName] = useState(user?.display_name ?? "");
  const [username, setUsername] = useState(user?.username ?? "");
  const [role, setRole] = useState<string>(user?.role ?? "reception");
  const [pin, setPin] = useState("");
  const [pages, setPages] = useState<string[]>(() => startingPages(user));
  const [error, setError] = useState("");
  const [saving, setSaving] = useState(false);

  const chosenCount = pages.filter((p) => p !== "dashboard").length;
  const allChosen = grantablePages.every((p) => pages.includes(p));
  const toggle = (page: PageId) =>
    setPages((current) => (current.includes(page) ? current.filter((p) => p !== page) : [...current, page]));

  const save = async () => {
    setError("");
    const values = { displayName, username, role, pin, pages };
    const failure = checkUserForm(values, { editing, otherUsernames, otherPinValues, lastActiveOwner });
    if (failure) {
      setError(failure);
      return;
    }
    setSaving(true);
    try {
      await onSave(buildUserRecord(values));
    } catch (saveError) {
      setError(saveFailureText(saveError));
    } finally {
      setSaving(false);
    }
  };

  return (
    <ModalShell title={editing ? "تعديل مستخدمة" : "إضافة مستخدمة"} onClose={onClose} wide>
      <div className="flex flex-col gap-4 text-sm">
        <label className="flex flex-col gap-1">
          <span className="font-bold text-slate-700">الاسم المعروض *</span>
          <input
            className={fieldClass}
            value={displayName}
            placeholder="مثال: ريم الاستقبال"
            onChange={(e) => setDisplayName(e.target.value)}
          />
        </label>
        <label className="flex flex-col gap-1">
          <span className="font-bold text-slate-700">اسم المستخدمة *</span>
          <input
            dir="ltr"
            className={fieldClass}
            value={username}
            placeholder="مثال: reem"
            onChange={(e) => setUsername(e.target.value)}
          />
        </label>

        <fieldset>
          <legend className="mb-1 font-bold text-slate-700">الدور والصلاحيات *</legend>
          <div className="grid gap-2 sm:grid-cols-2">
            {roleOrder.map((r) => (
              <ToggleChip key={r} look="card" chosen={role === r} onClick={() => setRole(r)}>
                <div className={`font-bold ${role === r ? "text-[#6B2D48]" : "text-slate-800"}`}>{roleLabels[r]}</div>
                <div className={`mt-0.5 text-xs leading-relaxed ${role === r ? "text-[#8E3F60]" : "text-slate-500"}`}>
                  {roleDescriptions[r]}
                </div>
              </ToggleChip>
            ))}
          </div>
        </fieldset>

        {role === "custom" && (
          <div className="rounded-xl border border-slate-200 bg-slate-50 p-3" data-testid="custom-pages">
            <div className="mb-2 flex items-center justify-between">
              <span className="font-bold text-slate-700">أقسام المستخدمة المخصصة ({chosenCount} مختار)</span>
              <button
                type="button"
                className="text-xs font-bold text-primary hover:text-primary-dark"
                onClick={() => setPages(allChosen ? ["dashboard"] : [...grantablePages])}
              >
                {allChosen ? "إلغاء اختيار الكل" : "اختيار الكل"}
              </button>
            </div>
            {pageGroups.map((group) => {
              const groupPages = group.pages.filter((p) => (grantablePages as readonly string[]).includes(p));
              if (groupPages.length === 0) return null;
              return (
                <div key={group.title} className="mb-2">
                  <div className="mb-1 text-xs font-bold text-slate-500">{group.title}</div>
                  <div className="grid grid-cols-2 gap-1">
                    {groupPages.map((page) => (
                      <label key={page} className="flex items-center gap-2 text-slate-700">
                        <input
                          type="checkbox"
                          checked={page === "dashboard" || pages.includes(page)}
                          disabled={page === "dashboard"}
                          onChange={() => toggle(page)}
                        />
                        <span>{pageTitles[page]}</span>
                        {page === "dashboard" && <span className="text-xs text-slate-400">مضمونة</span>}
                      </label>
                    ))}
                  </div>
                </div>
              );
            })}
            <p className="text-xs leading-relaxed text-slate-500">
              تحصل المستخدمة المخصصة على كل قسم تختارينه مع كل ما يرتبط به. الرئيسية مضمونة دائماً، أما إعدادات التطبيق
              فغير قابلة للمنح حفاظاً على الأمان.
            </p>
          </div>
        )}

        <label className="flex flex-col gap-1">
          <span className="font-bold text-slate-700">
            {editing ? "الرقم السري (اتركيه فارغاً للإبقاء على الحالي)" : "الرقم السري *"}
          </span>
          <input
            type="password"
            dir="ltr"
            inputMode="numeric"
            autoComplete="new-password"
            placeholder="••••"
            className={fieldClass}
            value={pin}
            onChange={(e) => setPin(e.target.value)}
          />
          <span className="text-xs text-slate-500">هو الرقم الذي تدخله الموظفة عند تسجيل الدخول.</span>
        </label>

        {error !== "" && (
          <div role="alert" className="rounded-lg border border-red-200 bg-red-50 px-3 py-2 text-red-700">
            {error}
          </div>
        )}

        <DialogActions
          tone="primary"
          confirmLabel={editing ? "حفظ التعديلات" : "إضافة المستخدمة"}
          busy={saving}
          onConfirm={() => void save()}
          onCancel={onClose}
        />
      </div>
    </ModalShell>
  );
}
