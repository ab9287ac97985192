// The settings dialog against real settings files in a temporary folder.
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <optional>

#include "directorylistbox.h"
#include "drive.h"
#include "drivecombobox.h"
#include "errorpolicy.h"
#include "inifile.h"
#include "mountinfo.h"
#include "pagecontrol.h"
#include "radiogroup.h"
#include "resources.h"
#include "settings.h"
#include "settingsdialog.h"

using hoverkin::TSpotSet;

namespace {

// A settings file "Hoverkin.INI" in a fresh temporary folder.
struct SettingsFile {
  // Must be declared before path, which is built from it. The folder and its contents are deleted
  // with this object, so the tests declare it ahead of the dialog, which is then destroyed first.
  QTemporaryDir dir;
  // Just a name at first: no file exists until Write or a dialog's OK creates one.
  QString path = QDir(dir.path()).filePath(QStringLiteral("Hoverkin.INI"));

  std::string Path() const { return path.toStdString(); }
  // Replaces the whole file with exactly these bytes, as no text mode converts line ends. A failed
  // QVERIFY here records the failure and leaves Write, but the calling test runs on.
  void Write(const QByteArray& text) const {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text);
  }
  // The placeholder keeps a file that can't be opened apart from one that is empty.
  QByteArray Read() const {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
  }
  // Opens the file anew on each call, so it tells what is on disk and not what a dialog still
  // holds. A key that is absent gives "<missing>", which no test takes for a saved value.
  std::string Value(const char* key) const {
    return hoverkin::TIniFile(Path()).ReadString("Hoverkin", key, "<missing>");
  }
};

// Records the error boxes instead of showing them.
struct ErrorBoxes {
  // One entry per box, in order, as caption, a bar and the text.
  QStringList shown;
  // The hook is installed while the object is being built, after shown exists. The lambda keeps
  // this object's address, so the object must stay where it is until its destructor has run.
  hoverkin::ErrorBoxHook previous = hoverkin::SetErrorBoxHook(
      [this](const QString& caption, const QString& text) { shown << caption + "|" + text; });
  // Puts the earlier hook back, since the lambda would otherwise point at a destroyed object in
  // the next test.
  ~ErrorBoxes() { hoverkin::SetErrorBoxHook(previous); }
};

QString Utf8(const char* text) {
  return QString::fromUtf8(text);
}

// The folder the list falls back to when no folder is stored or the stored one can't be shown.
std::string CurrentFolder() {
  return QDir::currentPath().toStdString();
}

// What a control shows for a key of the settings file, as the file would hold it.
QString Shown(const TSpotSet& d, const QString& key) {
  // Everything is turned into the file's text form so that one string column serves all kinds of
  // control: a slider at 30 gives "30", and a group without a chosen item gives "-1".
  if (key == "Speed") return QString::number(d.SpeedSet->value());
  if (key == "SpeedGear") return QString::number(d.SpeedGear->ItemIndex());
  if (key == "IconSelect") return QString::number(d.IconSelect->ItemIndex());
  if (key == "BackState") return QString::number(d.BackState->ItemIndex());
  if (key == "Footmark") return QString::number(d.Footmark->ItemIndex());
  if (key == "StopOnKey") return d.CheckKey->isChecked() ? "1" : "0";
  // No row expects "?", so a mistyped key fails its comparison and doesn't pass unnoticed.
  return "?";
}

}  // namespace

// Each test makes its own settings file and dialog, so none depends on what another saved. The
// usual path is to write a file, build the dialog from it, act on the controls, press OK and read
// the file back.
class TestSetParam : public QObject {
  Q_OBJECT

 private slots:
  // The title is shared by the whole process and set once before the tests.
  // FailedWriteKeepsTheDialogOpen expects it as the caption of the error box.
  void initTestCase() { hoverkin::SetApplicationTitle(Utf8("ホバーキン")); }
  void TheFormKeepsItsDesignerNames();
  void ControlsSitWhereTheFormPlacesThem();
  void EveryControlLiesWithinItsPage();
  void ControlRangesAreTheSettingsTables();
  void TabVisitsTheControlsInTheirOrder_data();
  void TabVisitsTheControlsInTheirOrder();
  void CtrlTabStepsThePagesFromEveryControl_data();
  void CtrlTabStepsThePagesFromEveryControl();
  void FirstRunShowsDefaultsAndOkWritesTheTenKeys();
  void LoadedValuesAreLimitedAndSavedLimited_data();
  void LoadedValuesAreLimitedAndSavedLimited();
  void ActivePageIsLookedUpByName_data();
  void ActivePageIsLookedUpByName();
  void IconSourceDecidesWhichFolderControlsShow_data();
  void IconSourceDecidesWhichFolderControlsShow();
  void ChoosingAnIconSourceUpdatesTheControls();
  void ClearingEveryStopBoxSavesStopOnMouseMove();
  void StoredFolderIsRestored_data();
  void StoredFolderIsRestored();
  void AFolderTheUserOpensReplacesAStoredOneNotShown();
  void DriveBoxFollowsTheFolderListToAnotherDrive();
  void CancelEscAndCloseWriteNothing_data();
  void CancelEscAndCloseWriteNothing();
  void EnterPressesOk();
  void FailedWriteKeepsTheDialogOpen();
  void OkOnTheBackdropPageReopensOnIt();
  void AFileFromAnotherEditorKeepsItsForm();
  void OkReplacesAFileTooLargeToBeOne();
  void Screenshots();
};

