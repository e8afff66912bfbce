// The barber form: where it starts, the pay-model switch, the checks of a save and the card's facts.
import { describe, expect, it } from "vitest";
import { type PayModel } from "../../../ui/core/payModels";
import {
  barberFacts,
  barberFormValues,
  checkBarberForm,
  choosePayModel,
  endBeforeStartText,
  newBarberValues,
  toggleWorkDay,
  type BarberFormValues,
  type BarberSource,
} from "../../../ui/staff/barberForm";

describe("where the form starts", () => {
  it("a new barber gets the salon's defaults", () => {
    expect(barberFormValues()).toEqual(newBarberValues);
  });
  it.each<[string, BarberSource, Partial<BarberFormValues>]>([
    ["a stored 0 stays 0", { name: "هبة", commission_rate: 0, break_minutes: 0, fixed_wage: 0, annual_leave_days: 0 }, { rate: "0", breakMinutes: "0", wage: "0", leaveDays: "0" }],
    ["missing numbers take the defaults", { name: "هبة", commission_rate: null, break_minutes: undefined }, { rate: "40", breakMinutes: "15", leaveDays: "14", weekStart: 6 }],
    ["an empty list of work days stays empty", { name: "هبة", work_days: [] }, { workDays: [] }],
    ["missing work days are all seven", { name: "هبة", work_days: null }, { workDays: [0, 1, 2, 3, 4, 5, 6] }],
    ["empty texts, times and model fall back", { name: "", phone: "", start_time: "", end_time: null, pay_model: "" }, { name: "", phone: "", startTime: "09:00", endTime: "21:00", payModel: "commission" }],
    ["an unknown model counts as commission", { name: "هبة", pay_model: "hourly" }, { payModel: "commission" }],
    ["stored values are kept", { name: "لمى", pay_model: "weekly", fixed_wage: 70000, week_start_day: 0, start_time: "10:00" }, { payModel: "weekly", wage: "70000", weekStart: 0, startTime: "10:00" }],
  ])("%s", (_case, row, expected) => {
    expect(barberFormValues(row)).toMatchObject(expected);
  });
});

describe("the pay-model switch", () => {
  const start = (rate: string, payModel: PayModel = "commission") => ({ ...newBarberValues, rate, payModel });
  it.each<[string, BarberFormValues, PayModel, string]>([
    ["commission to daily sets the rate to 0", start("40"), "daily", "0"],
    ["back to commission from a 0 rate gives 40", start("0", "daily"), "commission", "40"],
    ["back to commission from an emptied rate gives 40", start("", "daily"), "commission", "40"],
    ["a typed rate survives choosing commission again", start("25"), "commission", "25"],
    ["a rate under a wage model survives a switch to commission", start("10", "weekly"), "commission", "10"],
    ["choosing the wage model already chosen clears a typed rate", start("25", "daily"), "daily", "0"],
  ])("%s", (_case, values, model, rate) => {
    const next = choosePayModel(values, model);
    expect(next.payModel).toBe(model);
    expect(next.rate).toBe(rate);
  });
  it("keeps the wage typed under another model", () => {
    expect(choosePayModel({ ...newBarberValues, payModel: "daily", wage: "5000" }, "weekly").wage).toBe("5000");
  });
});

describe("toggling work days", () => {
  it.each<[number[], number, number[]]>([
    [[0, 1, 2], 1, [0, 2]],
    [[1, 5], 3, [1, 3, 5]],
    [[6], 6, []],
    [[], 0, [0]],
  ])("%j with %i gives %j", (days, day, result) => {
    expect(toggleWorkDay(days, day)).toEqual(result);
  });
});

