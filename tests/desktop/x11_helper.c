/* The desktop tests' hands on the X server (there is no window manager under Xvfb):
 *
 *   sorvane-x11-helper wait TITLE [MS]   waits until a mapped window has exactly this title
 *   sorvane-x11-helper count TITLE       prints how many mapped windows have it
 *   sorvane-x11-helper close TITLE       asks that window to close, as its title bar's button does
 *   sorvane-x11-helper unmap TITLE       takes that window off the screen, as minimising it would
 *   sorvane-x11-helper key TITLE KEYS    gives it the keyboard and presses the key (Escape, Return),
 *                                        or a chord with modifiers first (Control_L+l)
 *   sorvane-x11-helper type TITLE TEXT   gives it the keyboard and types the text (printable ASCII:
 *                                        a path for a file chooser's name or location entry)
 *   sorvane-x11-helper shot FILE [TITLE] writes the screen (or that window) to FILE as a binary PPM image
 *
 * Exit status 0 on success, 1 when no such window appears, 2 on bad use.
 */
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/XKBlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

static int title_is(Display* d, Window w, const char* title) {
  Atom net_name = XInternAtom(d, "_NET_WM_NAME", False);
  Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
  Atom type;
  int format;
  unsigned long count, after;
  unsigned char* value = NULL;
  int same = 0;
  if (XGetWindowProperty(d, w, net_name, 0, 4096, False, utf8, &type, &format, &count, &after, &value) == Success &&
      value) {
    same = strlen((const char*)value) == count && strcmp((const char*)value, title) == 0;
    XFree(value);
  }
  return same;
}

static int is_mapped(Display* d, Window w) {
  XWindowAttributes a;
  return XGetWindowAttributes(d, w, &a) && a.map_state == IsViewable;
}

/* The mapped top-level windows with the title; returns how many, the first in *found. */
static int find(Display* d, const char* title, Window* found) {
  Window root_return, parent, *children = NULL;
  unsigned int n = 0;
  int hits = 0;
  if (!XQueryTree(d, DefaultRootWindow(d), &root_return, &parent, &children, &n)) return 0;
  for (unsigned int i = 0; i < n; ++i) {
    if (is_mapped(d, children[i]) && title_is(d, children[i], title)) {
      if (hits++ == 0 && found) *found = children[i];
    }
  }
  if (children) XFree(children);
  return hits;
}

/* Presses and releases the key that makes `sym`, with Shift held when the key needs it. */
static int tap(Display* d, KeySym sym) {
  KeyCode code = sym == NoSymbol ? 0 : XKeysymToKeycode(d, sym);
  if (!code) return 0;
  int shifted = XkbKeycodeToKeysym(d, code, 0, 0) != sym;
  KeyCode shift = XKeysymToKeycode(d, XK_Shift_L);
  if (shifted) XTestFakeKeyEvent(d, shift, True, CurrentTime);
  XTestFakeKeyEvent(d, code, True, CurrentTime);
  XTestFakeKeyEvent(d, code, False, CurrentTime);
  if (shifted) XTestFakeKeyEvent(d, shift, False, CurrentTime);
  XSync(d, False);
  return 1;
}

static void take_focus(Display* d, Window w) {
  XRaiseWindow(d, w);
  XSetInputFocus(d, w, RevertToParent, CurrentTime);
  XSync(d, False);
  usleep(200 * 1000); /* let the toolkit see its focus first */
}

static int wait_for(Display* d, const char* title, long ms, Window* found) {
  struct timespec step = {0, 50 * 1000 * 1000};
  for (long waited = 0; waited <= ms; waited += 50) {
    if (find(d, title, found) > 0) return 1;
    nanosleep(&step, NULL);
  }
  return 0;
}