void TestSetParam::TheFormKeepsItsDesignerNames() {
  SettingsFile file;
  TSpotSet dialog(file.Path());
  QCOMPARE(dialog.windowTitle(), Utf8("ホバーキンの設定"));
  QCOMPARE(dialog.size(), QSize(313, 326));
  // Equal limits mean that the user can't resize the dialog, which the fixed positions of its
  // controls depend on.
  QCOMPARE(dialog.minimumSize(), dialog.maximumSize());
  const char* names[] = {"OkButton",        "BitBtn1",    "PageControl1",   "TabSheet1",
                         "TabSheet2",       "TabSheet3",  "TabSheet4",      "TabSheet5",
                         "SpeedSet",        "SpeedGear",  "CheckKey",       "CheckMouseMove",
                         "CheckMouseClick", "IconSelect", "DriveComboBox1", "DirectoryListBox1",
                         "BackState",       "Footmark",   "Panel2",         "Image1",
                         "Label1",          "Label2",     "Label3",         "Label5",
                         "Label6",          "Label7",     "Label8",         "Label9",
                         "Label10",         "Label11",    "Label12"};
  for (const char* name : names) {
    // The search gets the name in lower case while objectName must match exactly, so lookup has to
    // ignore case and the stored spelling has to survive.
    QObject* found = dialog.FindComponent(QString::fromLatin1(name).toLower());
    QVERIFY2(found && found->objectName() == QLatin1String(name), name);
  }
  QCOMPARE(dialog.FindComponent(""), nullptr);
  QCOMPARE(dialog.FindComponent("SpotSet"), nullptr);  // the form is no component of its own

  // Pages in tab order, with their captions.
  const QStringList pages = {"TabSheet1", "TabSheet3", "TabSheet2", "TabSheet5", "TabSheet4"};
  // The tabs run 1, 3, 2, 5, 4 by sheet number. The rows for the page keys count on this order,
  // not on the numbers in the names.
  const QStringList captions = {Utf8("スピード"), Utf8("終わり方"), Utf8("アイコン"), Utf8("背景"),
                                Utf8("作者紹介")};
  QCOMPARE(dialog.PageControl1->PageCount(), 5);
  for (int i = 0; i < 5; ++i) {
    QCOMPARE(dialog.PageControl1->Page(i)->objectName(), pages[i]);
    QCOMPARE(dialog.PageControl1->Page(i)->Caption(), captions[i]);
  }
  QCOMPARE(dialog.OkButton->text(), QStringLiteral("OK"));
  QVERIFY(dialog.OkButton->isDefault());
  QCOMPARE(dialog.BitBtn1->text(), QStringLiteral("Cancel"));
  QCOMPARE(dialog.SpeedSet->minimum(), 0);
  QCOMPARE(dialog.SpeedSet->maximum(), 100);
  QCOMPARE(dialog.SpeedSet->singleStep(), 5);
  QCOMPARE(dialog.SpeedSet->pageStep(), 10);
  QCOMPARE(dialog.SpeedSet->tickInterval(), 10);
  QCOMPARE(dialog.PageControl1->geometry(), QRect(8, 0, 297, 281));
  // With Panel2 at 289 x 225, this also fixes the page area inside the 297 x 281 page control.
  QCOMPARE(dialog.PageControl1->PageRect().size(),
           dialog.Panel2->size());  // the panel fills its page
  // The about picture, once the program has one, at its own 96 x 96 pixels.
  const QPixmap picture = dialog.Image1->pixmap();
  // Both outcomes are accepted, so the test holds with and without the picture among the
  // resources, but a picture that is there must have loaded.
  if (hoverkin::FindResource("about").empty()) {
    QVERIFY(picture.isNull());
  } else {
    QCOMPARE(picture.size(), QSize(96, 96));
  }
  QCOMPARE(dialog.Label8->text(), QStringLiteral("Version 1.20"));
  QCOMPARE(dialog.Label9->text(), QStringLiteral("96-09-30"));
}

// Left, top, width and height within the parent, at 96 pixels per inch; labels size themselves,
// so only their place is given (width and height 0).
// The settings table and the controls agree on what a loaded value is limited to.
// No control is cut off by the edge of its page (the folder list's bottom border once was).
void TestSetParam::EveryControlLiesWithinItsPage() {
  SettingsFile file;
  // Choice 1 keeps both the drive box and the folder list showing, and the page that holds them is
  // in front, so both are measured as the user sees them.
  file.Write("[Hoverkin]\nIconSelect=1\nActivePage=TabSheet2\n");
  TSpotSet dialog(file.Path());
  dialog.show();
  QVERIFY(QTest::qWaitForWindowExposed(&dialog));
  QVERIFY(dialog.DirectoryListBox1->isVisible());
  const QRect pages = dialog.PageControl1->geometry();
  QVERIFY(dialog.rect().contains(pages));
  for (int i = 0; i < dialog.PageControl1->PageCount(); ++i) {
    hoverkin::TTabSheet* page = dialog.PageControl1->Page(i);
    // A page's geometry is relative to the page control, so it is held against a rectangle at 0,0
    // and not against the control's own place at 8,0 in the dialog.
    QVERIFY(QRect(QPoint(0, 0), pages.size()).contains(page->geometry()));
    // Direct children only, because geometry() is relative to the parent. Label12, for one, sits
    // in Panel2, and its position would mean nothing against the page's rectangle.
    for (QWidget* control : page->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
      // Both names go in with one call, so a percent sign in a name can't be taken for a later
      // marker. The numbers then fill the markers from the lowest up.
      const QString where = QStringLiteral("%1 on %2: %3,%4 %5x%6 in %7x%8")
                                .arg(control->objectName(), page->objectName())
                                .arg(control->x())
                                .arg(control->y())
                                .arg(control->width())
                                .arg(control->height())
                                .arg(page->width())
                                .arg(page->height());
      QVERIFY2(page->rect().contains(control->geometry()), qPrintable(where));
    }
  }
}

void TestSetParam::ControlRangesAreTheSettingsTables() {
  SettingsFile file;
  TSpotSet dialog(file.Path());
  // Loading limits a value by this table while the slider limits it by its own range. If the two
  // differed, a value could change just by being shown.
  const hoverkin::SettingKey& speed = hoverkin::Setting("Speed");
  QCOMPARE(dialog.SpeedSet->minimum(), speed.dialog_min);
  QCOMPARE(dialog.SpeedSet->maximum(), speed.dialog_max);
  const std::pair<const char*, hoverkin::TRadioGroup*> groups[] = {
      {"SpeedGear", dialog.SpeedGear},
      {"IconSelect", dialog.IconSelect},
      {"BackState", dialog.BackState},
      {"Footmark", dialog.Footmark}};
  for (const auto& [name, group] : groups) {
    // -1 is a group with no item chosen, which is a value the file may hold and not an error.
    QCOMPARE(-1, hoverkin::Setting(name).dialog_min);
    // Indexes start at 0, so the highest one is the count less one: three icon sources give 2.
    // Adding a radio button therefore means raising dialog_max as well.
    QCOMPARE(group->Count() - 1, hoverkin::Setting(name).dialog_max);
  }
}

