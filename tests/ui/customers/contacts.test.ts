// Contacts from address books, spreadsheets and pasted lists, as the phones and mail programs
// write them, and the marking of contacts already stored.
import { describe, expect, it } from "vitest";
import { foldArabicDigits } from "../../../ui/core/digits";
import { looksLikePhone, phoneKey } from "../../../ui/core/phones";
import {
  contactReadingReasons,
  importBounds,
  markDuplicates,
  parseContacts,
  parseContactsCsv,
  parseContactText,
  parseVCard,
  readContacts,
  type Contact,
} from "../../../ui/customers/contacts";

const crlf = (...lines: string[]) => lines.join("\r\n") + "\r\n";
const card = (...lines: string[]) => crlf("BEGIN:VCARD", ...lines, "END:VCARD");

describe("digits and phone keys", () => {
  it.each<[unknown, string]>([
    ["٠٩٤٤١٢٣٤٥٦", "0944123456"],
    ["۰۹۳۳ ۷۶۵", "0933 765"],
    ["ريم ٥", "ريم 5"],
    [undefined, ""],
    [null, ""],
    [963, "963"],
  ])("folds %j", (value, folded) => {
    expect(foldArabicDigits(value)).toBe(folded);
  });

  it.each([
    ["0944 123 456", "944123456"],
    ["+963 944-123-456", "944123456"],
    ["00963944123456", "944123456"],
    ["٠٩٤٤١٢٣٤٥٦", "944123456"],
    ["٠٩٤ ٤١٢-٣٤٥٦", "944123456"],
    ["+963 0944 123 456", "944123456"],
    ["944123456", "944123456"],
    ["+44 20 7946 0958", "442079460958"],
    ["0011 222", "11222"],
    ["بلا رقم", ""],
    ["", ""],
  ])("keys %j as %j", (phone, key) => {
    expect(phoneKey(phone)).toBe(key);
  });

  // What is drawn as a phone (left to right, in typed order) and what as text.
  it.each([
    ["٠٩٤ ٤١٢-٣٤٥٦", true],
    ["+963 (944) 123.456", true],
    [" 0944 ", true],
    ["هيا", false],
    ["هيا 0944", false],
    ["- ()", false],
    ["", false],
  ])("%j reads as a phone: %s", (text, phone) => {
    expect(looksLikePhone(text)).toBe(phone);
  });
});

