// The dialog's own controls: radio group, multi-row page control, drive box and folder list.
#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <set>

#include "directorylistbox.h"
#include "drivecombobox.h"
#include "errorpolicy.h"
#include "errors.h"
#include "pagecontrol.h"
#include "radiogroup.h"
#include "trackbar.h"

using hoverkin::TDirectoryListBox;
using hoverkin::TDriveComboBox;
using hoverkin::TPageControl;
using hoverkin::TRadioGroup;
using hoverkin::TTabSheet;
using hoverkin::TTrackBar;

namespace {

QString Utf8(const char* text) {
  return QString::fromUtf8(text);
}

// The size is in pixels, so tab widths do not follow the screen's DPI. The tab tests depend on
// that: five captions must not fit in one row at 297 pixels and must fit at 900.
QFont DialogFont() {
  QFont font(QStringLiteral("IPAGothic"));
  font.setPixelSize(15);
  return font;
}

// Three "drives" that are plain folders of a temporary folder, so that switching between them
// needs no real mounts: <tmp> (holding a/ and b/ below it), <tmp>/a and <tmp>/b.
struct DriveFolders {
  // Members are built in the order declared, so dir stays first: root reads its path, and a and b
  // are made from root. The destructor of QTemporaryDir removes the tree.
  QTemporaryDir dir;
  std::string root = dir.path().toStdString();
  std::string a = root + "/a";
  std::string b = root + "/b";
  DriveFolders() {
    // The names are picked for the listing test: "Zeta" sorts before "icons" by bytes but after it
    // when case is ignored, ".hidden" checks that dot folders show, and the plain file must be
    // left out.
    QDir(dir.path()).mkpath("a/icons/deep");
    QDir(dir.path()).mkpath("a/Zeta");
    QDir(dir.path()).mkpath("a/.hidden");
    QDir(dir.path()).mkpath("b/stuff");
    QFile(QDir(dir.path()).filePath("a/not-a-folder.ico")).open(QIODevice::WriteOnly);
  }
  // The order matters: Down in the drive box moves from "/" to a. The drives are nested, so a path
  // such as b/stuff lies under both "/" and b, and the tests expect the deeper one, b, to be its
  // drive.
  std::vector<std::string> Drives() const { return {"/", a, b}; }
};

// A click on a button's indicator (its middle may lie beyond its short text).
void ClickIndicator(QAbstractButton* button) {
  QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
}

QStringList Entries(const TDirectoryListBox& list) {
  QStringList out;
  for (int i = 0; i < list.count(); ++i) out << list.item(i)->text();
  return out;
}

}  // namespace

// Qt Test runs the private slots as tests, and a slot named with _data supplies the rows for the
// slot of the same name. The class has no fields; the tests build their own widgets and folders.
class TestDialogControls : public QObject {
  Q_OBJECT

 private slots:
  void RadioGroupLimitsItsIndex_data();
  void RadioGroupLimitsItsIndex();
  void RadioGroupClicksOnlyWhenTheUserChanges();
  void TabsWrapIntoRowsThatFillTheWidth();
  void SelectedRowMovesNextToThePages();
  void PageControlKeys();
  void TrackBarKeys_data();
  void TrackBarKeys();
  void FolderListShowsThePathThenSubfolders();
  void FolderListSettingAFolder_data();
  void FolderListSettingAFolder();
  void FolderListOpensOnDoubleClick();
  void FolderListKeepsACurrentFolderPerDrive();
  void FolderListRaisesChangeOnlyOnAChange();
  void DriveBoxRaisesChangeOnlyOnAChange();
  void DriveBoxErrorOnAUserChoiceGoesToTheBox();
};

// With three items the index is held to -1..2, where -1 means none: 9 becomes 2 and -50 becomes
// -1.
void TestDialogControls::RadioGroupLimitsItsIndex_data() {
  QTest::addColumn<int>("start");
  QTest::addColumn<int>("set");
  QTest::addColumn<int>("got");
  QTest::newRow("in range") << 0 << 2 << 2;
  QTest::newRow("past the last item") << 0 << 9 << 2;
  QTest::newRow("minus one clears") << 1 << -1 << -1;
  QTest::newRow("far below clears") << 2 << -50 << -1;
  QTest::newRow("from none to an item") << -1 << 0 << 0;
}

