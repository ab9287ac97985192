/*
 * Builds the settings form in code, fills it from the settings file and writes it back on OK. The
 * constructor first creates and wires the controls, then FormCreate puts the stored values into
 * them, so handlers are already live while values load. Controls are registered under their object
 * names, and the open page is stored and restored by that name. The drive box and the folder list
 * drive each other through their OnChange callbacks. A stored icon folder that could not be opened
 * is held aside in kept_icon_dir_, and OK writes it back until the list moves.
 */
#include "settingsdialog.h"

#include <QCheckBox>
#include <QFrame>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSlider>
#include <QStyle>
#include <algorithm>
#include <filesystem>
#include <system_error>

#include "directorylistbox.h"
#include "drive.h"
#include "drivecombobox.h"
#include "errorpolicy.h"
#include "errors.h"
#include "formscale.h"
#include "inifile.h"
#include "mountinfo.h"
#include "pagecontrol.h"
#include "paths.h"
#include "radiogroup.h"
#include "resources.h"
#include "settings.h"
#include "trackbar.h"

namespace hoverkin {
namespace {

QString Text(const char* utf8) {
  return QString::fromUtf8(utf8);
}

// Uses the error_code overload so that a working folder that has been deleted or cannot be read
// yields "/" and not an exception while the form is being built.
std::string CurrentFolder() {
  std::error_code error;
  const auto folder = std::filesystem::current_path(error);
  return error ? std::string("/") : folder.string();
}

}  // namespace

// Gives a control its object name and records it for FindComponent. A control created without
// passing through here could not be found by name, so a page left out could not be restored from
// kActivePage.
template <class T>
T* TSpotSet::Component(T* component, const char* name) {
  component->setObjectName(QString::fromLatin1(name));
  components_.push_back(component);
  return component;
}

TSpotSet::TSpotSet(std::string settings_path, QWidget* parent)
    : TSpotSet(std::move(settings_path), MountedDrives(), parent) {}

// CreateComponents has to come first: FormCreate sets values on the controls it makes and relies
// on the callbacks it installs.
TSpotSet::TSpotSet(std::string settings_path, std::vector<std::string> drives, QWidget* parent)
    : QDialog(parent), settings_path_(std::move(settings_path)) {
  CreateComponents(drives);
  FormCreate(this);
}

// The form as designed at 96 pixels per inch, scaled to the screen's.
void TSpotSet::CreateComponents(const std::vector<std::string>& drives) {
  setObjectName(QStringLiteral("SpotSet"));
  // Turns design pixels into screen pixels. Sizes and positions below are design values and go
  // through it, so a bare number would stay small on a dense screen.
  const FormScale s(logicalDpiX());
  setWindowTitle(Text("ホバーキンの設定"));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
  QFont font(QStringLiteral("IPAGothic"));
  font.setStyleHint(QFont::SansSerif);
  font.setPixelSize(s(15));
  setFont(font);
  setFixedSize(s(313), s(326));
  // Centres the form on the primary screen. On a screen 1920 pixels wide at 96 per inch, the left
  // edge lands at (1920 - 313) / 2 = 803. The floor of 0 keeps the top left corner visible when
  // the screen is smaller than the form.
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->geometry();
    move(area.left() + std::max((area.width() - width()) / 2, 0),
         area.top() + std::max((area.height() - height()) / 2, 0));
  }

  auto label = [&](QWidget* parent_widget, const char* name, const char* text, int left, int top) {
    auto* l = Component(new QLabel(Text(text), parent_widget), name);
    l->move(s(left), s(top));
    l->adjustSize();
    return l;
  };

