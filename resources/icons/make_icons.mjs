#!/usr/bin/env node
// Draws the program's icon: a rose rounded square with a white five-petal flower and a
// gold heart, the salon's colours. Writes the PNG sizes the desktop uses, the same drawing
// as a scalable SVG, and the raw 32 x 32 RGBA pixels compiled into the program as its
// window icon.
//
//   node resources/icons/make_icons.mjs      (run from anywhere; writes beside itself)
import { writeFileSync } from "node:fs";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import { deflateSync } from "node:zlib";

const here = dirname(fileURLToPath(import.meta.url));

const rose = [0xc9, 0x6b, 0x8d];
const roseDark = [0x8e, 0x3f, 0x60];
const gold = [0xd4, 0xaf, 0x37];
const white = [0xff, 0xff, 0xff];

// Signed distance to a rounded square of half-size h and corner radius r, centred on 0.
function roundedSquare(x, y, h, r) {
  const qx = Math.abs(x) - h + r;
  const qy = Math.abs(y) - h + r;
  const outside = Math.hypot(Math.max(qx, 0), Math.max(qy, 0));
  return outside + Math.min(Math.max(qx, qy), 0) - r;
}

// The drawing in the unit square [-1, 1]^2, shared by the pixels and the SVG: the square
// shades from rose at the top to dark rose at the bottom; five petals (circles around the
// centre) and the heart lie over it, later shapes over earlier ones.
const square = { half: 0.94, corner: 0.3 };
const petals = Array.from({ length: 5 }, (_, k) => {
  const a = -Math.PI / 2 + (k * 2 * Math.PI) / 5;
  return { x: 0.3 * Math.cos(a), y: 0.3 * Math.sin(a) - 0.02, r: 0.27, colour: white };
});
const discs = [...petals, { x: 0, y: -0.02, r: 0.15, colour: gold }];

// The colour of one point, or null outside the icon.
function shade(x, y) {
  if (roundedSquare(x, y, square.half, square.corner) > 0) return null;
  const t = (y + 1) / 2;
  let colour = rose.map((c, i) => c + (roseDark[i] - c) * t);
  for (const d of discs) if (Math.hypot(x - d.x, y - d.y) < d.r) colour = d.colour;
  return colour;
}

const hex = (c) => "#" + c.map((v) => v.toString(16).padStart(2, "0")).join("");
const num = (v) => String(Number(v.toFixed(4)));

function svg() {
  const circles = discs.map((d) => `  <circle cx="${num(d.x)}" cy="${num(d.y)}" r="${num(d.r)}" fill="${hex(d.colour)}"/>`);
  const side = num(2 * square.half);
  return [
    `<svg xmlns="http://www.w3.org/2000/svg" width="256" height="256" viewBox="-1 -1 2 2">`,
    `  <linearGradient id="shade" gradientUnits="userSpaceOnUse" x1="0" y1="-1" x2="0" y2="1">`,
    `    <stop offset="0" stop-color="${hex(rose)}"/>`,
    `    <stop offset="1" stop-color="${hex(roseDark)}"/>`,
    `  </linearGradient>`,
    `  <rect x="${num(-square.half)}" y="${num(-square.half)}" width="${side}" height="${side}" rx="${num(square.corner)}" fill="url(#shade)"/>`,
    ...circles,
    `</svg>`,
    "",
  ].join("\n");
}

function render(size) {
  const samples = 4;
  const pixels = Buffer.alloc(size * size * 4);
  for (let py = 0; py < size; py++) {
    for (let px = 0; px < size; px++) {
      let r = 0, g = 0, b = 0, a = 0;
      for (let sy = 0; sy < samples; sy++) {
        for (let sx = 0; sx < samples; sx++) {
          const x = ((px + (sx + 0.5) / samples) / size) * 2 - 1;
          const y = ((py + (sy + 0.5) / samples) / size) * 2 - 1;
          const c = shade(x, y);
          if (!c) continue;
          r += c[0]; g += c[1]; b += c[2]; a += 1;
        }
      }
      const o = (py * size + px) * 4;
      if (a > 0) {
        pixels[o] = Math.round(r / a);
        pixels[o + 1] = Math.round(g / a);
        pixels[o + 2] = Math.round(b / a);
      }
      pixels[o + 3] = Math.round((a / (samples * samples)) * 255);
    }
  }
  return pixels;
}

const crcTable = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});

function crc32(buf) {
  let c = 0xffffffff;
  for (const byte of buf) c = crcTable[(c ^ byte) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}

function chunk(type, data) {
  const length = Buffer.alloc(4);
  length.writeUInt32BE(data.length);
  const body = Buffer.concat([Buffer.from(type, "ascii"), data]);
  const crc = Buffer.alloc(4);
  crc.writeUInt32BE(crc32(body));
  return Buffer.concat([length, body, crc]);
}

function png(size, pixels) {
  const header = Buffer.alloc(13);
  header.writeUInt32BE(size, 0);
  header.writeUInt32BE(size, 4);
  header[8] = 8; // bit depth
  header[9] = 6; // RGBA
  const rows = Buffer.alloc(size * (size * 4 + 1));
  for (let y = 0; y < size; y++) pixels.copy(rows, y * (size * 4 + 1) + 1, y * size * 4, (y + 1) * size * 4);
  return Buffer.concat([
    Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    chunk("IHDR", header),
    chunk("IDAT", deflateSync(rows, { level: 9 })),
    chunk("IEND", Buffer.alloc(0)),
  ]);
}

for (const size of [32, 48, 128, 256]) writeFileSync(join(here, `${size}x${size}.png`), png(size, render(size)));
writeFileSync(join(here, "scalable.svg"), svg());
writeFileSync(join(here, "window-icon-32.rgba"), render(32));
