// The users form's checks and record, the recovery request and its links, and the help files.
import { describe, expect, it } from "vitest";
import { hashPin } from "../../../ui/core/pin";
import { helpFileFor } from "../../../ui/frame/help/helpPages";
import {
  pinRecoveryRequestText,
  requestDetailsText,
  supportMailtoLink,
  whatsAppSupportLink,
} from "../../../ui/frame/login/recoveryRequest";
import { pageGroups, sidebarMenu } from "../../../ui/frame/pages";
import {
  buildUserRecord,
  checkUserForm,
  saveFailureText,
  userFormTexts as t,
  type UserFormContext,
  type UserFormValues,
} from "../../../ui/frame/users/userFormRules";

const valid: UserFormValues = { displayName: "ريم", username: "reem", role: "reception", pin: "2468", pages: ["dashboard"] };
const context: UserFormContext = {
  editing: false,
  otherUsernames: ["admin", "huda"],
  otherPinValues: [hashPin("1111"), "7777"],
  lastActiveOwner: false,
};

describe("users form checks", () => {
  it.each<[string, Partial<UserFormValues>, Partial<UserFormContext>, string | null]>([
    ["a valid new account", {}, {}, null],
    ["a blank display name, before everything else", { displayName: "  ", username: "", pin: "" }, {}, t.displayNameRequired],
    ["a blank username, before the PIN", { username: " ", pin: "1" }, {}, t.usernameRequired],
    ["a username taken by another account", { username: " huda ", pin: "1" }, {}, t.usernameTaken],
    ["a username differing only in case", { username: "Huda" }, {}, null],
    ["no PIN on a new account", { pin: "" }, {}, t.pinFormat],
    ["three digits", { pin: "123" }, {}, t.pinFormat],
    ["five digits", { pin: "12345" }, {}, t.pinFormat],
    ["letters", { pin: "12ab" }, {}, t.pinFormat],
    ["four digits within blanks", { pin: " 2468 " }, {}, null],
    ["Arabic-Indic digits", { pin: "٢٤٦٨" }, {}, null],
    ["an empty PIN when editing", { pin: "" }, { editing: true }, null],
    ["three digits when editing", { pin: "123" }, { editing: true }, t.pinFormat],
    ["another account's digest", { pin: "1111" }, {}, t.pinTaken],
    ["another account's digest typed in Eastern Arabic digits", { pin: "۱۱۱۱" }, {}, t.pinTaken],
    ["another account's legacy plain PIN", { pin: "7777" }, {}, t.pinTaken],
    ["a custom role with the dashboard only", { role: "custom" }, {}, t.customNeedsPage],
    ["a custom role with a page", { role: "custom", pages: ["dashboard", "expenses"] }, {}, null],
    ["the PIN before the custom pages", { role: "custom", pin: "1" }, {}, t.pinFormat],
    ["the last active owner giving up her role", { role: "manager", pin: "" }, { editing: true, lastActiveOwner: true }, t.lastOwnerRole],
    ["the last active owner staying owner", { role: "owner", pin: "" }, { editing: true, lastActiveOwner: true }, null],
  ])("%s", (_, values, ctx, expected) => {
    expect(checkUserForm({ ...valid, ...values }, { ...context, ...ctx })).toBe(expected);
  });
});

describe("users form record", () => {
  it("trims the names, folds and trims the PIN, and keeps pages only for the custom role", () => {
    expect(buildUserRecord({ ...valid, displayName: " ريم ", username: " reem ", pin: " ٢٤٦٨ " })).toEqual({
      display_name: "ريم",
      username: "reem",
      role: "reception",
      allowed_pages: [],
      pin: "2468",
    });
  });

  it("puts the dashboard first and the chosen pages in canonical order, without settings", () => {
    const record = buildUserRecord({ ...valid, role: "custom", pin: "", pages: ["reports", "settings", "expenses"] });
    expect(record.allowed_pages).toEqual(["dashboard", "expenses", "reports"]);
    expect(record).not.toHaveProperty("pin");
  });

  it("names the store's refusals in Arabic and keeps other messages", () => {
    const cases: [string, string][] = [
      ["LAST_OWNER", t.lastOwnerRole],
      ["PIN_IN_USE", t.pinTaken],
      ["PIN_INVALID", t.pinFormat],
      ["USERNAME_IN_USE", t.usernameTaken],
      ["OWNER_ONLY", t.ownerOnly],
      ["NOT_LOGGED_IN", t.notLoggedIn],
      ["ROLE_INVALID", t.roleInvalid],
      ["database is locked", `${t.saveFailed}: database is locked`],
    ];
    for (const [message, text] of cases) expect(saveFailureText(new Error(message))).toBe(text);
  });
});

describe("owner-PIN recovery request", () => {
  const app = { name: "سورفان برو", version: "2.4.0" };
  const none = { salonName: "", ownerName: " ", ownerMobile: "", ownerWhatsapp: "" };

  it("holds the placeholder, the program and the code when no salon data is set", () => {
    expect(requestDetailsText(app, "ABCD-1234", none).split("\n")).toEqual([
      "(لم تُسجَّل بيانات التواصل في إعدادات التطبيق)",
      "التطبيق: سورفان برو — الإصدار 2.4.0",
      "رمز الجهاز: ABCD-1234",
    ]);
  });

  it("lists only the contact data that is set, trimmed", () => {
    const lines = requestDetailsText(app, "X", { ...none, salonName: " صالون ريم ", ownerWhatsapp: "0944" }).split("\n");
    expect(lines.slice(0, 2)).toEqual(["اسم الصالون: صالون ريم", "رقم واتساب للتواصل: 0944"]);
  });

  it("sends the whole request through both links unchanged", () => {
    const text = pinRecoveryRequestText(app, "ABCD-1234", none);
    const wa = new URL(whatsAppSupportLink(text));
    expect(wa.protocol).toBe("https:");
    expect(wa.searchParams.get("text")).toBe(text);

    const mail = supportMailtoLink("طلب", text);
    expect(mail).toMatch(/^mailto:[^?]+\?subject=[^&]+&body=/);
    expect(mail).not.toMatch(/[\s\u0600-\u06FF]/);
    expect(mail).toContain("%0D%0A");
    const body = decodeURIComponent(mail.split("&body=")[1] ?? "");
    expect(body.replace(/\r\n/g, "\n")).toBe(text);
  });
});

describe("page vocabulary", () => {
  it("opens the right help file, and none for what is no page", () => {
    expect(helpFileFor("cash_box")).toBe("20.html");
    expect(helpFileFor("partners")).toBe("21.html");
    expect(helpFileFor("activity")).toBe("19.html");
    expect(helpFileFor("toString")).toBeNull();
    expect(helpFileFor("index")).toBeNull();
  });

  it("lists every page once in the sidebar, and the grantable ones in the permission groups", () => {
    const menuPages = sidebarMenu.flatMap((g) => g.items.map((i) => i.page));
    expect(new Set(menuPages).size).toBe(21);
    expect(sidebarMenu.at(-1)?.items.map((i) => i.page)).toEqual(["settings", "activity"]);
    expect(pageGroups.flatMap((g) => g.pages)).toHaveLength(20);
    expect(pageGroups.flatMap((g) => g.pages)).not.toContain("settings");
  });
});
