// TSpotSet: the settings dialog "ホバーキンの設定". It loads every setting of the settings file
// into its controls when it is created (FormCreate) and writes all ten back, in the order of the
// key table, when OK is pressed (OkButtonClick). Cancel, Esc and the close box write nothing.
// A stored folder the folder list cannot show (a drive not plugged in) is saved again as it was
// unless the user opens another folder.
//
// The components keep their designer names, as members and as object names; FindComponent finds
// them by name without regard to case. The dialog owns all of them; its only other state is that
// kept folder.
#pragma once

#include <QDialog>
#include <QString>
#include <optional>
#include <string>
#include <vector>

class QCheckBox;
class QFrame;
class QLabel;
class QPushButton;
class QSlider;

namespace hoverkin {

class TDirectoryListBox;
class TDriveComboBox;
class TPageControl;
class TRadioGroup;
class TTabSheet;

class TSpotSet : public QDialog {
  Q_OBJECT

 public:
  // Builds the form, then runs FormCreate on the settings file at `settings_path`. The drive box
  // and the folder list offer `drives` (absolute folders, "/" among them), by default the
  // mounted drives (MountedDrives).
  explicit TSpotSet(std::string settings_path, QWidget* parent = nullptr);
  TSpotSet(std::string settings_path, std::vector<std::string> drives, QWidget* parent = nullptr);

  // The component named `name`, compared without regard to case; null for the empty name and for
  // a name no component has.
  QObject* FindComponent(const QString& name) const;

  QPushButton* OkButton;
  QPushButton* BitBtn1;
  TPageControl* PageControl1;
  TTabSheet* TabSheet1;
  TTabSheet* TabSheet2;
  QLabel* Label1;
  QLabel* Label2;
  QLabel* Label5;
  TTabSheet* TabSheet3;
  QCheckBox* CheckKey;
  QCheckBox* CheckMouseMove;
  QCheckBox* CheckMouseClick;
  QLabel* Label3;
  TTabSheet* TabSheet4;
  QFrame* Panel2;
  QLabel* Image1;
  QLabel* Label6;
  QLabel* Label7;
  QLabel* Label8;
  QLabel* Label9;
  QLabel* Label10;
  QLabel* Label11;
  TDriveComboBox* DriveComboBox1;
  TDirectoryListBox* DirectoryListBox1;
  QLabel* Label12;
  QSlider* SpeedSet;
  TRadioGroup* SpeedGear;
  TTabSheet* TabSheet5;
  TRadioGroup* BackState;
  TRadioGroup* Footmark;
  TRadioGroup* IconSelect;

  // Ticks CheckMouseMove when no stop box is ticked, writes the ten settings as one save, closes.
  // A failed save raises EIniFileError: the file keeps all its old values and the dialog stays.
  void OkButtonClick(QObject* sender);
  // Loads the settings into the controls, restores the page and the icon folder.
  void FormCreate(QObject* sender);
  // Closes without writing.
  void BitBtn1Click(QObject* sender);
  // The folder list follows the drive box.
  void DriveComboBox1Change(QObject* sender);
  void IconSelectClick(QObject* sender);
  // Shows the drive box and the folder list as far as the chosen icon source needs them.
  void UpdateIconSourceControls();

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  template <class T>
  T* Component(T* component, const char* name);
  void CreateComponents(const std::vector<std::string>& drives);

  std::string settings_path_;
  // The stored folder the list could not show, saved as it was while the list has not moved.
  std::optional<std::string> kept_icon_dir_;
  std::vector<QObject*> components_;
};

}  // namespace hoverkin