describe("vCard", () => {
  it.each<[string, string, Contact[]]>([
    ["a plain 3.0 card", card("VERSION:3.0", "FN:ريم سالم", "TEL;TYPE=CELL:0944123456"), [{ name: "ريم سالم", phone: "0944123456" }]],
    [
      "N with family, given and three empty parts, no FN",
      card("VERSION:3.0", "N:الأحمد;هدى;;;", "TEL:0933111222"),
      [{ name: "هدى الأحمد", phone: "0933111222" }],
    ],
    ["N with a single part", card("N:;لمى;;;"), [{ name: "لمى" }]],
    [
      "a home number first, a cell number later",
      card("FN:سلمى", "TEL;TYPE=HOME:0112223344", "TEL;TYPE=CELL:0955000111"),
      [{ name: "سلمى", phone: "0955000111" }],
    ],
    ["two untyped numbers", card("FN:سلمى", "TEL:0944000001", "TEL:0944000002"), [{ name: "سلمى", phone: "0944000001" }]],
    ["a work number over an untyped one", card("FN:سلمى", "TEL:0944000001", "TEL;WORK:0114445566"), [{ name: "سلمى", phone: "0114445566" }]],
    ["an Arabic type word", card("FN:سلمى", "TEL;TYPE=HOME:011", "TEL;TYPE=جوال:0999888777"), [{ name: "سلمى", phone: "0999888777" }]],
    [
      "a grouped TEL with type=pref",
      card("FN:نور", "item2.TEL;type=pref:+963 944 555 666"),
      [{ name: "نور", phone: "+963 944 555 666" }],
    ],
    [
      "a custom label in a grouped X-ABLabel, written after the number",
      card("FN:نور", "item1.TEL:0114445566", "item2.TEL:0944555666", "item2.X-ABLabel:موبايل", "item1.X-ABLabel:_$!<Home>!$_"),
      [{ name: "نور", phone: "0944555666" }],
    ],
    [
      "the phone's own mobile label in X-ABLabel",
      card("FN:نور", "TEL;TYPE=HOME:0114445566", "item3.TEL:0933222111", "item3.X-ABLabel:_$!<Mobile>!$_"),
      [{ name: "نور", phone: "0933222111" }],
    ],
    [
      "a 4.0 telephone URI with an extension",
      card("VERSION:4.0", "FN:دانة", "TEL;VALUE=uri;TYPE=cell:tel:+963-944-123-456;ext=12"),
      [{ name: "دانة", phone: "+963-944-123-456" }],
    ],
    ["escapes in a value", card("FN:ريم\\, سلمى\\nو\\;هدى\\\\"), [{ name: "ريم, سلمى و;هدى\\" }]],
    ["a folded name line", "BEGIN:VCARD\nFN:ري\n م سالم\nEND:VCARD\n", [{ name: "ريم سالم" }]],
    ["lower-case markers and a lone CR", "begin:vcard\rfn:ريم\rend:vcard\r", [{ name: "ريم" }]],
    ["text before the first card and after END", "junk\nBEGIN:VCARD\nFN:ريم\nEND:VCARD\nTEL:0944\n", [{ name: "ريم" }]],
    [
      "a number without any name, listed under its number",
      card("VERSION:3.0", "TEL;TYPE=CELL:0944123456"),
      [{ name: "0944123456", phone: "0944123456", nameFromPhone: true }],
    ],
    ["a card with neither name nor number", card("VERSION:3.0", "EMAIL:a@b.c"), []],
  ])("%s", (_, text, contacts) => {
    expect(parseVCard(text)).toEqual(contacts);
  });

  it.each<[string, string, string]>([
    [
      "UTF-8 split over three lines by soft line breaks (an older phone's 2.1 export)",
      crlf(
        "BEGIN:VCARD",
        "VERSION:2.1",
        "FN;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:=D9=87=D8=AF=D9=89=20=",
        "=D8=A7=D9=84=D8=A3=",
        "=D8=AD=D9=85=D8=AF",
        "TEL;CELL:0944123456",
        "END:VCARD",
      ),
      "هدى الأحمد",
    ],
    [
      "a soft line break followed by a folded blank",
      crlf("BEGIN:VCARD", "FN;ENCODING=QUOTED-PRINTABLE;CHARSET=UTF-8:=D8=B1=D9=8A=", " =D9=85", "END:VCARD"),
      "ريم",
    ],
    ["no CHARSET parameter, UTF-8 bytes", card("FN;ENCODING=QUOTED-PRINTABLE:=D8=B3=D9=84=D9=85=D9=89"), "سلمى"],
    ["no CHARSET parameter, Arabic Windows bytes", card("FN;ENCODING=QUOTED-PRINTABLE:=D1=ED=E3"), "ريم"],
    ["CHARSET=windows-1256", card("FN;CHARSET=windows-1256;ENCODING=QUOTED-PRINTABLE:=E5=CF=EC=20=C7=E1=C3=CD=E3=CF"), "هدى الأحمد"],
    ["the bare QUOTED-PRINTABLE parameter", card("N;CHARSET=UTF-8;QUOTED-PRINTABLE:;=D8=B1=D9=8A=D9=85;;;"), "ريم"],
    ["broken escapes stay as written", card("FN;ENCODING=QUOTED-PRINTABLE:=D8=B1=ZZ=4"), "ر=ZZ=4"],
  ])("quoted-printable: %s", (_, text, name) => {
    expect(parseVCard(text)[0]?.name).toBe(name);
  });

  it("a broken soft line break at the card's end does not swallow the next card", () => {
    const text = crlf("BEGIN:VCARD", "FN;ENCODING=QUOTED-PRINTABLE:=D8=B1=", "END:VCARD", "BEGIN:VCARD", "FN:هدى", "END:VCARD");
    expect(parseVCard(text).map((c) => c.name)).toEqual(["ر", "هدى"]);
  });
});

