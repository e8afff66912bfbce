// One component per page id.
import type { ComponentType } from "react";
import { AppointmentsPage } from "../appointments";
import type { PageId } from "../core/access";
import { CustomersPage } from "../customers";
import { DashboardPage } from "../dashboard";
import { AdvancesPage, CashBoxPage, ClosingPage, DebtsPage, ExpensesPage, PartnersPage, PayablesPage } from "../money";
import { FinancialStatementsPage, HrReportsPage, ReportsPage } from "../reports";
import { BarbersPage, HrPage, PackagesPage, ServicesPage } from "../staff";
import { BarberStatementPage, CustomerStatementPage } from "../statements";
import { ActivityLogPage, SettingsPage } from "../system";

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
