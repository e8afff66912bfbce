// What the frame and the home page use of the system screens: the settings and activity pages, the
// start's offers and tour, the maker's news and products, and the update's banner and dialog.
export { ActivityLogPage } from "./ActivityLogPage";
export { NewsDialog } from "./content/NewsDialog";
export { ProductsDialog } from "./content/ProductsDialog";
export { DemoDataOffer } from "./DemoDataOffer";
export { OnboardingTour } from "./OnboardingTour";
export { SettingsPage } from "./SettingsPage";
export { UpdateBanner } from "./UpdateBanner";
export { UpdateDialog } from "./UpdateDialog";
