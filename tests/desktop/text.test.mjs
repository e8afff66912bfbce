// Arabic text as the real window draws it: words that carry vowel marks (tanween, kasra, shadda)
// sit on the same baseline as their unmarked neighbours, in both weights of the interface's font.
// The baseline is read from the screen: in a word's box, the row with the most ink is the line
// the letters join on.
import assert from "node:assert/strict";
import { mkdirSync } from "node:fs";
import { join } from "node:path";
import { after, before, describe, test } from "node:test";
import { mainTitle, makeHome, resultsDir, screenPixels, screenPng, startProgram, waitFor } from "./support/program.mjs";

mkdirSync(resultsDir, { recursive: true });

// Unmarked words, then the same words with a mark on the last letter (the glyph a right-to-left
// run starts with) and inside the word.
const line = "أهلا بك جار أهلاً بكِ جارٍ تعذّر بِك كتَب";
const weights = [400, 700];
const size = 44;

describe("Arabic vowel marks in the real window", () => {
  let home;
  let app;
  const page = (script, ...args) => app.session.execute(script, ...args);

  before(async () => {
    home = makeHome();
    app = await startProgram(home);
    await waitFor(() => page(`return !!document.querySelector('[data-testid="splash"], [data-testid="login-screen"]');`), {
      what: "the first screen",
    });
  });

  after(async () => {
    await app?.stop();
    home?.remove();
  });

  /** Shows `text` in a framed white box over the page once its font is loaded; its words' boxes. */
  async function show(text, weight) {
    return app.session.executeAsync(
      `const [text, weight, size, done] = arguments;
       document.getElementById("marks-probe")?.remove();
       const box = document.createElement("div");
       box.id = "marks-probe";
       box.dir = "rtl";
       box.style.cssText = "position:fixed;top:0;right:0;z-index:100000;background:#fff;color:#000;" +
         "border:4px solid #f0f;padding:24px;white-space:nowrap;font-family:Cairo;line-height:2;" +
         "font-size:" + size + "px;font-weight:" + weight;
       box.textContent = text;
       document.body.append(box);
       document.fonts.load(weight + " " + size + "px Cairo", text).then(() =>
         requestAnimationFrame(() => requestAnimationFrame(() => {
           const node = box.firstChild;
           const words = [];
           let at = 0;
           for (const word of text.split(" ")) {
             const range = document.createRange();
             range.setStart(node, at);
             range.setEnd(node, at + word.length);
             const r = range.getBoundingClientRect();
             words.push({ word, left: r.left, right: r.right, top: r.top, bottom: r.bottom });
             at += word.length + 1;
           }
           const frame = box.getBoundingClientRect();
           done({ frame: { left: frame.left, top: frame.top, width: Math.round(frame.width), height: Math.round(frame.height) }, words,
             inside: words.every((w) => w.left >= 0 && w.right <= innerWidth), loaded: document.fonts.check(weight + " " + size + "px Cairo", text) });
         })));`,
      text,
      weight,
      size,
    );
  }

  /** Where the box's magenta frame starts on the screen shot, or null. */
  function frameOrigin({ width, height, pixels }) {
    for (let y = 0; y < height; y++)
      for (let x = 0; x < width; x++) {
        const i = (y * width + x) * 3;
        if (pixels[i] === 255 && pixels[i + 1] === 0 && pixels[i + 2] === 255) return { x, y };
      }
    return null;
  }

  /** The box's pixels, row after row, from its frame's origin. */
  function boxPixels(shot, origin, frame) {
    const rows = [];
    for (let y = origin.y; y < Math.min(shot.height, origin.y + frame.height); y++) {
      const start = (y * shot.width + origin.x) * 3;
      rows.push(shot.pixels.subarray(start, start + Math.min(shot.width - origin.x, frame.width) * 3));
    }
    return Buffer.concat(rows);
  }

  /** The window once it shows the box and two shots in a row agree on it (the page has painted it). */
  async function settledShot(frame) {
    let last = null;
    return waitFor(
      () => {
        const shot = screenPixels(mainTitle);
        const origin = frameOrigin(shot);
        const box = origin && boxPixels(shot, origin, frame);
        const settled = box && last?.equals(box) ? shot : null;
        last = box;
        return settled;
      },
      { what: "the box on the screen" },
    );
  }

  /** The screen row, inside a word's box, with the most dark pixels. */
  function baselineRow(shot, box) {
    let best = { row: -1, ink: -1 };
    for (let y = Math.ceil(box.top); y < Math.floor(box.bottom); y++) {
      let ink = 0;
      for (let x = Math.ceil(box.left); x < Math.floor(box.right); x++) {
        const i = (y * shot.width + x) * 3;
        if (shot.pixels[i] + shot.pixels[i + 1] + shot.pixels[i + 2] < 3 * 128) ink++;
      }
      if (ink > best.ink) best = { row: y, ink };
    }
    return best.row;
  }

  for (const weight of weights) {
    test(`Cairo ${weight}: marked and unmarked words share one baseline`, async () => {
      const shown = await show(line, weight);
      assert.equal(shown.loaded, true, "Cairo is loaded for the line");
      assert.equal(shown.inside, true, "the whole line is in the window");
      const shot = await settledShot(shown.frame);
      screenPng(join(resultsDir, `text-marks-${weight}.png`), mainTitle);
      const origin = frameOrigin(shot);
      const dx = origin.x - shown.frame.left;
      const dy = origin.y - shown.frame.top;
      const rows = shown.words.map((w) => ({
        word: w.word,
        row: baselineRow(shot, { left: w.left + dx, right: w.right + dx, top: w.top + dy, bottom: w.bottom + dy }),
      }));
      const plain = rows.filter((r) => !/[\u064B-\u0652]/.test(r.word));
      const reference = plain[0].row;
      for (const r of plain) assert.ok(Math.abs(r.row - reference) <= 1, `unmarked words agree: ${JSON.stringify(rows)}`);
      const off = rows.filter((r) => Math.abs(r.row - reference) > 1);
      assert.deepEqual(off, [], `words off the line (baseline at row ${reference})`);
    });
  }
});
