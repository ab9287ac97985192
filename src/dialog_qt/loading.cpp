#include "loading.h"

#include <QEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <algorithm>

#include "noticepicture.h"
#include "x11display.h"

namespace hoverkin {

namespace {

// The notice has to be on the screen before the long scan starts, and the scan handles no events:
// wait here (briefly) for the server to expose the window.
class ExposeWaiter : public QObject {
 public:
  explicit ExposeWaiter(QEventLoop& loop) : loop_(loop) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Expose) QTimer::singleShot(0, &loop_, &QEventLoop::quit);
    return QObject::eventFilter(watched, event);
  }

 private:
  QEventLoop& loop_;
};

constexpr int kExposeTimeoutMs = 1000;

// The label keeps its text and font as the form describes them, but paints the text as drawn at
// build time in that font: the saver never loads a font.
class NoticeLabel : public QLabel {
 public:
  NoticeLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    const TBitmap notice = NoticePicture();
    const QImage picture(reinterpret_cast<const uchar*>(notice.Bits()), notice.Width(),
                         notice.Height(), notice.Width() * 4, QImage::Format_RGB32);
    QPainter(this).drawImage(
        QPoint(0, 0), picture,
        QRect(kNoticeFrameWidth + 36, kNoticeFrameWidth + 32, kNoticeTextWidth, kNoticeTextHeight));
  }
};

}  // namespace

TfrmLoad::TfrmLoad(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      Label1(new NoticeLabel(QString::fromUtf8("意匠制作中"), this)) {
  setObjectName(QStringLiteral("frmLoad"));
  setWindowTitle(QStringLiteral("frmLoad"));
  setFixedSize(kClientWidth + 2 * kFrameWidth, kClientHeight + 2 * kFrameWidth);
  QPalette colours = palette();
  colours.setColor(QPalette::Window, Qt::white);
  colours.setColor(QPalette::WindowText, Qt::black);
  setPalette(colours);

  Label1->setObjectName(QStringLiteral("Label1"));
  QFont font(QStringLiteral("IPAGothic"));
  font.setStyleHint(QFont::SansSerif);
  font.setPixelSize(27);
  font.setBold(true);
  Label1->setFont(font);
  Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  Label1->setGeometry(QRect(ClientOrigin() + QPoint(36, 32), QSize(141, 27)));
}

void TfrmLoad::ShowAndPaint() {
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->geometry();
    move(area.x() + std::max(0, (area.width() - width()) / 2),
         area.y() + std::max(0, (area.height() - height()) / 2));
  }
  show();
  if (QWindow* window = windowHandle(); window && !window->isExposed()) {
    QEventLoop loop;
    ExposeWaiter waiter(loop);
    window->installEventFilter(&waiter);
    QTimer::singleShot(kExposeTimeoutMs, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    window->removeEventFilter(&waiter);
  }
  repaint();
  SyncWithDisplay();
}

void TfrmLoad::paintEvent(QPaintEvent*) {
  // The raised frame of a sizing border: light outside edges top and left, dark bottom and right,
  // the face colour between them.
  QPainter painter(this);
  const QRect outer = rect();
  const QColor face(0xD4, 0xD0, 0xC8), light(Qt::white), shadow(0x80, 0x80, 0x80),
      dark(0x40, 0x40, 0x40);
  painter.fillRect(outer, face);
  painter.fillRect(outer.adjusted(kFrameWidth, kFrameWidth, -kFrameWidth, -kFrameWidth), Qt::white);
  const auto bevel = [&](QRect r, const QColor& top_left, const QColor& bottom_right) {
    painter.setPen(top_left);
    painter.drawLine(r.topLeft(), r.topRight());
    painter.drawLine(r.topLeft(), r.bottomLeft());
    painter.setPen(bottom_right);
    painter.drawLine(r.bottomLeft(), r.bottomRight());
    painter.drawLine(r.topRight(), r.bottomRight());
  };
  bevel(outer, face, dark);
  bevel(outer.adjusted(1, 1, -1, -1), light, shadow);
}

}  // namespace hoverkin
