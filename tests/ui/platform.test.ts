// The interface's bridge wrapper over the real native core.
import { existsSync } from "node:fs";
import { describe, expect, it } from "vitest";
import { invoke, toError } from "../../ui/core/platform";
import { useDevhost } from "./fixtures/devhost";

const host = useDevhost();

describe("invoke over the native core", () => {
  it("prepares the database and reads the walk-in customer back as JSON text", async () => {
    await invoke("init_db", {});
    expect(existsSync(host.dbPath)).toBe(true);

    const text = await invoke<string>("get_all", { collection: "customers" });
    expect(typeof text).toBe("string");
    const customers = JSON.parse(text) as Array<{ id: string }>;
    expect(customers.map((c) => c.id)).toContain("walk_in");
  });

  it("rejects a failing command with an Error carrying the command's message", async () => {
    const failure = invoke("get_all", { collection: "nope" });
    await expect(failure).rejects.toBeInstanceOf(Error);
    await expect(failure).rejects.toThrow(/^Collection not allowed: nope$/);
  });
});

describe("toError", () => {
  it.each([
    ["an Error", new Error("database is locked"), "database is locked"],
    ["a message text", "Expected JSON object", "Expected JSON object"],
    ["an object with a message", { message: "Collection not allowed: x" }, "Collection not allowed: x"],
    ["an object without one", { code: 5 }, '{"code":5}'],
  ])("keeps the message of %s", (_kind, reason, message) => {
    const error = toError(reason);
    expect(error).toBeInstanceOf(Error);
    expect(error.message).toBe(message);
  });
});