void TestSetParam::ControlsSitWhereTheFormPlacesThem() {
  SettingsFile file;
  TSpotSet dialog(file.Path());
  const struct {
    const char* name;
    const char* parent;
    QRect rect;
  } cases[] = {
      {"OkButton", "SpotSet", {49, 290, 100, 25}},
      {"BitBtn1", "SpotSet", {169, 290, 100, 25}},
      {"PageControl1", "SpotSet", {8, 0, 297, 281}},
      {"Label5", "TabSheet1", {10, 12, 0, 0}},
      {"Label1", "TabSheet1", {24, 50, 0, 0}},
      {"Label2", "TabSheet1", {243, 50, 0, 0}},
      {"SpeedSet", "TabSheet1", {16, 68, 265, 37}},
      {"SpeedGear", "TabSheet1", {48, 128, 193, 65}},
      {"Label3", "TabSheet3", {10, 12, 0, 0}},
      {"CheckKey", "TabSheet3", {26, 43, 263, 19}},
      {"CheckMouseMove", "TabSheet3", {26, 68, 263, 19}},
      {"CheckMouseClick", "TabSheet3", {26, 93, 263, 19}},
      {"IconSelect", "TabSheet2", {16, 8, 265, 65}},
      {"DriveComboBox1", "TabSheet2", {16, 80, 265, 21}},
      {"DirectoryListBox1", "TabSheet2", {16, 100, 265, 117}},  // fits the page
      {"BackState", "TabSheet5", {24, 8, 241, 129}},
      {"Footmark", "TabSheet5", {24, 152, 241, 57}},
      {"Panel2", "TabSheet4", {0, 0, 289, 225}},
      {"Label12", "Panel2", {8, 8, 273, 15}},
      {"Image1", "Panel2", {16, 32, 96, 96}},
      {"Label6", "Panel2", {128, 40, 0, 0}},
      {"Label7", "Panel2", {128, 56, 0, 0}},
      {"Label8", "Panel2", {144, 80, 0, 0}},
      {"Label9", "Panel2", {160, 96, 0, 0}},
      {"Label10", "Panel2", {56, 152, 0, 0}},
      {"Label11", "Panel2", {56, 176, 0, 0}},
  };
  for (const auto& c : cases) {
    auto* widget = qobject_cast<QWidget*>(dialog.FindComponent(c.name));
    QVERIFY2(widget, c.name);
    // The parent is checked along with the place because the coordinates count from it. SpotSet is
    // the dialog itself.
    QCOMPARE(widget->parentWidget()->objectName(), QLatin1String(c.parent));
    // A width of 0 in the row drops the measured size too, so Label5 compares as 10, 12, 0, 0
    // whatever its font makes of it.
    const QRect got = c.rect.width() == 0 ? QRect(widget->pos(), QSize(0, 0)) : widget->geometry();
    QVERIFY2(got == c.rect, c.name);
  }
  // Item 0 is the root entry, so there is a row to measure whichever folder the list is on.
  QCOMPARE(dialog.DirectoryListBox1->visualItemRect(dialog.DirectoryListBox1->item(0)).height(),
           16);
}

void TestSetParam::TabVisitsTheControlsInTheirOrder_data() {
  QTest::addColumn<QString>("page");
  QTest::addColumn<QStringList>("stops");  // from OK round to OK; a radio group by its chosen item
  // These three stops come first on every page, as they belong to the dialog and not to a sheet.
  const QStringList head = {"OkButton", "BitBtn1", "PageControl1"};
  QTest::newRow("スピード") << "TabSheet1" << head + QStringList{"SpeedSet", "SpeedGear:1"};
  QTest::newRow("終わり方") << "TabSheet3"
                            << head + QStringList{"CheckKey", "CheckMouseMove", "CheckMouseClick"};
  // The focus order is not the order on screen: IconSelect is placed above the other two but is
  // visited last.
  QTest::newRow("アイコン") << "TabSheet2"
                            << head + QStringList{"DriveComboBox1", "DirectoryListBox1",
                                                  "IconSelect:1"};
  QTest::newRow("背景") << "TabSheet5" << head + QStringList{"BackState:3", "Footmark:1"};
  // The suffix is a flag for the test, which takes it off again. With no item chosen a group is
  // still a stop, at its first button.
  QTest::newRow("背景, nothing chosen")
      << "TabSheet5 none" << head + QStringList{"BackState:0", "Footmark:0"};
  // The about page holds nothing that takes the focus, so the round is just the three common
  // stops.
  QTest::newRow("作者紹介") << "TabSheet4" << head;
}

// Tab runs from OK through Cancel and the page control into the controls of the page shown, in
// their order, and round to OK again; Shift+Tab runs the other way. A radio group is one stop, at
// its chosen item.
void TestSetParam::TabVisitsTheControlsInTheirOrder() {
  QFETCH(QString, page);
  QFETCH(QStringList, stops);
  SettingsFile file;
  // Has to be read before the next line strips it, or the flag would be lost. Left in place, it
  // would reach the file as part of the page name.
  const bool none = page.endsWith(" none");
  page.remove(" none");
  file.Write(none ? "[Hoverkin]\nBackState=-1\nFootmark=-1\nActivePage=" + page.toLatin1() + "\n"
                  : "[Hoverkin]\nSpeedGear=1\nIconSelect=1\nBackState=3\nFootmark=1\n"
                    "ActivePage=" +
                        page.toLatin1() + "\n");
  TSpotSet dialog(file.Path());
  dialog.show();
  QVERIFY(QTest::qWaitForWindowExposed(&dialog));
  // Names the focused widget as the table does. A radio button is known by its parent group and
  // its index there, so the second button of Footmark becomes "Footmark:1".
  auto focus_name = [] {
    QWidget* focus = QApplication::focusWidget();
    if (!focus) return QStringLiteral("none");
    if (auto* group = qobject_cast<hoverkin::TRadioGroup*>(focus->parentWidget())) {
      for (int i = 0; i < group->Count(); ++i) {
        if (group->Button(i) == focus) return group->objectName() + ":" + QString::number(i);
      }
    }
    return focus->objectName();
  };
  // Notes the starting point and then one name per key press, so n stops give n + 1 names and the
  // round closes on its start. Each key goes to the widget that has the focus at that moment, as a
  // real keyboard's would.
  auto walk = [&](Qt::Key key) {
    QStringList seen;
    seen << focus_name();
    for (int i = 0; i < stops.size(); ++i) {
      QTest::keyClick(QApplication::focusWidget(), key);
      seen << focus_name();
    }
    return seen;
  };
  QCOMPARE(focus_name(), QStringLiteral("OkButton"));
  // For TabSheet1 this is OkButton, BitBtn1, PageControl1, SpeedSet, SpeedGear:1 and OkButton
  // again.
  QCOMPARE(walk(Qt::Key_Tab), stops + QStringList{"OkButton"});
  QStringList back = stops + QStringList{"OkButton"};
  // Both ends are OkButton, so turning round what lies between them gives the backward tour. The
  // second walk can start at once because the first one ended on OK.
  std::reverse(back.begin() + 1, back.end() - 1);
  QCOMPARE(walk(Qt::Key_Backtab), back);
}

