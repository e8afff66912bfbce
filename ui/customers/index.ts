// What other areas use of the customers: the page, the customer form a new booking opens, and the
// WhatsApp button of an appointment's card.
export { CustomerFormDialog } from "./CustomerFormDialog";
export { CustomersPage } from "./CustomersPage";
export { WhatsAppButton } from "./WhatsAppButton";
