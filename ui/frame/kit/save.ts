// What a form shows when its save did not work, and the gate that lets one save run at a time.
import { refusalLine, refusalLinesAt, type RefusalLines } from "./refusalLines";

export const saveFailedText = "تعذّر الحفظ — حاولي مجدداً";

/**
 * The reason behind a failed save: the Arabic line of a store refusal (the screen's own, else the
 * common one), the message of any other failure as it came, or nothing.
 */
export function failureReason(error: unknown, lines: RefusalLines = {}): string {
  const line = refusalReason(error, lines);
  if (line !== null) return line;
  return error instanceof Error ? error.message : typeof error === "string" ? error : "";
}

/** The Arabic line of a store refusal (the screen's own, else the common one), or null for any other failure. */
export function refusalReason(error: unknown, lines: RefusalLines = {}): string | null {
  return refusalLine(error, lines) ?? refusalLine(error, refusalLinesAt.common);
}

export interface SaveState {
  saving: boolean;
  /** The reason of the last failed save, or null. */
  failure: string | null;
  /**
   * The failure was a store refusal: trying again cannot help, so its line is shown alone, without
   * the save-failure line.
   */
  refused?: boolean;
  /** The line of a check that stopped the last save before it wrote anything, or null. */
  check: string | null;
}

export const idleSave: SaveState = { saving: false, failure: null, check: null };

/**
 * A save: it may answer the line of a check that stops it before anything is written (shown as it
 * is); a store refusal it throws is shown by its line alone, any other failure behind the
 * save-failure line.
 */
export type SaveStep = () => Promise<string | null | undefined | void>;

/**
 * Runs one save at a time: a call while a save runs is ignored, so a double click writes once.
 * Each change of state is reported; the input of the form is never touched. Answers whether the
 * save ran to its end.
 */
export class SaveGate {
  private running = false;

  constructor(
    private readonly report: (state: SaveState) => void,
    private readonly lines: RefusalLines = {},
  ) {}

  get busy(): boolean {
    return this.running;
  }

  async run(save: SaveStep): Promise<boolean> {
    if (this.running) return false;
    this.running = true;
    this.report({ saving: true, failure: null, check: null });
    try {
      const check = await save();
      this.running = false;
      this.report({ saving: false, failure: null, check: check || null });
      return !check;
    } catch (error) {
      this.running = false;
      const refusal = refusalReason(error, this.lines);
      this.report(
        refusal === null
          ? { saving: false, failure: failureReason(error, this.lines), check: null }
          : { saving: false, failure: refusal, check: null, refused: true },
      );
      return false;
    }
  }
}

/** Whether the text typed into a confirmation box is the fixed word (blanks around it allowed). */
export function typedWordMatches(typed: string, word: string): boolean {
  return typed.trim() === word;
}
