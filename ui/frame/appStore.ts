// The program's one application store, and the hook through which screens read it.
import { useStore } from "zustand";
import { useShallow } from "zustand/react/shallow";
import { createAppStore, type AppStore, type AppStoreApi } from "../core/store";

export const appStore: AppStoreApi = createAppStore();

/** Reads a part of the store; a selector that builds an object is compared field by field. */
export function useAppStore<T>(selector: (state: AppStore) => T): T {
  return useStore(appStore, useShallow(selector));
}
