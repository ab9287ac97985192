// The display scale: Xft.dpi read from an X resource text, ratios rounded to a whole scale, and
// HOVERKIN_SCALE before both.
#include <QtTest>
#include <cmath>
#include <cstdlib>

#include "displayscale.h"

class TestDisplayScale : public QObject {
  Q_OBJECT

 private slots:
  void xftDpiIsFoundAmongTheResources() {
    struct Case {
      const char* resources;
      double dpi;  // 0: none
    };
    const Case cases[] = {
        {"Xft.dpi:\t192\n", 192},
        {"Xft.antialias:\t1\nXft.hinting:\t1\nXft.dpi:  144\nXcursor.size: 48\n", 144},
        {"Xft.dpi:\t120.5", 120.5},
        {"  Xft.dpi :\t96\r\n", 96},
        {"*dpi:\t192\n", 0},         // a pattern for every program, not Xft's own setting
        {"Xft.dpiX:\t192\n", 0},     // another name
        {"Xft.dpi:\tlarge\n", 0},    // no number
        {"Xft.dpi:\t0\n", 0},        // no dpi at all
        {"Xft.dpi:\t-96\n", 0},      // nor this
        {"Xft.dpi:\t192 dpi\n", 0},  // something after the number
        {"", 0},
    };
    for (const Case& c : cases) {
      const auto dpi = hoverkin::XftDpi(c.resources);
      QCOMPARE(dpi.value_or(0), c.dpi);
    }
  }

  void ratiosRoundToTheNearestScaleHalvesDown() {
    struct Case {
      double ratio;
      int scale;
    };
    const Case cases[] = {{1, 1},  {1.25, 1}, {1.5, 1}, {1.51, 2}, {1.75, 2},
                          {2, 2},  {2.5, 2},  {3, 3},   {0.5, 1},  {0, 1},
                          {-2, 1}, {8, 8},    {100, 8}, {NAN, 1},  {INFINITY, 1}};
    for (const Case& c : cases) QCOMPARE(hoverkin::ScaleFromRatio(c.ratio), c.scale);
  }

  void theEnvironmentComesFirst() {
    struct Case {
      const char* value;  // null: unset
      int scale;
    };
    // Without a display (no Xft.dpi) 1 is what is left, whatever a toolkit's variable says.
    qputenv("QT_SCALE_FACTOR", "2");
    const Case cases[] = {{nullptr, 1}, {"3", 3}, {"1", 1},  {"8", 8}, {"9", 1},
                          {"0", 1},     {"", 1},  {"2x", 1}, {"-1", 1}};
    for (const Case& c : cases) {
      if (c.value) {
        qputenv("HOVERKIN_SCALE", c.value);
      } else {
        qunsetenv("HOVERKIN_SCALE");
      }
      QCOMPARE(hoverkin::DisplayScale(nullptr), c.scale);
    }
    qunsetenv("HOVERKIN_SCALE");
    qunsetenv("QT_SCALE_FACTOR");
  }
};

QTEST_GUILESS_MAIN(TestDisplayScale)
#include "tst_displayscale.moc"
