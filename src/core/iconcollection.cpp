// STUB: replaced by the icon collection work.
#include "Desktop.h"

namespace hoverkin {
void TDesktopWindow::BuildIconList() { IconList = std::make_unique<TImageList>(); }
void TDesktopWindow::ScanTree(const std::string&, std::vector<std::string>&) {}
void TDesktopWindow::ScanFolder(const std::string&, std::vector<std::string>&) {}
}  // namespace hoverkin
