// One component per page id.
import type { ComponentType } from "react";
import type { PageId } from "../core/access";
import { AppointmentsPage } from "../appointments/AppointmentsPage";
import { CustomersPage } from "../customers/CustomersPage";
import { BarbersPage } from "../staff/BarbersPage";
import { SettingsPage } from "../system/SettingsPage";
import { ServicesPage } from "../staff/ServicesPage";
import { PackagesPage } from "../staff/PackagesPage";
import { FinancialStatementsPage } from "../reports/FinancialStatementsPage";
import { HrReportsPage } from "../reports/HrReportsPage";
import { AdvancesPage } from "../money/AdvancesPage";
import { CashBoxPage } from "../money/CashBoxPage";
import { ClosingPage } from "../money/ClosingPage";
import { DebtsPage } from "../money/DebtsPage";
import { ExpensesPage } from "../money/ExpensesPage";
import { PayablesPage } from "../money/PayablesPage";
import { ReportsPage } from "../reports/ReportsPage";
import { HrPage } from "../staff/HrPage";
import { BarberStatementPage } from "../statements/BarberStatementPage";
import { CustomerStatementPage } from "../statements/CustomerStatementPage";
import { DashboardPage } from "../dashboard/DashboardPage";
import { PartnersPage } from "../money/PartnersPage";
import { ActivityLogPage } from "../system/ActivityLogPage";

export const pageComponents: Readonly<Record<PageId, ComponentType>> = {
  dashboard: DashboardPage,
  appointments: AppointmentsPage,
  customers: CustomersPage,
  settings: SettingsPage,
  barbers: BarbersPage,
  services: ServicesPage,
  packages: PackagesPage,
  cash_box: CashBoxPage,
  expenses: ExpensesPage,
  advances: AdvancesPage,
  closing: ClosingPage,
  debts: DebtsPage,
  payables: PayablesPage,
  reports: ReportsPage,
  hr: HrPage,
  financial_statements: FinancialStatementsPage,
  hr_reports: HrReportsPage,
  barber_statement: BarberStatementPage,
  customer_statement: CustomerStatementPage,
  partners: PartnersPage,
  activity: ActivityLogPage,
};
