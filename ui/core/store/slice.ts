// The shape of one slice of the store: its actions, built over the shared context.
import type { StateCreator } from "zustand/vanilla";
import type { StoreContext } from "./context";
import type { AppStore } from "./types";

export type SliceCreator<T> = (ctx: StoreContext) => StateCreator<AppStore, [], [], T>;
