// TDesktopWindow: the saver window's state and behaviour, free of any window system.
//
// The platform edge owns a real window, implements DesktopHost for it and forwards events:
// creation -> FormCreate, first show -> FormShow, input -> FormKeyDown/FormMouseMove/FormClick,
// destruction -> FormDestroy, and calls AppIdle whenever its event loop has nothing waiting: one
// whole frame, whose wait is the host's Wait, where the platform handles its events.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "backdrop.h"
#include "bitmap.h"
#include "cmdline.h"
#include "iconcollection.h"
#include "imagelist.h"
#include "rtl.h"
#include "runmode.h"

namespace hoverkin {

struct TPoint {
  int X = 0, Y = 0;
};

// What the saver window needs from the platform it runs on.
class DesktopHost {
 public:
  virtual ~DesktopHost() = default;
  // The window's current width and height (W, H): the screen's, or the preview host's.
  virtual int Width() const = 0;
  virtual int Height() const = 0;
  // Screen.Width and Screen.Height.
  virtual int ScreenWidth() const = 0;
  virtual int ScreenHeight() const = 0;
  // The window's client (0, 0) in screen coordinates.
  virtual TPoint ClientOrigin() const = 0;
  // The frame buffer: a w x h bitmap with pixels unspecified. A platform may place it where its
  // window system reads and writes it directly (shared memory), so that the screen is captured
  // into it and frames leave from it without a copy.
  virtual std::unique_ptr<TBitmap> NewFrameBuffer(int w, int h) {
    return std::make_unique<TBitmap>(w, h, TBitmap::Unfilled{});
  }
  // The screen's current pixels in the rectangle of `into`'s size at (x, y) of the screen, written
  // over the whole of `into`: black where the rectangle lies beyond the screen. Only the colour
  // bits count; the top byte of each pixel is left unspecified.
  virtual void CaptureScreen(int x, int y, TBitmap& into) = 0;
  // Whether the platform puts the first picture up itself: it takes the screen now, as
  // CaptureScreen(x, y, frame) would (for a look that reads it), has its window system draw `look`
  // over it, pixel for pixel what MakeBackdrop makes of it, and has written that screen into
  // `frame` by the time the form makes its bitmaps' look after the picture (FinishBackdrop), off
  // the way to the screen. Asked in the show instead of the capture; false: the capture follows.
  virtual bool DrawsFirstLook(int /*x*/, int /*y*/, TBitmap& /*frame*/,
                              const BackdropLook& /*look*/) {
    return false;
  }
  // ShowCursor(false) hides the pointer over the window, ShowCursor(true) shows it again.
  virtual void ShowCursor(bool show) = 0;
  // Asks the program to end once the frame in progress has returned; destroys nothing now.
  virtual void Close() = 0;
  // The loading notice: shown and painted at once; released (gone once the saver is up).
  virtual void ShowLoadingNotice() = 0;
  virtual void ReleaseLoadingNotice() = 0;
  // The frame buffer changed inside `dirty` (window coordinates, may overlap): those pixels of
  // `work` are to reach the screen, as one unit where the platform allows it. Never called with a
  // half-drawn frame. The platform may still be reading `work` when Present returns: it is not
  // changed again before AwaitPresented has returned.
  virtual void Present(const TBitmap& work, std::span<const TRect> dirty) = 0;
  // Returns once the platform has taken what Present sent from the frame buffer (at once where
  // Present reads it all before it returns). Called before the frame buffer changes.
  virtual void AwaitPresented() {}
  // Where the window shows buffers by turns and the frame buffer is drawn straight into them: at
  // the start of each frame that draws (after AwaitPresented), puts `work` on the buffer this frame
  // is drawn into and presented from, and returns what that buffer holds: the picture of the frame
  // `age` frames back (1: the last frame's; frames that drew nothing do not count), or 0: pixels
  // unspecified. With `keep` (the frame draws over the last picture) the buffer is first brought
  // to the last frame's picture: 1. Negative: no buffer may be written now, and the frame draws
  // and presents nothing. By default the frame buffer stays where it is: 1.
  virtual int SwitchFrameBuffer(TBitmap& work, bool keep) {
    (void)work;
    (void)keep;
    return 1;
  }
  // The wait inside a frame: handles the platform's events as they come for up to `ms`
  // milliseconds (ms > 0), sleeping while none come; may return sooner. False when the program
  // is ending and the frame is to wait no longer. Never starts a frame.
  virtual bool Wait(std::int32_t ms) = 0;
  // The display's integer scale (1 at 96 dpi, 2 at 192 dpi): icons are drawn kIconSize times this
  // many pixels wide, and flights are worked out in the window's size divided by it.
  virtual int DisplayScale() const { return 1; }
};

// One of the form's invisible image components holding a built-in icon.
struct TImage {
  std::string Name;
  TIcon Picture;
};

// How many icons fly at once: the slots are numbered 1 to kSlotCount.
inline constexpr int kSlotCount = 10;

class TDesktopWindow {
 public:
  // `mode` decides what the run's kind does (runmode.h): PreviewWnd's test of the pointer and
  // ParamStr(1)'s tests of the notice and the icons are its rules. The built-in icons are loaded
  // from the program's resources "Image0".."Image9" here, as the form description is.
  TDesktopWindow(DesktopHost& host, RandomSource& random, TickSource& ticks,
                 std::string settings_path, RunMode mode);
  ~TDesktopWindow();
  TDesktopWindow(const TDesktopWindow&) = delete;
  TDesktopWindow& operator=(const TDesktopWindow&) = delete;

