// What other areas use of the money pages: the pages, the exchange-rate card the home page shows,
// and a day's expenses read for the home page.
export { AdvancesPage } from "./AdvancesPage";
export { CashBoxPage } from "./CashBoxPage";
export { ClosingPage } from "./ClosingPage";
export { DebtsPage } from "./DebtsPage";
export { ExchangeRatesCard } from "./ExchangeRatesCard";
export { ExpensesPage } from "./ExpensesPage";
export { readDayExpenses } from "./moneyReads";
export { PartnersPage } from "./PartnersPage";
export { PayablesPage } from "./PayablesPage";
