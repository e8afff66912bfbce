// The updates tests: each test names its updater script (`test.use({ updaterScript })`), played by
// the devhost or, where the devhost cannot, by a stand-in in the page.
import { test as base } from "../support/fixtures";
import { startHttpDevhost, type HttpDevhost } from "../support/devhost";
import { UpdaterScriptFile, type UpdaterScript } from "../support/updaterScript";

export const test = base.extend<{ updaterScript: UpdaterScript; updater: UpdaterScriptFile; devhost: HttpDevhost }>({
  updaterScript: [{}, { option: true }],
  updater: async ({ updaterScript, page }, use) => {
    const script = new UpdaterScriptFile(updaterScript);
    await script.attach(page);
    try {
      await use(script);
    } finally {
      script.remove();
    }
  },
  devhost: async ({ updater }, use) => {
    const host = await startHttpDevhost({ extraArgs: updater.devhostArgs });
    try {
      await use(host);
    } finally {
      await host.stop();
    }
  },
});

export { expect } from "../support/fixtures";