void TestSetParam::CtrlTabStepsThePagesFromEveryControl_data() {
  QTest::addColumn<QString>("page");     // shown at first
  QTest::addColumn<QString>("focused");  // the control holding the focus
  QTest::addColumn<int>("key");
  QTest::addColumn<int>("modifiers");
  QTest::addColumn<QString>("next");  // the page shown after the key
  // Keys and modifiers travel through the table as plain int and are cast back to Qt's types where
  // the key is sent.
  const int ctrl = Qt::ControlModifier;
  const int ctrl_shift = Qt::ControlModifier | Qt::ShiftModifier;
  // X delivers Ctrl+Shift+Tab as Backtab with both modifiers.
  QTest::newRow("OK, Ctrl+Tab, round from the last page")
      << "TabSheet4"
      << "OkButton" << int(Qt::Key_Tab) << ctrl << "TabSheet1";
  QTest::newRow("OK, Ctrl+Shift+Tab")
      << "TabSheet4"
      << "OkButton" << int(Qt::Key_Backtab) << ctrl_shift << "TabSheet5";
  // The next page is TabSheet3, not TabSheet2, because the tabs follow their own order.
  QTest::newRow("Cancel, Ctrl+Tab") << "TabSheet1"
                                    << "BitBtn1" << int(Qt::Key_Tab) << ctrl << "TabSheet3";
  QTest::newRow("the tabs, Ctrl+PgDn")
      << "TabSheet3"
      << "PageControl1" << int(Qt::Key_PageDown) << ctrl << "TabSheet2";
  QTest::newRow("the speed bar, Ctrl+PgUp, round from the first page")
      << "TabSheet1"
      << "SpeedSet" << int(Qt::Key_PageUp) << ctrl << "TabSheet4";
  QTest::newRow("a check box, Ctrl+Shift+Tab")
      << "TabSheet3"
      << "CheckMouseMove" << int(Qt::Key_Backtab) << ctrl_shift << "TabSheet1";
  QTest::newRow("the drive box, Ctrl+Tab")
      << "TabSheet2"
      << "DriveComboBox1" << int(Qt::Key_Tab) << ctrl << "TabSheet5";
  QTest::newRow("the folder list, Ctrl+Shift+Tab")
      << "TabSheet2"
      << "DirectoryListBox1" << int(Qt::Key_Backtab) << ctrl_shift << "TabSheet3";
  // The row names the group, but a group's buttons take the focus, so the test moves on to the
  // chosen one.
  QTest::newRow("a radio button, Ctrl+Tab")
      << "TabSheet5"
      << "Footmark" << int(Qt::Key_Tab) << ctrl << "TabSheet4";
}

