// The report pages, for the frame's page table.
export { FinancialStatementsPage } from "./FinancialStatementsPage";
export { HrReportsPage } from "./HrReportsPage";
export { ReportsPage } from "./ReportsPage";
