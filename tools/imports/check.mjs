#!/usr/bin/env node
// The interface's folders and what each may import:
// - ui/core (the salon's rules and the store) imports only ui/core;
// - ui/frame (the frame, its kit and widgets) imports ui/core, ui/frame, and a feature only through
//   that feature's index.ts;
// - a feature folder (ui/appointments, ui/money, ...) imports ui/core, ui/frame, its own files, and
//   another feature only through that feature's index.ts.
// Files directly in ui/ (the entry point) may import anything; nothing in ui/core imports them.
// A dynamic import from a template string counts as well: a plain one by its text, one with a
// `${…}` by the folder its fixed start names (its file is chosen at run time, so it may only name
// its own folder's files, or ui/core and ui/frame from a feature).
// Usage: node tools/imports/check.mjs [ui folder]; exits 1 naming every import that breaks a rule.
import { existsSync, readdirSync, readFileSync, statSync } from "node:fs";
import { dirname, join, relative, resolve, sep } from "node:path";
import { fileURLToPath } from "node:url";

const sourceEnding = /\.(ts|tsx|mts|js|jsx|mjs)$/;
// Static imports and re-exports (`import … from "x"`, `export … from "x"`, `import "x"`) and dynamic `import("x")`.
const importPattern = /(?:\bimport\s*(?:[\w*{}\s,$]*?\s*from\s*)?|\bexport\s*(?:type\s*)?[\w*{}\s,$]*?\s*from\s*|\bimport\s*\(\s*)["']([^"']+)["']/g;
// `import(`…`)`: the template's text, up to the first `${` if it has one.
const templateImportPattern = /\bimport\s*\(\s*`([^`$]*)(\$\{)?[^`]*`/g;

function sourceFiles(folder) {
  const found = [];
  for (const name of readdirSync(folder).sort()) {
    const path = join(folder, name);
    if (statSync(path).isDirectory()) found.push(...sourceFiles(path));
    else if (sourceEnding.test(name) && !name.endsWith(".d.ts")) found.push(path);
  }
  return found;
}

/** Comments removed, so that an import quoted in a comment is not taken for one. */
function withoutComments(text) {
  return text.replace(/\/\*[\s\S]*?\*\//g, "").replace(/(^|[^:"'`\\])\/\/.*$/gm, "$1");
}

/** Every import's specifier; `computed` when it is the fixed start of a template with a `${…}`. */
export function importsOf(text) {
  const plain = withoutComments(text);
  const specifiers = [];
  for (const match of plain.matchAll(importPattern)) specifiers.push({ specifier: match[1], computed: false });
  for (const match of plain.matchAll(templateImportPattern)) {
    specifiers.push({ specifier: match[1], computed: match[2] !== undefined });
  }
  return specifiers;
}

/** The top folder of `path` under `root` ("core", "frame", a feature's name), or "" for a file directly in it. */
function topFolder(root, path) {
  const parts = relative(root, path).split(sep);
  if (parts.length > 1) return parts[0];
  return existsSync(path) && statSync(path).isDirectory() ? parts[0] : "";
}

/** A feature's public file: its index.ts (named with or without the extension, or as the folder). */
function isPublicEntry(featureFolder, target) {
  const rest = relative(featureFolder, target);
  return rest === "" || /^index(\.(ts|tsx))?$/.test(rest);
}

/** Every import in `root` that breaks the rules above, as "file: imports 'x' (why)". */
export function boundaryFaults(root) {
  const faults = [];
  for (const file of sourceFiles(root)) {
    const from = topFolder(root, file);
    if (from === "") continue;
    for (const { specifier, computed } of importsOf(readFileSync(file, "utf8"))) {
      if (!specifier.startsWith(".")) continue;
      const target = resolve(dirname(file), specifier);
      // A computed path whose fixed start is ui/ itself may reach any folder.
      if (computed && target === root) {
        if (from === "core") faults.push(`${relative(process.cwd(), file)}: imports \`${specifier}\${…}\` (ui/core imports only ui/core)`);
        continue;
      }
      if (!target.startsWith(root + sep)) continue;
      const to = topFolder(root, target);
      if (to === from) continue;
      const where = `${relative(process.cwd(), file)}: imports ${computed ? `\`${specifier}\${…}\`` : `"${specifier}"`}`;
      if (from === "core") faults.push(`${where} (ui/core imports only ui/core)`);
      else if (to === "" || to === "core" || to === "frame") continue;
      else if (computed || !isPublicEntry(join(root, to), target)) {
        faults.push(`${where} (another feature's non-public file; import it from ui/${to}/index.ts)`);
      }
    }
  }
  return faults;
}

if (process.argv[1] && resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const root = resolve(process.argv[2] ?? "ui");
  const faults = boundaryFaults(root);
  for (const fault of faults) console.error(fault);
  if (faults.length > 0) {
    console.error(`${faults.length} import(s) cross a folder's boundary`);
    process.exit(1);
  }
  console.log("imports: every folder keeps to its boundary");
}
