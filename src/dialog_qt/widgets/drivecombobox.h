// TDriveComboBox: a drop-down list of the drives (mounted file systems, by mount point, see
// drive.h) with one of them chosen. It is not tied to a folder list; its owner links them
// through OnChange.
#pragma once

#include <QComboBox>
#include <functional>
#include <string>
#include <vector>

namespace hoverkin {

class TDriveComboBox : public QComboBox {
  Q_OBJECT

 public:
  // Lists `drives` and chooses the one holding `start_folder` (the first when none does).
  TDriveComboBox(std::vector<std::string> drives, const std::string& start_folder,
                 QWidget* parent = nullptr);

  const std::vector<std::string>& Drives() const { return drives_; }
  // The chosen drive's mount point.
  const std::string& Drive() const { return drive_; }
  // When `drive` differs from the chosen drive: chooses its entry, then raises OnChange (an error
  // of the handler reaches the caller). A drive that is not in the list raises Exception and
  // changes nothing.
  void SetDrive(const std::string& drive);

  // Raised after the chosen drive changed, by SetDrive or by the user. An error it raises on a
  // choice of the user is shown in the error box.
  std::function<void()> OnChange;

 private:
  void UserChose(int index);

  std::vector<std::string> drives_;
  std::string drive_;
};

}  // namespace hoverkin
