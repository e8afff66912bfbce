// Numbers typed into forms. A field keeps its text as typed; the form reads it when it saves, and
// the field's range and whole-number rules are checked then, whatever way the text got there.
// Arabic-Indic and Eastern Arabic digits, the Arabic decimal sign and the grouping signs of both
// digit sets (as the program shows amounts: "2,050", "٢٬٠٥٠") are accepted.
import { foldArabicDigits } from "../../core/digits";
import { largestAmount } from "../../core/money";

export interface NumberRule {
  /** The field's label as the form shows it, named in the refusal line. */
  label: string;
  min?: number;
  max?: number;
  /** Whole numbers only (days, minutes, weekday numbers). */
  whole?: boolean;
  /** What an emptied field means: 0 (the default), no value, or a refusal. */
  empty?: "zero" | "none" | "required";
}

export type NumberReading = { ok: true; value: number | null } | { ok: false; message: string };

const figures = new Intl.NumberFormat("ar-SY", { maximumFractionDigits: 2 });

/** The text a number field shows for a value (empty for no value). */
export function numberText(value: number | null | undefined): string {
  return value === null || value === undefined || !Number.isFinite(value) ? "" : String(value);
}

/** Direction marks that a copied figure carries (the Arabic letter mark before a minus). */
const directionMarks = /[\u061C\u200E\u200F]/g;
/** Whole part grouped by threes with "," or the Arabic thousands sign, an optional fraction. */
const groupedNumber = /^-?\d{1,3}([,\u066C]\d{3})+(\.\d*)?$/;
const plainNumber = /^-?(\d+(\.\d*)?|\.\d+)$/;

/** The typed text as a number, or null when it is not one. */
export function parseTypedNumber(text: string): number | null {
  const folded = foldArabicDigits(text.replace(directionMarks, "").trim()).replace(/\u066B/g, ".").replace(/^\u2212/, "-");
  if (plainNumber.test(folded)) return Number(folded);
  if (groupedNumber.test(folded)) return Number(folded.replace(/[,\u066C]/g, ""));
  return null;
}

/** The field's value, or the line that names the field and says what is wrong with it. */
export function readNumber(text: string, rule: NumberRule): NumberReading {
  const { label } = rule;
  if (text.trim() === "") {
    if (rule.empty === "none") return { ok: true, value: null };
    if (rule.empty === "required") return { ok: false, message: `${label}: أدخلي قيمة` };
    text = "0";
  }
  const value = parseTypedNumber(text);
  if (value === null) return { ok: false, message: `${label}: أدخلي رقماً` };
  const { min, max } = rule;
  const outside = (min !== undefined && value < min) || (max !== undefined && value > max);
  if (outside) {
    if (min !== undefined && max !== undefined) {
      return { ok: false, message: `${label}: يجب أن تكون القيمة بين ${figures.format(min)} و${figures.format(max)}` };
    }
    if (min !== undefined) return { ok: false, message: `${label}: يجب ألا تقل القيمة عن ${figures.format(min)}` };
    return { ok: false, message: `${label}: يجب ألا تزيد القيمة عن ${figures.format(max ?? 0)}` };
  }
  // No field takes a figure the books could not add up exactly.
  if (Math.abs(value) > largestAmount) return { ok: false, message: `${label}: يجب ألا تزيد القيمة عن ${figures.format(largestAmount)}` };
  if (rule.whole && !Number.isInteger(value)) return { ok: false, message: `${label}: أدخلي عدداً صحيحاً بلا كسور` };
  return { ok: true, value };
}

/**
 * Reads several fields in the order the form shows them: every value, or the first field's line.
 * Fields with `empty: "none"` may answer null; the others always answer a number.
 */
export function readNumbers<K extends string>(
  fields: readonly (readonly [K, string, NumberRule])[],
): { ok: true; values: Record<K, number | null> } | { ok: false; message: string } {
  const values = {} as Record<K, number | null>;
  for (const [key, text, rule] of fields) {
    const reading = readNumber(text, rule);
    if (!reading.ok) return reading;
    values[key] = reading.value;
  }
  return { ok: true, values };
}
