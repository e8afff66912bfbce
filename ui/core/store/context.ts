// What every slice of the store shares: the adapter, the clock, the command invoker for the few
// native commands outside the adapter, the console for swallowed start-up errors, and the write
// queue that runs business actions one at a time.
import type { CommandInvoker, DataAdapter } from "../adapter";
import type { Clock } from "../time";

export interface StoreLogger {
  error(...args: unknown[]): void;
}

export interface WriteQueue {
  /**
   * Runs `action` after every action queued before it has finished, so each one reads the state
   * its predecessors left behind. A queued action must never await another queued action (it
   * would wait for itself): actions share plain functions instead.
   */
  run<T>(action: () => Promise<T>): Promise<T>;
}

export function createWriteQueue(): WriteQueue {
  let tail: Promise<unknown> = Promise.resolve();
  return {
    run<T>(action: () => Promise<T>): Promise<T> {
      const result = tail.then(action, action);
      // A failure belongs to its caller; the queue itself goes on.
      tail = result.catch(() => undefined);
      return result;
    },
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
}