void TestDialogControls::RadioGroupLimitsItsIndex() {
  QFETCH(int, start);
  QFETCH(int, set);
  QFETCH(int, got);
  TRadioGroup group("caption", {"a", "b", "c"});
  group.resize(200, 100);
  group.show();
  QVERIFY(QTest::qWaitForWindowExposed(&group));
  QCOMPARE(group.ItemIndex(), -1);  // nothing chosen at first
  group.SetItemIndex(start);
  group.SetItemIndex(set);
  QCOMPARE(group.ItemIndex(), got);
  // When got is -1 no i equals it, so this also checks that a clear leaves no button checked.
  for (int i = 0; i < group.Count(); ++i) QCOMPARE(group.Button(i)->isChecked(), i == got);
  if (got >= 0) {
    // Qt does not let the checked button of an exclusive group simply be unchecked, so a clear has
    // to get round that rule. The click on the next button, index 0 when got is 2, shows that
    // exclusiveness is back: the old button must lose its mark.
    group.SetItemIndex(-1);
    group.SetItemIndex(got);  // the group stays exclusive after a clear
    ClickIndicator(group.Button((got + 1) % 3));
    QCOMPARE(group.ItemIndex(), (got + 1) % 3);
    QVERIFY(!group.Button(got)->isChecked());
  }
}

// Click reports the user's changes only. Three calls from code, a clear among them, and a click on
// the button already chosen leave the count at 0; the click that moves the choice from 1 to 0
// makes it 1.
void TestDialogControls::RadioGroupClicksOnlyWhenTheUserChanges() {
  TRadioGroup group("caption", {"a", "b"});
  group.resize(200, 80);
  group.show();
  QVERIFY(QTest::qWaitForWindowExposed(&group));
  QSignalSpy clicks(&group, &TRadioGroup::Click);
  group.SetItemIndex(0);
  group.SetItemIndex(-1);
  group.SetItemIndex(1);
  QCOMPARE(clicks.count(), 0);
  ClickIndicator(group.Button(1));  // already chosen
  QCOMPARE(clicks.count(), 0);
  ClickIndicator(group.Button(0));
  QCOMPARE(clicks.count(), 1);
  QCOMPARE(group.ItemIndex(), 0);
}

void TestDialogControls::TabsWrapIntoRowsThatFillTheWidth() {
  TPageControl pages;
  pages.setFont(DialogFont());
  for (const char* caption : {"スピード", "終わり方", "アイコン", "背景", "作者紹介"}) {
    new TTabSheet(Utf8(caption), &pages);
  }
  pages.resize(297, 281);
  pages.show();
  QVERIFY(QTest::qWaitForWindowExposed(&pages));
  QVERIFY(pages.TabRows().size() >= 2);  // five tabs do not fit in one row at this width
  // A repeated insert fails, so together with the size check after the loops this proves that the
  // five tabs are spread over the rows with none missing and none placed twice.
  std::set<int> seen;
  for (const auto& row : pages.TabRows()) {
    // Starts null for each row. A null rectangle intersects nothing, so the first tab of a row
    // passes the overlap check and skips the comparison of tops.
    QRect previous;
    for (int index : row) {
      const QRect tab = pages.TabRect(index);
      QVERIFY(seen.insert(index).second);
      QVERIFY(pages.rect().contains(tab));
      QVERIFY(tab.width() >= pages.fontMetrics().horizontalAdvance(pages.Page(index)->Caption()));
      QVERIFY(!tab.intersects(previous));
      if (!previous.isNull()) QCOMPARE(tab.top(), previous.top());
      previous = tab;
    }
    // QRect::right() is left + width - 1, so a tab flush with the edge of the 297 pixel control
    // has right 296 and the difference is 1. The limit of 4 leaves room for a narrow border.
    QVERIFY(pages.width() - previous.right() <= 4);  // the row is stretched to the far edge
  }
  QCOMPARE(seen.size(), 5u);
  // The first page is active at the start, so its tab is in the row next to the pages.
  QVERIFY(pages.PageRect().top() >= pages.TabRect(0).bottom());
  QCOMPARE(pages.Page(0)->geometry(), pages.PageRect());

  pages.resize(900, 281);  // room for all: one row, tabs at their natural width
  QCOMPARE(pages.TabRows().size(), 1u);
  // A row stretched to the edge would end near 900, so a last tab ending before 800 shows that a
  // single row is not stretched.
  QVERIFY(pages.TabRect(4).right() < 800);
}

