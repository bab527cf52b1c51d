// SDL2, opened on first use (shared_library.h): the functions the window
// and the speaker's sound call, as a table of pointers with the types of
// their declarations in SDL's headers. Only in a build with SDL2.
#pragma once

#ifdef KVO_HAVE_SDL2

#include <SDL.h>

#include <string>

namespace kvo {

// Every function the front ends call, without its SDL_ prefix.
#define KVO_SDL_FUNCTIONS(X)                                                                          \
  X(InitSubSystem) X(QuitSubSystem) X(GetError) X(free)                                                \
  X(OpenAudioDevice) X(PauseAudioDevice) X(QueueAudio) X(GetQueuedAudioSize) X(CloseAudioDevice)     \
  X(GetDisplayUsableBounds) X(CreateWindow) X(DestroyWindow) X(SetWindowMinimumSize)                  \
  X(SetWindowFullscreen) X(GetWindowSize) X(CreateRenderer) X(DestroyRenderer)                         \
  X(GetRendererOutputSize) X(CreateTexture) X(DestroyTexture) X(SetTextureScaleMode) X(UpdateTexture) \
  X(SetRenderDrawBlendMode) X(SetRenderDrawColor) X(RenderFillRect) X(RenderClear) X(RenderCopy)      \
  X(RenderPresent) X(RenderReadPixels) X(RegisterEvents) X(PushEvent) X(PollEvent) X(WaitEvent)       \
  X(WaitEventTimeout) X(GetModState) X(StartTextInput) X(StopTextInput) X(GetClipboardText)           \
  X(SetClipboardText)

// Functions of newer SDL versions: null when the library opened is older.
#if SDL_VERSION_ATLEAST(2, 26, 0)
#define KVO_SDL_OPTIONAL_FUNCTIONS(X) X(GetPrimarySelectionText) X(SetPrimarySelectionText)
#else
#define KVO_SDL_OPTIONAL_FUNCTIONS(X)
#endif

struct SdlLibrary {
#define KVO_SDL_POINTER(name) decltype(&::SDL_##name) name = nullptr;
  KVO_SDL_FUNCTIONS(KVO_SDL_POINTER)
  KVO_SDL_OPTIONAL_FUNCTIONS(KVO_SDL_POINTER)
#undef KVO_SDL_POINTER
};

// The table, SDL2 being opened on the first call (from any thread); null
// when it cannot be, with the reason in sdl_library_problem().
const SdlLibrary* sdl_library();
const std::string& sdl_library_problem();
// True once SDL2 has been opened, without trying to open it.
bool sdl_library_open();

}  // namespace kvo

#endif
