// The product's names and logos, shared by the splash, the sidebar, the login and later screens.
/// <reference types="vite/client" />
import makerLogo from "../../resources/logos/orventa-logo.png";
import productLogo from "../../resources/logos/sorvane-logo.png";

export const appTitle = "سورفان برو 2027";
export const appTitleLatin = "Sorvane Pro 2027";
/** The product name as the shell's package information gives it; used when the shell cannot answer. */
export const fallbackAppName = "سورفان برو";
export const fallbackAppVersion = "1.6.1";

export const productLogoUrl: string = productLogo;
export const productLogoAlt = "سورفان برو";
export const makerLogoUrl: string = makerLogo;
export const makerName = "أورفينتا";
export const makerNameLatin = "Orventa";
