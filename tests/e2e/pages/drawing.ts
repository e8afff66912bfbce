// How a text is drawn on the screen, not how it is stored: the groups of a phone in the order they
// appear from left to right, in a field (read from where the caret lands across it) or on a line
// (read from the boxes of its characters).
import type { Locator } from "@playwright/test";

/** The blank- or dash-separated groups of `text` as they are drawn from left to right in `target`. */
export async function drawnGroups(target: Locator, text: string): Promise<string[]> {
  return target.evaluate((el, text) => {
    const groups: { text: string; start: number; end: number }[] = [];
    for (const m of text.matchAll(/[^\s-]+/g)) groups.push({ text: m[0], start: m.index, end: m.index + m[0].length });
    let left: (g: { start: number; end: number }) => number;
    if (el instanceof HTMLInputElement) {
      // Where each caret position between two characters lies, across the field.
      const box = el.getBoundingClientRect();
      const y = box.top + box.height / 2;
      const xs = new Map<number, number[]>();
      for (let x = box.left + 1; x < box.right - 1; x += 1) {
        const at = document.caretPositionFromPoint(x, y);
        if (!at || at.offsetNode !== el) continue;
        xs.set(at.offset, [...(xs.get(at.offset) ?? []), x]);
      }
      left = (g) => {
        const inside = [...xs.entries()].filter(([o]) => o > g.start && o < g.end).flatMap(([, x]) => x);
        return inside.reduce((a, b) => a + b, 0) / Math.max(1, inside.length);
      };
    } else {
      const walker = document.createTreeWalker(el, NodeFilter.SHOW_TEXT);
      let node: Text | null = null;
      while (walker.nextNode()) {
        if ((walker.currentNode as Text).data.includes(text)) node = walker.currentNode as Text;
      }
      if (!node) throw new Error(`"${text}" is not on the line`);
      const base = node.data.indexOf(text);
      left = (g) => {
        const range = document.createRange();
        range.setStart(node, base + g.start);
        range.setEnd(node, base + g.end);
        return range.getBoundingClientRect().left;
      };
    }
    return groups
      .map((g) => ({ text: g.text, x: left(g) }))
      .sort((a, b) => a.x - b.x)
      .map((g) => g.text);
  }, text);
}
