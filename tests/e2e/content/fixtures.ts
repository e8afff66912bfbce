// The maker's content tests: every test gets its own stand-in of the maker's host, and a devhost
// whose page names that host.
import { test as base } from "../support/fixtures";
import { startHttpDevhost, type HttpDevhost } from "../support/devhost";
import { startMakerContent, type MakerContent } from "../support/makerContent";

export const test = base.extend<{ maker: MakerContent; devhost: HttpDevhost }>({
  maker: async ({}, use) => {
    const maker = await startMakerContent();
    try {
      await use(maker);
    } finally {
      await maker.stop();
    }
  },
  devhost: async ({ maker }, use) => {
    const host = await startHttpDevhost({ extraArgs: ["--maker-host", maker.origin] });
    try {
      await use(host);
    } finally {
      await host.stop();
    }
  },
});

export { expect } from "../support/fixtures";
