// The staff and catalogue pages, for the frame's page table.
export { BarbersPage } from "./BarbersPage";
export { HrPage } from "./HrPage";
export { PackagesPage } from "./PackagesPage";
export { ServicesPage } from "./ServicesPage";
