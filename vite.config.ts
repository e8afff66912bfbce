// Builds the interface from ui/ into dist/ at the repository top; the native build compresses
// dist/ into the program and the devhost, so every asset path must stay relative.
import { readFileSync } from "node:fs";
import { defineConfig } from "vite";
import react from "@vitejs/plugin-react";
import tailwindcss from "@tailwindcss/vite";

/** The program's version, from the native project's declaration in CMakeLists.txt. */
export function programVersion(): string {
  const cmake = readFileSync(new URL("./CMakeLists.txt", import.meta.url), "utf8");
  const found = /^project\(\s*\S+\s+VERSION\s+([0-9][0-9.]*)/m.exec(cmake);
  if (!found?.[1]) throw new Error("CMakeLists.txt declares no project version");
  return found[1];
}

/** The constants the build writes into the interface (`ui/core/version.ts`). */
export const buildConstants = { __SORVANE_VERSION__: JSON.stringify(programVersion()) };

export default defineConfig({
  root: "ui",
  base: "./",
  define: buildConstants,
  plugins: [react(), tailwindcss()],
  build: {
    outDir: "../dist",
    emptyOutDir: true,
  },
  server: {
    port: 1420,
    strictPort: true,
  },
});
