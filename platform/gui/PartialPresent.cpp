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
  if (!window || !renderer || SDL_GetRendererInfo(renderer, &info) != 0 || !info.name ||
      std::strcmp(info.name, "opengl") != 0)
    return nullptr;
  SDL_SysWMinfo wm;
  SDL_VERSION(&wm.version);
  if (!SDL_GetWindowWMInfo(window, &wm) || wm.subsystem != SDL_SYSWM_X11) return nullptr;
  SDL_GLContext context = SDL_GL_GetCurrentContext();
  if (!context || SDL_GL_GetCurrentWindow() != window) return nullptr;
  using TQueryExtensions = const char* (*)(Display*, int);
  auto query =
      reinterpret_cast<TQueryExtensions>(SDL_GL_GetProcAddress("glXQueryExtensionsString"));
  auto copy = reinterpret_cast<void (*)(Display*, ::Window, int, int, int, int)>(
      SDL_GL_GetProcAddress("glXCopySubBufferMESA"));
  if (!query || !copy) return nullptr;
  const char* extensions = query(wm.info.x11.display, DefaultScreen(wm.info.x11.display));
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
  if (SDL_GL_GetCurrentContext() != present->Context)
    SDL_GL_MakeCurrent(present->Window, present->Context);
  int width = 0, height = 0;
  SDL_GL_GetDrawableSize(present->Window, &width, &height);
  // The copy counts rows from the bottom.
  for (int i = 0; i < count; ++i)
    present->CopySubBuffer(present->XDisplay, present->XWindow, rects[i].x,
                           height - rects[i].y - rects[i].h, rects[i].w, rects[i].h);
}
#else
struct TPartialPresent {};
TPartialPresent* OpenPartialPresent(SDL_Window*, SDL_Renderer*) {
  return nullptr;
}
void ClosePartialPresent(TPartialPresent* present) {
  delete present;
}
void PresentRects(TPartialPresent*, const SDL_Rect*, int) {}
#endif