describe("saving", () => {
  const form = (patch: Partial<BarberFormValues>): BarberFormValues => ({ ...newBarberValues, name: "هبة", ...patch });

  it("a name alone gives the defaults", () => {
    expect(checkBarberForm(form({ name: "  هبة " }))).toEqual({
      kind: "ok",
      record: {
        name: "هبة",
        phone: null,
        specialty: null,
        notes: null,
        pay_model: "commission",
        fixed_wage: 0,
        commission_rate: 40,
        commission_type: "percentage",
        week_start_day: 6,
        annual_leave_days: 14,
        start_time: "09:00",
        end_time: "21:00",
        break_minutes: 15,
        work_days: [0, 1, 2, 3, 4, 5, 6],
        is_active: true,
      },
    });
  });

  it.each<[string, Partial<BarberFormValues>, string | Record<string, unknown>]>([
    ["an empty name does nothing", { name: "  " }, "ignored"],
    ["commission always saves a wage of 0", { payModel: "commission", wage: "9000" }, { fixed_wage: 0 }],
    ["a commission model ignores a bad wage typed before", { payModel: "commission", wage: "-5" }, { fixed_wage: 0 }],
    ["emptied texts are cleared", { phone: " ", specialty: "", notes: "  " }, { phone: null, specialty: null, notes: null }],
    ["no work days saves an empty list", { workDays: [] }, { work_days: [] }],
    ["emptied number fields count as 0", { rate: "", breakMinutes: "", leaveDays: "" }, { commission_rate: 0, break_minutes: 0, annual_leave_days: 0 }],
    ["a daily wage with a rate on top", { payModel: "daily", wage: "٥٠٠٠", rate: "10" }, { fixed_wage: 5000, commission_rate: 10 }],
    ["a rate above 100", { rate: "120" }, "نسبة العمولة على الخدمات (%): يجب أن تكون القيمة بين ٠ و١٠٠"],
    ["a negative rate", { rate: "-1" }, "نسبة العمولة على الخدمات (%): يجب أن تكون القيمة بين ٠ و١٠٠"],
    ["a negative wage", { payModel: "monthly", wage: "-100" }, "الأجر الشهري الثابت (ل.س): يجب ألا تقل القيمة عن ٠"],
    ["a fractional wage", { payModel: "weekly", wage: "100.5" }, "الأجر الأسبوعي الثابت (ل.س): أدخلي عدداً صحيحاً بلا كسور"],
    ["a fractional leave allowance", { leaveDays: "1.5" }, "رصيد الإجازات المدفوعة سنوياً (يوم): أدخلي عدداً صحيحاً بلا كسور"],
    ["a negative break", { breakMinutes: "-5" }, "استراحة (دقيقة): يجب ألا تقل القيمة عن ٠"],
    ["a day that ends when it starts", { startTime: "10:00", endTime: "10:00" }, endBeforeStartText],
    ["a day that ends before it starts", { startTime: "21:00", endTime: "09:00" }, endBeforeStartText],
  ])("%s", (_case, patch, expected) => {
    const check = checkBarberForm(form(patch));
    if (expected === "ignored") expect(check).toEqual({ kind: "ignored" });
    else if (typeof expected === "string") expect(check).toEqual({ kind: "refused", message: expected });
    else {
      expect(check.kind).toBe("ok");
      if (check.kind === "ok") expect(check.record).toMatchObject(expected);
    }
  });
});

describe("the card's facts", () => {
  it.each<[string, BarberSource, string[]]>([
    ["commission", { specialty: "قص", pay_model: "commission", commission_rate: 40 }, ["تخصص: قص", "عمولة: 40%"]],
    ["no model counts as commission", { commission_rate: 35 }, ["عمولة: 35%"]],
    ["a daily wage without a rate", { pay_model: "daily", fixed_wage: 5000, commission_rate: 0 }, ["أجر يومي: ٥٬٠٠٠ ل.س"]],
    ["a weekly wage with a rate", { pay_model: "weekly", fixed_wage: 70000, week_start_day: 0, commission_rate: 10 }, ["أجر أسبوعي: ٧٠٬٠٠٠ ل.س — الأسبوع يبدأ يوم الأحد", "+ عمولة 10%"]],
    ["a weekly wage without a week start starts on Saturday", { pay_model: "weekly", fixed_wage: 1 }, ["أجر أسبوعي: ١ ل.س — الأسبوع يبدأ يوم السبت"]],
    ["a monthly wage that is missing shows 0", { pay_model: "monthly" }, ["أجر شهري: ٠ ل.س"]],
  ])("%s", (_case, barber, facts) => {
    expect(barberFacts(barber)).toEqual(facts);
  });
});