  OkButton = Component(new QPushButton(QStringLiteral("OK"), this), "OkButton");
  OkButton->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton, nullptr, this));
  OkButton->setGeometry(s.Rect(49, 290, 100, 25));
  // Enter presses this button when no other button takes the key.
  OkButton->setDefault(true);
  BitBtn1 = Component(new QPushButton(QStringLiteral("Cancel"), this), "BitBtn1");
  BitBtn1->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton, nullptr, this));
  BitBtn1->setGeometry(s.Rect(169, 290, 100, 25));

  PageControl1 = Component(new TPageControl(this), "PageControl1");
  PageControl1->setGeometry(s.Rect(8, 0, 297, 281));
  // The sheets are created in the order 1, 3, 2, 5, 4, so the number in a name is not its
  // position. The stored page is an object name, which keeps it valid if the order changes.
  TabSheet1 = Component(new TTabSheet(Text("スピード"), PageControl1), "TabSheet1");
  TabSheet3 = Component(new TTabSheet(Text("終わり方"), PageControl1), "TabSheet3");
  TabSheet2 = Component(new TTabSheet(Text("アイコン"), PageControl1), "TabSheet2");
  TabSheet5 = Component(new TTabSheet(Text("背景"), PageControl1), "TabSheet5");
  TabSheet4 = Component(new TTabSheet(Text("作者紹介"), PageControl1), "TabSheet4");

  // スピード
  Label5 = label(TabSheet1, "Label5", "アイコンが飛ぶスピード", 10, 12);
  Label1 = label(TabSheet1, "Label1", "速い", 24, 50);
  Label2 = label(TabSheet1, "Label2", "遅い", 243, 50);
  SpeedSet = Component(new TTrackBar(TabSheet1), "SpeedSet");
  SpeedSet->setGeometry(s.Rect(16, 68, 265, 37));
  // The range is set before any value because a slider clamps its value to the range in force. The
  // 0 set below is only a start; FormCreate replaces it.
  SpeedSet->setRange(kSpeed.dialog_min, kSpeed.dialog_max);
  SpeedSet->setSingleStep(5);
  SpeedSet->setPageStep(10);
  SpeedSet->setTickPosition(QSlider::TicksBelow);
  SpeedSet->setTickInterval(10);
  SpeedSet->setValue(0);
  SpeedGear = Component(
      new TRadioGroup(Text("アイコンの動き"), {Text("しゃかしゃか"), Text("のんびり")}, TabSheet1),
      "SpeedGear");
  SpeedGear->setGeometry(s.Rect(48, 128, 193, 65));

  // 終わり方
  Label3 = label(TabSheet3, "Label3", "終わり方", 10, 12);
  auto check = [&](const char* name, const char* text, int top) {
    auto* box = Component(new QCheckBox(Text(text), TabSheet3), name);
    box->setGeometry(s.Rect(26, top, 265, 19));
    box->setChecked(true);
    return box;
  };
  CheckKey = check("CheckKey", "何かキーを押す。", 43);
  CheckMouseMove = check("CheckMouseMove", "マウスを振る。", 68);
  CheckMouseClick = check("CheckMouseClick", "マウスの左ボタンをクリックする。", 93);

  // アイコン
  const std::string start_folder = CurrentFolder();
  IconSelect = Component(
      new TRadioGroup(Text("アイコンの選択"),
                      {Text("内蔵のアイコンを使う。"), Text("アイコンのあるフォルダを選ぶ。"),
                       Text("気合いを入れて全フォルダ検索!!")},
                      TabSheet2),
      "IconSelect");
  IconSelect->setGeometry(s.Rect(16, 8, 265, 65));
  DriveComboBox1 = Component(new TDriveComboBox(drives, start_folder, TabSheet2), "DriveComboBox1");
  DriveComboBox1->setGeometry(s.Rect(16, 80, 265, 21));
  DirectoryListBox1 =
      Component(new TDirectoryListBox(drives, start_folder, TabSheet2), "DirectoryListBox1");
  // The form's list would reach 4 pixels below the page, which sits under two rows of tabs: it
  // ends a margin above the page's bottom instead, its border in sight.
  const int page_height = PageControl1->PageRect().height();
  // With a page 225 pixels high at 96 per inch, 225 - 100 - 8 = 117 wins over the designed 129.
  // The page rectangle depends on the page control's geometry, which is why that is set earlier.
  DirectoryListBox1->setGeometry(s(16), s(100), s(265),
                                 std::min(s(129), page_height - s(100) - s(8)));
  DirectoryListBox1->SetItemHeight(s(16));
  DirectoryListBox1->setIconSize(QSize(s(16), s(16)));

  // 背景
  BackState = Component(
      new TRadioGroup(Text("背景の状態"),
                      {Text("元の画面のまま。"), Text("薄暗くなる。"), Text("さらに暗くなる。"),
                       Text("真っ暗になる。"), Text("なぜか、ネガ状態になる。")},
                      TabSheet5),
      "BackState");
  BackState->setGeometry(s.Rect(24, 8, 241, 129));
  Footmark = Component(new TRadioGroup(Text("アイコンの通った跡"),
                                       {Text("跡は残らない。"), Text("跡が残る。")}, TabSheet5),
                       "Footmark");
  Footmark->setGeometry(s.Rect(24, 152, 241, 57));

  // 作者紹介
  Panel2 = Component(new QFrame(TabSheet4), "Panel2");
  Panel2->setGeometry(s.Rect(0, 0, 289, 225));
  Panel2->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  Panel2->setLineWidth(1);
  // Without this a plain frame does not paint its background, and the white Window colour set
  // below would not show.
  Panel2->setAutoFillBackground(true);
  QPalette white = Panel2->palette();
  white.setColor(QPalette::Window, Qt::white);
  white.setColor(QPalette::WindowText, Qt::black);
  Panel2->setPalette(white);
  Label12 = Component(new QLabel(Text("ホバーキン開発チーム presents"), Panel2), "Label12");
  Label12->setGeometry(s.Rect(8, 8, 273, 15));
  Label12->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  Image1 = Component(new QLabel(Panel2), "Image1");
  Image1->setGeometry(s.Rect(16, 32, 96, 96));
  Image1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  const auto about = FindResource("about");
  // A missing resource or bytes that do not decode leave the label blank; the dialog opens all the
  // same. Scaling a null image gives a null image, so one isNull test after it covers the failed
  // decode. The picture keeps its proportions, so it may fill only part of the 96 by 96 square.
  if (!about.empty()) {
    const QImage picture = QImage::fromData(about.data(), static_cast<int>(about.size()))
                               .scaled(Image1->size(), Qt::KeepAspectRatio, Qt::FastTransformation);
    if (!picture.isNull()) Image1->setPixmap(QPixmap::fromImage(picture));
  }
  Label6 = label(Panel2, "Label6", "「ホバーキン」", 128, 40);
  Label7 = label(Panel2, "Label7", "スクリーンセーバー", 128, 56);
  Label8 = label(Panel2, "Label8", "Version 1.20", 144, 80);
  Label9 = label(Panel2, "Label9", "96-09-30", 160, 96);
  Label10 = label(Panel2, "Label10", "企画：ホバーキン開発チーム", 56, 152);
  Label11 = label(Panel2, "Label11", "デザイン：ホバーキン開発チーム", 56, 176);

  // The form lets the check boxes reach 2 pixels past their page's right edge: nothing on a page
  // may be cut off by it.
  for (int i = 0; i < PageControl1->PageCount(); ++i) {
    TTabSheet* page = PageControl1->Page(i);
    // Direct children only, because deeper widgets have coordinates relative to their own parent
    // and not to the page. A check box at 26 with width 265 ends at 291; on a page 289 wide the
    // intersection cuts its width to 263.
    for (QWidget* control : page->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
      control->setGeometry(control->geometry() & QRect(QPoint(0, 0), page->size()));
    }
  }
  // The page shown unless FormCreate finds a stored one.
  PageControl1->SetActivePage(TabSheet4);

  // Tab order: the buttons, then the page control and the controls of its pages.
  std::vector<QWidget*> chain = {OkButton, BitBtn1, PageControl1, SpeedSet};
  // Radio buttons enter the chain one by one, since the focus goes to the buttons and not to the
  // group around them.
  auto add_group = [&chain](TRadioGroup* group) {
    for (int i = 0; i < group->Count(); ++i) chain.push_back(group->Button(i));
  };
  add_group(SpeedGear);
  chain.insert(chain.end(),
               {CheckKey, CheckMouseMove, CheckMouseClick, DriveComboBox1, DirectoryListBox1});
  add_group(IconSelect);
  add_group(BackState);
  add_group(Footmark);
  // Each call places the second widget right after the first, so the pairs must be linked from
  // front to back for the whole chain to hold.
  for (std::size_t i = 1; i < chain.size(); ++i) setTabOrder(chain[i - 1], chain[i]);
  OkButton->setFocus();

  // The click handlers run inside Guarded because an exception must not travel through Qt's signal
  // delivery, and OkButtonClick can raise one when the save fails.
  connect(OkButton, &QPushButton::clicked, this,
          [this] { Guarded([this] { OkButtonClick(OkButton); }); });
  connect(BitBtn1, &QPushButton::clicked, this,
          [this] { Guarded([this] { BitBtn1Click(BitBtn1); }); });
  connect(IconSelect, &TRadioGroup::Click, this,
          [this] { Guarded([this] { IconSelectClick(IconSelect); }); });
  // Picking a drive moves the list, whose own OnChange then sets the drive box to the drive it
  // already shows. The circle ends there at the latest, because the list's SetDrive returns at
  // once for the drive it is on.
  DriveComboBox1->OnChange = [this] { DriveComboBox1Change(DriveComboBox1); };
  // The folder list can open a folder on another drive; the drive box then shows that drive, so
  // that a whole-drive search starts at the drive shown.
  // Once the list moves, its folder is the one to save, not a stored one it could not show.
  DirectoryListBox1->OnChange = [this] {
    kept_icon_dir_.reset();
    DriveComboBox1->SetDrive(DirectoryListBox1->Drive());
  };
}

