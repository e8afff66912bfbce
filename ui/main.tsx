// Entry module: mounts the interface into the document's root element and installs the
// window-wide handlers for number fields.
import { StrictMode } from "react";
import { createRoot } from "react-dom/client";
import App from "./App";
import { installNumberInputHandlers } from "./frame/numberInputs";
import "./styles.css";

const rootElement = document.getElementById("root");
if (!rootElement) throw new Error("Root element #root is missing");

installNumberInputHandlers();

createRoot(rootElement).render(
  <StrictMode>
    <App />
  </StrictMode>,
);