// The page keys work wherever the focus is, the buttons beside the pages included (where the
// dialog opens), and the control holding the focus does not take them for itself. A control of
// the page that went hands the focus to the tabs; the buttons keep it.
void TestSetParam::CtrlTabStepsThePagesFromEveryControl() {
  QFETCH(QString, page);
  QFETCH(QString, focused);
  QFETCH(int, key);
  QFETCH(int, modifiers);
  QFETCH(QString, next);
  SettingsFile file;
  // Each value serves some row: 50 leaves the slider room to move either way if it took a page
  // key, IconSelect=1 shows the drive box and folder list so that they can be focused, and
  // Footmark=1 gives that group a button to focus.
  file.Write("[Hoverkin]\nSpeed=50\nIconSelect=1\nFootmark=1\nActivePage=" + page.toLatin1() +
             "\n");
  TSpotSet dialog(file.Path());
  dialog.show();
  // Waits for the window to be active and not merely exposed, since focusWidget() answers for the
  // active window.
  QVERIFY(QTest::qWaitForWindowActive(&dialog));
  auto* widget = qobject_cast<QWidget*>(dialog.FindComponent(focused));
  QVERIFY(widget);
  if (auto* group = qobject_cast<hoverkin::TRadioGroup*>(widget)) {
    // ItemIndex() must not be -1 here, which the value written to the file ensures for Footmark.
    widget = group->Button(group->ItemIndex());
  }
  widget->setFocus(Qt::TabFocusReason);
  // Confirms the starting point: a hidden or disabled control would refuse the focus, and the key
  // would then prove nothing about it.
  QCOMPARE(QApplication::focusWidget(), widget);
  const int speed = dialog.SpeedSet->value();

  QTest::keyClick(widget, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
  QCOMPARE(dialog.PageControl1->ActivePage()->objectName(), next);
  // The slider answers PgUp and PgDn by itself, so an unchanged value shows that the page control
  // got the key first.
  QCOMPARE(dialog.SpeedSet->value(), speed);
  // isAncestorOf() is false for the page control itself, but widget is then the page control, so
  // both branches below expect the same. Being hidden doesn't matter, so the answer holds after
  // the page has changed.
  const bool on_a_page = dialog.PageControl1->isAncestorOf(widget);
  QCOMPARE(QApplication::focusWidget(), on_a_page ? dialog.PageControl1 : widget);
}

void TestSetParam::FirstRunShowsDefaultsAndOkWritesTheTenKeys() {
  SettingsFile file;
  ErrorBoxes boxes;
  TSpotSet dialog(file.Path());
  QCOMPARE(dialog.SpeedSet->value(), 60);
  QCOMPARE(dialog.SpeedGear->ItemIndex(), 0);
  QVERIFY(dialog.CheckKey->isChecked());
  QVERIFY(dialog.CheckMouseMove->isChecked());
  QVERIFY(dialog.CheckMouseClick->isChecked());
  QCOMPARE(dialog.IconSelect->ItemIndex(), 0);
  // isHidden() is asked because the dialog isn't shown yet: isVisible() would be false for every
  // control, while isHidden() tells which ones were hidden on purpose.
  QVERIFY(dialog.DriveComboBox1->isHidden());
  QVERIFY(dialog.DirectoryListBox1->isHidden());
  QCOMPARE(dialog.BackState->ItemIndex(), 1);
  QCOMPARE(dialog.Footmark->ItemIndex(), 0);
  QCOMPARE(dialog.PageControl1->ActivePage(), dialog.TabSheet4);
  // With no IconDir stored, the list starts at the process's current folder.
  QCOMPARE(dialog.DirectoryListBox1->Directory(), CurrentFolder());
  QVERIFY(!QFile::exists(file.path));  // reading creates nothing

  dialog.show();
  QTest::mouseClick(dialog.OkButton, Qt::LeftButton);
  QVERIFY(!dialog.isVisible());
  QVERIFY(boxes.shown.isEmpty());
  // The whole file is compared, which fixes the order of the keys and the plain line feeds as well
  // as the values. IconDir is written even though built-in icons are chosen.
  const QByteArray expected =
      "[Hoverkin]\n"
      "Speed=60\n"
      "SpeedGear=0\n"
      "StopOnKey=1\n"
      "StopOnMouseMove=1\n"
      "StopOnMouseClick=1\n"
      "IconSelect=0\n"
      "IconDir=" +
      QByteArray::fromStdString(CurrentFolder()) +
      "\n"
      "BackState=1\n"
      "Footmark=0\n"
      "ActivePage=TabSheet4\n";
  QCOMPARE(file.Read(), expected);
}

void TestSetParam::LoadedValuesAreLimitedAndSavedLimited_data() {
  QTest::addColumn<QString>("key");
  QTest::addColumn<QString>("stored");
  QTest::addColumn<QString>("shown");
  QTest::addColumn<QString>("saved");
  // Out-of-range numbers move to the nearer end and are not replaced by the default: 150 becomes
  // 100, not 60.
  QTest::newRow("Speed above the track") << "Speed"
                                         << "150"
                                         << "100"
                                         << "100";
  QTest::newRow("Speed below the track") << "Speed"
                                         << "-5"
                                         << "0"
                                         << "0";
  // 0x1E is 16 + 14 = 30. The value is accepted in this form but saved in decimal.
  QTest::newRow("Speed in hexadecimal") << "Speed"
                                        << "0x1E"
                                        << "30"
                                        << "30";
  // The leading 12 is not used: text that isn't wholly a number counts as no value, and the
  // default of 60 takes over.
  QTest::newRow("Speed not a number") << "Speed"
                                      << "12ms"
                                      << "60"
                                      << "60";
  // BackState has five items, 0 to 4, so 7 ends on the last.
  QTest::newRow("BackState past the last item") << "BackState"
                                                << "7"
                                                << "4"
                                                << "4";
  // The lower end for a group is -1, so a negative index means no choice and doesn't become the
  // first item.
  QTest::newRow("BackState negative") << "BackState"
                                      << "-9"
                                      << "-1"
                                      << "-1";
  QTest::newRow("SpeedGear negative") << "SpeedGear"
                                      << "-3"
                                      << "-1"
                                      << "-1";
  QTest::newRow("SpeedGear large") << "SpeedGear"
                                   << "2"
                                   << "1"
                                   << "1";
  QTest::newRow("IconSelect large") << "IconSelect"
                                    << "5"
                                    << "2"
                                    << "2";
  QTest::newRow("Footmark -1") << "Footmark"
                               << "-1"
                               << "-1"
                               << "-1";
  // Any of the true values is saved as 1, so the stored 2 doesn't survive OK.
  QTest::newRow("StopOnKey 2 is true") << "StopOnKey"
                                       << "2"
                                       << "1"
                                       << "1";
  QTest::newRow("StopOnKey 0") << "StopOnKey"
                               << "0"
                               << "0"
                               << "0";
}

void TestSetParam::LoadedValuesAreLimitedAndSavedLimited() {
  QFETCH(QString, key);
  QFETCH(QString, stored);
  QFETCH(QString, shown);
  QFETCH(QString, saved);
  SettingsFile file;
  // Just the key under test is written, so the other controls show their defaults and can't affect
  // the row.
  file.Write(("[Hoverkin]\n" + key + "=" + stored + "\n").toUtf8());
  TSpotSet dialog(file.Path());
  QCOMPARE(Shown(dialog, key), shown);
  if (shown == "-1") {
    // A radio group with no item chosen shows no chosen button at all.
    auto* group = qobject_cast<hoverkin::TRadioGroup*>(dialog.FindComponent(key));
    for (int i = 0; i < group->Count(); ++i) QVERIFY(!group->Button(i)->isChecked());
  }
  dialog.show();
  QTest::mouseClick(dialog.OkButton, Qt::LeftButton);
  // OK saves what the control shows, so an out-of-range value is corrected in the file even when
  // the user changed nothing.
  QCOMPARE(QString::fromStdString(file.Value(key.toLatin1().constData())), saved);
}

void TestSetParam::ActivePageIsLookedUpByName_data() {
  QTest::addColumn<QByteArray>("line");
  QTest::addColumn<QString>("page");
  QTest::addColumn<QString>("caption");
  // The three spellings lead to the page, and OK then saves the designer's spelling.
  QTest::newRow("lower case") << QByteArray("ActivePage=tabsheet2") << "TabSheet2"
                              << Utf8("アイコン");
  QTest::newRow("upper case") << QByteArray("ActivePage=TABSHEET1") << "TabSheet1"
                              << Utf8("スピード");
  QTest::newRow("exact") << QByteArray("ActivePage=TabSheet3") << "TabSheet3" << Utf8("終わり方");
  // OkButton and label6 do name components, so finding one isn't enough: it must also be a page.
  // All the failing names end on TabSheet4, the page of a first run.
  QTest::newRow("not a page") << QByteArray("ActivePage=OkButton") << "TabSheet4"
                              << Utf8("作者紹介");
  QTest::newRow("a label") << QByteArray("ActivePage=label6") << "TabSheet4" << Utf8("作者紹介");
  QTest::newRow("empty value") << QByteArray("ActivePage=") << "TabSheet4" << Utf8("作者紹介");
  QTest::newRow("no component") << QByteArray("ActivePage=TabSheet9") << "TabSheet4"
                                << Utf8("作者紹介");
  QTest::newRow("missing key") << QByteArray("Speed=10") << "TabSheet4" << Utf8("作者紹介");
}

void TestSetParam::ActivePageIsLookedUpByName() {
  QFETCH(QByteArray, line);
  QFETCH(QString, page);
  QFETCH(QString, caption);
  SettingsFile file;
  file.Write("[Hoverkin]\n" + line + "\n");
  TSpotSet dialog(file.Path());
  QCOMPARE(dialog.PageControl1->ActivePage()->objectName(), page);
  QCOMPARE(dialog.PageControl1->ActivePage()->Caption(), caption);
  // Asks whether the page would show once its parent does, which can be answered before the dialog
  // is on screen.
  QVERIFY(dialog.PageControl1->ActivePage()->isVisibleTo(dialog.PageControl1));
  dialog.show();
  QTest::mouseClick(dialog.OkButton, Qt::LeftButton);
  QCOMPARE(QString::fromStdString(file.Value("ActivePage")), page);
}

void TestSetParam::IconSourceDecidesWhichFolderControlsShow_data() {
  QTest::addColumn<int>("before");  // the choice already applied, -1 for the form as designed
  QTest::addColumn<int>("index");
  QTest::addColumn<bool>("list_shown");
  QTest::addColumn<bool>("drive_shown");
  QTest::newRow("built-in icons") << 1 << 0 << false << false;
  QTest::newRow("one folder") << 0 << 1 << true << true;
  QTest::newRow("a whole drive") << 1 << 2 << false << true;
  // -1 leaves both controls as the earlier choice left them: both hidden after 0, the drive box
  // alone after 2, and both showing on the untouched form.
  QTest::newRow("none after built-in") << 0 << -1 << false << false;
  QTest::newRow("none after a drive") << 2 << -1 << false << true;
  QTest::newRow("none as designed") << -1 << -1 << true << true;
}

void TestSetParam::IconSourceDecidesWhichFolderControlsShow() {
  QFETCH(int, before);
  QFETCH(int, index);
  QFETCH(bool, list_shown);
  QFETCH(bool, drive_shown);
  SettingsFile file;
  // The constructor applies this first choice, so the call below starts from the state the row
  // asks for. A value of -1 keeps the form as designed.
  file.Write("[Hoverkin]\nIconSelect=" + QByteArray::number(before) + "\n");
  TSpotSet dialog(file.Path());
  dialog.IconSelect->SetItemIndex(index);
  // Called directly, so the rows test the rule by itself. ChoosingAnIconSourceUpdatesTheControls
  // covers the way there from mouse and keyboard.
  dialog.UpdateIconSourceControls();
  QCOMPARE(!dialog.DirectoryListBox1->isHidden(), list_shown);
  QCOMPARE(!dialog.DriveComboBox1->isHidden(), drive_shown);
}

void TestSetParam::ChoosingAnIconSourceUpdatesTheControls() {
  SettingsFile file;
  TSpotSet dialog(file.Path());
  // The page has to be in front, or its buttons would not be on screen to be clicked and
  // isVisible() below would be false in any case.
  dialog.PageControl1->SetActivePage(dialog.TabSheet2);
  dialog.show();
  QVERIFY(QTest::qWaitForWindowExposed(&dialog));
  // Aims at the round mark, a few pixels from the left edge at mid-height, because the middle of a
  // wide button may lie beyond its text, where a click has no effect.
  QTest::mouseClick(dialog.IconSelect->Button(1), Qt::LeftButton, {},
                    QPoint(6, dialog.IconSelect->Button(1)->height() / 2));
  QCOMPARE(dialog.IconSelect->ItemIndex(), 1);
  QVERIFY(dialog.DirectoryListBox1->isVisible());
  QVERIFY(dialog.DriveComboBox1->isVisible());
  QTest::keyClick(dialog.IconSelect->Button(1), Qt::Key_Down);  // arrow keys choose too
  QCOMPARE(dialog.IconSelect->ItemIndex(), 2);
  QVERIFY(!dialog.DirectoryListBox1->isVisible());
  QVERIFY(dialog.DriveComboBox1->isVisible());
}

void TestSetParam::ClearingEveryStopBoxSavesStopOnMouseMove() {
  SettingsFile file;
  TSpotSet dialog(file.Path());
  dialog.PageControl1->SetActivePage(dialog.TabSheet3);
  dialog.show();
  QVERIFY(QTest::qWaitForWindowExposed(&dialog));
  // All three boxes are ticked by default, so one click each clears them.
  for (QCheckBox* box : {dialog.CheckKey, dialog.CheckMouseMove, dialog.CheckMouseClick}) {
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));  // on the box
    QVERIFY(!box->isChecked());
  }
  QTest::mouseClick(dialog.OkButton, Qt::LeftButton);
  // OK ticks the box itself and doesn't just write a 1, so the dialog and the file agree. At least
  // one way to stop is thus kept.
  QVERIFY(dialog.CheckMouseMove->isChecked());
  QCOMPARE(file.Value("StopOnKey"), "0");
  QCOMPARE(file.Value("StopOnMouseMove"), "1");
  QCOMPARE(file.Value("StopOnMouseClick"), "0");
}