QObject* TSpotSet::FindComponent(const QString& name) const {
  // Unnamed objects have an empty name, so an empty search is refused before any comparison.
  if (name.isEmpty()) return nullptr;
  const auto it = std::find_if(components_.begin(), components_.end(), [&name](QObject* c) {
    return c->objectName().compare(name, Qt::CaseInsensitive) == 0;
  });
  return it == components_.end() ? nullptr : *it;
}

void TSpotSet::FormCreate(QObject*) {
  const TIniFile ini(settings_path_);
  // The dialog's reads, in this order: ActivePage before IconDir.
  SpeedSet->setValue(ReadSetting(ini, kSpeed));
  SpeedGear->SetItemIndex(ReadSetting(ini, kSpeedGear));
  CheckKey->setChecked(ReadSetting(ini, kStopOnKey));
  CheckMouseMove->setChecked(ReadSetting(ini, kStopOnMouseMove));
  CheckMouseClick->setChecked(ReadSetting(ini, kStopOnMouseClick));
  IconSelect->SetItemIndex(ReadSetting(ini, kIconSelect));
  BackState->SetItemIndex(ReadSetting(ini, kBackState));
  Footmark->SetItemIndex(ReadSetting(ini, kFootmark));
  const std::string active_page = ReadSetting(ini, kActivePage);
  const std::string icon_dir = ReadSetting(ini, kIconDir);

  // A name that finds no page leaves the page of the form, TabSheet4.
  auto* page = qobject_cast<TTabSheet*>(FindComponent(QString::fromStdString(active_page)));
  // The name comes from the file and may belong to any component: "OkButton" finds a button, the
  // cast gives null, and the page stays as it was.
  if (page && page->PageControl() == PageControl1) PageControl1->SetActivePage(page);

  // A stored folder that cannot be reached any more stops the restore where it fails, silently.
  if (!icon_dir.empty()) {
    try {
      // A relative path such as "icons" belongs to no drive. It gives an empty string and joins
      // the other failures through the throw below.
      const std::string drive =
          icon_dir.front() == '/'
              ? MountPointOf(NormalFolderPath("/", icon_dir), DriveComboBox1->Drives())
              : std::string();
      if (drive.empty()) throw Exception("'" + icon_dir + "' にはドライブがありません");
      // The drive is selected before the folder, so if only the folder is gone both controls still
      // show its drive. Each move of the list runs its OnChange, which clears kept_icon_dir_; the
      // catch block assigns it after those moves, so the stored path survives a half-finished
      // restore.
      DriveComboBox1->SetDrive(drive);
      DirectoryListBox1->SetDrive(drive);
      DirectoryListBox1->SetDirectory(icon_dir);
    } catch (const Exception&) {
      // A folder on a drive not plugged in stays the setting unless the user picks another.
      kept_icon_dir_ = icon_dir;
    }
  }

  // Runs last, and also after a failed folder restore, so that what is visible matches the icon
  // source just loaded.
  UpdateIconSourceControls();
}

