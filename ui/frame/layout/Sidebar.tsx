// The navigation column on the start side: the product, the groups of pages the user may open, the
// maker's news, and the user with her logout button.
import { canAccessPage, isRole, roleLabels } from "../../core/access";
import { updatePending } from "../../core/updates";
import { appStore, useAppStore } from "../appStore";
import { appTitle, appTitleLatin, productLogoAlt, productLogoUrl } from "../branding";
import { sidebarMenu } from "../pages";

function PulseDot({ testId }: { testId?: string }) {
  return <span data-testid={testId} className="animate-pulse-soft ms-auto h-2 w-2 rounded-full bg-red-500" aria-hidden="true" />;
}

/** Logging out also drops a new-booking request the next user must not inherit. */
function logout(): void {
  appStore.getState().logout();
}

function openNews(): void {
  appStore.getState().openNews();
}

/** The key that moves the focus between the sidebar and the page, as between a window's panes. */
export const paneKey = "F6";

/** Puts the focus on the sidebar: its highlighted item, else its first. */
export function focusSidebar(): void {
  const side = document.querySelector<HTMLElement>('[data-testid="sidebar"]');
  const item = side?.querySelector<HTMLElement>('button[aria-current="page"]') ?? side?.querySelector<HTMLElement>("nav button");
  item?.focus();
}

/**
 * The first stop of the page column, seen only while it has the focus: a page can hold hundreds of
 * stops, and this one takes the keyboard back to the sidebar.
 */
export function SidebarSkip() {
  return (
    <button
      type="button"
      onClick={focusSidebar}
      className="no-print pointer-events-none absolute top-2 right-2 z-50 whitespace-nowrap rounded-lg bg-[#3B2330] px-3 py-1.5 text-sm font-bold text-white opacity-0 focus:pointer-events-auto focus:opacity-100"
    >
      {`الانتقال إلى القائمة الرئيسية (${paneKey})`}
    </button>
  );
}

export function Sidebar() {
  const { currentPage, currentUser, newsUnread, hasUpdate } = useAppStore((s) => ({
    currentPage: s.currentPage,
    currentUser: s.currentUser,
    newsUnread: s.newsUnread,
    hasUpdate: updatePending(s),
  }));
  const groups = sidebarMenu
    .map((group) => ({ ...group, items: group.items.filter((item) => canAccessPage(currentUser, item.page)) }))
    .filter((group) => group.items.length > 0);

  return (
    <aside
      data-testid="sidebar"
      className="no-print flex h-full w-56 shrink-0 flex-col bg-[#3B2330] text-white"
      aria-label="القائمة الرئيسية"
    >
      <div className="flex items-center gap-3 border-b border-[#5A3A4A] px-4 py-4">
        <img src={productLogoUrl} alt={productLogoAlt} className="h-11 w-11 shrink-0" />
        <div className="min-w-0">
          <div className="truncate font-bold leading-tight">{appTitle}</div>
          <div dir="ltr" className="truncate text-right text-[11px] text-white/60">
            {appTitleLatin}
          </div>
        </div>
      </div>

      <nav className="sidebar-scroll flex-1 overflow-y-auto px-2 py-3">
        {groups.map((group) => (
          <div key={group.title} className="mb-3" data-testid="sidebar-group">
            <div className="px-3 pb-1 text-[11px] font-bold text-white/60" data-testid="sidebar-group-title">
              {group.title}
            </div>
            {group.items.map((item) => {
              const active = item.page === currentPage;
              return (
                <button
                  key={item.page}
                  type="button"
                  data-page={item.page}
                  aria-current={active ? "page" : undefined}
                  onClick={() => appStore.getState().setPage(item.page)}
                  className={`flex w-full items-center gap-2 rounded-lg px-3 py-1.5 text-right text-sm ${
                    active ? "bg-primary font-bold text-white" : "text-white/85 hover:bg-[#4D2F3F]"
                  }`}
                >
                  <span className="w-5 text-center" aria-hidden="true">
                    {item.icon}
                  </span>
                  <span className="truncate">{item.label}</span>
                  {item.page === "settings" && hasUpdate && <PulseDot testId="update-mark" />}
                </button>
              );
            })}
          </div>
        ))}
        <div className="mb-3" data-testid="sidebar-group">
          <div className="px-3 pb-1 text-[11px] font-bold text-white/60" data-testid="sidebar-group-title">
            من أورفينتا
          </div>
          <button
            type="button"
            onClick={openNews}
            className="flex w-full items-center gap-2 rounded-lg px-3 py-1.5 text-right text-sm text-white/85 hover:bg-[#4D2F3F]"
          >
            <span className="w-5 text-center" aria-hidden="true">
              📢
            </span>
            <span className="truncate">الأخبار والعروض</span>
            {newsUnread && <PulseDot />}
          </button>
        </div>
      </nav>

      <div className="border-t border-[#5A3A4A] px-4 py-3">
        <div className="truncate text-sm font-bold" data-testid="sidebar-user-name">
          {currentUser?.display_name}
        </div>
        <div className="truncate text-xs text-white/60" data-testid="sidebar-user-role">
          {currentUser && isRole(currentUser.role) ? roleLabels[currentUser.role] : ""}
        </div>
        <button
          type="button"
          onClick={logout}
          className="mt-2 w-full rounded-lg bg-[#4D2F3F] px-3 py-1.5 text-sm hover:bg-[#5A3A4A]"
        >
          خروج
        </button>
      </div>
    </aside>
  );
}
