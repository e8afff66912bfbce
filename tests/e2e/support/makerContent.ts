// A small stand-in for the maker's web host on loopback: the news feed, the product feed and
// pictures, each answering normally, failing, or stalled until the test lets it go.
import { createServer, type IncomingMessage, type ServerResponse } from "node:http";
import type { AddressInfo } from "node:net";
import { deflateSync } from "node:zlib";

export type ContentMode = "ok" | "failing" | "stalled";

export interface MakerContent {
  /** "http://127.0.0.1:<port>", what the devhost is given as the maker's host. */
  readonly origin: string;
  news: unknown;
  products: unknown;
  mode: ContentMode;
  /** Paths requested, without their query. */
  readonly requested: string[];
  stop(): Promise<void>;
}

/** A one-colour 8 x 8 PNG: small, and a real picture for the browser to decode. */
export function tinyPng(rgb: [number, number, number]): Buffer {
  const crcTable = Array.from({ length: 256 }, (_, n) => {
    let c = n;
    for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    return c >>> 0;
  });
  const crc = (data: Buffer) => {
    let c = 0xffffffff;
    for (const byte of data) c = (crcTable[(c ^ byte) & 0xff] ?? 0) ^ (c >>> 8);
    return (c ^ 0xffffffff) >>> 0;
  };
  const chunk = (type: string, data: Buffer) => {
    const length = Buffer.alloc(4);
    length.writeUInt32BE(data.length);
    const body = Buffer.concat([Buffer.from(type, "ascii"), data]);
    const sum = Buffer.alloc(4);
    sum.writeUInt32BE(crc(body));
    return Buffer.concat([length, body, sum]);
  };
  const header = Buffer.alloc(13);
  header.writeUInt32BE(8, 0);
  header.writeUInt32BE(8, 4);
  header.set([8, 2, 0, 0, 0], 8);
  const row = Buffer.from([0, ...Array.from({ length: 8 }, () => rgb).flat()]);
  const pixels = deflateSync(Buffer.concat(Array.from({ length: 8 }, () => row)));
  return Buffer.concat([
    Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    chunk("IHDR", header),
    chunk("IDAT", pixels),
    chunk("IEND", Buffer.alloc(0)),
  ]);
}

export async function startMakerContent(): Promise<MakerContent> {
  const stalled: ServerResponse[] = [];
  const picture = tinyPng([200, 60, 120]);
  const content = {
    origin: "",
    news: { version: 1, items: [] } as unknown,
    products: { products: [] } as unknown,
    mode: "ok" as ContentMode,
    requested: [] as string[],
    stop: async () => undefined,
  };
  const server = createServer((req: IncomingMessage, res: ServerResponse) => {
    const path = (req.url ?? "/").split("?")[0] ?? "/";
    content.requested.push(path);
    // The page's origin is the devhost's; the maker's host answers it across origins.
    res.setHeader("Access-Control-Allow-Origin", "*");
    if (content.mode === "stalled") {
      stalled.push(res);
      return;
    }
    if (content.mode === "failing") {
      res.writeHead(500).end("down");
      return;
    }
    const json = (value: unknown) => res.writeHead(200, { "Content-Type": "application/json" }).end(JSON.stringify(value));
    if (path === "/latestnews/news.json") return json(content.news);
    if (path === "/ourproducts/products.json") return json(content.products);
    if (path === "/img/product.png") return res.writeHead(200, { "Content-Type": "image/png" }).end(picture);
    res.writeHead(404).end("not found");
  });
  await new Promise<void>((resolve) => server.listen(0, "127.0.0.1", resolve));
  const { port } = server.address() as AddressInfo;
  content.origin = `http://127.0.0.1:${port}`;
  content.stop = async () => {
    for (const res of stalled) res.destroy();
    server.closeAllConnections();
    await new Promise<void>((resolve) => server.close(() => resolve()));
  };
  return content;
}