describe("CSV and TSV", () => {
  it.each<[string, string, Contact[]]>([
    ["a two-column header", "Name,Phone\nريم,0944123456\n", [{ name: "ريم", phone: "0944123456" }]],
    [
      "semicolons from a spreadsheet in an Arabic locale",
      "الاسم;رقم الجوال\r\nريم;0944123456\r\nهدى, أم سامر;0933111222\r\n",
      [
        { name: "ريم", phone: "0944123456" },
        { name: "هدى, أم سامر", phone: "0933111222" },
      ],
    ],
    ["tabs", "الاسم\tالهاتف\nريم\t0944123456\n", [{ name: "ريم", phone: "0944123456" }]],
    [
      "a phone-type column before the value column",
      "Name,Phone 1 - Type,Phone 1 - Value\nريم,Mobile,0944123456\n",
      [{ name: "ريم", phone: "0944123456" }],
    ],
    [
      "no header: column 0 is the name, column 1 the phone",
      "ريم,0944123456\nهدى,0933111222\n",
      [
        { name: "ريم", phone: "0944123456" },
        { name: "هدى", phone: "0933111222" },
      ],
    ],
    [
      "no header, and the first name holds a header word inside it",
      "ياسمين,0944123456\nأسماء,0933111222\n",
      [
        { name: "ياسمين", phone: "0944123456" },
        { name: "أسماء", phone: "0933111222" },
      ],
    ],
    [
      "quotes around delimiters, doubled quotes and a line end inside a field",
      'name,phone\n"ريم ""الصغيرة"", سالم","0944 123\n456"\n',
      [{ name: 'ريم "الصغيرة", سالم', phone: "0944 123\n456" }],
    ],
    ["the phone in the name column is the column after it", "Name Number,x\nريم,0944\n", [{ name: "ريم", phone: "0944" }]],
    [
      "a row with a number only, and blank rows",
      "name,phone\n,0944123456\n , \n\nهدى,\n",
      [{ name: "0944123456", phone: "0944123456", nameFromPhone: true }, { name: "هدى" }],
    ],
    ["a last row without a line end", "name,phone\nريم,0944", [{ name: "ريم", phone: "0944" }]],
    ["a byte-order mark before the header", "\uFEFFName,Phone\nريم,0944\n", [{ name: "ريم", phone: "0944" }]],
    ["nothing but blank lines", "\n  \n", []],
  ])("%s", (_, text, contacts) => {
    expect(parseContactsCsv(text)).toEqual(contacts);
  });

  it("a current phone-contacts export: the name from its parts, the mobile number, the first of several", () => {
    const header =
      "First Name,Middle Name,Last Name,Phonetic First Name,Phonetic Middle Name,Phonetic Last Name,Name Prefix,Name Suffix," +
      "Nickname,File As,Organization Name,Organization Title,Organization Department,Birthday,Notes,Photo,Labels," +
      "E-mail 1 - Label,E-mail 1 - Value,Phone 1 - Label,Phone 1 - Value,Phone 2 - Label,Phone 2 - Value";
    const rows = [
      "هدى,,الأحمد,,,,,,,,,,,,,,* myContacts,* Home,huda@example.com,Home,011 222 3344,Mobile,+963 944 123 456 ::: +963 933 000 111",
      "ريم,بنت علي,سالم,Reem,,,,,,,,,,,,,* myContacts,,,Mobile,0955 111 222,,",
      ",,,,,,,,,,,,,,,,* myContacts,,,Mobile,0999 888 777,,",
    ];
    expect(parseContactsCsv(crlf(header, ...rows))).toEqual([
      { name: "هدى الأحمد", phone: "+963 944 123 456" },
      { name: "ريم بنت علي سالم", phone: "0955 111 222" },
      { name: "0999 888 777", phone: "0999 888 777", nameFromPhone: true },
    ]);
  });

  it("a desktop mail program's export: named phone columns, the mobile one preferred", () => {
    const text = crlf(
      "First Name,Middle Name,Last Name,Title,E-mail Address,Home Phone,Business Fax,Mobile Phone",
      "لمى,,حداد,,lama@example.com,0112223344,0114445566,0944777888",
      "دانة,,,,,0113334455,,",
    );
    expect(parseContactsCsv(text)).toEqual([
      { name: "لمى حداد", phone: "0944777888" },
      { name: "دانة", phone: "0113334455" },
    ]);
  });

  it("a single name column wins over the name parts", () => {
    const text = "Name,Given Name,Additional Name,Family Name,Phone 1 - Type,Phone 1 - Value\nأم سامر,سميرة,,خوري,Mobile,0944\n";
    expect(parseContactsCsv(text)).toEqual([{ name: "أم سامر", phone: "0944" }]);
  });
});

