// The import check over ui/: a feature reaching into another feature's files, the core reaching
// out, and the frame reaching into a feature are named with the file and the import; the public
// export, the frame and the core are open to a feature.
import { spawnSync } from "node:child_process";
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join } from "node:path";
import { afterAll, describe, expect, it } from "vitest";

const script = "tools/imports/check.mjs";
const made: string[] = [];
afterAll(() => made.forEach((folder) => rmSync(folder, { recursive: true, force: true })));

/** A ui/ folder of the given files (path -> text); the check's exit code and its lines. */
function check(files: Record<string, string>): { code: number | null; lines: string[] } {
  const root = mkdtempSync(join(tmpdir(), "imports-"));
  made.push(root);
  for (const [path, text] of Object.entries(files)) {
    mkdirSync(dirname(join(root, "ui", path)), { recursive: true });
    writeFileSync(join(root, "ui", path), text);
  }
  const run = spawnSync(process.execPath, [join(process.cwd(), script), "ui"], { cwd: root, encoding: "utf8" });
  return { code: run.status, lines: run.stderr.split("\n").filter((l) => l !== "") };
}

const sound = {
  "core/money.ts": `import { a } from "./time";\nexport const b = a;`,
  "core/time.ts": `export const a = 1;`,
  "frame/kit/index.ts": `export { b } from "../../core/money";`,
  "frame/pages.ts": `import { CashPage } from "../money";\nexport const pages = [CashPage];`,
  "money/index.ts": `export { CashPage } from "./CashPage";`,
  "money/CashPage.tsx": `import { b } from "../core/money";\nimport { x } from "./parts";\nimport { Kit } from "../frame/kit";\nexport const CashPage = [b, x, Kit];`,
  "money/parts.ts": `export const x = 2;`,
  "staff/Page.tsx": `import { CashPage } from "../money/index";\nimport type { y } from "../money";\n// import { z } from "../money/parts";\nexport const P = CashPage;`,
  "staff/lazy.ts": "export const own = (n: string) => import(`./${n}`);\nexport const page = () => import(`../money`);",
  "App.tsx": `import { x } from "./money/parts";`,
};

describe("the import check", () => {
  it("passes a tree that keeps every boundary (comments and the entry point aside)", () => {
    expect(check(sound)).toEqual({ code: 0, lines: [] });
  });

  it.each([
    ["a feature reaching into another feature", "staff/Card.tsx", `import { x } from "../money/parts";`, `ui/staff/Card.tsx: imports "../money/parts"`],
    ["a re-export of another feature's file", "staff/index.ts", `export { x } from "../money/parts";`, `ui/staff/index.ts: imports "../money/parts"`],
    ["a dynamic import of another feature's file", "staff/Lazy.tsx", `const m = import("../money/CashPage");`, `ui/staff/Lazy.tsx: imports "../money/CashPage"`],
    ["the frame reaching into a feature", "frame/widgets/Box.tsx", `import { x } from "../../money/parts";`, `ui/frame/widgets/Box.tsx: imports "../../money/parts"`],
    ["the core importing the frame", "core/rule.ts", `import { b } from "../frame/kit";`, `ui/core/rule.ts: imports "../frame/kit"`],
    ["the core importing a feature's public export", "core/other.ts", `import type { CashPage } from "../money";`, `ui/core/other.ts: imports "../money"`],
    ["the core importing a file directly in ui/", "core/entry.ts", `import { App } from "../App";`, `ui/core/entry.ts: imports "../App"`],
    ["a dynamic import of another feature's file from a template string", "staff/Lazy.tsx", "const m = import(`../money/CashPage`);", `ui/staff/Lazy.tsx: imports "../money/CashPage"`],
    ["a template import into another feature chosen at run time", "staff/Lazy.tsx", "const m = (n: string) => import(`../money/${n}`);", "ui/staff/Lazy.tsx: imports `../money/${…}`"],
    ["the core importing from a template chosen at run time", "core/lazy.ts", "const m = (n: string) => import(`../${n}`);", "ui/core/lazy.ts: imports `../${…}`"],
  ])("fails on %s, naming the file and the import", (_, path, text, named) => {
    const { code, lines } = check({ ...sound, [path]: text });
    expect(code).toBe(1);
    expect(lines).toHaveLength(2);
    expect(lines[0]).toContain(named);
    expect(lines[1]).toBe("1 import(s) cross a folder's boundary");
  });
});
