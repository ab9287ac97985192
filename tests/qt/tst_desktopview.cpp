// The saver window's Qt side: the frame loop on Qt's event loop, the close rule, input mapping
// and the pixels it paints. Runs on the offscreen platform (no X: the capture is black).
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "desktopview.h"

using hoverkin::DesktopView;
using hoverkin::kBlack;
using hoverkin::TRect;

namespace {

constexpr hoverkin::Pixel kTeal = 0xFF008080u;

}  // namespace

class TestDesktopView : public QObject {
  Q_OBJECT

 private:
  QTemporaryDir dir_;

  std::unique_ptr<DesktopView> MakeView() {
    // A settings file that does not exist: the defaults, every stop setting on.
    return std::make_unique<DesktopView>(
        DesktopView::Options{(dir_.path() + "/Hoverkin.INI").toStdString(), 0, "/s"});
  }

  // Runs the event loop until the view ends it; returns the exit code.
  static int RunLoop(int timeout_ms = 10000) {
    QTimer::singleShot(timeout_ms, [] { QCoreApplication::exit(99); });
    return QCoreApplication::exec();
  }

 private slots:
  void FramesWaitOutSpeedAndCountToTen() {
    auto view = MakeView();
    view->Form().Speed = 20;
    QElapsedTimer clock;
    clock.start();
    view->Start();
    QTRY_COMPARE_WITH_TIMEOUT(view->Form().FrameCount, 10, 5000);
    // Ten frames of at least 20 ms each.
    QVERIFY(clock.elapsed() >= 10 * 20 - 1);
    QVERIFY(!view->CloseRequested());
  }

  // A key during a frame's wait: the frame runs to its end, then the loop ends; no frame after.
  void CloseDuringTheWaitEndsAfterTheFrame() {
    auto view = MakeView();
    view->Form().Speed = 300;
    bool in_frame = false;
    QElapsedTimer clock;
    view->Start();
    QTimer::singleShot(50, view.get(), [&] {
      in_frame = view->Form().InFrame();  // the first frame's wait: its event loop runs this
      clock.start();
      QTest::keyClick(view.get(), Qt::Key_A);
    });
    QCOMPARE(RunLoop(), 0);
    QVERIFY(in_frame);
    QVERIFY(view->CloseRequested());
    QVERIFY(!view->Form().InFrame());
    QCOMPARE(view->Form().FrameCount, 1);
    QVERIFY(clock.elapsed() >= 200);  // the rest of the 300 ms frame
    QTest::qWait(100);
    QCOMPARE(view->Form().FrameCount, 1);
  }

  // A signal or the preview host's end does not wait out a long frame; the frame still counts.
  void TerminateCutsTheWaitShort() {
    auto view = MakeView();
    view->Form().Speed = 100000;
    bool in_frame = false;
    view->Start();
    QTimer::singleShot(50, view.get(), [&] {
      in_frame = view->Form().InFrame();
      view->Terminate();
    });
    QCOMPARE(RunLoop(), 0);
    QVERIFY(in_frame);
    QVERIFY(!view->Form().InFrame());
    QCOMPARE(view->Form().FrameCount, 1);
  }

  void CloseBeforeTheLoopKeepsItFromRunning() {
    auto view = MakeView();
    view->Close();
    view->Start();
    QVERIFY(view->CloseRequested());
    QVERIFY(!view->isVisible());
    QTest::qWait(50);
    QCOMPARE(view->Form().FrameCount, 0);
  }

