// Interface tests: pure rules, and the interface's own modules against the real native core
// (tests/ui/fixtures/devhost.ts). Dates in rules depend on the local zone, so it is fixed here too.
import { fileURLToPath } from "node:url";
import { defineConfig } from "vitest/config";
import { buildConstants } from "../../vite.config.ts";

process.env.TZ = "Asia/Damascus";

export default defineConfig({
  root: fileURLToPath(new URL("../..", import.meta.url)),
  define: buildConstants,
  test: {
    include: ["tests/ui/**/*.test.ts", "tests/ui/**/*.test.tsx"],
    environment: "node",
    testTimeout: 15_000,
    hookTimeout: 15_000,
  },
});
