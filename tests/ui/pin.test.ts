// PIN digests: fixed vectors (computed independently of the program's SHA-256), the test that
// tells a digest from a legacy plain PIN, and the comparison used at login.
import { describe, expect, it } from "vitest";
import { hashPin, isPinHash, isValidPin, sha256, toHex, verifyPin } from "../../ui/core/pin";

describe("hashPin", () => {
  it.each([
    ["1234", "1c9596e021af7431c620c5934121a58bbfd3d2a22126d7c63675ed3e920175c5"],
    ["0000", "b54df8d1e2f062dff73f3da5760421afdac41570c25de8470a832bc74fae3190"],
    ["", "8a8926acdd6206dbff00eda0ac40dfe04b88819f57b62c22f8dffbf2fe6e653c"],
    // Arabic-Indic digits are their own bytes, and blanks count: nothing is normalised.
    ["١٢٣٤", "678ecb57526e2135233a28103d8cf62f21d1e6023456085daff753886b2aad02"],
    [" 1234", "55ef345d426b57b383d98fcdba20fd63b275ae35971ad9c725bbf035c9c4b5af"],
  ])("digest of %j", (pin, digest) => {
    expect(hashPin(pin)).toBe(digest);
  });

  it("computes standard SHA-256", () => {
    expect(toHex(sha256(new TextEncoder().encode("abc")))).toBe(
      "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad",
    );
    expect(toHex(new Uint8Array([0, 1, 171, 255]))).toBe("0001abff");
  });
});

describe("isPinHash", () => {
  it.each([
    [hashPin("1234"), true],
    [hashPin("1234").toUpperCase(), false],
    [`${hashPin("1234")}0`, false],
    ["1234", false],
    ["", false],
    [null, false],
  ])("%j is a digest: %s", (value, expected) => {
    expect(isPinHash(value)).toBe(expected);
  });
});

describe("verifyPin", () => {
  it.each([
    ["a digest, right PIN", hashPin("4321"), "4321", { match: true, needsMigration: false }],
    ["a digest, wrong PIN", hashPin("4321"), "4322", { match: false, needsMigration: false }],
    ["a plain PIN, same text", "0042", "0042", { match: true, needsMigration: true }],
    ["a plain PIN, leading zero lost", "0042", "42", { match: false, needsMigration: true }],
    ["a plain PIN, blanks around", "0042", " 0042", { match: false, needsMigration: true }],
    ["upper-case hex counts as plain", hashPin("1").toUpperCase(), "1", { match: false, needsMigration: true }],
    ["an empty value", "", "", { match: false, needsMigration: false }],
    ["a missing value", null, "1234", { match: false, needsMigration: false }],
  ])("%s", (_case, stored, typed, expected) => {
    expect(verifyPin(stored, typed)).toEqual({ ...expected, hashed: hashPin(typed) });
  });
});

it("accepts exactly four ASCII digits as a PIN", () => {
  expect(["1234", "0000"].map(isValidPin)).toEqual([true, true]);
  expect(["123", "12345", "12a4", "١٢٣٤", " 1234"].map(isValidPin)).toEqual([false, false, false, false, false]);
});