void TestDialogControls::SelectedRowMovesNextToThePages() {
  TPageControl pages;
  pages.setFont(DialogFont());
  std::vector<TTabSheet*> sheets;
  for (const char* caption : {"スピード", "終わり方", "アイコン", "背景", "作者紹介"}) {
    sheets.push_back(new TTabSheet(Utf8(caption), &pages));
  }
  pages.resize(297, 281);
  pages.show();
  QVERIFY(QTest::qWaitForWindowExposed(&pages));
  QSignalSpy changes(&pages, &TPageControl::Change);
  for (std::size_t i : {4u, 0u, 3u, 1u}) {
    // Measured before the click, because the click reorders the rows. The last row in TabRows() is
    // the one next to the pages; its height on screen stays put while the clicked tab's row moves
    // into it.
    const int bottom_row_top = pages.TabRect(pages.TabRows().back().front()).top();
    const std::size_t target = i;
    QTest::mouseClick(&pages, Qt::LeftButton, {}, pages.TabRect(static_cast<int>(target)).center());
    QCOMPARE(pages.ActivePage(), sheets[target]);
    QCOMPARE(pages.TabRect(static_cast<int>(target)).top(), bottom_row_top);
    for (std::size_t k = 0; k < sheets.size(); ++k) QCOMPARE(sheets[k]->isVisible(), k == target);
  }
  QVERIFY(changes.count() >= 3);
  TPageControl other;
  auto* foreign = new TTabSheet("x", &other);
  // A page of another control and a null page are both ignored: the page clicked last, sheets[1],
  // stays active.
  pages.SetActivePage(foreign);
  pages.SetActivePage(nullptr);
  QCOMPARE(pages.ActivePage(), sheets[1]);
  // Deleting a sheet takes it out of the control, which must then choose another page itself. The
  // vector still holds the dead pointer at index 1, so the checks below use only sheets[2].
  delete sheets[1];  // the page shown goes: the next one shows
  QCOMPARE(pages.PageCount(), 4);
  QCOMPARE(pages.ActivePage(), sheets[2]);
  QVERIFY(sheets[2]->isVisible());
}

void TestDialogControls::PageControlKeys() {
  QWidget window;
  auto* pages = new TPageControl(&window);
  auto* first = new TTabSheet("one", pages);
  auto* second = new TTabSheet("two", pages);
  auto* third = new TTabSheet("three", pages);
  auto* inside = new QRadioButton("inside", second);
  pages->resize(300, 200);
  window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&window));
  pages->setFocus();
  QTest::keyClick(pages, Qt::Key_Right);
  QCOMPARE(pages->ActivePage(), second);
  QTest::keyClick(pages, Qt::Key_Left);
  QTest::keyClick(pages, Qt::Key_Left);  // no wrap at the first tab
  QCOMPARE(pages->ActivePage(), first);
  // The page has to be showing before its radio button can take the focus.
  pages->SetActivePage(second);
  inside->setFocus();
  // The key goes to a child of the page, not to the page control, and must still switch pages.
  // Unlike the arrow keys, Ctrl+Tab and Ctrl+Page Up go round at the ends: from third to first,
  // and back.
  QTest::keyClick(inside, Qt::Key_Tab, Qt::ControlModifier);  // from inside a page
  QCOMPARE(pages->ActivePage(), third);
  QTest::keyClick(pages, Qt::Key_Tab, Qt::ControlModifier);  // wraps round
  QCOMPARE(pages->ActivePage(), first);
  QTest::keyClick(pages, Qt::Key_PageUp, Qt::ControlModifier);
  QCOMPARE(pages->ActivePage(), third);
}

