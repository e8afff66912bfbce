// What the real program's benchmarks (bench/window.mjs, bench/exit.mjs) share: their command line
// and the program's processes and memory, read from /proc.
import { readdirSync, readFileSync } from "node:fs";

/** Fields of /proc/PID/status (VmRSS, VmHWM...) in MB; null once the process is gone. */
export function statusMb(pid, ...fields) {
  try {
    const text = readFileSync(`/proc/${pid}/status`, "utf8");
    return fields.map((f) => Number(new RegExp(`${f}:\\s+(\\d+)`).exec(text)?.[1] ?? 0) / 1024);
  } catch {
    return null;
  }
}

/** The process's peak resident memory in MB (0 once it is gone). */
export function peakMb(pid) {
  return statusMb(pid, "VmHWM")?.[0] ?? 0;
}

/** The program's web processes: its children running WebKitWebProcess (a name that /proc/PID/stat
 * cuts to 15 characters, so the command line is read). */
export function webProcesses(pid) {
  const found = [];
  for (const name of readdirSync("/proc")) {
    if (!/^\d+$/.test(name)) continue;
    try {
      const stat = readFileSync(`/proc/${name}/stat`, "utf8");
      const ppid = Number(stat.slice(stat.lastIndexOf(")") + 2).split(" ")[1]);
      const command = readFileSync(`/proc/${name}/cmdline`, "utf8").split("\0")[0];
      if (ppid === pid && /WebKitWebProcess$/.test(command)) found.push(Number(name));
    } catch {
      // Gone meanwhile.
    }
  }
  return found;
}

/** `[DATA_FOLDER ...] [--runs N]`: the folders named (none: an empty list) and the runs (3). */
export function benchArgs(argv) {
  let runs = 3;
  const folders = [];
  for (let i = 0; i < argv.length; i++) {
    if (argv[i] === "--runs") runs = Number(argv[++i]);
    else folders.push(argv[i]);
  }
  return { runs, folders };
}
