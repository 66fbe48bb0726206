// zk_xshot <out.png> [x y width height]: writes the root window of the X
// display named by DISPLAY (or a rectangle of it) to a PNG file. The
// scenarios that drive the real programs under Xvfb take their screenshots
// with it, so a picture shows what the X server shows, the presenter's
// output included.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/gdi/PixelBuffer.h"
#include "platform/gdi/PngFile.h"

namespace {

struct Area {
  int x = 0, y = 0, width = 0, height = 0;
};

bool ParseArea(int argc, char **argv, Area &area) {
  if (argc == 2) return true;
  if (argc != 6) return false;
  char *end = nullptr;
  int *fields[] = {&area.x, &area.y, &area.width, &area.height};
  for (int i = 0; i < 4; ++i) {
    long v = std::strtol(argv[2 + i], &end, 10);
    if (*end != '\0' || v < 0 || v > 32767) return false;
    *fields[i] = static_cast<int>(v);
  }
  return area.width > 0 && area.height > 0;
}

// Clips the wanted area to the root window; an empty area means all of it.
bool ClipToRoot(Display *display, Window root, Area &area) {
  XWindowAttributes attrs;
  if (!XGetWindowAttributes(display, root, &attrs)) return false;
  if (area.width == 0) {
    area = {0, 0, attrs.width, attrs.height};
    return true;
  }
  if (area.x >= attrs.width || area.y >= attrs.height) return false;
  if (area.x + area.width > attrs.width) area.width = attrs.width - area.x;
  if (area.y + area.height > attrs.height) area.height = attrs.height - area.y;
  return true;
}

// The image's pixels as 0x00RRGGBB, whatever the visual's masks are.
std::shared_ptr<PixelBuffer> ToPixels(XImage *image) {
  auto pixels = PixelBuffer::Make(image->width, image->height, 32);
  if (!pixels) return nullptr;
  for (int y = 0; y < image->height; ++y) {
    auto *row = reinterpret_cast<uint32_t *>(pixels->Row(y));
    for (int x = 0; x < image->width; ++x) {
      unsigned long p = XGetPixel(image, x, y);
      auto channel = [p](unsigned long mask) -> uint32_t {
        if (mask == 0) return 0;
        int shift = __builtin_ctzl(mask);
        unsigned long bits = mask >> shift;
        return static_cast<uint32_t>(((p & mask) >> shift) * 255 / bits);
      };
      row[x] = (channel(image->red_mask) << 16) | (channel(image->green_mask) << 8) |
               channel(image->blue_mask);
    }
  }
  return pixels;
}

}  // namespace

int main(int argc, char **argv) {
  Area area;
  if (argc < 2 || !ParseArea(argc, argv, area)) {
    std::fprintf(stderr, "usage: zk_xshot <out.png> [x y width height]\n");
    return 2;
  }
  Display *display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "zk_xshot: cannot open the X display\n");
    return 1;
  }
  Window root = DefaultRootWindow(display);
  int status = 1;
  if (!ClipToRoot(display, root, area)) {
    std::fprintf(stderr, "zk_xshot: the area lies outside the screen\n");
  } else if (XImage *image = XGetImage(display, root, area.x, area.y, static_cast<unsigned>(area.width),
                                       static_cast<unsigned>(area.height), AllPlanes, ZPixmap)) {
    auto pixels = ToPixels(image);
    XDestroyImage(image);
    if (pixels && WritePng(argv[1], *pixels)) status = 0;
    else std::fprintf(stderr, "zk_xshot: cannot write %s\n", argv[1]);
  } else {
    std::fprintf(stderr, "zk_xshot: cannot read the screen\n");
  }
  XCloseDisplay(display);
  return status;
}
