// Build tool: draws the loading notice's text "意匠制作中" once, with the interface's font
// (IPAGothic, bold, 27 pixels) in black on a clear 141 x 27 label, and writes it as the resource
// resources/NoticeText.argb (premultiplied 0xAARRGGBB words, little-endian, row after row). The
// savers paint that picture and load no font at all: the font machinery costs every start several
// megabytes and some tens of milliseconds. A test renders it anew and compares.
//   render_notice_text OUT.argb
#include <QFont>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSaveFile>
#include <cstdio>

#include "noticepicture.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: render_notice_text OUT.argb\n");
    return 2;
  }
  qputenv("QT_QPA_PLATFORM", "offscreen");
  int qt_argc = 1;
  QGuiApplication app(qt_argc, argv);

  const QString text = QString::fromUtf8("意匠制作中");
  QFont font(QStringLiteral("IPAGothic"));
  font.setStyleHint(QFont::SansSerif);
  font.setPixelSize(27);
  font.setBold(true);
  const QFontMetrics metrics(font);
  for (const QChar c : text) {
    if (!metrics.inFont(c)) {
      std::fprintf(stderr,
                   "render_notice_text: no Japanese font (%s) for the notice's text; install "
                   "fonts-ipafont-gothic\n",
                   qPrintable(QFontInfo(font).family()));
      return 1;
    }
  }
  QImage label(hoverkin::kNoticeTextWidth, hoverkin::kNoticeTextHeight,
               QImage::Format_ARGB32_Premultiplied);
  label.fill(Qt::transparent);
  {
    QPainter painter(&label);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(label.rect(), Qt::AlignLeft | Qt::AlignTop, text);
  }
  QByteArray words;
  for (int y = 0; y < label.height(); ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(label.constScanLine(y));
    for (int x = 0; x < label.width(); ++x) {
      for (int shift = 0; shift < 32; shift += 8)
        words += static_cast<char>((row[x] >> shift) & 0xFF);
    }
  }
  QSaveFile out(QString::fromLocal8Bit(argv[1]));
  if (!out.open(QIODevice::WriteOnly) || out.write(words) != words.size() || !out.commit()) {
    std::fprintf(stderr, "render_notice_text: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
