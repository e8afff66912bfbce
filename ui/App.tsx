// The interface's root component.
export { AppRoot as default } from "./frame/AppRoot";
