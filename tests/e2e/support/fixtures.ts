// The browser tests' `test`: every test gets its own devhost (fresh data folder) and a page that
// has opened the interface it serves.
import { test as base, expect } from "@playwright/test";
import { startHttpDevhost, type HttpDevhost } from "./devhost";

export const test = base.extend<{ devhost: HttpDevhost }>({
  devhost: async ({}, use) => {
    const host = await startHttpDevhost();
    try {
      await use(host);
    } finally {
      await host.stop();
    }
  },
});

export { expect };