// A plain QSlider moves toward its maximum on Up and Page Up, so those rows fail if the bar falls
// back to Qt's own key handling. Steps that overshoot stop at the end: Page Up from 5 gives 0, not
// -5.
void TestDialogControls::TrackBarKeys_data() {
  QTest::addColumn<int>("key");
  QTest::addColumn<int>("from");
  QTest::addColumn<int>("to");
  QTest::newRow("Left") << int(Qt::Key_Left) << 50 << 45;
  QTest::newRow("Up") << int(Qt::Key_Up) << 50 << 45;
  QTest::newRow("Right") << int(Qt::Key_Right) << 50 << 55;
  QTest::newRow("Down") << int(Qt::Key_Down) << 50 << 55;
  QTest::newRow("Page Up") << int(Qt::Key_PageUp) << 50 << 40;
  QTest::newRow("Page Down") << int(Qt::Key_PageDown) << 50 << 60;
  QTest::newRow("Home") << int(Qt::Key_Home) << 50 << 0;
  QTest::newRow("End") << int(Qt::Key_End) << 50 << 100;
  QTest::newRow("Up at the minimum") << int(Qt::Key_Up) << 0 << 0;
  QTest::newRow("Page Up near the minimum") << int(Qt::Key_PageUp) << 5 << 0;
  QTest::newRow("Page Down near the maximum") << int(Qt::Key_PageDown) << 95 << 100;
  QTest::newRow("Down at the maximum") << int(Qt::Key_Down) << 100 << 100;
}

// The keys move the bar as the platform's track bar does: up and page up toward the minimum.
void TestDialogControls::TrackBarKeys() {
  QFETCH(int, key);
  QFETCH(int, from);
  QFETCH(int, to);
  TTrackBar bar;
  bar.setRange(0, 100);
  bar.setSingleStep(5);
  bar.setPageStep(10);
  bar.setValue(from);
  // Connected after the start value is set, so that only the key's own change is counted.
  QSignalSpy moved(&bar, &QSlider::valueChanged);
  QTest::keyClick(&bar, static_cast<Qt::Key>(key));
  QCOMPARE(bar.value(), to);
  QCOMPARE(moved.size(), from == to ? 0 : 1);
  QTest::keyClick(&bar, static_cast<Qt::Key>(key), Qt::KeypadModifier);  // the keypad's alike
  // The second press repeats the first step, to + (to - from), held to the range: Left goes 50,
  // 45, 40, and Page Down from 95 stays at 100 where the sum would be 105.
  QCOMPARE(bar.value(), std::clamp(2 * to - from, 0, 100));
}

void TestDialogControls::FolderListShowsThePathThenSubfolders() {
  DriveFolders folders;
  TDirectoryListBox list(folders.Drives(), folders.a);
  QCOMPARE(list.Directory(), folders.a);
  QStringList expected = {"/"};
  // The list begins with the chain of parents. For a folder /x/y/a that is "/", "x", "y", "a":
  // chain is 4, the folder shown is row 3 and its subfolders start at row 4.
  for (const QString& name : QString::fromStdString(folders.a).split('/', Qt::SkipEmptyParts)) {
    expected << name;
  }
  const int chain = static_cast<int>(expected.size());
  expected << ".hidden"
           << "icons"
           << "Zeta";  // folders only, hidden ones too, case aside
  QCOMPARE(Entries(list), expected);
  QCOMPARE(list.currentRow(), chain - 1);  // the folder shown is the current entry
  QCOMPARE(TDirectoryListBox::PathOf(list.item(0)), std::string("/"));
  QCOMPARE(TDirectoryListBox::PathOf(list.item(chain - 1)), folders.a);
  // Row chain is ".hidden", so chain + 1 is "icons". The row's text is a bare name; the full path
  // comes from PathOf.
  QCOMPARE(TDirectoryListBox::PathOf(list.item(chain + 1)), folders.a + "/icons");

  TDirectoryListBox root(folders.Drives(), "/");
  QCOMPARE(root.Directory(), std::string("/"));
  QCOMPARE(root.item(0)->text(), QStringLiteral("/"));
  // The constructor falls back to "/" when the folder is missing, whereas SetDirectory throws.
  TDirectoryListBox missing(folders.Drives(), folders.root + "/none");
  QCOMPARE(missing.Directory(), std::string("/"));
}

void TestDialogControls::FolderListSettingAFolder_data() {
  QTest::addColumn<QString>("path");      // <a> stands for drive folder a
  QTest::addColumn<QString>("expected");  // empty: an error, the list stays on <a>
  QTest::newRow("absolute") << "<a>/icons/deep"
                            << "<a>/icons/deep";
  QTest::newRow("trailing separators") << "<a>/icons//"
                                       << "<a>/icons";
  // A relative path starts from the folder the list shows, not from the process's working
  // directory.
  QTest::newRow("relative") << "icons/deep"
                            << "<a>/icons/deep";
  QTest::newRow("dot and dot-dot") << "./icons/../Zeta"
                                   << "<a>/Zeta";
  QTest::newRow("the root") << "/"
                            << "/";
  QTest::newRow("above the root") << "/../.."
                                  << "/";
  QTest::newRow("missing") << "<a>/gone"
                           << "";
  QTest::newRow("a file") << "<a>/not-a-folder.ico"
                          << "";
}

