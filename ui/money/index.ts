// What other areas use of the money pages: the pages, the exchange-rate card the home page shows,
// a day's expenses read for the home page, and the refusal lines a payout's form shares.
export { AdvancesPage } from "./AdvancesPage";
export { CashBoxPage } from "./CashBoxPage";
export { ClosingPage } from "./ClosingPage";
export { DebtsPage } from "./DebtsPage";
export { ExchangeRatesCard } from "./ExchangeRatesCard";
export { ExpensesPage } from "./ExpensesPage";
export { readDayExpenses } from "./moneyReads";
export { moneyRefusalLines } from "./moneyRules";
export { PartnersPage } from "./PartnersPage";
export { PayablesPage } from "./PayablesPage";
