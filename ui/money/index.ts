// What other areas use of the money pages: the pages and the exchange-rate card the home page shows.
export { AdvancesPage } from "./AdvancesPage";
export { CashBoxPage } from "./CashBoxPage";
export { ClosingPage } from "./ClosingPage";
export { DebtsPage } from "./DebtsPage";
export { ExchangeRatesCard } from "./ExchangeRatesCard";
export { ExpensesPage } from "./ExpensesPage";
export { PartnersPage } from "./PartnersPage";
export { PayablesPage } from "./PayablesPage";
