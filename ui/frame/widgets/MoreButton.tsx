// The button under a list read a page at a time that reads the next page.
export function MoreButton({ onClick }: { onClick: () => void }) {
  return (
    <button type="button" className="mt-3 rounded-lg border border-slate-300 bg-white px-4 py-2 text-sm font-bold text-slate-700 hover:bg-slate-50" onClick={onClick}>
      عرض المزيد
    </button>
  );
}
