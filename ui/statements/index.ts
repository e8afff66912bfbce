// The statement pages, for the frame's page table.
export { BarberStatementPage } from "./BarberStatementPage";
export { CustomerStatementPage } from "./CustomerStatementPage";
