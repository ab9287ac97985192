// TSpotSet: the settings dialog "ホバーキンの設定".
#pragma once

#include <QDialog>
#include <string>

namespace hoverkin {

class TSpotSet : public QDialog {
  Q_OBJECT

 public:
  // Loads every setting from the file at `settings_path` (FormCreate); OK writes them back.
  explicit TSpotSet(std::string settings_path, QWidget* parent = nullptr);

 private:
  std::string settings_path_;
};

}  // namespace hoverkin