void TSpotSet::UpdateIconSourceControls() {
  // Source 0, the built-in icons, needs neither control. Source 1 needs the drive and the folder,
  // while source 2 searches a whole drive and needs only the drive box. Any other index leaves the
  // visibility unchanged.
  switch (IconSelect->ItemIndex()) {
    case 0:
      DirectoryListBox1->setVisible(false);
      DriveComboBox1->setVisible(false);
      break;
    case 1:
      DirectoryListBox1->setVisible(true);
      DriveComboBox1->setVisible(true);
      break;
    case 2:
      DirectoryListBox1->setVisible(false);
      DriveComboBox1->setVisible(true);
      break;
    default:
      break;
  }
}

void TSpotSet::IconSelectClick(QObject*) {
  UpdateIconSourceControls();
}

void TSpotSet::DriveComboBox1Change(QObject*) {
  DirectoryListBox1->SetDrive(DriveComboBox1->Drive());
}

void TSpotSet::OkButtonClick(QObject*) {
  // Keeps at least one way to stop in the saved settings. The box is ticked before the writes
  // below read it, so the file and the form agree.
  if (!CheckKey->isChecked() && !CheckMouseMove->isChecked() && !CheckMouseClick->isChecked()) {
    CheckMouseMove->setChecked(true);
  }
  // The writes, in the table's order, reach the file as one save: other dialogs saving at the
  // same moment, and a save cut short, never leave a mix of old and new keys.
  TIniUpdate save(settings_path_);
  WriteSetting(save, kSpeed, SpeedSet->value());
  WriteSetting(save, kSpeedGear, SpeedGear->ItemIndex());
  WriteSetting(save, kStopOnKey, CheckKey->isChecked());
  WriteSetting(save, kStopOnMouseMove, CheckMouseMove->isChecked());
  WriteSetting(save, kStopOnMouseClick, CheckMouseClick->isChecked());
  WriteSetting(save, kIconSelect, IconSelect->ItemIndex());
  // If the stored folder was "/media/usb/icons" and that drive is absent, the list shows some
  // other folder, yet the stored path is written again. Saving the list's folder here would lose
  // the setting on a plain OK.
  WriteSetting(save, kIconDir, kept_icon_dir_ ? *kept_icon_dir_ : DirectoryListBox1->Directory());
  WriteSetting(save, kBackState, BackState->ItemIndex());
  WriteSetting(save, kFootmark, Footmark->ItemIndex());
  WriteSetting(save, kActivePage, PageControl1->ActivePage()->objectName().toStdString());
  // When this raises, close() is not reached and the form stays open with the user's choices.
  save.UpdateFile();
  close();
}

void TSpotSet::BitBtn1Click(QObject*) {
  close();
}

// Esc presses Cancel, as the dialog's cancel button.
void TSpotSet::keyPressEvent(QKeyEvent* event) {
  // Only Esc without modifiers is taken, and it goes through the button so that both routes run
  // the same handler. Other keys, Enter for the default button among them, are left to QDialog.
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    BitBtn1->click();
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

}  // namespace hoverkin