void TestSetParam::StoredFolderIsRestored_data() {
  QTest::addColumn<QString>("stored");    // "<tmp>" stands for the temporary folder
  QTest::addColumn<QString>("expected");  // the folder the list ends on; "<cwd>" the start folder
  QTest::addColumn<QString>("saved");     // what OK saves at once; "<stored>" the stored text
  QTest::newRow("existing folder") << "<tmp>/icons"
                                   << "<tmp>/icons"
                                   << "<tmp>/icons";
  // The list's own form of the path is saved, so the closing slash and any dot-dot part are gone
  // after OK.
  QTest::newRow("trailing separator") << "<tmp>/icons/"
                                      << "<tmp>/icons"
                                      << "<tmp>/icons";
  QTest::newRow("dot-dot inside") << "<tmp>/icons/../icons/deep"
                                  << "<tmp>/icons/deep"
                                  << "<tmp>/icons/deep";
  // A folder the list cannot show (on a drive not plugged in, say) stays the setting: the user
  // chose no other.
  QTest::newRow("folder gone") << "<tmp>/gone"
                               << "<cwd>"
                               << "<stored>";
  QTest::newRow("a drive not mounted") << "/media/hoverkin-test-stick/icons"
                                       << "<cwd>"
                                       << "<stored>";
  // The path exists but can't be listed, so it is treated just like one that is gone.
  QTest::newRow("a file, not a folder") << "<tmp>/icons/a.ico"
                                        << "<cwd>"
                                        << "<stored>";
  // A path without a leading slash lies on no drive. It isn't resolved against the current folder,
  // and the text is saved back as it was.
  QTest::newRow("no drive: relative") << "icons"
                                      << "<cwd>"
                                      << "<stored>";
  QTest::newRow("no drive: a letter") << "C:\\ICONS"
                                      << "<cwd>"
                                      << "<stored>";
  // Longer than 1023 bytes: it must read back whole, or OK would overwrite it with the start
  // folder.
  QTest::newRow("a long Japanese path") << "<long>"
                                        << "<long>"
                                        << "<long>";
}

void TestSetParam::StoredFolderIsRestored() {
  QFETCH(QString, stored);
  QFETCH(QString, expected);
  QFETCH(QString, saved);
  SettingsFile file;
  QVERIFY(QDir(file.dir.path()).mkpath("icons/deep"));
  // Opening creates an empty file, and the temporary QFile closes it at the end of the statement.
  QFile(QDir(file.dir.path()).filePath("icons/a.ico")).open(QIODevice::WriteOnly);
  QString long_folder = file.dir.path();
  // Eleven characters of three bytes, seven times over, make 231 bytes, which stays within the
  // usual 255-byte limit for one name. Five such levels with their slashes add 1160 bytes to the
  // temporary folder's path.
  for (int i = 0; i < 5; ++i) long_folder += "/" + Utf8("アイコンの写真フォルダ").repeated(7);
  QVERIFY(long_folder.toUtf8().size() > 1100);
  QVERIFY(QDir().mkpath(long_folder));
  // Must be expanded first, since "<stored>" in the saved column is replaced by the finished text.
  stored.replace("<tmp>", file.dir.path()).replace("<long>", long_folder);
  expected.replace("<tmp>", file.dir.path())
      .replace("<cwd>", QDir::currentPath())
      .replace("<long>", long_folder);
  saved.replace("<tmp>", file.dir.path())
      .replace("<stored>", stored)
      .replace("<long>", long_folder);
  file.Write(("[Hoverkin]\nIconSelect=1\nIconDir=" + stored + "\n").toUtf8());
  ErrorBoxes boxes;
  TSpotSet dialog(file.Path());
  QCOMPARE(QString::fromStdString(dialog.DirectoryListBox1->Directory()), expected);
  // The two controls have to agree from the start, also when the list fell back to the current
  // folder.
  QCOMPARE(dialog.DriveComboBox1->Drive(),
           hoverkin::MountPointOf(expected.toStdString(), dialog.DriveComboBox1->Drives()));
  QVERIFY(boxes.shown.isEmpty());  // a folder that cannot be restored is dropped silently
  dialog.show();
  QTest::mouseClick(dialog.OkButton, Qt::LeftButton);
  QCOMPARE(QString::fromStdString(file.Value("IconDir")), saved);
  // In the rows that keep an unshown folder, the saved path and the drive on screen may lie on
  // different drives, so the comparison below would not apply.
  if (saved != expected) return;
  // A whole-drive search of the saved folder starts at the drive the dialog showed.
  const std::string drive = dialog.DriveComboBox1->Drive();
  // DriveRoot ends in a slash. "/" has one already, while "/home" becomes "/home/".
  QCOMPARE(hoverkin::DriveRoot(file.Value("IconDir")), drive == "/" ? drive : drive + "/");
}