void TestDialogControls::FolderListSettingAFolder() {
  QFETCH(QString, path);
  QFETCH(QString, expected);
  DriveFolders folders;
  const QString a = QString::fromStdString(folders.a);
  TDirectoryListBox list(folders.Drives(), folders.a);
  // Kept to show that a failed change leaves both the folder and the rows as they were.
  const QStringList before = Entries(list);
  // The temporary folder's path is known only at run time, so the rows carry a placeholder. An
  // empty expected value stays empty and still selects the error branch.
  path.replace("<a>", a);
  expected.replace("<a>", a);
  if (expected.isEmpty()) {
    QVERIFY_THROWS_EXCEPTION(hoverkin::Exception, list.SetDirectory(path.toStdString()));
    QCOMPARE(list.Directory(), folders.a);
    QCOMPARE(Entries(list), before);
  } else {
    list.SetDirectory(path.toStdString());
    QCOMPARE(QString::fromStdString(list.Directory()), expected);
  }
}

void TestDialogControls::FolderListOpensOnDoubleClick() {
  DriveFolders folders;
  TDirectoryListBox list(folders.Drives(), folders.a);
  list.resize(300, 400);
  list.show();
  QVERIFY(QTest::qWaitForWindowExposed(&list));
  // Searches the rows as they stand at the call and gives null when the text is absent, so it can
  // also tell whether "deep" has appeared after the list was refilled.
  auto entry = [&list](const QString& text) {
    const auto items = list.findItems(text, Qt::MatchExactly);
    return items.isEmpty() ? nullptr : items.front();
  };
  const QPoint icons = list.visualItemRect(entry("icons")).center();
  QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, icons);
  QCOMPARE(list.Directory(), folders.a);  // one click only selects
  QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, icons);
  // Runs the event loop until the folder matches, so the check holds whether the list opens the
  // folder inside the mouse event or a little later.
  QTRY_COMPARE(list.Directory(), folders.a + "/icons");
  QVERIFY(entry("deep"));
  const QPoint root = list.visualItemRect(list.item(0)).center();
  QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, root);   // QTest needs a click between
  QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, root);  // up the chain
  QTRY_COMPARE(list.Directory(), std::string("/"));
}

void TestDialogControls::FolderListKeepsACurrentFolderPerDrive() {
  DriveFolders folders;
  TDirectoryListBox list(folders.Drives(), folders.a + "/icons");
  QCOMPARE(list.Drive(), folders.a);
  list.SetDrive(folders.b);  // first visit: the mount point
  QCOMPARE(list.Directory(), folders.b);
  list.SetDirectory("stuff");
  list.SetDrive(folders.a);  // back: where it was
  QCOMPARE(list.Directory(), folders.a + "/icons");
  list.SetDrive(folders.a);  // the same drive: no move
  QCOMPARE(list.Directory(), folders.a + "/icons");
  list.SetDrive(folders.b);
  QCOMPARE(list.Directory(), folders.b + "/stuff");
  // Removed while the list shows it. Going to a and back then makes the list look up a remembered
  // folder that no longer exists.
  QDir(QString::fromStdString(folders.b + "/stuff")).removeRecursively();
  list.SetDrive(folders.a);
  list.SetDrive(folders.b);  // its folder has gone: the mount point
  QCOMPARE(list.Directory(), folders.b);
  QVERIFY_THROWS_EXCEPTION(hoverkin::Exception, list.SetDrive(folders.root + "/elsewhere"));
  // Here the drive's own folder goes too, so there is no mount point to fall back to: SetDrive
  // throws and the list stays on b.
  QDir(QString::fromStdString(folders.a)).removeRecursively();
  QVERIFY_THROWS_EXCEPTION(hoverkin::Exception, list.SetDrive(folders.a));  // not ready
  QCOMPARE(list.Directory(), folders.b);
}

