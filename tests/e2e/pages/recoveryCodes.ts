// Owner-PIN recovery codes made by the test signing tool with this build tree's key pair, the one
// the devhost checks codes against.
import { execFile } from "node:child_process";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { promisify } from "node:util";

const run = promisify(execFile);
const repoRoot = fileURLToPath(new URL("../../..", import.meta.url));

export const recoverySignTool = process.env.SORVANE_RECOVERY_SIGN ?? path.join(repoRoot, "build", "bin", "recovery-sign");
export const recoveryKeyFile =
  process.env.SORVANE_RECOVERY_KEY ?? path.join(repoRoot, "build", "recovery-key", "recovery.key");

/** A signed code for an installation, carrying a new PIN digest and a last valid day. */
export async function makeRecoveryCode(installation: string, pinDigest: string, lastDay: string): Promise<string> {
  const { stdout } = await run(recoverySignTool, ["code", recoveryKeyFile, installation, pinDigest, lastDay]);
  return stdout.trim();
}

/** The same code with one character of its payload part changed to another valid one. */
export function forged(code: string): string {
  const [payload = "", signature = ""] = code.split(".");
  const i = Math.floor(payload.length / 2);
  const swapped = payload[i] === "A" ? "B" : "A";
  return `${payload.slice(0, i)}${swapped}${payload.slice(i + 1)}.${signature}`;
}
