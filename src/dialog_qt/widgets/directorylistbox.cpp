/*
 * Shows a folder's ancestors and subfolders as one flat list whose nesting exists only as a level
 * number on each entry. SetDirectory is the central step: SetDrive and double-clicks end in it,
 * and it checks the folder, stores it, rebuilds the entries with Fill and then raises OnChange.
 * The delegate turns the level into an indent when painting. Paths are kept as raw bytes and
 * decoded only for display and sorting.
 */
#include "directorylistbox.h"

#include <QFile>
#include <QStyle>
#include <QStyledItemDelegate>
#include <algorithm>
#include <filesystem>
#include <system_error>

#include "errorpolicy.h"
#include "errors.h"
#include "mountinfo.h"
#include "paths.h"

namespace hoverkin {
namespace {

constexpr int kPathRole = Qt::UserRole;
constexpr int kLevelRole = Qt::UserRole + 1;

// Links to folders count as folders; a path that is missing or cannot be examined counts as none.
bool IsFolder(const std::string& path) {
  std::error_code error;
  return std::filesystem::is_directory(path, error);
}

// A folder that cannot be read gives an empty or partial list, not an exception. Names are sorted
// without regard to case, and byte order settles ties: "Icons" and "icons" compare equal at first,
// then "Icons" goes first.
std::vector<std::string> Subfolders(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code error;
  namespace fs = std::filesystem;
  for (fs::directory_iterator it(folder, fs::directory_options::skip_permission_denied, error), end;
       !error && it != end; it.increment(error)) {
    // A separate error code, so that one entry that cannot be examined is skipped without ending
    // the loop.
    std::error_code entry_error;
    if (it->is_directory(entry_error)) names.push_back(it->path().filename().string());
  }
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    const int order =
        QFile::decodeName(QByteArray::fromStdString(a))
            .compare(QFile::decodeName(QByteArray::fromStdString(b)), Qt::CaseInsensitive);
    return order != 0 ? order < 0 : a < b;
  });
  return names;
}

}  // namespace

// Indents each entry by its level and gives every entry the same height.
class TDirectoryListBox::Delegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  int item_height = 16;

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    QStyleOptionViewItem indented = option;
    // The multiplication comes before the division to keep precision: level 2 at height 16 gives 2
    // * 16 * 5 / 8 = 20 pixels. sizeHint adds the same amount to the width, and the two must stay
    // equal.
    indented.rect.setLeft(option.rect.left() +
                          index.data(kLevelRole).toInt() * item_height * 5 / 8);
    QStyledItemDelegate::paint(painter, indented, index);
  }
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    size.setWidth(size.width() + index.data(kLevelRole).toInt() * item_height * 5 / 8);
    size.setHeight(item_height);
    return size;
  }
};

TDirectoryListBox::TDirectoryListBox(std::vector<std::string> drives,
                                     const std::string& start_folder, QWidget* parent)
    : QListWidget(parent), drives_(std::move(drives)), delegate_(new Delegate(this)) {
  setItemDelegate(delegate_);
  setUniformItemSizes(true);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  const std::string start = NormalFolderPath("/", start_folder);
  // Has to be set before the next line, since Drive() is worked out from directory_.
  directory_ = IsFolder(start) ? start : std::string(1, '/');
  current_by_drive_[Drive()] = directory_;
  Fill();
  connect(this, &QListWidget::itemDoubleClicked, this, &TDirectoryListBox::Open);
}

void TDirectoryListBox::SetItemHeight(int height) {
  // The delegate's height is a plain field the view does not watch; refilling makes it measure the
  // entries again.
  delegate_->item_height = std::max(height, 1);
  Fill();
}

std::string TDirectoryListBox::PathOf(const QListWidgetItem* item) {
  return item ? item->data(kPathRole).toByteArray().toStdString() : std::string();
}

void TDirectoryListBox::SetDirectory(const std::string& path) {
  const std::string folder = NormalFolderPath(directory_, path);
  // Checked before anything is changed, so a failure leaves the folder, the memory and the entries
  // intact.
  if (!IsFolder(folder)) throw Exception("フォルダ " + folder + " が見つかりません");
  // Reopening the same folder rereads its subfolders but raises no OnChange. The callback comes
  // last so that it sees the new folder and drive.
  const bool changed = folder != directory_;
  directory_ = folder;
  current_by_drive_[Drive()] = directory_;
  Fill();
  if (changed && OnChange) OnChange();
}

std::string TDirectoryListBox::Drive() const {
  return MountPointOf(directory_, drives_);
}

void TDirectoryListBox::SetDrive(const std::string& drive) {
  if (drive == Drive()) return;
  if (std::find(drives_.begin(), drives_.end(), drive) == drives_.end() || !IsFolder(drive)) {
    throw Exception("ドライブ " + drive + " の準備ができていません");
  }
  // After "/media/usb/icons" was open and the user went to "/", coming back to "/media/usb"
  // reopens "icons", or the mount point if that folder has gone.
  const auto remembered = current_by_drive_.find(drive);
  const bool usable = remembered != current_by_drive_.end() && IsFolder(remembered->second) &&
                      MountPointOf(remembered->second, drives_) == drive;
  SetDirectory(usable ? remembered->second : drive);
}

void TDirectoryListBox::Fill() {
  clear();
  const QIcon open_icon = style()->standardIcon(QStyle::SP_DirOpenIcon, nullptr, this);
  const QIcon closed_icon = style()->standardIcon(QStyle::SP_DirClosedIcon, nullptr, this);
  auto add = [&](const std::string& name, const std::string& path, int level, const QIcon& icon) {
    auto* item =
        new QListWidgetItem(icon, QFile::decodeName(QByteArray::fromStdString(name)), this);
    // The bytes are stored beside the decoded label because a name that is not valid text could
    // not be turned back into its path.
    item->setData(kPathRole, QByteArray::fromStdString(path));
    item->setData(kLevelRole, level);
    return item;
  };
  std::string path = "/";
  QListWidgetItem* current = add("/", "/", 0, open_icon);
  int level = 0;
  // For "/usr/share" the first slash after position 1 is at 4, giving "usr" at level 1; then
  // "share" runs from 5 to the end at level 2, and its subfolders get level 3. For "/" the loop is
  // skipped and subfolders get level 1.
  for (std::size_t pos = 1; pos < directory_.size();) {
    std::size_t end = directory_.find('/', pos);
    if (end == std::string::npos) end = directory_.size();
    const std::string name = directory_.substr(pos, end - pos);
    path = ChildPath(path, name);
    current = add(name, path, ++level, open_icon);
    pos = end + 1;
  }
  for (const auto& name : Subfolders(directory_)) {
    add(name, ChildPath(directory_, name), level + 1, closed_icon);
  }
  setCurrentItem(current);
  scrollToItem(current);
}

// Queued, so that the entries are not torn down while the view still handles the double-click
// on one of them.
void TDirectoryListBox::Open(QListWidgetItem* item) {
  // Copied out now, because the entry may be deleted by a Fill before the queued call runs.
  const std::string path = PathOf(item);
  if (path.empty()) return;
  QMetaObject::invokeMethod(
      this,
      [this, path] {
        // Compared when the call runs, not at the click, so a second queued opening of the same
        // folder does nothing.
        if (path != directory_) Guarded([&] { SetDirectory(path); });
      },
      Qt::QueuedConnection);
}

}  // namespace hoverkin
