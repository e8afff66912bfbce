// What other areas use of the appointments: the day's page, the customer picker the debt form shares,
// and the bulk close's failure line the daily closing shows.
export { AppointmentsPage } from "./AppointmentsPage";
export { ChosenCustomer, CustomerPicker } from "./BookingParts";
export { bulkCloseFailureText } from "./pageRules";
