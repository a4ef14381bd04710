/*
 * Presents only chosen rectangles of the back buffer, by a copy found at run time
 * (glXCopySubBufferMESA) in place of a swap, on X11 with SDL's OpenGL renderer. OpenPartialPresent
 * checks the renderer, the window system, the current context and the extension list, then returns
 * a handle with what PresentRects needs; ClosePartialPresent frees it. ReadWindowPixels reads the
 * window's shown pixels through XGetImage, loaded from libX11. Without the X11 video driver, each
 * call does nothing, returns false or returns null.
 */
#include "platform/gui/PartialPresent.h"

#include <SDL2/SDL_syswm.h>

#include <cstring>
#include <string>

#if defined(SDL_VIDEO_DRIVER_X11)
struct TPartialPresent {
  SDL_Window* Window = nullptr;
  SDL_Renderer* Renderer = nullptr;
  SDL_GLContext Context = nullptr;
  Display* XDisplay = nullptr;
  ::Window XWindow = 0;
  void (*CopySubBuffer)(Display*, ::Window, int, int, int, int) = nullptr;
};

TPartialPresent* OpenPartialPresent(SDL_Window* window, SDL_Renderer* renderer) {
  SDL_RendererInfo info{};
  // Only the renderer named opengl qualifies; a missing name counts as a mismatch.
  if (!window || !renderer || SDL_GetRendererInfo(renderer, &info) != 0 || !info.name ||
      std::strcmp(info.name, "opengl") != 0)
    return nullptr;
  SDL_SysWMinfo wm;
  SDL_VERSION(&wm.version);
  if (!SDL_GetWindowWMInfo(window, &wm) || wm.subsystem != SDL_SYSWM_X11) return nullptr;
  SDL_GLContext context = SDL_GL_GetCurrentContext();
  // The current context is taken to be the renderer's, so it must be current on this same window.
  if (!context || SDL_GL_GetCurrentWindow() != window) return nullptr;
  using TQueryExtensions = const char* (*)(Display*, int);
  auto query =
      reinterpret_cast<TQueryExtensions>(SDL_GL_GetProcAddress("glXQueryExtensionsString"));
  auto copy = reinterpret_cast<void (*)(Display*, ::Window, int, int, int, int)>(
      SDL_GL_GetProcAddress("glXCopySubBufferMESA"));
  if (!query || !copy) return nullptr;
  const char* extensions = query(wm.info.x11.display, DefaultScreen(wm.info.x11.display));
  // Padding with spaces matches the name only as a whole entry of the space-separated list, never
  // as the start of a longer name.
  if (!extensions ||
      (" " + std::string(extensions) + " ").find(" GLX_MESA_copy_sub_buffer ") == std::string::npos)
    return nullptr;
  auto* p = new TPartialPresent;
  p->Window = window;
  p->Renderer = renderer;
  p->Context = context;
  p->XDisplay = wm.info.x11.display;
  p->XWindow = wm.info.x11.window;
  p->CopySubBuffer = copy;
  return p;
}

void ClosePartialPresent(TPartialPresent* present) {
  delete present;
}

void PresentRects(TPartialPresent* present, const SDL_Rect* rects, int count) {
  SDL_RenderFlush(present->Renderer);
  // Another context may have become current since; the copy acts on the current one.
  if (SDL_GL_GetCurrentContext() != present->Context)
    SDL_GL_MakeCurrent(present->Window, present->Context);
  // With a drawable 480 high, a rectangle at y 10 with height 20 is copied from row 480 - 10 - 20
  // = 450.
  int width = 0, height = 0;
  SDL_GL_GetDrawableSize(present->Window, &width, &height);
  // The copy counts rows from the bottom.
  for (int i = 0; i < count; ++i)
    present->CopySubBuffer(present->XDisplay, present->XWindow, rects[i].x,
                           height - rects[i].y - rects[i].h, rects[i].w, rects[i].h);
}

bool ReadWindowPixels(SDL_Window* window, const SDL_Rect& rect, uint8_t* rgba) {
  SDL_SysWMinfo wm;
  SDL_VERSION(&wm.version);
  if (!window || !SDL_GetWindowWMInfo(window, &wm) || wm.subsystem != SDL_SYSWM_X11) return false;
  // The window system's own library, which the video driver has loaded.
  static void* x11 = SDL_LoadObject("libX11.so.6");
  using TGetImage =
      XImage* (*)(Display*, Drawable, int, int, unsigned, unsigned, unsigned long, int);
  static auto getImage =
      x11 ? reinterpret_cast<TGetImage>(SDL_LoadFunction(x11, "XGetImage")) : nullptr;
  if (!getImage) return false;
  XImage* image =
      getImage(wm.info.x11.display, wm.info.x11.window, rect.x, rect.y,
               static_cast<unsigned>(rect.w), static_cast<unsigned>(rect.h), ~0UL, ZPixmap);
  if (!image) return false;
  // The channel that the mask picks out of the pixel, scaled to 0-255.
  auto channel = [](unsigned long mask, unsigned long pixel) {
    if (!mask) return uint8_t{0};
    int shift = 0;
    while (!((mask >> shift) & 1)) ++shift;
    // A mask of 0xFF00 gives shift 8 and top 0xFF, so a channel value of 0x80 becomes 128.
    const unsigned long top = mask >> shift;
    return static_cast<uint8_t>(((pixel >> shift) & top) * 255 / top);
  };
  // Only 32-bit pixels are converted; any other depth skips the loops, frees the image and returns
  // false.
  const bool ok = image->bits_per_pixel == 32;
  for (int y = 0; ok && y < rect.h; ++y)
    for (int x = 0; x < rect.w; ++x) {
      uint32_t pixel;
      std::memcpy(&pixel, image->data + y * image->bytes_per_line + x * 4, 4);
      // Bytes are read least significant first, so any other byte order is swapped before masking.
      if (image->byte_order != LSBFirst) pixel = SDL_Swap32(pixel);
      uint8_t* out = rgba + (static_cast<size_t>(y) * rect.w + x) * 4;
      out[0] = channel(image->red_mask, pixel);
      out[1] = channel(image->green_mask, pixel);
      out[2] = channel(image->blue_mask, pixel);
      out[3] = 255;
    }
  image->f.destroy_image(image);
  return ok;
}
#else
struct TPartialPresent {};
bool ReadWindowPixels(SDL_Window*, const SDL_Rect&, uint8_t*) {
  return false;
}
TPartialPresent* OpenPartialPresent(SDL_Window*, SDL_Renderer*) {
  return nullptr;
}
void ClosePartialPresent(TPartialPresent* present) {
  delete present;
}
void PresentRects(TPartialPresent*, const SDL_Rect*, int) {}
#endif
