#include "desktopview.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>
#include <QScreen>
#include <QWindow>
#include <QtMath>

#include "displayscale.h"
#include "errorpolicy.h"
#include "exposewatch.h"
#include "hostwatch.h"
#include "keepontop.h"
#include "loading.h"
#include "serversaver.h"
#include "signalwatch.h"
#include "x11capture.h"
#include "x11display.h"
#include "x11grab.h"
#include "x11present.h"

namespace hoverkin {

namespace {

// The whole X screen, every monitor of it, in the screen's pixels; without X (the offscreen tests)
// Qt's one screen.
QRect ScreenGeometry() {
  if (Display* display = QtDisplay()) {
    const WindowGeometry whole = XScreenGeometry(display);
    return QRect(whole.x, whole.y, whole.width, whole.height);
  }
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return QRect();
  const qreal ratio = screen->devicePixelRatio();
  const QRect units = screen->geometry();
  return QRect(qRound(units.x() * ratio), qRound(units.y() * ratio), qRound(units.width() * ratio),
               qRound(units.height() * ratio));
}

// The core works in the screen's pixels; where Qt scales (a device pixel ratio above 1) its
// geometry is in scaled units.
int ToPixels(const QWidget& widget, int units) {
  return qRound(units * widget.devicePixelRatioF());
}
QRectF ToPixels(const QWidget& widget, const QRectF& units) {
  const qreal ratio = widget.devicePixelRatioF();
  return {units.x() * ratio, units.y() * ratio, units.width() * ratio, units.height() * ratio};
}

}  // namespace

DesktopView::DesktopView(Options options) : options_(std::move(options)) {
  // Only the frame loop draws: no background is ever painted over the screen.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAttribute(Qt::WA_NoSystemBackground);
  setMouseTracking(true);
  // The full-screen saver is no window manager's to place: a window manager would fit a
  // full-screen window to one monitor. It covers the whole X screen by itself and holds the
  // keyboard and the pointer (as screen lockers do), and keeps itself on top.
  setWindowFlags(Qt::Window | Qt::FramelessWindowHint |
                 (Previewing() ? Qt::WindowFlags()
                               : Qt::WindowStaysOnTopHint | Qt::X11BypassWindowManagerHint));

  idle_timer_.setSingleShot(true);
  idle_timer_.setInterval(0);
  connect(&idle_timer_, &QTimer::timeout, this, &DesktopView::StartFrame);

  Display* display = QtDisplay();
  if (Previewing()) {
    winId();
    // The wrapper of the host is ours; deleting it leaves the host itself alone.
    host_window_.reset(QWindow::fromWinId(options_.preview_host));
    windowHandle()->setParent(host_window_.get());
  } else {
    setFocusPolicy(Qt::StrongFocus);
    const QRect screen = ScreenGeometry();
    SetPixelGeometry(screen.x(), screen.y(), screen.width(), screen.height());
    winId();
    server_saver_ = std::make_unique<ServerSaverRefusal>(display);
    keep_on_top_ = std::make_unique<KeepOnTop>(static_cast<unsigned long>(winId()), [this] {
      for (const QWidget* other : QApplication::topLevelWidgets()) {
        if (other != this && other->isVisible()) return true;
      }
      return false;
    });
  }
  if (display) {
    const QString instance = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    SetWindowClass(display, static_cast<XWindowId>(winId()), instance.toStdString(),
                   kSaverWindowClass);
    presenter_ = X11Presenter::ForWindow(display, static_cast<unsigned long>(winId()));
  }
  if (presenter_) {
    // The window's pixels are the frame buffer's alone: Qt neither paints nor buffers them.
    setUpdatesEnabled(false);
    expose_watch_ = std::make_unique<ExposeWatch>(static_cast<XWindowId>(winId()),
                                                  [this](std::span<const TRect> r) { Exposed(r); });
  }

  form_ = std::make_unique<TDesktopWindow>(*this, random_, ticks_, options_.settings_path,
                                           Embedded()     ? RunMode::Embedded
                                           : Previewing() ? RunMode::Preview
                                                          : RunMode::FullScreen);
  Guarded([&] { form_->FormCreate(); });
}

DesktopView::~DesktopView() {
  input_grab_.reset();
  idle_timer_.stop();
  expose_watch_.reset();
  Guarded([&] { form_->FormDestroy(); });
  // After the frame buffers: they are attached on the presenter's connection.
  presenter_.reset();
  frame_ = QImage();
  delete notice_.data();
  // Our window goes before the host's wrapper, whose child it is (deleting a QWindow deletes its
  // children).
  destroy();
  host_window_.reset();
}

void DesktopView::DrawInHost(HostWatch& host, int w, int h,
                             std::span<const SettingOverride> overrides) {
  SetPixelGeometry(0, 0, w, h);
  form_->ApplySettingOverrides(overrides);
  QObject::connect(&host, &HostWatch::hostDestroyed, this, &DesktopView::Terminate);
}

void DesktopView::Start() {
  if (close_requested_) return;
  {
    const EndAtOnceOnSignal no_event_loop_meanwhile;
    Guarded([&] { form_->FormShow(); });
  }
  if (close_requested_) return;
  if (Previewing()) {
    show();
  } else {
    show();
    raise();
    activateWindow();
    input_grab_ = std::make_unique<InputGrab>(QtDisplay(), static_cast<unsigned long>(winId()));
  }
  idle_timer_.start();
}

void DesktopView::SetPixelGeometry(int x, int y, int w, int h) {
  // Where a ratio does not divide the pixels, the window is the smallest that covers them all: a
  // column of the desktop beside the saver would show, one beyond the screen does not.
  const qreal ratio = devicePixelRatioF();
  const auto position = [ratio](int pixels) { return qFloor(pixels / ratio); };
  const auto size = [ratio](int pixels) { return qCeil(pixels / ratio); };
  setGeometry(position(x), position(y), size(w), size(h));
}

// DesktopHost ----------------------------------------------------------------------------------

// The full-screen saver's window may reach beyond the screen (SetPixelGeometry): it draws the
// screen's pixels.
int DesktopView::Width() const {
  return Previewing() ? ToPixels(*this, width()) : ScreenGeometry().width();
}
int DesktopView::Height() const {
  return Previewing() ? ToPixels(*this, height()) : ScreenGeometry().height();
}
int DesktopView::ScreenWidth() const {
  return Embedded() ? Width() : ScreenGeometry().width();
}
int DesktopView::ScreenHeight() const {
  return Embedded() ? Height() : ScreenGeometry().height();
}

TPoint DesktopView::ClientOrigin() const {
  if (Display* display = QtDisplay()) {
    if (auto where = QueryWindowGeometry(display, static_cast<XWindowId>(winId()))) {
      return {where->x, where->y};
    }
  }
  const QPoint origin = mapToGlobal(QPoint(0, 0));
  return {origin.x(), origin.y()};
}

std::unique_ptr<TBitmap> DesktopView::NewFrameBuffer(int w, int h) {
  if (presenter_) {
    if (auto shared = presenter_->NewFrameBuffer(w, h)) return shared;
  }
  return DesktopHost::NewFrameBuffer(w, h);
}

void DesktopView::CaptureScreen(int x, int y, TBitmap& into) {
  if (Embedded()) {
    Draw(into, 0, 0, options_.photograph(into.Width(), into.Height()));
    into.Changed();
  } else if (Display* display = QtDisplay()) {
    CaptureRootInto(display, x, y, into);
  } else {
    into.Fill(kBlack);
  }
}

void DesktopView::ShowCursor(bool show) {
  if (show) {
    unsetCursor();
  } else {
    setCursor(Qt::BlankCursor);
  }
}

void DesktopView::Close() {
  close_requested_ = true;
  if (frames_stopped_) {
    QCoreApplication::exit(kFatalExitCode);  // a fatal error has ended the frames already
    return;
  }
  if (form_ && form_->InFrame()) return;  // the frame ends first
  idle_timer_.stop();
  QCoreApplication::exit(0);
}

void DesktopView::Terminate() {
  Close();
  // Within a frame the event loop runs only inside the frame's wait: cut it short.
  terminating_ = true;
}

void DesktopView::ShowLoadingNotice() {
  if (!notice_) notice_ = new TfrmLoad();
  notice_->ShowAndPaint();
}

void DesktopView::ReleaseLoadingNotice() {
  // Destroyed when the event loop next runs: after the saver window has come up over it.
  if (notice_) notice_->deleteLater();
  notice_ = nullptr;
}

void DesktopView::Present(const TBitmap& work, std::span<const TRect> dirty) {
  if (presenter_) {
    // Before the first expose the window is not on the screen yet; that expose sends it all.
    if (exposed_) presenter_->Put(work, dirty);
    return;
  }
  Wrap(&work);  // what a paint event paints from
  QRegion region;
  const qreal ratio = devicePixelRatioF();
  for (const TRect& r : dirty) {
    if (!r.Empty()) {
      region += QRectF(r.Left / ratio, r.Top / ratio, r.Width() / ratio, r.Height() / ratio)
                    .toAlignedRect();
    }
  }
  region &= rect();
  // Painted and sent to the server now; the backing store sends only this region.
  if (!region.isEmpty()) repaint(region);
}

void DesktopView::AwaitPresented() {
  if (presenter_) presenter_->AwaitRead();
}

bool DesktopView::Wait(std::int32_t ms) {
  return wait_(ms, terminating_);
}

void DesktopView::Exposed(std::span<const TRect> rects) {
  exposed_ = true;
  // The frame buffer is whole whenever events are handled: in a frame's wait or between frames.
  const TBitmap* work = form_ ? form_->WorkBitmap.get() : nullptr;
  if (work && presenter_) presenter_->Put(*work, rects);
}

int DesktopView::DisplayScale() const {
  return hoverkin::DisplayScale(QtDisplay(), devicePixelRatioF());
}

// Events ---------------------------------------------------------------------------------------

bool DesktopView::event(QEvent* event) {
  switch (event->type()) {
    case QEvent::ShortcutOverride:
      // Every key is the saver's: no shortcut or focus chain may take one (Alt+letter, Tab).
      event->accept();
      return true;
    case QEvent::KeyPress:
      Guarded([&] { form_->FormKeyDown(); });
      return true;
    default:
      return QWidget::event(event);
  }
}

void DesktopView::closeEvent(QCloseEvent* event) {
  // A close request from outside (WM_DELETE_WINDOW): the window stays until the program ends.
  event->ignore();
  Close();
}

void DesktopView::mouseMoveEvent(QMouseEvent*) {
  Guarded([&] { form_->FormMouseMove(); });
}

void DesktopView::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) left_pressed_ = true;
}

