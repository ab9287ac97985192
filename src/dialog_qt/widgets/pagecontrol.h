// TPageControl: pages behind a row of tabs that wraps into more rows when the tabs do not fit in
// the control's width (Qt's own tab bar only elides or scrolls). Each row is stretched to the full
// width, and the row holding the selected tab always sits next to the pages. TTabSheet is one
// page; it adds itself to its page control.
#pragma once

#include <QString>
#include <QWidget>
#include <vector>

namespace hoverkin {

class TPageControl;

class TTabSheet : public QWidget {
  Q_OBJECT

 public:
  // A new page behind the last tab of `owner`.
  TTabSheet(const QString& caption, TPageControl* owner);
  // Leaves its page control.
  ~TTabSheet() override;

  const QString& Caption() const { return caption_; }
  TPageControl* PageControl() const { return owner_; }

 private:
  friend class TPageControl;
  QString caption_;
  TPageControl* owner_;
};

class TPageControl : public QWidget {
  Q_OBJECT

 public:
  explicit TPageControl(QWidget* parent = nullptr);
  ~TPageControl() override;

  int PageCount() const { return static_cast<int>(pages_.size()); }
  TTabSheet* Page(int index) const { return pages_.at(static_cast<std::size_t>(index)); }
  int IndexOf(const TTabSheet* page) const;

  // The page shown; null only while the control has no page.
  TTabSheet* ActivePage() const { return active_; }
  // Shows `page` and selects its tab. A page of another control, or null, changes nothing.
  void SetActivePage(TTabSheet* page);
  // Shows the page `step` places after the one shown (before it when negative), round the ends.
  void StepPage(int step);

  // The tab rows as they stand, top to bottom, each the page indices left to right; the last row
  // touches the pages.
  const std::vector<std::vector<int>>& TabRows() const { return rows_; }
  // Where the tab of page `index` is drawn, and where the pages sit.
  QRect TabRect(int index) const;
  QRect PageRect() const { return page_rect_; }

 signals:
  void Change();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  friend class TTabSheet;
  void AddPage(TTabSheet* page);
  void RemovePage(TTabSheet* page);
  void LayOutTabs();
  int RowHeight() const;

  std::vector<TTabSheet*> pages_;
  TTabSheet* active_ = nullptr;
  std::vector<std::vector<int>> rows_;  // display order
  std::vector<QRect> tab_rects_;        // by page index
  QRect page_rect_;
  QRect frame_rect_;
  int tabs_height_ = 0;
};

}  // namespace hoverkin
