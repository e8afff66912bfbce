// The board's mark on the lines a barber does on another barber's visit, the same on screen and on
// paper.

/** "ضمن زيارة {barber}: {services}": the visit's own barber, or that it waits for one. */
export function partOfVisitText(visitBarber: string | null, serviceNames: readonly string[]): string {
  const names = serviceNames.filter((n) => n !== "").join(" + ");
  const visit = visitBarber ? `ضمن زيارة ${visitBarber}` : "ضمن زيارة غير مسندة";
  return names ? `${visit}: ${names}` : visit;
}
