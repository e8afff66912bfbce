// Compiled by the type check of every build, never run: the shapes the money and booking rules read
// rows by are picked from the row types, so a column renamed in records.ts (and columns.json, which
// records.check.ts holds it to) stops the build where a rule still names it, instead of the rule
// reading the old name as missing, which most of them take for 0.
import type { OwedRow } from "../../../ui/core/debtFigures";
import type { BarberRates } from "../../../ui/core/booking";
import type { PayBarber } from "../../../ui/core/pay";
import type { AppointmentRow, BarberRow, DebtRow, PayableRow, RowPart, RowValues } from "../../../ui/core/records";
import type { VisitMoney } from "../../../ui/core/visitEarned";

// @ts-expect-error a visit has no column paid_syp
export type RenamedColumn = RowPart<"appointments", "paid_syp">;
// @ts-expect-error nor one credit_used, read leniently or not
export type RenamedLenientColumn = RowValues<"appointments", "credit_used">;
// @ts-expect-error a debt's row has amount_syp, a payable's too, neither has amount_lira
export type RenamedOwedColumn = RowPart<"payables", "amount_lira">;

// Each shape names only columns of its rows.
type Within<Shape, Row> = [Exclude<keyof Shape, keyof Row>] extends [never] ? "within" : Exclude<keyof Shape, keyof Row>;
export const shapesNameTheirRowsColumns: [
  Within<VisitMoney, AppointmentRow>,
  Within<OwedRow, DebtRow>,
  Within<OwedRow, PayableRow>,
  Within<PayBarber, BarberRow>,
  Within<BarberRates, BarberRow>,
] = ["within", "within", "within", "within", "within"];
