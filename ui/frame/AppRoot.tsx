// The one top-level component: the splash while the store starts, the PIN login while nobody is
// logged in, else the main layout with the page the store names, if the user may open it.
import { useEffect, useRef, useState } from "react";
import { canAccessPage, isPageId } from "../core/access";
import { prefetchProductsFeed } from "../core/catalogue";
import { listen } from "../core/platform";
import { settingKeys } from "../core/store";
import { DemoDataOffer, NewsDialog, OnboardingTour, UpdateBanner, UpdateDialog } from "../system";
import { appStore, useAppStore } from "./appStore";
import { ExitDialog } from "./exit/ExitDialog";
import { exitApp } from "./exit/exitApp";
import { AppHeader } from "./layout/AppHeader";
import { focusSidebar, paneKey, Sidebar, SidebarSkip } from "./layout/Sidebar";
import { SplashScreen } from "./layout/SplashScreen";
import { LoginScreen } from "./login/LoginScreen";
import { pageComponents } from "./pageTable";
import { isDesktopRuntime } from "./runtime";
import { useThemeEffect } from "./theme";
import { tabStops } from "./widgets/dialogFocus";

export const splashMinimumMs = 3000;
/** The performance mark set when the start-up has read what the login screen needs. */
export const loginReadyMark = "login-ready";
export const closeRequestedEvent = "window.close_requested";
/** The desktop's logout or shutdown asked the program to end. */
export const sessionEndingEvent = "window.session_ending";

function MainLayout() {
  const { currentPage, currentUser, tourOpen } = useAppStore((s) => ({
    currentPage: s.currentPage,
    currentUser: s.currentUser,
    // On a first run the demo offer comes first and the tour follows it.
    tourOpen: s.onboardingOpen && !s.demoOfferOpen,
  }));
  const shown = isPageId(currentPage) && canAccessPage(currentUser, currentPage) ? currentPage : "dashboard";
  const Page = pageComponents[shown];
  const main = useRef<HTMLElement>(null);
  // F6 moves the focus from the page to the sidebar and back, wherever it is in a long page; an
  // open dialog keeps it.
  useEffect(() => {
    const onKey = (e: KeyboardEvent) => {
      if (e.key !== paneKey || e.altKey || e.ctrlKey || e.metaKey || e.shiftKey) return;
      const at = document.activeElement;
      if (at instanceof Element && at.closest('[role="dialog"]')) return;
      e.preventDefault();
      if (at instanceof Element && at.closest('[data-testid="sidebar"]')) {
        if (main.current) tabStops(main.current)[0]?.focus();
      } else focusSidebar();
    };
    window.addEventListener("keydown", onKey);
    return () => window.removeEventListener("keydown", onKey);
  }, []);
  return (
    <div className="app-layout flex h-screen overflow-hidden">
      <Sidebar />
      <div className="relative flex min-w-0 flex-1 flex-col">
        <SidebarSkip />
        <AppHeader />
        <UpdateBanner />
        <main ref={main} className="app-main flex-1 overflow-y-auto p-5">
          <div key={shown} className="animate-fade-in">
            <Page />
          </div>
        </main>
      </div>
      {tourOpen && <OnboardingTour onFinish={() => void appStore.getState().finishOnboarding()} />}
    </div>
  );
}

export function AppRoot() {
  const { initialized, initError, currentUser, themePref, salonName, demoOfferOpen, newsOpen, updateOpen } = useAppStore((s) => ({
    demoOfferOpen: s.demoOfferOpen,
    newsOpen: s.newsOpen,
    updateOpen: s.updateOpen,
    initialized: s.initialized,
    initError: s.initError,
    currentUser: s.currentUser,
    themePref: s.themePref,
    salonName: s.salonName,
  }));
  const [splashDone, setSplashDone] = useState(false);
  const [exitOpen, setExitOpen] = useState(false);

  useEffect(() => {
    void appStore.getState().init();
  }, []);

  useThemeEffect(themePref);

  // The start-up benchmarks read how long the program took to be ready for a PIN, whether the
  // splash was still showing or not.
  useEffect(() => {
    if (initialized && performance.getEntriesByName(loginReadyMark).length === 0) performance.mark(loginReadyMark);
  }, [initialized]);

  const userId = currentUser?.id ?? null;
  useEffect(() => {
    if (userId === null) return;
    let live = true;
    appStore
      .getState()
      .adapter.getSetting(settingKeys.onboardingDone)
      .then((done) => live && done !== "1" && appStore.getState().openOnboarding())
      .catch(() => live && appStore.getState().openOnboarding());
    return () => {
      live = false;
    };
  }, [userId]);

  // Each login refreshes the maker's product catalogue in the background, a little later.
  useEffect(() => (userId === null ? undefined : prefetchProductsFeed(appStore.getState().clock)), [userId]);

  useEffect(() => {
    const timer = setTimeout(() => setSplashDone(true), splashMinimumMs);
    return () => clearTimeout(timer);
  }, []);

  useEffect(() => {
    if (!isDesktopRuntime()) return;
    const unlisten: (() => void)[] = [];
    let unmounted = false;
    // The owner closes the window: the exit dialog asks. The desktop ends the session (logout,
    // shutdown): nobody is there to answer, so the program leaves as the dialog's exit does.
    const handlers: [string, () => void][] = [
      [closeRequestedEvent, () => setExitOpen(true)],
      [sessionEndingEvent, () => void exitApp()],
    ];
    for (const [event, handler] of handlers)
      listen(event, handler)
        .then((stop) => {
          if (unmounted) stop();
          else unlisten.push(stop);
        })
        .catch(() => undefined);
    return () => {
      unmounted = true;
      for (const stop of unlisten) stop();
    };
  }, []);

  let screen;
  if (!initialized || !splashDone) {
    screen = (
      <SplashScreen
        salonName={salonName}
        error={initError}
        onSkip={() => setSplashDone(true)}
        onRetry={() => void appStore.getState().init()}
      />
    );
  } else if (!currentUser) {
    screen = <LoginScreen />;
  } else {
    screen = <MainLayout />;
  }

  return (
    <>
      {screen}
      {demoOfferOpen && currentUser && <DemoDataOffer />}
      {newsOpen && currentUser && <NewsDialog />}
      {updateOpen && <UpdateDialog />}
      {exitOpen && <ExitDialog onExit={() => void exitApp()} onCancel={() => setExitOpen(false)} />}
    </>
  );
}
