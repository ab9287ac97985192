// STUB: a bare dialog until the settings dialog lands.
#include "setparam.h"

namespace hoverkin {

TSpotSet::TSpotSet(std::string settings_path, QWidget* parent)
    : QDialog(parent), settings_path_(std::move(settings_path)) {
  setWindowTitle(QString::fromUtf8("ホバーキンの設定"));
  resize(313, 326);
}

}  // namespace hoverkin