int main(int argc, char** argv) {
  if (argc < 3) {
    fprintf(stderr, "usage: %s (wait|count|close|key|type|shot) TITLE [ARG]\n", argv[0]);
    return 2;
  }
  Display* d = XOpenDisplay(NULL);
  if (!d) {
    fprintf(stderr, "cannot open the display\n");
    return 2;
  }
  const char* command = argv[1];
  const char* title = argv[2];
  Window w = 0;

  if (strcmp(command, "shot") == 0) {
    Window source = DefaultRootWindow(d);
    if (argc > 3 && !wait_for(d, argv[3], 10000, &source)) {
      fprintf(stderr, "no window titled %s\n", argv[3]);
      return 1;
    }
    XWindowAttributes a;
    XGetWindowAttributes(d, source, &a);
    XImage* image = XGetImage(d, source, 0, 0, (unsigned)a.width, (unsigned)a.height, AllPlanes, ZPixmap);
    FILE* out = image ? fopen(argv[2], "wb") : NULL;
    if (!out) {
      fprintf(stderr, "cannot take the screen\n");
      return 1;
    }
    fprintf(out, "P6\n%d %d\n255\n", a.width, a.height);
    for (int y = 0; y < a.height; ++y) {
      for (int x = 0; x < a.width; ++x) {
        unsigned long p = XGetPixel(image, x, y);
        unsigned char rgb[3] = {(unsigned char)((p & image->red_mask) >> 16), (unsigned char)((p & image->green_mask) >> 8),
                                (unsigned char)(p & image->blue_mask)};
        fwrite(rgb, 1, 3, out);
      }
    }
    fclose(out);
    XDestroyImage(image);
    return 0;
  }

  if (strcmp(command, "count") == 0) {
    printf("%d\n", find(d, title, NULL));
    return 0;
  }
  long timeout = strcmp(command, "wait") == 0 && argc > 3 ? atol(argv[3]) : 10000;
  if (!wait_for(d, title, timeout, &w)) {
    fprintf(stderr, "no window titled %s\n", title);
    return 1;
  }
  if (strcmp(command, "wait") == 0) return 0;

  if (strcmp(command, "unmap") == 0) {
    XUnmapWindow(d, w);
    XSync(d, False);
    return 0;
  }
  if (strcmp(command, "close") == 0) {
    XEvent e;
    memset(&e, 0, sizeof e);
    e.xclient.type = ClientMessage;
    e.xclient.window = w;
    e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = (long)XInternAtom(d, "WM_DELETE_WINDOW", False);
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(d, w, False, NoEventMask, &e);
    XSync(d, False);
    return 0;
  }
  if (strcmp(command, "key") == 0 && argc > 3) {
    /* "Control_L+l": every part but the last is held while the last is pressed. */
    char chord[256];
    snprintf(chord, sizeof chord, "%s", argv[3]);
    KeySym parts[8];
    int n = 0;
    for (char* part = strtok(chord, "+"); part && n < 8; part = strtok(NULL, "+")) parts[n++] = XStringToKeysym(part);
    KeyCode codes[8];
    for (int i = 0; i < n; ++i) {
      codes[i] = parts[i] == NoSymbol ? 0 : XKeysymToKeycode(d, parts[i]);
      if (!codes[i]) {
        fprintf(stderr, "unknown key in %s\n", argv[3]);
        return 2;
      }
    }
    take_focus(d, w);
    for (int i = 0; i < n - 1; ++i) XTestFakeKeyEvent(d, codes[i], True, CurrentTime);
    tap(d, parts[n - 1]);
    for (int i = n - 2; i >= 0; --i) XTestFakeKeyEvent(d, codes[i], False, CurrentTime);
    XSync(d, False);
    return 0;
  }
  if (strcmp(command, "type") == 0 && argc > 3) {
    for (const char* c = argv[3]; *c; ++c) {
      if (*c < 0x20 || *c > 0x7e) {
        fprintf(stderr, "only printable ASCII can be typed\n");
        return 2;
      }
    }
    take_focus(d, w);
    /* Latin-1 keysyms are the characters' own codes. */
    for (const char* c = argv[3]; *c; ++c) {
      if (!tap(d, (KeySym)(unsigned char)*c)) {
        fprintf(stderr, "no key types %c\n", *c);
        return 2;
      }
      usleep(5 * 1000);
    }
    return 0;
  }
  fprintf(stderr, "unknown command %s\n", command);
  return 2;
}