describe("pasted text", () => {
  it.each<[string, string, Contact[]]>([
    ["a name and a local number", "ريم 0944123456", [{ name: "ريم", phone: "0944123456" }]],
    ["the number first, Arabic-Indic digits", "٠٩٤٤١٢٣٤٥٦ - هدى", [{ name: "هدى", phone: "0944123456" }]],
    ["an international number with blanks", "سلمى: +963 944 123 456", [{ name: "سلمى", phone: "+963 944 123 456" }]],
    ["a name alone", "أم سامر", [{ name: "أم سامر" }]],
    ["seven digits stay in the name", "لمى 1234567", [{ name: "لمى 1234567" }]],
    ["separators collapse in the name", "ريم ، سالم ؛ — 0944123456", [{ name: "ريم سالم", phone: "0944123456" }]],
    ["a number alone", "0944 123 456", [{ name: "0944123456", phone: "0944 123 456", nameFromPhone: true }]],
    [
      "direction marks copied from a chat program",
      "\u200Fريم\u200E \u202A+963 944 123 456\u202C\u2069",
      [{ name: "ريم", phone: "+963 944 123 456" }],
    ],
    ["two numbers on one line: the first", "هدى 0944123456 0933111222", [{ name: "هدى", phone: "0944123456" }]],
    ["two grouped numbers on one line", "هدى 0944 123 456 / 0933 111 222", [{ name: "هدى", phone: "0944 123 456" }]],
    ["an area code in brackets", "صالون النور (011) 2233445", [{ name: "صالون النور", phone: "(011) 2233445" }]],
    [
      "several lines with blank ones between",
      "ريم 0944123456\r\n\r\n  \nهدى\n",
      [{ name: "ريم", phone: "0944123456" }, { name: "هدى" }],
    ],
  ])("%s", (_, text, contacts) => {
    expect(parseContactText(text)).toEqual(contacts);
  });
});

describe("choosing the parser", () => {
  it.each([
    ["vcard", ["ريم"]],
    ["csv", ["هدى", "BEGIN:VCARD", "FN:ريم", "END:VCARD"]],
    ["text", ["name,phone", "هدى", "BEGIN:VCARD", "FN:ريم", "END:VCARD"]],
    ["anything", ["name,phone", "هدى", "BEGIN:VCARD", "FN:ريم", "END:VCARD"]],
  ])("%s", (kind, names) => {
    const text = "name,phone\nهدى,0944123456\nBEGIN:VCARD\nFN:ريم\nEND:VCARD";
    expect(parseContacts(kind, text).map((c) => c.name)).toEqual(names);
  });
});

