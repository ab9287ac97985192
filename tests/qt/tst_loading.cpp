// The loading notice: its form description (sizes, label, font) and what it paints.
#include <QFontInfo>
#include <QImage>
#include <QScreen>
#include <QtTest>

#include "loading.h"
#include "noticepicture.h"

using hoverkin::TfrmLoad;

class TestLoading : public QObject {
  Q_OBJECT

 private slots:
  void Layout() {
    TfrmLoad notice;
    QCOMPARE(notice.size(), QSize(209 + 2 * TfrmLoad::kFrameWidth, 91 + 2 * TfrmLoad::kFrameWidth));
    QCOMPARE(notice.Label1->geometry(),
             QRect(notice.ClientOrigin() + QPoint(36, 32), QSize(141, 27)));
    QCOMPARE(notice.Label1->text(), QString::fromUtf8("意匠制作中"));
    QVERIFY(notice.windowFlags() & Qt::FramelessWindowHint);
    const QFont font = notice.Label1->font();
    QCOMPARE(font.pixelSize(), 27);
    QVERIFY(font.bold());
    QCOMPARE(QFontInfo(font).family(), QStringLiteral("IPAGothic"));
  }

  void CentredOnTheScreen() {
    TfrmLoad notice;
    notice.ShowAndPaint();
    QVERIFY(notice.isVisible());
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    QCOMPARE(notice.pos(), QPoint((screen.width() - notice.width()) / 2,
                                  (screen.height() - notice.height()) / 2));
  }

  // White inside a raised frame, the text in black within the label's box.
  void Paints() {
    TfrmLoad notice;
    const QImage shot = notice.grab().toImage();
    if (qEnvironmentVariableIsSet("HK_SAVE_SHOTS")) {
      shot.save(qEnvironmentVariable("HK_SAVE_SHOTS") + QStringLiteral("/loading.png"));
    }
    const QPoint client = notice.ClientOrigin();
    QCOMPARE(shot.pixelColor(client + QPoint(5, 5)), QColor(Qt::white));
    QCOMPARE(shot.pixelColor(client + QPoint(200, 85)), QColor(Qt::white));
    // Raised: the outer bottom-right edge darker than the top-left one.
    QVERIFY(qGray(shot.pixel(shot.width() - 1, shot.height() - 1)) < qGray(shot.pixel(1, 1)));
    int ink = 0, ink_outside = 0;
    const QRect label = notice.Label1->geometry();
    for (int y = 0; y < shot.height(); ++y) {
      for (int x = 0; x < shot.width(); ++x) {
        const bool dark = qGray(shot.pixel(x, y)) < 64;
        const bool in_client = QRect(client, QSize(209, 91)).contains(x, y);
        if (dark && label.contains(x, y)) ++ink;
        if (dark && in_client && !label.contains(x, y)) ++ink_outside;
      }
    }
    // Five bold 27-pixel glyphs cover a good part of the label's 141 x 27 box.
    QVERIFY2(ink > 141 * 27 / 5, qPrintable(QString::number(ink)));
    QCOMPARE(ink_outside, 0);
  }

  // The full-screen saver shows the notice without Qt, from one picture: the form's own painting,
  // pixel for pixel.
  void PictureWithoutQtIsTheFormsPainting() {
    TfrmLoad notice;
    const QImage shot = notice.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const hoverkin::TBitmap picture = hoverkin::NoticePicture();
    QCOMPARE(QSize(picture.Width(), picture.Height()), shot.size());
    int differ = 0;
    QString first;
    for (int y = 0; y < shot.height(); ++y) {
      for (int x = 0; x < shot.width(); ++x) {
        const QRgb painted = shot.pixel(x, y) & 0xFFFFFF, drawn = picture.At(x, y) & 0xFFFFFF;
        if (painted == drawn) continue;
        if (differ++ == 0) first = QString::asprintf("(%d, %d): %06x, %06x", x, y, painted, drawn);
      }
    }
    QVERIFY2(differ == 0, qPrintable(QString::number(differ) + " pixels differ, first " + first));
  }
};

QTEST_MAIN(TestLoading)
#include "tst_loading.moc"
