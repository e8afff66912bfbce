// A page's share of the store's navigation focus: served once, by the page it names.
import { useEffect, useRef } from "react";
import type { NavFocus } from "../../core/store";
import { appStore, useAppStore } from "../appStore";

export function useNavFocus<K extends NavFocus["kind"]>(
  kind: K,
  handler: (focus: Extract<NavFocus, { kind: K }>) => void,
): void {
  const latest = useRef(handler);
  latest.current = handler;
  const focus = useAppStore((s) => s.navFocus);
  useEffect(() => {
    if (!focus || focus.kind !== kind) return;
    latest.current(focus as Extract<NavFocus, { kind: K }>);
    appStore.getState().consumeNavFocus();
  }, [focus, kind]);
}
