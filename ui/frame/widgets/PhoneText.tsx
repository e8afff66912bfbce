// Phones drawn as they are written, left to right, in whichever digits: on a right-to-left page
// (and in Arabic-Indic digits even inside a left-to-right box) the blanks and dashes between a
// phone's groups would otherwise be laid out right to left, so "٠٩٤ ٤١٢-٣٤٥٦" would be drawn
// "٣٤٥٦-٤١٢ ٠٩٤". A phone's characters are therefore drawn in the order they were typed; a text
// with letters in it (a name typed into a search, a note written where a phone goes) is drawn as
// text, so its words keep their own direction.
import { looksLikePhone } from "../../core/phones";

const typedOrder = "[direction:ltr] [unicode-bidi:bidi-override]";

/** The classes of a field that holds a phone: its characters drawn left to right, in typed order. */
export function phoneFieldClass(value: string): string {
  return looksLikePhone(value) ? typedOrder : "";
}

/**
 * The classes of a search field by name or by phone: while its text reads as a phone it is drawn
 * as a phone field (still from the field's right edge); a name is drawn as text.
 */
export function searchFieldClass(text: string): string {
  return looksLikePhone(text) ? `${typedOrder} text-right` : "";
}

/** A phone on a line of text. */
export function PhoneText({ phone, className }: { phone: string; className?: string }) {
  if (!looksLikePhone(phone)) {
    return (
      <span dir="ltr" className={className}>
        {phone}
      </span>
    );
  }
  return (
    <bdo dir="ltr" className={className}>
      {phone}
    </bdo>
  );
}
