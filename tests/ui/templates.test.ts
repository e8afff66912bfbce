// WhatsApp message templates: the default texts rendered, and the replacement rules.
import { describe, expect, it } from "vitest";
import { defaultWaTemplates, renderWaTemplate, sampleTemplateValues, type TemplateValues } from "../../ui/core/templates";

const visit: TemplateValues = {
  salonName: "صالون لمى",
  salonPhone: "0944000111",
  ownerName: "أم خالد",
  customerName: "سلمى",
  customerPhone: "0933222333",
  dateLabel: "السبت 1 آذار 2025",
  time: "14:30",
  services: "قص شعر نسائي + مناكير",
  barberName: "هبة",
  durationLabel: "70 دقيقة",
};

describe("default templates", () => {
  it("renders the reminder", () => {
    expect(renderWaTemplate(defaultWaTemplates.reminder, visit)).toBe(
      "السلام عليكم سلمى 🌹\n\nتذكير بموعدك في صالون لمى:\n📅 التاريخ: السبت 1 آذار 2025\n🕐 الساعة: 14:30\n" +
        "💇♀️ الخدمات: قص شعر نسائي + مناكير\n✨ الصانعة: هبة\n\n" +
        "يسعدنا استقبالك في الموعد المحدد، ويُرجى التأكيد أو الاعتذار مسبقاً.\n📞 للاستفسار: 0944000111\n\n" +
        "صالون لمى — نتشرّف بخدمتك",
    );
  });

  it("renders the birthday greeting", () => {
    expect(renderWaTemplate(defaultWaTemplates.birthday, visit)).toBe(
      "السلام عليكم ورحمة الله وبركاته 🎂\n\nكل عام وأنتِ بخير يا سلمى 🌸\n" +
        "من قلوبنا نهنّئك بعيــد ميلادك، ونتمنّى لك عاماً مليئاً بالجمال والسعادة.\n\n" +
        "إطلالتك الجميلة 💇♀️💅 تستاهل تدليل خاص بهاليوم!\nنتشرّف بخدمتك في أي وقت.\n\n" +
        "مع أطيب التمنيات من صالون لمى\nأم خالد\n📞 0944000111",
    );
  });

  it("renders the feedback request", () => {
    expect(renderWaTemplate(defaultWaTemplates.feedback, visit)).toBe(
      "السلام عليكم سلمى 🌹\n\nنتمنى أن زيارتك الأخيرة في صالون لمى بتاريخ السبت 1 آذار 2025 كانت ممتعة ✨\n" +
        "الخدمات التي تلقّيتها: قص شعر نسائي + مناكير\nالصانعة: هبة\n\n" +
        "يسعدنا سماع رأيك — هل كان كل شيء على مستوى توقعاتك؟\nملاحظاتك تُساعدنا نتحسّن ونقدّم لك الأفضل دائماً 💕\n\n" +
        "📞 0944000111\nصالون لمى — نتشرّف بخدمتك",
    );
  });
});

describe("renderWaTemplate", () => {
  it("replaces a missing value by an empty text, so no token reaches the message", () => {
    expect(renderWaTemplate("رقمك: {رقم الزبونة}.", { customerName: "سلمى" })).toBe("رقمك: .");
  });

  it("replaces every occurrence, and leaves tokens written differently as typed", () => {
    expect(renderWaTemplate("{اسم الزبونة} و{اسم الزبونة}، اسم الزبونة {الاسم}", visit)).toBe("سلمى وسلمى، اسم الزبونة {الاسم}");
  });

  it("replaces token by token in table order, so a value holding a later token is filled too", () => {
    expect(renderWaTemplate("{اسم الصالون}", { salonName: "عند {الصانعة}", barberName: "هبة" })).toBe("عند هبة");
    expect(renderWaTemplate("{الصانعة}", { barberName: "{اسم الصالون}", salonName: "x" })).toBe("{اسم الصالون}");
  });

  it("gives an empty message for an empty template", () => {
    expect(renderWaTemplate("", visit)).toBe("");
    expect(renderWaTemplate(undefined, visit)).toBe("");
  });
});

it("fills the editor's preview with the salon's own data where given", () => {
  const values = sampleTemplateValues("صالون لمى", "", "أم خالد");
  expect(values).toMatchObject({ salonName: "صالون لمى", ownerName: "أم خالد", time: "18:00" });
  expect(values.salonPhone).toMatch(/^09\d{8}$/);
  expect(values.customerPhone).toMatch(/^09\d{8}$/);
});
