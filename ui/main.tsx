// Entry module: mounts the interface into the document's root element.
import { StrictMode } from "react";
import { createRoot } from "react-dom/client";
import App from "./App";
import "./styles.css";

const rootElement = document.getElementById("root");
if (!rootElement) throw new Error("Root element #root is missing");

createRoot(rootElement).render(
  <StrictMode>
    <App />
  </StrictMode>,
);
