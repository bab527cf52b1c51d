/*
 * Shows the machine's picture in an SDL2 window and turns window input into PC keys. After
 * start(), run() repeats pump(), which waits for events or the next blink, takes a new picture
 * from exchange_ and redraws only when something changed. publisher_ is given wake(), whose event
 * ends that wait. draw_due_ asks for a redraw, while texture_stale also asks for a fresh upload.
 * finish() closes the window, and the destructor calls it too. Without SDL2, stubs take the place
 * of all this and start() fails with a message.
 */
#include "front/window_front_end.h"

#ifdef KVO_HAVE_SDL2

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "front/sdl_library.h"
#include "front/window_keys.h"
#include "front/window_layout.h"
#include "front/window_text.h"

namespace kvo {

// Made by start() and kept by finish(); only a failed start() or the destructor deletes it.
struct WindowFrontEnd::Sdl {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  int texture_width = 0, texture_height = 0;
  bool texture_stale = true;
  bool texture_blink_off = false;  // the texture holds the "off" half
  // The cursor phase of the last draw; pump() compares it with the current one to see whether a
  // redraw is needed.
  bool cursor_drawn = false;
  uint32_t wake_event = 0;
  bool suppress_text = false;  // the key press was typed already: drop its text
  bool fullscreen = false;
  // Selecting text with the mouse.
  bool selecting = false;
  // Set once the mouse moves with the button down. It outlasts the release, so the highlight stays
  // until the next left press.
  bool selected = false;
  TextSelection selection;
  // Set by draw(); cell_at() and on_screen() convert with it, so mouse positions match what was
  // last drawn.
  Rect picture;  // where the frame was drawn, in output pixels
  // Scratch list for typed and pasted text, cleared before each use so that its storage is reused.
  std::vector<KeyEvent> keys;
};

namespace {

constexpr int kNoTimeout = -1;

// SDL2's functions; opened by window_available() or start() before any other use.
const SdlLibrary& sdl2() { return *sdl_library(); }

// The opening size: the display size of the 80-column text screen, twice
// over when the desktop has room for it.
void opening_size(int& width, int& height) {
  width = 640;
  height = 400;
  SDL_Rect usable;
  // The doubled size is 1280 x 800; the larger limits leave 120 and 100 to spare. If the query
  // fails, the single size stands.
  if (sdl2().GetDisplayUsableBounds(0, &usable) == 0 && usable.w >= 1400 && usable.h >= 900) {
    width *= 2;
    height *= 2;
  }
}

}  // namespace

bool window_available() { return sdl_library() != nullptr; }

WindowFrontEnd::WindowFrontEnd(PcModel& pc, WindowOptions options)
    : pc_(pc), options_(std::move(options)), publisher_(pc.video, exchange_, [this] { wake(); }), keys_(&publisher_) {}

WindowFrontEnd::~WindowFrontEnd() {
  finish();
  delete sdl_;
}

bool WindowFrontEnd::start(std::string& problem) {
  // SDL_VIDEODRIVER counts as well, since it can name a driver that needs no display, such as
  // SDL's dummy driver.
  if (std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr &&
      std::getenv("SDL_VIDEODRIVER") == nullptr) {
    problem = "no display to open a window on (DISPLAY and WAYLAND_DISPLAY are not set)";
    return false;
  }
  if (!window_available()) {
    problem = "no window: cannot open SDL2 (" + sdl_library_problem() + ")";
    return false;
  }
  // Video (with its events) only: the speaker opens SDL's audio on its own.
  if (sdl2().InitSubSystem(SDL_INIT_VIDEO) != 0) {
    problem = std::string("cannot open a window: ") + sdl2().GetError();
    return false;
  }
  sdl_ = new Sdl;
  int width, height;
  opening_size(width, height);
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options_.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  sdl_->fullscreen = options_.fullscreen;
  sdl_->window = sdl2().CreateWindow(options_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                  height, flags);
  if (sdl_->window != nullptr) sdl_->renderer = sdl2().CreateRenderer(sdl_->window, -1, 0);
  sdl_->wake_event = sdl2().RegisterEvents(1);
  // Uint32(-1) is SDL's answer when no event number is left; without one, wake() could not end a
  // wait.
  if (sdl_->renderer == nullptr || sdl_->wake_event == Uint32(-1)) {
    problem = std::string("cannot open a window: ") + sdl2().GetError();
    if (sdl_->window != nullptr) sdl2().DestroyWindow(sdl_->window);
    delete sdl_;
    // With the pointer null again and started_ still false, wake(), finish() and the destructor
    // have nothing to do.
    sdl_ = nullptr;
    sdl2().QuitSubSystem(SDL_INIT_VIDEO);
    return false;
  }
  sdl2().SetWindowMinimumSize(sdl_->window, 320, 200);
  sdl2().StartTextInput();
  // Attached only after every step that can fail, so a failed start() leaves the machine's
  // keyboard source as it was.
  pc_.keyboard.attach(&keys_);
  started_ = true;
  return true;
}

void WindowFrontEnd::finish() {
  // Makes a second call harmless, such as the destructor's after an explicit finish().
  if (!started_) return;
  started_ = false;
  // Another source may have been attached since; only our own is removed.
  if (pc_.keyboard.source() == &keys_) pc_.keyboard.attach(nullptr);
  sdl2().StopTextInput();
  // The texture goes first because destroying the renderer frees its textures too, and the handle
  // would then be stale.
  if (sdl_->texture != nullptr) sdl2().DestroyTexture(sdl_->texture);
  sdl2().DestroyRenderer(sdl_->renderer);
  sdl2().DestroyWindow(sdl_->window);
  sdl_->texture = nullptr;
  sdl2().QuitSubSystem(SDL_INIT_VIDEO);
}

void WindowFrontEnd::wake() {
  // publisher_ has held this callback since construction, so it can come before start() has made
  // sdl_.
  if (sdl_ == nullptr) return;
  SDL_Event event{};
  // handle_event() ignores this type: the event only has to end the wait, after which pump() looks
  // for a picture and run() at stopping_.
  event.type = sdl_->wake_event;
  sdl2().PushEvent(&event);
}

void WindowFrontEnd::stop() {
  // Set before the wake-up, so the loop finds it when the wait ends.
  stopping_ = true;
  wake();
}

// The user closed the window: besides ending the loop as stop() does, this closes the key queue
// and asks the machine to stop. It needs no wake-up, being called from the event handling itself.
void WindowFrontEnd::close() {
  closed_ = true;
  stopping_ = true;
  keys_.close();
  pc_.stop_request = true;  // machine code that never returns must not keep kvobasic alive
}

int WindowFrontEnd::milliseconds_to_next_blink() const {
  using std::chrono::milliseconds;
  const bool cursor = picture_.cursor.visible;
  // With nothing blinking there is no deadline, and pump() sleeps until an event comes.
  if (!cursor && !picture_.blinks()) return kNoTimeout;
  const auto period = cursor ? kCursorBlink : kCharacterBlink;
  const auto since = std::chrono::duration_cast<milliseconds>(HostClock::now() - epoch_);
  // The rest of the current half-period: were the period 250 ms and 620 ms gone, 250 - 120 + 1 =
  // 131. The extra millisecond puts the wake-up past the change. While the cursor shows, its
  // period alone sets the wait, and pump() checks both phases on waking.
  return int((period - since % period).count()) + 1;
}

// A draw that is still due turns the wait into a poll with timeout 0.
void WindowFrontEnd::run() {
  while (!stopping_) pump(draw_due_ ? 0 : milliseconds_to_next_blink());
}

void WindowFrontEnd::pump(int timeout_ms) {
  if (!started_) return;
  handle_events(timeout_ms);
  if (exchange_.take(picture_)) {
    sdl_->texture_stale = true;
    draw_due_ = true;
  }
  const auto since = HostClock::now() - epoch_;
  // Both phases count periods from epoch_: blinking characters vanish in the odd ones, the cursor
  // shows in the even ones.
  const bool blink_off = picture_.blinks() && (since / kCharacterBlink) % 2 == 1;
  const bool cursor_on = picture_.cursor.visible && (since / kCursorBlink) % 2 == 0;
  // The "off" half is a different frame and needs an upload; the cursor is painted over the
  // texture, so its blinking needs only a redraw.
  if (blink_off != sdl_->texture_blink_off) sdl_->texture_stale = true;
  if (sdl_->texture_stale || cursor_on != sdl_->cursor_drawn) draw_due_ = true;
  if (draw_due_) draw(blink_off, cursor_on);
}

void WindowFrontEnd::handle_events(int timeout_ms) {
  SDL_Event event;
  const int got = timeout_ms == kNoTimeout ? sdl2().WaitEvent(&event) : sdl2().WaitEventTimeout(&event, timeout_ms);
  if (!got) return;
  // Empties the whole queue before returning, so a burst of events leads to one redraw.
  do {
    handle_event(event);
  } while (sdl2().PollEvent(&event));
}

void WindowFrontEnd::handle_event(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT: close(); return;
    case SDL_WINDOWEVENT:
      // Keys released while another window has the focus are never seen:
      // only the locks stay.
      if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
        keys_.set_shift_state(pc_shift_state(uint16_t(sdl2().GetModState() & (KMOD_NUM | KMOD_CAPS | KMOD_SCROLL))));
      // Any window event may mean a new size or lost contents, so all of them cause a redraw.
      draw_due_ = true;
      return;
    case SDL_KEYDOWN: key_down(event.key.keysym, event.key.repeat != 0); return;
    case SDL_KEYUP: keys_.set_shift_state(pc_shift_state(sdl2().GetModState())); return;
    case SDL_TEXTINPUT:
      // SDL sends a key's text after its key press. The flag swallows one text event and is then
      // spent.
      if (sdl_->suppress_text) {
        sdl_->suppress_text = false;
        return;
      }
      sdl_->keys.clear();
      keys_for_text(event.text.text, sdl_->keys);
      keys_.push(sdl_->keys);
      return;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEMOTION: mouse(event); return;
    default: return;
  }
}

