// kv_screenprobe: watches the X screen for bench/time_program.sh, so that the program's
// start and close are timed to a few milliseconds instead of the ~115 ms of one
// ImageMagick reading.
//
//   kv_screenprobe shown <pid> <title part> <x> <y> <#RRGGBB> [timeout ms]
//       waits until a visible top-level window of process <pid> has a title that
//       contains <title part> and, at the same time, the screen's pixel at (x, y) has the
//       colour; prints the window's id and the moment (CLOCK_REALTIME ns, as `date +%s%N`)
//       of the first reading that saw both.
//   kv_screenprobe gone <window id> [timeout ms]
//       waits until the window is no longer visible (unmapped or destroyed); prints the
//       moment as above.
//
// Both read the screen every 2 ms. Exit status 0 when seen, 1 when the process ended
// first or the time ran out (default 60 s), 2 on wrong arguments or no display.
// Only Xlib: the probe must start in a few milliseconds beside the program it times.

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <sys/types.h>
#include <vector>

namespace {

constexpr long kPollNs = 2'000'000;

long long NowNs(clockid_t clock)
{
  timespec ts{};
  clock_gettime(clock, &ts);
  return ts.tv_sec * 1'000'000'000LL + ts.tv_nsec;
}

void Pause()
{
  const timespec ts{0, kPollNs};
  nanosleep(&ts, nullptr);
}

// A window that went away between the listing and the reading is not an error here.
int IgnoreXErrors(Display *, XErrorEvent *) { return 0; }

struct TProbe {
  Display *dpy = nullptr;
  Window root = 0;
  Atom clientList = 0, wmPid = 0, wmName = 0, utf8 = 0;

  bool Open()
  {
    dpy = XOpenDisplay(nullptr);
    if (!dpy)
      return false;
    XSetErrorHandler(IgnoreXErrors);
    root = DefaultRootWindow(dpy);
    clientList = XInternAtom(dpy, "_NET_CLIENT_LIST", False);
    wmPid = XInternAtom(dpy, "_NET_WM_PID", False);
    wmName = XInternAtom(dpy, "_NET_WM_NAME", False);
    utf8 = XInternAtom(dpy, "UTF8_STRING", False);
    return true;
  }

  // The items of a window property, or none when it is missing.
  template <typename T> std::vector<T> Property(Window w, Atom name, Atom type) const
  {
    Atom actual = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char *data = nullptr;
    std::vector<T> out;
    if (XGetWindowProperty(dpy, w, name, 0, 1 << 16, False, type, &actual, &format, &count, &after, &data) == Success
        && data) {
      if (format == 32) {
        const auto *items = reinterpret_cast<const unsigned long *>(data);  // Xlib hands 32-bit items as longs
        out.assign(items, items + count);
      } else if (format == 8) {
        out.assign(data, data + count);
      }
    }
    if (data)
      XFree(data);
    return out;
  }

  bool Visible(Window w) const
  {
    XWindowAttributes a{};
    return XGetWindowAttributes(dpy, w, &a) && a.map_state == IsViewable;
  }

  // A visible window of the process whose title contains the text.
  Window FindWindow(pid_t pid, const std::string &title) const
  {
    for (unsigned long w : Property<unsigned long>(root, clientList, XA_WINDOW)) {
      const auto pids = Property<unsigned long>(w, wmPid, XA_CARDINAL);
      if (pids.empty() || pid_t(pids.front()) != pid)
        continue;
      const auto name = Property<char>(w, wmName, utf8);
      if (std::string(name.begin(), name.end()).find(title) != std::string::npos && Visible(w))
        return w;
    }
    return 0;
  }

  // The screen's pixel as 0xRRGGBB.
  unsigned long Pixel(int x, int y) const
  {
    XImage *image = XGetImage(dpy, root, x, y, 1, 1, AllPlanes, ZPixmap);
    if (!image)
      return ~0UL;
    const unsigned long p = XGetPixel(image, 0, 0);
    const auto channel = [p](unsigned long mask) {
      if (!mask)
        return 0UL;
      unsigned long v = p & mask;
      while (!(mask & 1)) {
        mask >>= 1;
        v >>= 1;
      }
      return mask == 0xff ? v : v * 255 / mask;
    };
    const unsigned long rgb = channel(image->red_mask) << 16 | channel(image->green_mask) << 8 | channel(image->blue_mask);
    XDestroyImage(image);
    return rgb;
  }
};

int Usage()
{
  std::fputs("usage: kv_screenprobe shown <pid> <title part> <x> <y> <#RRGGBB> [timeout ms]\n"
             "       kv_screenprobe gone <window id> [timeout ms]\n",
             stderr);
  return 2;
}

int Shown(TProbe &probe, char **argv, int argc)
{
  const pid_t pid = pid_t(std::atol(argv[2]));
  const std::string title = argv[3];
  const int x = std::atoi(argv[4]), y = std::atoi(argv[5]);
  const char *colour = argv[6][0] == '#' ? argv[6] + 1 : argv[6];
  const unsigned long wanted = std::strtoul(colour, nullptr, 16);
  const long long deadline = NowNs(CLOCK_MONOTONIC) + (argc > 7 ? std::atoll(argv[7]) : 60000) * 1'000'000LL;
  Window window = 0;
  while (NowNs(CLOCK_MONOTONIC) < deadline) {
    if (kill(pid, 0) != 0)
      return 1;
    if (!window)
      window = probe.FindWindow(pid, title);
    if (window && probe.Pixel(x, y) == wanted) {
      const long long seen = NowNs(CLOCK_REALTIME);
      // The title is read again: it belongs to the same moment as the pixel.
      if (probe.FindWindow(pid, title) == window) {
        std::printf("%lu %lld\n", window, seen);
        return 0;
      }
      window = 0;
    }
    Pause();
  }
  return 1;
}

int Gone(TProbe &probe, char **argv, int argc)
{
  const Window window = std::strtoul(argv[2], nullptr, 0);
  const long long deadline = NowNs(CLOCK_MONOTONIC) + (argc > 3 ? std::atoll(argv[3]) : 60000) * 1'000'000LL;
  while (NowNs(CLOCK_MONOTONIC) < deadline) {
    if (!probe.Visible(window)) {
      std::printf("%lld\n", NowNs(CLOCK_REALTIME));
      return 0;
    }
    Pause();
  }
  return 1;
}

} // namespace

int main(int argc, char **argv)
{
  const std::string mode = argc > 1 ? argv[1] : "";
  if (!((mode == "shown" && (argc == 7 || argc == 8)) || (mode == "gone" && (argc == 3 || argc == 4))))
    return Usage();
  TProbe probe;
  if (!probe.Open()) {
    std::fputs("kv_screenprobe: no X display\n", stderr);
    return 2;
  }
  const int code = mode == "shown" ? Shown(probe, argv, argc) : Gone(probe, argv, argc);
  XCloseDisplay(probe.dpy);
  return code;
}
