// The application store's public face.
export { createAppStore, initialState, type AppStoreApi, type AppStoreOptions } from "./createAppStore";
export { BusinessRefusal, refusalCodes, type RefusalCode } from "./refusals";
export type { AppState, AppStore, Barber, NavFocus, ThemePref, UpdateInfo, User } from "./types";
export type { CustomerDeletion, CustomerForm, ImportedCustomer } from "./customerActions";
export { customerDeletionReasons } from "./customerActions";
export type { BarberForm, PackageForm, ServiceForm } from "./staffActions";
export type { AdjustmentForm, AttendanceEntry, LeaveForm } from "./hrActions";
export type { UserForm, UserPatch } from "./userActions";
export type { BackupFile } from "./backupActions";
export { autoBackupKeep } from "./backupActions";
export { normalizeThemePref } from "./startupActions";