// Handles the window's own shortcuts first, then the keys that pc_key_for() knows. Any other key
// is left to the SDL_TEXTINPUT event that follows, which brings its characters in the user's
// keyboard layout.
void WindowFrontEnd::key_down(const SDL_Keysym& key, bool repeat) {
  keys_.set_shift_state(pc_shift_state(sdl2().GetModState()));
  // The previous key may have produced no text; a flag left over from it would swallow this key's
  // character.
  sdl_->suppress_text = false;
  const bool alt = (key.mod & KMOD_ALT) != 0;
  const bool ctrl_shift = (key.mod & KMOD_CTRL) && (key.mod & KMOD_SHIFT);
  if ((key.scancode == SDL_SCANCODE_RETURN && alt) || key.scancode == SDL_SCANCODE_F11) {
    // Holding the key down must not switch back and forth.
    if (!repeat) toggle_fullscreen();
    sdl_->suppress_text = alt;
    return;
  }
  // Needs Shift as well, so plain Ctrl+V still goes on to the program as a key.
  if (ctrl_shift && key.sym == SDLK_v) {
    paste(sdl2().GetClipboardText());
    sdl_->suppress_text = true;
    return;
  }
  if (const auto pc_key = pc_key_for(key)) {
    keys_.push(*pc_key);
    sdl_->suppress_text = true;
  }
}

