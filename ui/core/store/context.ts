// What every slice of the store shares: the adapter, the clock, the command invoker for the few
// native commands outside the adapter, the console for swallowed start-up errors, and the write
// queue that runs business actions one at a time.
import type { CommandInvoker, DataAdapter } from "../adapter";
import type { Clock } from "../time";
import type { Updater, UpdateWatchHost } from "../updates";

export interface StoreLogger {
  error(...args: unknown[]): void;
}

export interface WriteQueue {
  /**
   * Runs `action` after every action queued before it has finished, so each one reads the state
   * its predecessors left behind. A queued action must never await another queued action (it
   * would wait for itself): actions share plain functions instead, and a call made from inside a
   * running action is refused at once (see `insideAction`).
   */
  run<T>(action: () => Promise<T>): Promise<T>;
  /** Whether an action is running now. */
  readonly busy: boolean;
  /** Runs `call` marked as made by a running action's own code: any `run` in it throws. */
  insideAction<T>(call: () => T): T;
}

export const reentrantCallMessage = "a queued action called another queued action; share a plain function instead";

export function createWriteQueue(): WriteQueue {
  let tail: Promise<unknown> = Promise.resolve();
  let running = 0;
  let inside = 0;
  return {
    run<T>(action: () => Promise<T>): Promise<T> {
      // Waiting for the queue from inside the running action would never end.
      if (inside > 0 && running > 0) return Promise.reject(new Error(reentrantCallMessage));
      const step = async () => {
        running += 1;
        try {
          return await action();
        } finally {
          running -= 1;
        }
      };
      const result = tail.then(step, step);
      // A failure belongs to its caller; the queue itself goes on.
      tail = result.catch(() => undefined);
      return result;
    },
    get busy() {
      return running > 0;
    },
    insideAction<T>(call: () => T): T {
      inside += 1;
      try {
        return call();
      } finally {
        inside -= 1;
      }
    },
  };
}

/**
 * The state as the slices' own code reads it: while an action runs, every action reached through
 * it is called marked as coming from inside, so a queued one is refused instead of hanging.
 */
export function guardedGetter<S extends object>(get: () => S, queue: WriteQueue): () => S {
  const wrapped = new WeakMap<object, S>();
  return () => {
    const state = get();
    if (!queue.busy) return state;
    let proxy = wrapped.get(state);
    if (!proxy) {
      proxy = new Proxy(state, {
        get(target, key, receiver) {
          const value = Reflect.get(target, key, receiver) as unknown;
          if (typeof value !== "function") return value;
          return (...args: unknown[]) => queue.insideAction(() => (value as (...a: unknown[]) => unknown).apply(target, args));
        },
      });
      wrapped.set(state, proxy);
    }
    return proxy;
  };
}

export interface StoreContext {
  adapter: DataAdapter;
  clock: Clock;
  invoke: CommandInvoker;
  logger: StoreLogger;
  queue: WriteQueue;
  /** Whether init starts the runtime detection and other background checks. */
  backgroundTasks: boolean;
  /** The native updater; the shell's when not given. */
  updater?: Updater;
  /** Where the automatic update watch hears its triggers (null for none); the page's when not given. */
  updateWatchHost?: UpdateWatchHost | null;
}
