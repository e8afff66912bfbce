// The store benchmarks run the interface's own modules in Node, so they go through Vitest.
import { defineConfig } from "vitest/config";
import { buildConstants } from "../vite.config.ts";

export default defineConfig({
  define: buildConstants,
  test: {
    include: ["bench/*.bench-run.ts"],
    environment: "node",
    testTimeout: 600_000,
    hookTimeout: 600_000,
    fileParallelism: false,
  },
});