void WindowFrontEnd::toggle_fullscreen() {
  sdl_->fullscreen = !sdl_->fullscreen;
  sdl2().SetWindowFullscreen(sdl_->window, sdl_->fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  draw_due_ = true;
}

// Takes ownership of SDL's copy of the text.
void WindowFrontEnd::paste(char* text) {
  if (text == nullptr) return;
  sdl_->keys.clear();
  keys_for_text(text, sdl_->keys);
  // The text came from SDL's allocator and must go back through SDL's free, and only after the
  // conversion has read it.
  sdl2().free(text);
  keys_.push(sdl_->keys);
}

// Finds the text cell under a mouse position. Mouse events use window coordinates but the picture
// lies in output pixels, which differ on high-DPI displays: with a 640-wide window, 1280 output
// pixels filled by the picture and 80 columns, x 100 becomes 200 and then column 12.
bool WindowFrontEnd::cell_at(int window_x, int window_y, unsigned& column, unsigned& row) const {
  int window_w, window_h, out_w, out_h;
  sdl2().GetWindowSize(sdl_->window, &window_w, &window_h);
  sdl2().GetRendererOutputSize(sdl_->renderer, &out_w, &out_h);
  const Rect& r = sdl_->picture;
  // These values are divisors or clamp limits; zero columns would also put the upper limit below
  // the lower one.
  if (window_w <= 0 || window_h <= 0 || r.width <= 0 || r.height <= 0 || picture_.columns == 0 ||
      picture_.rows == 0)
    return false;
  const int x = int(int64_t(window_x) * out_w / window_w) - r.x;
  const int y = int(int64_t(window_y) * out_h / window_h) - r.y;
  // Clamping lets a drag that leaves the picture select up to its edge.
  column = unsigned(std::clamp(int(int64_t(x) * picture_.columns / r.width), 0, picture_.columns - 1));
  row = unsigned(std::clamp(int(int64_t(y) * picture_.rows / r.height), 0, picture_.rows - 1));
  return true;
}

void WindowFrontEnd::mouse(const SDL_Event& event) {
  unsigned column, row;
  if (event.type == SDL_MOUSEBUTTONDOWN && event.button.button == SDL_BUTTON_MIDDLE) {
#if SDL_VERSION_ATLEAST(2, 26, 0)
    if (sdl2().GetPrimarySelectionText != nullptr) {
      char* primary = sdl2().GetPrimarySelectionText();
      // An empty primary selection falls through to the clipboard below; paste() frees the text in
      // the other case.
      if (primary != nullptr && *primary != '\0') {
        paste(primary);
        return;
      }
      sdl2().free(primary);
    }
#endif
    paste(sdl2().GetClipboardText());
    return;
  }
  if (event.type == SDL_MOUSEBUTTONDOWN && event.button.button == SDL_BUTTON_LEFT) {
    if (!cell_at(event.button.x, event.button.y, column, row)) return;
    sdl_->selecting = true;
    sdl_->selected = false;
    // Both ends start at the pressed cell; motion moves only the "to" end, which may come before
    // the other.
    sdl_->selection = TextSelection{column, row, column, row};
    draw_due_ = true;
  } else if (event.type == SDL_MOUSEMOTION && sdl_->selecting) {
    if (!cell_at(event.motion.x, event.motion.y, column, row)) return;
    sdl_->selection.to_column = column;
    sdl_->selection.to_row = row;
    sdl_->selected = true;
    draw_due_ = true;
  } else if (event.type == SDL_MOUSEBUTTONUP && event.button.button == SDL_BUTTON_LEFT && sdl_->selecting) {
    sdl_->selecting = false;
    if (!sdl_->selected) return;  // a click, not a selection
    // Read from the picture held at release, so text that changed during the drag is copied as it
    // is now.
    const std::string text = selected_text(picture_.text, picture_.columns, sdl_->selection);
    sdl2().SetClipboardText(text.c_str());
#if SDL_VERSION_ATLEAST(2, 26, 0)
    if (sdl2().SetPrimarySelectionText != nullptr) sdl2().SetPrimarySelectionText(text.c_str());
#endif
  }
}

bool WindowFrontEnd::update_texture(bool blink_off) {
  const Frame& frame = blink_off ? picture_.blink_off : picture_.frame;
  // The upload reads width x height pixels, so a frame whose buffer does not match is refused;
  // draw() then leaves the window black.
  if (frame.pixels.empty() || frame.pixels.size() != size_t(frame.width) * frame.height) return false;
  // The texture is kept from frame to frame and remade only when the size changes, as on a mode
  // switch.
  if (sdl_->texture == nullptr || sdl_->texture_width != frame.width || sdl_->texture_height != frame.height) {
    if (sdl_->texture != nullptr) sdl2().DestroyTexture(sdl_->texture);
    sdl_->texture = sdl2().CreateTexture(sdl_->renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                      frame.width, frame.height);
    if (sdl_->texture == nullptr) return false;
    sdl_->texture_width = frame.width;
    sdl_->texture_height = frame.height;
    sdl2().SetTextureScaleMode(sdl_->texture, options_.smooth ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
  }
  sdl2().UpdateTexture(sdl_->texture, nullptr, frame.pixels.data(), int(frame.width * sizeof(uint32_t)));
  sdl_->texture_blink_off = blink_off;
  sdl_->texture_stale = false;
  return true;
}

// Maps a box in frame pixels into the drawn picture.
SDL_Rect WindowFrontEnd::on_screen(int x, int y, int width, int height) const {
  const Rect& r = sdl_->picture;
  const int fw = std::max(1, int(picture_.frame.width)), fh = std::max(1, int(picture_.frame.height));
  // Both edges are scaled and the size is their difference, so neighbouring boxes meet without
  // gaps: from 640 to 1000 wide, x 8 to 16 becomes 12 to 25, and the next box starts at 25. The
  // minimum of 1 keeps a thin cursor visible in a small window.
  const int x0 = r.x + int(int64_t(x) * r.width / fw), x1 = r.x + int(int64_t(x + width) * r.width / fw);
  const int y0 = r.y + int(int64_t(y) * r.height / fh), y1 = r.y + int(int64_t(y + height) * r.height / fh);
  return SDL_Rect{x0, y0, std::max(1, x1 - x0), std::max(1, y1 - y0)};
}

void WindowFrontEnd::draw_selection() {
  if (!sdl_->selected || picture_.columns == 0) return;
  unsigned first = sdl_->selection.from_row * picture_.columns + sdl_->selection.from_column;
  unsigned last = sdl_->selection.to_row * picture_.columns + sdl_->selection.to_column;
  // The ends become cell numbers in reading order, swapped after a backward drag. With 80 columns,
  // row 2 column 5 is 165 and row 1 column 70 is 150, so the highlight covers columns 70 to 79 of
  // row 1 and 0 to 5 of row 2.
  if (first > last) std::swap(first, last);
  const int cell_w = picture_.frame.width / picture_.columns;
  const int cell_h = picture_.rows ? picture_.frame.height / picture_.rows : 0;
  // Blending lets the text show through the highlight; it is switched off again below so that the
  // cursor box stays opaque.
  sdl2().SetRenderDrawBlendMode(sdl_->renderer, SDL_BLENDMODE_BLEND);
  sdl2().SetRenderDrawColor(sdl_->renderer, 0x80, 0xA0, 0xFF, 0x70);
  for (unsigned row = first / picture_.columns; row <= last / picture_.columns; ++row) {
    const unsigned from = row == first / picture_.columns ? first % picture_.columns : 0;
    const unsigned to = row == last / picture_.columns ? last % picture_.columns : picture_.columns - 1u;
    const SDL_Rect box = on_screen(int(from) * cell_w, int(row) * cell_h, int(to - from + 1) * cell_w, cell_h);
    sdl2().RenderFillRect(sdl_->renderer, &box);
  }
  sdl2().SetRenderDrawBlendMode(sdl_->renderer, SDL_BLENDMODE_NONE);
}

void WindowFrontEnd::draw(bool blink_off, bool cursor_on) {
  draw_due_ = false;
  sdl2().SetRenderDrawColor(sdl_->renderer, 0, 0, 0, 255);
  sdl2().RenderClear(sdl_->renderer);
  const Frame& frame = picture_.frame;
  // update_texture() runs only for a stale texture; a cursor blink reuses the one already
  // uploaded.
  const bool have_picture =
      (!sdl_->texture_stale || update_texture(blink_off)) && sdl_->texture != nullptr && frame.width > 0;
  if (have_picture) {
    int out_w, out_h;
    sdl2().GetRendererOutputSize(sdl_->renderer, &out_w, &out_h);
    // Must be set before the cursor and the selection are drawn, since on_screen() maps through
    // it.
    sdl_->picture =
        fit_picture(display_size(frame.width, frame.height, frame.scale_x, frame.scale_y), out_w, out_h,
                    options_.smooth);
    const SDL_Rect dest{sdl_->picture.x, sdl_->picture.y, sdl_->picture.width, sdl_->picture.height};
    sdl2().RenderCopy(sdl_->renderer, sdl_->texture, nullptr, &dest);
    const CursorBox& c = picture_.cursor;
    if (c.visible && cursor_on) {
      const SDL_Rect box = on_screen(c.x, c.y, c.width, c.height);
      sdl2().SetRenderDrawColor(sdl_->renderer, uint8_t(c.rgb >> 16), uint8_t(c.rgb >> 8), uint8_t(c.rgb), 255);
      sdl2().RenderFillRect(sdl_->renderer, &box);
    }
    draw_selection();
  }
  // Recorded even when there was no picture to draw, or pump() would see a difference and redraw
  // on every pass.
  sdl_->cursor_drawn = cursor_on;
  sdl2().RenderPresent(sdl_->renderer);
}

bool WindowFrontEnd::read_output(Frame& out) {
  if (!started_) return false;
  int w, h;
  if (sdl2().GetRendererOutputSize(sdl_->renderer, &w, &h) != 0 || w <= 0 || h <= 0) return false;
  out.width = uint16_t(w);
  out.height = uint16_t(h);
  // The pixels are read as drawn, scaling and borders included, so the result needs no further
  // scaling.
  out.scale_x = out.scale_y = 1;
  out.pixels.resize(size_t(w) * h);
  return sdl2().RenderReadPixels(sdl_->renderer, nullptr, SDL_PIXELFORMAT_RGB888, out.pixels.data(),
                              int(w * sizeof(uint32_t))) == 0;
}

}  // namespace kvo

#else  // no SDL2: the window front end is not part of this build

namespace kvo {

struct WindowFrontEnd::Sdl {};

bool window_available() { return false; }

// No wake function is passed, as this build has no event loop to wake.
WindowFrontEnd::WindowFrontEnd(PcModel& pc, WindowOptions options)
    : pc_(pc), options_(std::move(options)), publisher_(pc.video, exchange_, nullptr), keys_(&publisher_) {}
WindowFrontEnd::~WindowFrontEnd() = default;
bool WindowFrontEnd::start(std::string& problem) {
  problem = "this kvobasic was built without SDL2, so it has no window";
  return false;
}
void WindowFrontEnd::run() {}
void WindowFrontEnd::stop() {}
void WindowFrontEnd::finish() {}
void WindowFrontEnd::pump(int) {}
bool WindowFrontEnd::read_output(Frame&) { return false; }

}  // namespace kvo

#endif
