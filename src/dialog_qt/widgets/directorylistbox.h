// TDirectoryListBox: the classic folder list. It shows the folder it is on as the indented chain
// of its path's names, "/" first, then that folder's subfolders (hidden ones too: icon themes
// live in ~/.icons) one step further in. Double-clicking an entry opens that folder.
//
// Its drives are the mounted file systems of drive.h. Each drive keeps a current folder: its
// mount point at first, then the last folder opened on it.
#pragma once

#include <QListWidget>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace hoverkin {

class TDirectoryListBox : public QListWidget {
  Q_OBJECT

 public:
  // Opens `start_folder`, or "/" when that is no folder.
  TDirectoryListBox(std::vector<std::string> drives, const std::string& start_folder,
                    QWidget* parent = nullptr);

  // The folder shown, as a full path without a trailing "/" (except the root itself).
  const std::string& Directory() const { return directory_; }
  // Opens `path`, counted from the folder shown when it is relative. Raises Exception, and keeps
  // the list as it was, when the path is no folder.
  void SetDirectory(const std::string& path);

  // The drive holding the folder shown.
  std::string Drive() const;
  // When `drive` differs from Drive(), opens that drive's current folder (its mount point when the
  // last folder opened there has gone). Raises Exception when the list has no such drive or its
  // mount point is no folder.
  void SetDrive(const std::string& drive);

  // Raised after the folder shown changed: by SetDirectory, SetDrive or the user's double-click.
  // Unlike a drive letter's list, this one can reach another drive (a mount below the folder, or
  // "/" above it). An error it raises reaches the caller; on a double-click it is shown in the
  // error box.
  std::function<void()> OnChange;

  // Every entry is this many pixels high.
  void SetItemHeight(int height);

  // The full path of the folder an entry stands for.
  static std::string PathOf(const QListWidgetItem* item);

 private:
  void Fill();
  void Open(QListWidgetItem* item);

  std::vector<std::string> drives_;
  std::map<std::string, std::string> current_by_drive_;
  std::string directory_;
  class Delegate;
  Delegate* delegate_;
};

}  // namespace hoverkin