  void Input_data() {
    QTest::addColumn<QString>("input");
    QTest::addColumn<int>("frames");  // FrameCount when the input arrives
    QTest::addColumn<bool>("closes");
    QTest::newRow("key") << "key" << 0 << true;
    QTest::newRow("alt+x") << "alt+x" << 0 << true;
    QTest::newRow("alt alone") << "alt" << 0 << true;
    QTest::newRow("tab") << "tab" << 0 << true;
    QTest::newRow("left click") << "left" << 0 << true;
    QTest::newRow("right click") << "right" << 0 << false;
    QTest::newRow("left press, release outside") << "left-out" << 0 << false;
    QTest::newRow("move before ten frames") << "move" << 9 << false;
    QTest::newRow("move after ten frames") << "move" << 10 << true;
  }
  void Input() {
    QFETCH(QString, input);
    QFETCH(int, frames);
    QFETCH(bool, closes);
    auto view = MakeView();
    view->Form().FrameCount = frames;
    view->show();
    QVERIFY(QTest::qWaitForWindowExposed(view.get()));
    const QPoint inside(10, 10);
    if (input == "key") QTest::keyClick(view.get(), Qt::Key_A);
    if (input == "alt+x") QTest::keyClick(view.get(), Qt::Key_X, Qt::AltModifier);
    if (input == "alt") QTest::keyClick(view.get(), Qt::Key_Alt, Qt::AltModifier);
    if (input == "tab") QTest::keyClick(view.get(), Qt::Key_Tab);
    if (input == "left") QTest::mouseClick(view.get(), Qt::LeftButton, {}, inside);
    if (input == "right") QTest::mouseClick(view.get(), Qt::RightButton, {}, inside);
    if (input == "left-out") {
      QTest::mousePress(view.get(), Qt::LeftButton, {}, inside);
      QTest::mouseRelease(view.get(), Qt::LeftButton, {}, QPoint(-5, -5));
    }
    if (input == "move") {
      // Qt drops a move to where the pointer already is: move twice.
      QTest::mouseMove(view->windowHandle(), QPoint(20, 20));
      QTest::mouseMove(view->windowHandle(), QPoint(21, 20));
    }
    QCOMPARE(view->CloseRequested(), closes);
  }

  void StopSettingsOffMakeInputHarmless() {
    auto view = MakeView();
    view->Form().StopOnKey = view->Form().StopOnMouseClick = view->Form().StopOnMouseMove = false;
    view->Form().FrameCount = 10;
    view->show();
    QVERIFY(QTest::qWaitForWindowExposed(view.get()));
    QTest::keyClick(view.get(), Qt::Key_A);
    QTest::mouseClick(view.get(), Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseMove(view->windowHandle(), QPoint(30, 30));
    QTest::mouseMove(view->windowHandle(), QPoint(31, 30));
    QVERIFY(!view->CloseRequested());
  }

  void PointerHiddenWhileFullScreen() {
    auto view = MakeView();
    QCOMPARE(view->cursor().shape(), Qt::BlankCursor);
  }

  // Black before the frame buffer exists; then the frame buffer itself, wrapped, not copied.
  void PaintsTheFrameBuffer() {
    auto view = MakeView();
    view->resize(64, 48);
    QCOMPARE(view->grab().toImage().pixel(10, 10), kBlack);

    view->Form().WorkBitmap = std::make_unique<hoverkin::TBitmap>(64, 48);
    hoverkin::TBitmap& work = *view->Form().WorkBitmap;
    work.Fill(kBlack);
    work.Set(3, 4, kTeal);
    const TRect dirty[] = {{0, 0, 64, 48}};
    view->Present(work, dirty);
    QImage shot = view->grab().toImage();
    QCOMPARE(shot.pixel(3, 4), kTeal);
    QCOMPARE(shot.pixel(4, 4), kBlack);
    // Later changes show on the next paint without another Present: the pixels are shared.
    work.Set(4, 4, kTeal);
    shot = view->grab().toImage();
    QCOMPARE(shot.pixel(4, 4), kTeal);
    // A new frame buffer of another size is wrapped anew; the part beyond it paints black.
    view->Form().WorkBitmap = std::make_unique<hoverkin::TBitmap>(32, 48);
    view->Form().WorkBitmap->Fill(kTeal);
    shot = view->grab().toImage();
    QCOMPARE(shot.pixel(31, 10), kTeal);
    QCOMPARE(shot.pixel(32, 10), kBlack);
  }
};

QTEST_MAIN(TestDesktopView)
#include "tst_desktopview.moc"