void TestDialogControls::FolderListRaisesChangeOnlyOnAChange() {
  DriveFolders folders;
  TDirectoryListBox list(folders.Drives(), folders.a);
  std::vector<std::string> seen;
  // The handler reads the folder back from the list, so the test also shows that the new folder is
  // in place before OnChange runs.
  list.OnChange = [&] { seen.push_back(list.Directory()); };
  list.SetDirectory(folders.a);
  list.SetDirectory(folders.a + "/icons/..");  // the folder shown, written otherwise
  list.SetDrive(folders.a);
  QVERIFY_THROWS_EXCEPTION(hoverkin::Exception, list.SetDirectory("none"));
  QVERIFY(seen.empty());
  list.SetDirectory("icons");
  list.SetDrive(folders.b);
  QCOMPARE(seen, (std::vector<std::string>{folders.a + "/icons", folders.b}));
  // The change is not undone when the handler throws: the exception leaves SetDirectory with the
  // list already on "/".
  list.OnChange = [] { throw hoverkin::Exception("raised"); };
  QVERIFY_THROWS_EXCEPTION(hoverkin::Exception, list.SetDirectory("/"));  // reaches the caller
  QCOMPARE(list.Directory(), std::string("/"));
}

void TestDialogControls::DriveBoxRaisesChangeOnlyOnAChange() {
  DriveFolders folders;
  TDriveComboBox box(folders.Drives(), folders.b + "/stuff");
  QCOMPARE(box.Drive(), folders.b);
  QCOMPARE(box.currentText(), QString::fromStdString(folders.b));
  int changes = 0;
  box.OnChange = [&] { ++changes; };
  box.SetDrive(folders.b);
  QCOMPARE(changes, 0);
  box.SetDrive(folders.a);
  QCOMPARE(changes, 1);
  QCOMPARE(box.currentText(), QString::fromStdString(folders.a));
  QVERIFY_THROWS_EXCEPTION(hoverkin::Exception, box.SetDrive("/nowhere"));
  QCOMPARE(box.Drive(), folders.a);
  box.OnChange = [] { throw hoverkin::Exception("raised"); };
  // This also leaves the box on "/", the start the key press further down needs to arrive at a.
  QVERIFY_THROWS_EXCEPTION(hoverkin::Exception, box.SetDrive("/"));  // reaches the caller
  QCOMPARE(box.Drive(), std::string("/"));

  // The user's choice: Down in the closed box picks the next drive.
  changes = 0;
  box.OnChange = [&] { ++changes; };
  box.show();
  QVERIFY(QTest::qWaitForWindowExposed(&box));
  QTest::keyClick(&box, Qt::Key_Down);
  QCOMPARE(box.Drive(), folders.a);
  QCOMPARE(changes, 1);
}

void TestDialogControls::DriveBoxErrorOnAUserChoiceGoesToTheBox() {
  hoverkin::SetApplicationTitle(Utf8("ホバーキン"));
  QStringList shown;
  // The hook stands in for the message box, which would otherwise wait for a user.
  const auto previous = hoverkin::SetErrorBoxHook(
      [&](const QString& caption, const QString& text) { shown << caption + "|" + text; });
  DriveFolders folders;
  TDriveComboBox box(folders.Drives(), "/");
  // Qt does not support exceptions thrown through its event handling, so an error after a key
  // press must be caught and shown. After a call to SetDrive from code it reaches the caller
  // instead.
  box.OnChange = [] {
    throw hoverkin::Exception(Utf8("ドライブ X の準備ができていません").toStdString());
  };
  box.show();
  QVERIFY(QTest::qWaitForWindowExposed(&box));
  QTest::keyClick(&box, Qt::Key_Down);
  // Put back before the comparisons: a failing QCOMPARE returns at once and would leave the hook
  // pointing at the dead local list.
  hoverkin::SetErrorBoxHook(previous);
  // Exactly one box, with the application title as its caption. The closing full stop is not in
  // the thrown message; it is added on the way to the box.
  QCOMPARE(shown, QStringList{Utf8("ホバーキン|ドライブ X の準備ができていません.")});
  // The user's choice stands although the handler failed.
  QCOMPARE(box.Drive(), folders.a);
}

// Supplies main() and the QApplication that widgets need before they can be built.
QTEST_MAIN(TestDialogControls)
#include "tst_dialogcontrols.moc"
