// Each page's help document, shipped with the program and opened in the system's browser.
import type { PageId } from "../../core/access";

export const helpPages: Readonly<Record<PageId, string>> = {
  dashboard: "01.html",
  appointments: "02.html",
  barbers: "03.html",
  services: "04.html",
  packages: "05.html",
  customers: "06.html",
  customer_statement: "07.html",
  expenses: "08.html",
  advances: "09.html",
  debts: "10.html",
  payables: "11.html",
  financial_statements: "12.html",
  barber_statement: "13.html",
  closing: "14.html",
  reports: "15.html",
  hr: "16.html",
  hr_reports: "17.html",
  settings: "18.html",
  activity: "19.html",
  cash_box: "20.html",
  partners: "21.html",
};

export const helpIndexFile = "index.html";

/** The help file of a section, or null when the section is no page. */
export function helpFileFor(section: string): string | null {
  return Object.prototype.hasOwnProperty.call(helpPages, section) ? helpPages[section as PageId] : null;
}
