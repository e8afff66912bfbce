// Moving between pages and days.
import { canAccessPage, type PageId } from "../access";
import type { SliceCreator } from "./slice";
import type { NavFocus } from "./types";

export interface NavigationActions {
  setPage(page: PageId): void;
  navigateTo(page: PageId, focus?: NavFocus): void;
  consumeNavFocus(): void;
  /** Opens the appointments page with a new booking; a user who may not open it gets the dashboard. */
  requestNewBooking(): void;
  consumeBookingRequest(): void;
  /** Changes the working day and reloads its appointments; the same day reloads nothing. */
  setSelectedDate(date: string): Promise<void>;
}

export const createNavigationActions: SliceCreator<NavigationActions> = () => (set, get) => ({
  setPage: (page) => set({ currentPage: page, navFocus: null }),
  navigateTo: (page, focus) => set({ currentPage: page, navFocus: focus ?? null }),
  consumeNavFocus: () => set({ navFocus: null }),
  requestNewBooking: () =>
    canAccessPage(get().currentUser, "appointments")
      ? set({ currentPage: "appointments", bookingRequestOpen: true })
      : set({ currentPage: "dashboard", bookingRequestOpen: false }),
  consumeBookingRequest: () => set({ bookingRequestOpen: false }),
  async setSelectedDate(date) {
    if (date === get().selectedDate) return;
    set({ selectedDate: date });
    await get().refreshAppointments();
  },
});