describe("hostile files", () => {
  it("a line of a million characters is left out and counted, in every kind", () => {
    const long = "ر".repeat(1_000_000);
    const vcard = card(`FN:${long}`) + card("FN:هدى");
    const csv = `name,phone\n${long},0944\nهدى,0933\n`;
    const text = `${long} 0944123456\nهدى 0933111222\n`;
    for (const [kind, source] of [["vcard", vcard], ["csv", csv], ["text", text]] as const) {
      const reading = readContacts(kind, source);
      expect(reading).toMatchObject({ ok: true, dropped: 1 });
      expect(reading.ok && reading.contacts.map((c) => c.name)).toEqual(["هدى"]);
    }
  });

  it("a run of a million digits and blanks gives no contact and finishes", () => {
    expect(readContacts("text", "1 ".repeat(500_000))).toEqual({ ok: true, contacts: [], dropped: 1 });
  });

  it("an unclosed quote at the start of a large file makes it one header cell", () => {
    const body = `"name,phone\n${"ريم,0944123456\n".repeat(50_000)}`;
    expect(readContacts("csv", body)).toEqual({ ok: true, contacts: [], dropped: 0 });
  });

  it("refuses a text beyond the size bound and more contacts than one import takes", () => {
    expect(readContacts("text", " ".repeat(importBounds.maxTextLength + 1))).toEqual({
      ok: false,
      reason: contactReadingReasons.tooLarge,
    });
    const many = "ريم 0944123456\n".repeat(importBounds.maxContacts + 1);
    for (const [kind, text] of [["text", many], ["csv", `name,phone\n${many.replaceAll(" ", ",")}`]] as const) {
      expect(readContacts(kind, text)).toEqual({ ok: false, reason: contactReadingReasons.tooMany });
    }
    expect(readContacts("text", "ريم 0944123456\n".repeat(importBounds.maxContacts))).toMatchObject({ ok: true });
  });

  it("reads an address book whose photos make it megabytes long", () => {
    const photo = "PHOTO;ENCODING=b;TYPE=JPEG:" + "QUJD".repeat(20_000).replace(/(.{74})/g, "$1\r\n ");
    const book = Array.from({ length: 40 }, (_, i) => card(`FN:زبونة ${i}`, photo, `TEL;CELL:0944${String(i).padStart(6, "0")}`)).join("");
    expect(book.length).toBeGreaterThan(3_000_000);
    const reading = readContacts("vcard", book);
    expect(reading.ok && reading.contacts.length).toBe(40);
  });
});

describe("duplicates", () => {
  const stored = [
    { name: "ريم", phone: "0944123456" },
    { name: " هدى ", phone: null },
    { name: "", phone: "   " },
  ];

  it.each<[string, Contact[], ("new" | "duplicate")[]]>([
    ["a stored number written with the country code", [{ name: "أخرى", phone: "+963 944 123 456" }], ["duplicate"]],
    ["a stored number in Arabic-Indic digits with 00963", [{ name: "x", phone: "٠٠٩٦٣٩٤٤١٢٣٤٥٦" }], ["duplicate"]],
    ["a stored name, without phone", [{ name: "هدى" }], ["duplicate"]],
    ["a stored name with a new phone is new", [{ name: "ريم", phone: "0955000000" }], ["new"]],
    [
      "the same number twice in the import, with 0 and with +963",
      [
        { name: "لمى", phone: "0933000111" },
        { name: "لمى ٢", phone: "+963933000111" },
      ],
      ["new", "duplicate"],
    ],
    [
      "two phone-less contacts with the same name",
      [{ name: "دانة" }, { name: " دانة " }],
      ["new", "duplicate"],
    ],
    ["a contact with a blank name and no digits is new", [{ name: " ", phone: "—" }], ["new"]],
    [
      "a duplicate adds nothing to the seen numbers",
      [
        { name: "ريم", phone: "0944123456" },
        { name: "سلمى", phone: "0966" },
      ],
      ["duplicate", "new"],
    ],
  ])("%s", (_, contacts, statuses) => {
    const result = markDuplicates(contacts, stored);
    expect(result.rows.map((row) => row.status)).toEqual(statuses);
    expect(result.rows.map((row) => row.contact)).toEqual(contacts);
    expect([result.newCount, result.dupCount]).toEqual([
      statuses.filter((s) => s === "new").length,
      statuses.filter((s) => s === "duplicate").length,
    ]);
  });

  it("a 500-card export with 20 stored numbers written three ways previews 480 new and 20 duplicates", () => {
    const customers = Array.from({ length: 20 }, (_, i) => ({ name: `قديمة ${i}`, phone: `09440000${String(i).padStart(2, "0")}` }));
    const written = (i: number) => ["0", "+963", "00963 "][i % 3] + `9440000${String(i).padStart(2, "0")}`;
    const cards = Array.from({ length: 500 }, (_, i) =>
      card(`FN:زبونة ${i}`, `TEL;CELL:${i < 20 ? written(i) : `0955${String(i).padStart(6, "0")}`}`),
    ).join("");
    const result = markDuplicates(parseVCard(cards), customers);
    expect([result.newCount, result.dupCount]).toEqual([480, 20]);
  });
});
