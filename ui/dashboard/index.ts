// The home page, for the frame's page table.
export { DashboardPage } from "./DashboardPage";
