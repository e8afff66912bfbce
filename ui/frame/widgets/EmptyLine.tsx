// The line a table or section shows in place of its rows when it has none.
export function EmptyLine({ text }: { text: string }) {
  return (
    <p className="py-4 text-center text-slate-500" data-testid="empty">
      {text}
    </p>
  );
}
