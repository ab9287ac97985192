// How errors reach the user: the stop box that lets the program go on (handlers, and anything
// escaping an event handler), the last-resort box, ShowMessage.
#include <QMessageBox>
#include <QtTest>
#include <functional>

#include "application.h"
#include "errorpolicy.h"
#include "errors.h"

namespace {

struct SeenBox {
  QString caption, text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  int count = 0;
};

// Runs `show`, which is to put up modal boxes; records and dismisses each one.
SeenBox Dismissing(const std::function<void()>& show) {
  SeenBox seen;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      seen.caption = box->windowTitle();
      seen.text = box->text();
      seen.icon = box->icon();
      ++seen.count;
      box->accept();
    }
  });
  poll.start(10);
  show();
  return seen;
}

// A widget whose key handler raises, as a dialog's handler raises EIniFileError.
class Raising : public QWidget {
 protected:
  void keyPressEvent(QKeyEvent*) override {
    throw hoverkin::EIniFileError("Hoverkin.INI に書き込めません");
  }
};

}  // namespace

class TestErrorPolicy : public QObject {
  Q_OBJECT

 private slots:
  void init() { hoverkin::SetApplicationTitle(QString::fromUtf8("ホバーキン")); }

  void HandlerErrorShowsAStopBoxAndGoesOn() {
    bool ok = true;
    const SeenBox seen = Dismissing([&] {
      ok =
          hoverkin::Guarded([] { throw hoverkin::EIniFileError("Hoverkin.INI に書き込めません"); });
    });
    QVERIFY(!ok);
    QCOMPARE(seen.count, 1);
    QCOMPARE(seen.caption, QString::fromUtf8("ホバーキン"));
    QCOMPARE(seen.text, QString::fromUtf8("Hoverkin.INI に書き込めません."));
    QCOMPARE(seen.icon, QMessageBox::Critical);
    QVERIFY(hoverkin::Guarded([] {}));
  }

  // No exception unwinds through Qt's event loop: the application object catches it.
  void ErrorEscapingAnEventHandlerIsShown() {
    Raising widget;
    widget.show();
    const SeenBox seen = Dismissing([&] { QTest::keyClick(&widget, Qt::Key_A); });
    QCOMPARE(seen.count, 1);
    QCOMPARE(seen.text, QString::fromUtf8("Hoverkin.INI に書き込めません."));
    QCOMPARE(seen.caption, QString::fromUtf8("ホバーキン"));
  }

  void FatalErrorShowsTheLastResortBox() {
    const SeenBox seen = Dismissing(
        [] { hoverkin::ReportFatalError(hoverkin::EConvertError("'abc' は整数ではありません")); });
    QCOMPARE(seen.count, 1);
    QCOMPARE(seen.caption, QString::fromUtf8("ｱﾌﾟﾘｹｰｼｮﾝ ｴﾗｰ"));
    QVERIFY2(seen.text.contains(QStringLiteral("EConvertError")), qPrintable(seen.text));
    QVERIFY2(seen.text.endsWith(QString::fromUtf8("'abc' は整数ではありません.")),
             qPrintable(seen.text));
  }

  void ShowMessageCarriesTheTitle() {
    hoverkin::SetApplicationTitle(QStringLiteral("hoverkin"));
    const SeenBox seen =
        Dismissing([] { hoverkin::ShowMessage(QStringLiteral("Password not supported")); });
    QCOMPARE(seen.count, 1);
    QCOMPARE(seen.caption, QStringLiteral("hoverkin"));
    QCOMPARE(seen.text, QStringLiteral("Password not supported"));
    QCOMPARE(seen.icon, QMessageBox::NoIcon);
  }
};

int main(int argc, char** argv) {
  hoverkin::HoverkinApplication app(argc, argv);
  TestErrorPolicy test;
  return QTest::qExec(&test, argc, argv);
}
#include "tst_errorpolicy.moc"