void DesktopView::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !left_pressed_) return;
  left_pressed_ = false;
  // A click is a press and a release over the window.
  if (rect().contains(event->position().toPoint())) Guarded([&] { form_->FormClick(); });
}

void DesktopView::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  Wrap(form_ ? form_->WorkBitmap.get() : nullptr);
  QRegion black = event->region();
  if (!frame_.isNull()) {
    const QRect frame(QPoint(0, 0), frame_.deviceIndependentSize().toSize());
    for (const QRect& r : event->region() & frame)
      painter.drawImage(QRectF(r), frame_, ToPixels(*this, QRectF(r)));
    black -= frame;
  }
  for (const QRect& r : black) painter.fillRect(r, Qt::black);
}

// The frame loop -------------------------------------------------------------------------------

void DesktopView::StartFrame() {
  if (close_requested_ || frames_stopped_) return;
  bool done = true;
  try {
    form_->AppIdle(done);
  } catch (const std::exception& error) {
    frames_stopped_ = true;
    ReportFatalError(error);
    QCoreApplication::exit(kFatalExitCode);
    return;
  }
  if (close_requested_) {
    QCoreApplication::exit(0);
    return;
  }
  if (!done) idle_timer_.start();
}

void DesktopView::Wrap(const TBitmap* work) {
  if (!work || work->Empty()) {
    frame_ = QImage();
    return;
  }
  if (!frame_.isNull() && frame_generation_ == work->Generation()) return;
  frame_generation_ = work->Generation();
  const auto* bits = reinterpret_cast<const uchar*>(work->Bits());
  frame_ = QImage(bits, work->Width(), work->Height(), static_cast<qsizetype>(work->Width()) * 4,
                  QImage::Format_RGB32);
  frame_.setDevicePixelRatio(devicePixelRatioF());  // one frame pixel, one screen pixel
}

}  // namespace hoverkin
