/*
 * Keeps the chosen drive as a string beside the combo box's own index, so a repeated choice is
 * told from a real change. SetDrive serves code and the activated signal serves the user; both
 * store the drive before raising OnChange.
 */
#include "drivecombobox.h"

#include <QFile>
#include <QStyle>
#include <algorithm>

#include "errorpolicy.h"
#include "errors.h"
#include "mountinfo.h"

namespace hoverkin {

TDriveComboBox::TDriveComboBox(std::vector<std::string> drives, const std::string& start_folder,
                               QWidget* parent)
    : QComboBox(parent), drives_(std::move(drives)) {
  const QIcon icon = style()->standardIcon(QStyle::SP_DriveHDIcon, nullptr, this);
  for (const auto& drive : drives_) {
    addItem(icon, QFile::decodeName(QByteArray::fromStdString(drive)));
  }
  std::string start = MountPointOf(start_folder, drives_);
  // With an empty list `start` stays empty, nothing is found, and drive_ remains empty.
  if (start.empty() && !drives_.empty()) start = drives_.front();
  const auto it = std::find(drives_.begin(), drives_.end(), start);
  if (it != drives_.end()) {
    drive_ = start;
    setCurrentIndex(static_cast<int>(it - drives_.begin()));
  }
  // Qt emits activated only for a choice by the user, so setCurrentIndex in SetDrive does not
  // raise OnChange a second time.
  connect(this, &QComboBox::activated, this, &TDriveComboBox::UserChose);
}

void TDriveComboBox::SetDrive(const std::string& drive) {
  const auto it = std::find(drives_.begin(), drives_.end(), drive);
  if (it == drives_.end()) throw Exception("ドライブ " + drive + " の準備ができていません");
  if (drive == drive_) return;
  drive_ = drive;
  setCurrentIndex(static_cast<int>(it - drives_.begin()));
  if (OnChange) OnChange();
}

void TDriveComboBox::UserChose(int index) {
  if (index < 0 || index >= static_cast<int>(drives_.size())) return;
  const std::string& chosen = drives_[static_cast<std::size_t>(index)];
  if (chosen == drive_) return;
  drive_ = chosen;
  if (OnChange) Guarded(OnChange);
}

}  // namespace hoverkin