// A stored folder the list cannot show gives way to a folder the user opens: by a double-click in
// the list, or through another drive in the drive box.
void TestSetParam::AFolderTheUserOpensReplacesAStoredOneNotShown() {
  SettingsFile file;
  QVERIFY(QDir(file.dir.path()).mkpath("a/icons"));
  QVERIFY(QDir(file.dir.path()).mkpath("b"));
  // a and b are ordinary folders that stand in for mounted disks by being passed to the dialog as
  // its drives, so the test needs no real mount.
  const std::string a = file.dir.path().toStdString() + "/a";
  const std::string b = file.dir.path().toStdString() + "/b";
  const std::string gone = "/media/hoverkin-test-stick/icons";
  for (const bool by_drive_box : {false, true}) {
    // Written again for each pass, because OK at the end of the first one replaces the unshown
    // folder.
    file.Write(("[Hoverkin]\nIconSelect=1\nActivePage=TabSheet2\nIconDir=" + gone + "\n").c_str());
    TSpotSet kept(file.Path(), {"/", a, b});
    kept.show();
    QVERIFY(QTest::qWaitForWindowExposed(&kept));
    hoverkin::TDirectoryListBox* list = kept.DirectoryListBox1;
    const std::string start = list->Directory();
    if (by_drive_box) {
      const auto& drives = kept.DriveComboBox1->Drives();
      // The position is looked up and not assumed, so the test doesn't rely on the order in which
      // the box keeps its drives.
      const int index =
          static_cast<int>(std::find(drives.begin(), drives.end(), b) - drives.begin());
      kept.DriveComboBox1->setCurrentIndex(index);
      // setCurrentIndex() doesn't send activated(), which Qt keeps for a choice made by the user,
      // so the signal is sent by hand.
      emit kept.DriveComboBox1->activated(index);
      QCOMPARE(list->Directory(), b);
    } else {
      const QPoint root = list->visualItemRect(list->item(0)).center();
      // A plain click on the row comes first and the double-click then opens it. Both go to the
      // viewport, which is the widget that receives a list's mouse events.
      QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, root);
      QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, root);
      // Tries again while events are processed, so it also holds if the list changes folder after
      // the click has returned.
      QTRY_COMPARE(list->Directory(), std::string("/"));
    }
    QVERIFY(list->Directory() != start);
    QTest::mouseClick(kept.OkButton, Qt::LeftButton);
    QCOMPARE(file.Value("IconDir"), by_drive_box ? b : std::string("/"));
  }
}

// The folder list can reach another drive ("/" above a mount, a mount below a folder); the drive
// box then shows that drive, and the folder saved lies on the drive shown.
void TestSetParam::DriveBoxFollowsTheFolderListToAnotherDrive() {
  SettingsFile file;
  QVERIFY(QDir(file.dir.path()).mkpath("a/icons"));
  QVERIFY(QDir(file.dir.path()).mkpath("b/stuff"));
  const std::string a = file.dir.path().toStdString() + "/a";
  const std::string b = file.dir.path().toStdString() + "/b";
  file.Write(("[Hoverkin]\nIconSelect=1\nActivePage=TabSheet2\nIconDir=" + a + "/icons\n").c_str());
  TSpotSet dialog(file.Path(), {"/", a, b});
  // The stored folder lies under both "/" and a, and the longer mount point wins.
  QCOMPARE(dialog.DriveComboBox1->Drive(), a);
  dialog.show();
  QVERIFY(QTest::qWaitForWindowExposed(&dialog));
  hoverkin::TDirectoryListBox* list = dialog.DirectoryListBox1;
  const QPoint root = list->visualItemRect(list->item(0)).center();
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, root);
  QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, root);
  QTRY_COMPARE(list->Directory(), std::string("/"));
  QCOMPARE(dialog.DriveComboBox1->Drive(), std::string("/"));
  QCOMPARE(dialog.DriveComboBox1->currentText(), QStringLiteral("/"));
  // Here the folder changes by a call and not by the mouse, and the drive box must follow all the
  // same. b/stuff is below "/" too, so this again needs the longest match.
  list->SetDirectory(b + "/stuff");
  QCOMPARE(dialog.DriveComboBox1->Drive(), b);
  // The whole drive: only the drive box stays, on the drive of the folder saved.
  QTest::mouseClick(dialog.IconSelect->Button(2), Qt::LeftButton, {},
                    QPoint(6, dialog.IconSelect->Button(2)->height() / 2));
  QVERIFY(!list->isVisible());
  QTest::mouseClick(dialog.OkButton, Qt::LeftButton);
  QCOMPARE(file.Value("IconSelect"), "2");
  // Choosing the whole drive doesn't shorten the folder to its mount point. The drive is worked
  // out from the saved path, as the next comparison does.
  QCOMPARE(file.Value("IconDir"), b + "/stuff");
  QCOMPARE(hoverkin::MountPointOf(file.Value("IconDir"), dialog.DriveComboBox1->Drives()), b);
  QCOMPARE(dialog.DriveComboBox1->Drive(), b);
}

void TestSetParam::CancelEscAndCloseWriteNothing_data() {
  QTest::addColumn<QString>("how");
  QTest::newRow("Cancel") << "Cancel";
  QTest::newRow("Esc") << "Esc";
  QTest::newRow("close box") << "close";
}

void TestSetParam::CancelEscAndCloseWriteNothing() {
  QFETCH(QString, how);
  SettingsFile file;
  // Any save would leave a trace in this text: Speed would become 100 and the page name would be
  // respelled. The comment, the second section and the CRLF line ends would show a rewrite of the
  // rest.
  const QByteArray text =
      "; kept as it is\r\n[Hoverkin]\r\nSpeed=150\r\nActivePage=tabsheet3\r\n"
      "\r\n[Other]\r\nx = 1\r\n";
  file.Write(text);
  TSpotSet dialog(file.Path());
  dialog.show();
  QVERIFY(QTest::qWaitForWindowExposed(&dialog));
  dialog.SpeedSet->setValue(20);
  dialog.CheckKey->setChecked(false);
  if (how == "Cancel") QTest::mouseClick(dialog.BitBtn1, Qt::LeftButton);
  if (how == "Esc") QTest::keyClick(&dialog, Qt::Key_Escape);
  // close() returns true when the dialog accepts being closed.
  if (how == "close") QVERIFY(dialog.close());
  QVERIFY(!dialog.isVisible());
  QCOMPARE(file.Read(), text);
}

void TestSetParam::EnterPressesOk() {
  SettingsFile file;
  TSpotSet dialog(file.Path());
  dialog.show();
  QVERIFY(QTest::qWaitForWindowExposed(&dialog));
  dialog.SpeedSet->setValue(35);
  // The key goes to the slider, which has no use for it, and so reaches the dialog, which presses
  // its default button.
  QTest::keyClick(dialog.SpeedSet, Qt::Key_Return);
  QVERIFY(!dialog.isVisible());
  QCOMPARE(file.Value("Speed"), "35");
}

