// The owner's card of staff accounts on the settings page: add, edit, disable and enable.
import { useState } from "react";
import { isRole, roleLabels } from "../../core/access";
import type { User } from "../../core/store";
import { appStore, useAppStore } from "../appStore";
import { askYesNo, showMessage } from "../runtime";
import { UserFormDialog } from "./UserFormDialog";
import { saveFailureText, type UserRecord } from "./userFormRules";

const roleBadge: Record<string, string> = {
  owner: "bg-amber-100 text-amber-800",
  manager: "bg-[#F0E4F5] text-[#6B2D48]",
  custom: "bg-violet-100 text-violet-700",
};

type FormState = { mode: "closed" } | { mode: "new" } | { mode: "edit"; user: User };

function activeOwnerCount(users: readonly User[]): number {
  return users.filter((u) => u.is_active && u.role === "owner").length;
}

export function UsersSection() {
  const { users, currentUser } = useAppStore((s) => ({ users: s.users, currentUser: s.currentUser }));
  const [form, setForm] = useState<FormState>({ mode: "closed" });
  if (currentUser?.role !== "owner") return null;

  const toggleActive = async (user: User) => {
    if (user.id === currentUser.id) {
      showMessage("لا يمكنك تعطيل حسابك الحالي.");
      return;
    }
    if (user.is_active && user.role === "owner" && activeOwnerCount(users) <= 1) {
      showMessage("لا يمكن تعطيل آخر صاحبة صالون نشطة في النظام.");
      return;
    }
    try {
      if (user.is_active) {
        if (!askYesNo(`تعطيل المستخدمة "${user.display_name ?? ""}"؟ لن تتمكن من تسجيل الدخول.`)) return;
        await appStore.getState().disableUser(user.id);
      } else {
        await appStore.getState().updateUser(user.id, { is_active: true });
      }
    } catch (error) {
      showMessage(saveFailureText(error));
    }
  };

  const editedId = form.mode === "edit" ? form.user.id : null;
  const others = users.filter((u) => u.id !== editedId);
  const save = async (record: UserRecord) => {
    if (form.mode === "edit") await appStore.getState().updateUser(form.user.id, record);
    else await appStore.getState().addUser({ ...record, pin: record.pin ?? "" });
    setForm({ mode: "closed" });
  };

  return (
    <section className="rounded-2xl border border-slate-200 bg-white p-5 shadow-sm" data-testid="users-section">
      <div className="flex flex-wrap items-start justify-between gap-3">
        <div>
          <h2 className="text-lg font-bold text-primary-dark">المستخدمات والصلاحيات</h2>
          <p className="mt-1 text-sm text-slate-500">
            أنشئي حسابات للموظفات بأدوار وصلاحيات محدودة، ولكل حساب رقم سري خاص.
          </p>
        </div>
        <button
          type="button"
          onClick={() => setForm({ mode: "new" })}
          className="rounded-lg bg-primary px-4 py-2 text-sm font-bold text-white hover:bg-primary-dark"
        >
          + إضافة مستخدمة
        </button>
      </div>

      <ul className="mt-4 divide-y divide-slate-100">
        {users.map((user) => (
          <li key={user.id} className="flex items-center gap-3 py-3" data-testid="user-row" data-user={user.username ?? ""}>
            <span
              className={`flex h-10 w-10 shrink-0 items-center justify-center rounded-full font-bold ${
                user.is_active ? "bg-[#FAE0E8] text-[#8E3F60]" : "bg-slate-200 text-slate-500"
              }`}
            >
              {(user.display_name ?? "").charAt(0)}
            </span>
            <div className="min-w-0 flex-1">
              <div className="flex flex-wrap items-center gap-2">
                <span className="font-bold text-slate-800">{user.display_name}</span>
                {user.id === currentUser.id && (
                  <span className="rounded-full bg-[#FDF0F4] px-2 text-xs font-bold text-[#B4557A]">أنتِ</span>
                )}
                <span className={`rounded-full px-2 text-xs font-bold ${roleBadge[user.role] ?? "bg-teal-100 text-teal-700"}`}>
                  {isRole(user.role) ? roleLabels[user.role] : user.role}
                </span>
              </div>
              <div className="text-xs text-slate-500">
                <span dir="ltr">@{user.username}</span> · {user.is_active ? "نشطة" : "معطّلة"}
              </div>
            </div>
            <button
              type="button"
              onClick={() => setForm({ mode: "edit", user })}
              className="rounded-lg border border-slate-300 bg-white px-3 py-1 text-sm hover:bg-slate-50"
            >
              تعديل
            </button>
            <button
              type="button"
              onClick={() => void toggleActive(user)}
              className="rounded-lg border border-slate-300 bg-white px-3 py-1 text-sm hover:bg-slate-50"
            >
              {user.is_active ? "تعطيل" : "تفعيل"}
            </button>
          </li>
        ))}
      </ul>

      {form.mode !== "closed" && (
        <UserFormDialog
          user={form.mode === "edit" ? form.user : undefined}
          otherUsernames={others.map((u) => u.username ?? "")}
          otherPinValues={others.map((u) => u.pin_hash ?? "").filter((v) => v !== "")}
          lastActiveOwner={
            form.mode === "edit" && form.user.is_active && form.user.role === "owner" && activeOwnerCount(users) <= 1
          }
          onClose={() => setForm({ mode: "closed" })}
          onSave={save}
        />
      )}
    </section>
  );
}