  // Fields, in declaration order. The slot arrays are indexed by slot 1 to kSlotCount (index 0
  // unused).
  TImage Image1, Image2, Image3, Image4, Image5, Image6, Image7, Image8, Image9, Image0;
  std::unique_ptr<TBitmap> BackBitmap;
  std::unique_ptr<TBitmap> WorkBitmap;
  std::string IconDir;
  std::array<std::int16_t, kSlotCount + 1> SlotIcon{};
  std::array<std::int16_t, kSlotCount + 1> SlotX{};
  std::array<std::int16_t, kSlotCount + 1> SlotY{};
  std::array<std::int8_t, kSlotCount + 1> SlotDX{};
  std::array<std::int8_t, kSlotCount + 1> SlotDY{};
  std::int32_t BackState = 0;
  std::int32_t Footmark = 0;
  std::int32_t IconSelect = 0;
  std::unique_ptr<TImageList> IconList;
  std::int32_t Speed = 0;
  std::int32_t SpeedGear = 0;
  bool StopOnKey = false;
  bool StopOnMouseMove = false;
  bool StopOnMouseClick = false;
  std::int32_t FrameCount = 0;

  // Event handlers.
  void FormCreate();
  // One whole frame: restore, move and draw the slots, present, then wait out Speed milliseconds
  // from the frame's start in the host's Wait, count the frame; sets Done to false. The host
  // calls it whenever its event loop has nothing waiting, never nested.
  void AppIdle(bool& Done);
  void FormClick();
  void FormKeyDown();
  void FormMouseMove();
  void FormDestroy();
  void FormShow();

  // Settings given on the command line for this run, over those FormCreate read (after it). A run
  // whose input is another program's keeps its stop rules off whatever they say.
  void ApplySettingOverrides(std::span<const SettingOverride> overrides);

  // The window's size has changed after the show: the backdrop and the frame buffer are made anew
  // at the host's new size (the host's capture answers for the new size).
  void Resized();

  // Makes the backdrop's look in BackBitmap and WorkBitmap where the show left that to after the
  // first picture (DrawsFirstLook); nothing otherwise. The host calls it once it has put that
  // picture up and written the screen into the frame buffer, before any event repaints from it;
  // the first frame at the latest.
  void FinishBackdrop();

  // True from the start of AppIdle to its return: a close asked for meanwhile takes effect after.
  bool InFrame() const { return in_frame_; }

  // Further methods.
  // The scans give each path found to List (AppendTo(a vector) collects them).
  void ScanTree(const std::string& Path, const FoundPath& List);
  void ScanFolder(const std::string& Path, const FoundPath& List);
  // One flight step of slot 1..kSlotCount (others are ignored): launch an empty slot or move/empty
  // an occupied one, reading the window's size afresh; positions and sizes are in logical pixels
  // (the window's size divided by Scale()). A window under 33 pixels in either direction
  // has no room for a launch: an empty slot then stays empty without drawing. Positions and icon
  // indices stay within 16 bits (larger windows fly within 32767 pixels, only the first 32768
  // icons fly); a step divisor of 0 counts as 1.
  void MoveSlot(std::int16_t Slot);

  // The image component of that name ("Image0".."Image9"), or null.
  const TImage* FindComponent(std::string_view name) const;

  RunMode Mode() const { return mode_; }

  // The display scale the first show took from the host (1 until then): pixels per logical pixel.
  int Scale() const { return scale_; }

 private:
  friend class FrameDriver;  // runs AppIdle's parts one by one where several forms share a loop

  // FormShow's steps, by concern.
  void BuildBackdrop();   // backdrop.cpp
  void ResetSlots();      // flight.cpp
  void BuildIconList();   // iconcollection.cpp
  void SetStepDivisor();  // flight.cpp

  // AppIdle's parts (frameloop.cpp): steps 1 to 4 (draw and present), and the milliseconds of
  // Speed left since the frame's start (<= 0: the wait is over).
  void DrawFrame();
  std::int32_t FrameTimeLeft();
  // Where the icon of `slot` changes the frame buffer (not clipped to it).
  TRect IconRect(const TImageList& icons, int slot) const;

  DesktopHost& host_;
  RandomSource& random_;
  TickSource& ticks_;
  std::string settings_path_;
  RunMode mode_;
  RunRules rules_;
  bool cursor_hidden_ = false;
  int scale_ = 1;
  // The look the host drew the first picture in, still to be made in the bitmaps.
  std::optional<BackdropLook> pending_look_;

  // Frame loop state.
  bool in_frame_ = false;
  std::uint32_t frame_start_ = 0;
  std::vector<TRect> dirty_;
  // What the last frames that drew left, newest first (the host may hand back a buffer drawn
  // several frames ago). Generations are TBitmap::Generation, 0 for none: that frame's picture
  // was drawn into `drawn_into` and equals `restored_from` outside `icons` (none with trails).
  struct DrawnFrame {
    std::vector<TRect> icons;
    // Where it was restored from a backdrop of its size, the backdrop's pixels in `icons`,
    // rectangle after rectangle, row after row.
    std::vector<Pixel> under;
    std::uint64_t drawn_into = 0;
    std::uint64_t restored_from = 0;
  };
  static constexpr std::size_t kFramesKept = 4;
  std::array<DrawnFrame, kFramesKept> drawn_{};
  // The window shows all of this frame buffer (its generation): any other bitmap, size or picture
  // makes the next frame restore and present the whole buffer.
  std::uint64_t presented_ = 0;
};

}  // namespace hoverkin
