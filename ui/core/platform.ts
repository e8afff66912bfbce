// The page's only road to native code: the bridge object that the desktop shell (or the devhost)
// puts in the page's global scope before any script runs.

/** What the shell gives the page. Its promises may reject with anything; `invoke` below fixes that. */
export interface SorvaneShell {
  invoke(cmd: string, args: Record<string, unknown>): Promise<unknown>;
  listen(event: string, handler: (payload: unknown) => void): Promise<() => void>;
}

declare global {
  // A `var` so that both `window.__SORVANE_SHELL__` and `globalThis.__SORVANE_SHELL__` are typed.
  // eslint-disable-next-line no-var
  var __SORVANE_SHELL__: SorvaneShell | undefined;
}

export type CommandArgs = Record<string, unknown>;

/** True when the page runs inside the desktop shell or the devhost. */
export function hasShell(): boolean {
  return globalThis.__SORVANE_SHELL__ !== undefined;
}

// Read at every call, not at import: the bridge may be installed after this module loads.
function shell(): SorvaneShell {
  const bridge = globalThis.__SORVANE_SHELL__;
  if (!bridge) throw new Error("Native bridge unavailable");
  return bridge;
}

/** Turns whatever a shell rejected with into an Error whose message is the command's message text. */
export function toError(reason: unknown): Error {
  if (reason instanceof Error) return reason;
  if (typeof reason === "string") return new Error(reason);
  if (typeof reason === "object" && reason !== null && "message" in reason) {
    const { message } = reason as { message: unknown };
    if (typeof message === "string") return new Error(message);
  }
  return new Error(typeof reason === "object" ? JSON.stringify(reason) : String(reason));
}

/**
 * Runs a native command. Resolves with the command's value as the shell gives it (the reads answer
 * JSON text, which the caller parses); rejects with an Error carrying the command's message.
 */
export async function invoke<T = unknown>(cmd: string, args: CommandArgs = {}): Promise<T> {
  try {
    return (await shell().invoke(cmd, args)) as T;
  } catch (reason) {
    throw toError(reason);
  }
}

/** Subscribes to a native event; resolves with the function that unsubscribes. */
export async function listen<T = unknown>(
  event: string,
  handler: (payload: T) => void,
): Promise<() => void> {
  try {
    return await shell().listen(event, (payload) => handler(payload as T));
  } catch (reason) {
    throw toError(reason);
  }
}

/** The native event of long work's progress: a restore (bytes of rows written), a backup written (rows) or one table's read (rows). */
export const workProgressEvent = "work-progress";

export interface WorkProgressEvent {
  work: "restore" | "read" | "backup";
  unit: "bytes" | "rows";
  done: number;
  total: number;
  /** The table being read, for reads. */
  collection?: string;
}
