// Start-up root: prepares the database through the native core, then shows the product.
import { useEffect, useState } from "react";
import { invoke } from "./core/platform";

type StartState = { phase: "starting" } | { phase: "ready" } | { phase: "failed"; message: string };

export default function App() {
  const [state, setState] = useState<StartState>({ phase: "starting" });

  useEffect(() => {
    let live = true;
    invoke("init_db", {})
      .then(() => live && setState({ phase: "ready" }))
      .catch((error: Error) => live && setState({ phase: "failed", message: error.message }));
    return () => {
      live = false;
    };
  }, []);

  return (
    <main
      data-phase={state.phase}
      className="flex min-h-screen flex-col items-center justify-center gap-4 bg-slate-50 text-slate-800"
    >
      <h1 className="text-4xl font-bold">سورفان برو</h1>
      {state.phase === "starting" && <p className="text-slate-500">جارٍ التشغيل…</p>}
      {state.phase === "failed" && (
        <p role="alert" className="text-red-700">
          تعذّر تشغيل البرنامج: {state.message}
        </p>
      )}
    </main>
  );
}