// The settings path names a folder, so no write can replace it.
void TestSetParam::FailedWriteKeepsTheDialogOpen() {
  SettingsFile file;
  // Makes a folder under the settings file's own name. The file put inside keeps it from being
  // empty, so it can't be replaced as an empty folder could.
  QVERIFY(QDir().mkpath(file.path));
  QFile sentinel(QDir(file.path).filePath("inside"));
  QVERIFY(sentinel.open(QIODevice::WriteOnly));
  sentinel.write("untouched");
  // Closed so that the bytes are on disk before the dialog tries to save.
  sentinel.close();
  ErrorBoxes boxes;
  TSpotSet dialog(file.Path());
  dialog.show();
  QVERIFY(QTest::qWaitForWindowExposed(&dialog));
  dialog.SpeedSet->setValue(30);
  dialog.PageControl1->SetActivePage(dialog.TabSheet5);
  QTest::mouseClick(dialog.OkButton, Qt::LeftButton);

  // Exactly one box, raised by OK: opening the dialog on an unreadable path raises none. The full
  // stop at the end is part of the message shown.
  QCOMPARE(boxes.shown, QStringList{Utf8("ホバーキン|Hoverkin.INI に書き込めません.")});
  QVERIFY(dialog.isVisible());
  QCOMPARE(dialog.SpeedSet->value(), 30);
  QCOMPARE(dialog.PageControl1->ActivePage(), dialog.TabSheet5);
  // Hidden entries are listed too, so a leftover temporary file inside the folder would be noticed
  // even with a dotted name.
  QCOMPARE(QDir(file.path).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
           QStringList{"inside"});

  // Once the obstacle is gone, OK can be pressed again.
  QVERIFY(QDir(file.path).removeRecursively());
  QTest::mouseClick(dialog.OkButton, Qt::LeftButton);
  QVERIFY(!dialog.isVisible());
  // Still the one box from the first attempt, so the second OK went through without an error.
  QCOMPARE(boxes.shown.size(), 1);
  QCOMPARE(file.Value("Speed"), "30");
  QCOMPARE(file.Value("ActivePage"), "TabSheet5");
}

void TestSetParam::OkOnTheBackdropPageReopensOnIt() {
  SettingsFile file;
  {
    // The inner block destroys the first dialog before the second is built, so the page can reach
    // it through the file alone.
    TSpotSet dialog(file.Path());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    const int index = dialog.PageControl1->IndexOf(dialog.TabSheet5);
    // Clicks the tab itself, at the middle of its rectangle, so the path from mouse to page is
    // tested along with the saving.
    QTest::mouseClick(dialog.PageControl1, Qt::LeftButton, {},
                      dialog.PageControl1->TabRect(index).center());
    QCOMPARE(dialog.PageControl1->ActivePage(), dialog.TabSheet5);
    QTest::mouseClick(dialog.OkButton, Qt::LeftButton);
  }
  QCOMPARE(file.Value("ActivePage"), "TabSheet5");
  TSpotSet again(file.Path());
  QCOMPARE(again.PageControl1->ActivePage(), again.TabSheet5);
  QCOMPARE(again.PageControl1->ActivePage()->Caption(), Utf8("背景"));
}

// A file saved by an editor with a UTF-8 byte-order mark and CRLF line ends: the dialog shows its
// values, and OK writes into its one section in its own form.
void TestSetParam::AFileFromAnotherEditorKeepsItsForm() {
  SettingsFile file;
  // The three escaped bytes are the UTF-8 mark. The semicolon after them is no hexadecimal digit,
  // so the last escape ends where it should.
  file.Write("\xEF\xBB\xBF; mine\r\n[Hoverkin]\r\nSpeed=35\r\nActivePage=TabSheet5\r\n");
  TSpotSet dialog(file.Path());
  QCOMPARE(dialog.SpeedSet->value(), 35);
  QCOMPARE(dialog.PageControl1->ActivePage(), dialog.TabSheet5);
  dialog.show();
  QTest::mouseClick(dialog.OkButton, Qt::LeftButton);
  QVERIFY(!dialog.isVisible());
  const QByteArray text = file.Read();
  QVERIFY2(text.startsWith("\xEF\xBB\xBF; mine\r\n[Hoverkin]\r\nSpeed=35\r\n"), text.constData());
  // A second header would mean that the existing section wasn't recognised and the keys were added
  // in a new one.
  QCOMPARE(text.count("[Hoverkin]"), 1);
  QCOMPARE(text.count("\n"), 12);  // the comment, the header and ten keys
  // As many CRLF pairs as line feeds, so the lines added by OK use the file's own line ends too.
  QCOMPARE(text.count("\r\n"), 12);
  QCOMPARE(file.Value("ActivePage"), "TabSheet5");
  QCOMPARE(file.Value("Footmark"), "0");
}

// A file too large to be a settings file (a runaway or sparse file in its place): the dialog
// shows the defaults, and OK replaces it with a sound file of the ten keys.
void TestSetParam::OkReplacesAFileTooLargeToBeOne() {
  SettingsFile file;
  file.Write("[Hoverkin]\nSpeed=35\n");
  // One byte over 1 MiB: 1048576 + 1. Growing the file leaves its first lines intact, so Speed=35
  // is still there to be read.
  QVERIFY(QFile::resize(file.path, (1 << 20) + 1));
  ErrorBoxes boxes;
  TSpotSet dialog(file.Path());
  // The default of 60 and not 35 shows that the file is set aside as a whole and not read up to a
  // limit.
  QCOMPARE(dialog.SpeedSet->value(), 60);
  dialog.show();
  dialog.SpeedSet->setValue(20);
  QTest::mouseClick(dialog.OkButton, Qt::LeftButton);
  QVERIFY(boxes.shown.isEmpty());
  QVERIFY(!dialog.isVisible());
  const QByteArray text = file.Read();
  QVERIFY2(text.startsWith("[Hoverkin]\nSpeed=20\nSpeedGear=0\n"), text.left(100).constData());
  // The header and ten keys, so nothing of the old text was carried over as extra lines.
  QCOMPARE(text.count("\n"), 11);
  QCOMPARE(file.Value("ActivePage"), "TabSheet4");
}

// Pictures of every page for people to look at; they land in the test's working folder.
void TestSetParam::Screenshots() {
  SettingsFile file;
  TSpotSet dialog(file.Path());
  // Choice 1 brings out the drive box and the folder list, which the default would hide from the
  // picture of their page.
  dialog.IconSelect->SetItemIndex(1);
  dialog.UpdateIconSourceControls();
  dialog.show();
  QVERIFY(QTest::qWaitForWindowExposed(&dialog));
  for (int i = 0; i < dialog.PageControl1->PageCount(); ++i) {
    hoverkin::TTabSheet* page = dialog.PageControl1->Page(i);
    dialog.PageControl1->SetActivePage(page);
    const QString name = QStringLiteral("setparam_%1.png").arg(page->objectName());
    // The name has no folder, so it is taken relative to the current one, and a picture from an
    // earlier run is overwritten.
    QVERIFY2(dialog.grab().save(name), qPrintable(name));
  }
}

// Creates a full QApplication, which the widgets need, before the tests run.
QTEST_MAIN(TestSetParam)
#include "tst_settingsdialog.moc"
