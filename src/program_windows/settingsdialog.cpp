/*
 * Runs the modal settings dialog: places its controls in code, fills them from the settings file
 * and writes them back on OK. DialogProc hands the messages to one SpotSet, which
 * RunSettingsDialog keeps on its stack until the dialog ends. WM_INITDIALOG sets the order the
 * rest relies on: Layout makes the tabs, font and brush, FormCreate loads the values, ShowPage
 * shows one page. The controls are the dialog's own children, so a page is just a list of ids that
 * ShowPage shows or hides. A message hook on the thread turns the page keys into WM_APP.
 */
#include "settingsdialog.h"

#include <commctrl.h>

#include <algorithm>
#include <array>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dialogids.h"
#include "errors.h"
#include "inifile.h"
// Our own FindResource, not the macro of windows.h.
#undef FindResource
#include "resources.h"
#include "settings.h"
#include "ui.h"

namespace hoverkin::win32 {

namespace {

// A page of PageControl1: its component name (stored as ActivePage), tab caption and controls.
struct Page {
  const char* name;
  const wchar_t* caption;
  std::vector<int> controls;
};

// An entry's position is also its tab index and the value of active_page_. kAboutPage and the 2
// tested in UpdateIconSourceControls are such positions and must follow a change of order; the
// stored names need not.
const std::array<Page, 5> kPages = {{
    {"TabSheet1",
     L"スピード",
     {IDC_LABEL5, IDC_LABEL1, IDC_LABEL2, IDC_SPEEDSET, IDC_SPEEDGEAR, IDC_SPEEDGEAR0,
      IDC_SPEEDGEAR1}},
    {"TabSheet3", L"終わり方", {IDC_LABEL3, IDC_CHECKKEY, IDC_CHECKMOUSEMOVE, IDC_CHECKMOUSECLICK}},
    {"TabSheet2",
     L"アイコン",
     {IDC_ICONSELECT, IDC_ICONSELECT0, IDC_ICONSELECT1, IDC_ICONSELECT2, IDC_DRIVECOMBOBOX1,
      IDC_DIRECTORYLISTBOX1}},
    {"TabSheet5",
     L"背景",
     {IDC_BACKSTATE, IDC_BACKSTATE0, IDC_BACKSTATE1, IDC_BACKSTATE2, IDC_BACKSTATE3, IDC_BACKSTATE4,
      IDC_FOOTMARK, IDC_FOOTMARK0, IDC_FOOTMARK1}},
    {"TabSheet4",
     L"作者紹介",
     {IDC_PANEL2, IDC_LABEL12, IDC_IMAGE1, IDC_LABEL6, IDC_LABEL7, IDC_LABEL8, IDC_LABEL9,
      IDC_LABEL10, IDC_LABEL11}},
}};
constexpr int kAboutPage = 4;

// Places in the design's pixels (96 dpi): on the dialog, or on a page (relative to the page's
// client area; the about page's controls relative to its panel at the page's 0, 0). A width of 0
// sizes a label to its text.
struct Place {
  int id, left, top, width, height;
  bool on_page;
};
const Place kPlaces[] = {
    {IDOK, 49, 290, 100, 25, false},
    {IDCANCEL, 169, 290, 100, 25, false},
    {IDC_PAGECONTROL1, 8, 0, 297, 281, false},
    {IDC_LABEL5, 10, 12, 0, 15, true},
    {IDC_LABEL1, 24, 50, 0, 15, true},
    {IDC_LABEL2, 243, 50, 0, 15, true},
    {IDC_SPEEDSET, 16, 68, 265, 37, true},
    {IDC_SPEEDGEAR, 48, 128, 193, 65, true},
    {IDC_LABEL3, 10, 12, 0, 15, true},
    {IDC_CHECKKEY, 26, 43, 265, 19, true},
    {IDC_CHECKMOUSEMOVE, 26, 68, 265, 19, true},
    {IDC_CHECKMOUSECLICK, 26, 93, 265, 19, true},
    {IDC_ICONSELECT, 16, 8, 265, 65, true},
    {IDC_DRIVECOMBOBOX1, 16, 80, 265, 21, true},
    {IDC_DIRECTORYLISTBOX1, 16, 100, 265, 129, true},
    {IDC_BACKSTATE, 24, 8, 241, 129, true},
    {IDC_FOOTMARK, 24, 152, 241, 57, true},
    {IDC_PANEL2, 0, 0, 289, 225, true},
    {IDC_LABEL12, 8, 8, 273, 15, true},
    {IDC_IMAGE1, 16, 32, 96, 96, true},
    {IDC_LABEL6, 128, 40, 0, 15, true},
    {IDC_LABEL7, 128, 56, 0, 15, true},
    {IDC_LABEL8, 144, 80, 0, 15, true},
    {IDC_LABEL9, 160, 96, 0, 15, true},
    {IDC_LABEL10, 56, 152, 0, 15, true},
    {IDC_LABEL11, 56, 176, 0, 15, true},
};

// A radio group: its box and its items, laid out in one column inside the box.
struct RadioGroup {
  int box;
  // The position in this list is the number exchanged with the settings: IDC_BACKSTATE2 checked is
  // passed on as 2.
  std::vector<int> items;
};
const RadioGroup kSpeedGearGroup{IDC_SPEEDGEAR, {IDC_SPEEDGEAR0, IDC_SPEEDGEAR1}};
const RadioGroup kIconSelectGroup{IDC_ICONSELECT,
                                  {IDC_ICONSELECT0, IDC_ICONSELECT1, IDC_ICONSELECT2}};
const RadioGroup kBackStateGroup{
    IDC_BACKSTATE,
    {IDC_BACKSTATE0, IDC_BACKSTATE1, IDC_BACKSTATE2, IDC_BACKSTATE3, IDC_BACKSTATE4}};
const RadioGroup kFootmarkGroup{IDC_FOOTMARK, {IDC_FOOTMARK0, IDC_FOOTMARK1}};

// Holds the state of one dialog. dialog_ is null until WM_INITDIALOG, and the GDI objects are
// released at WM_DESTROY, so one object serves one run of the dialog.
class SpotSet {
 public:
  explicit SpotSet(std::string settings_path) : settings_path_(std::move(settings_path)) {}

  INT_PTR Handle(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
      case WM_INITDIALOG:
        dialog_ = dialog;
        Layout();
        Guarded([&] { FormCreate(); });
        ShowPage(active_page_);
        return TRUE;
      case WM_NOTIFY: {
        const auto* header = reinterpret_cast<const NMHDR*>(lparam);
        if (header->idFrom == IDC_PAGECONTROL1 && header->code == TCN_SELCHANGE) {
          // The tab control has already moved its selection when this arrives. ShowPage sets the
          // same tab again, which sends no new TCN_SELCHANGE, so nothing loops.
          ShowPage(TabCtrl_GetCurSel(Item(IDC_PAGECONTROL1)));
        }
        return FALSE;
      }
      case WM_COMMAND: {
        const int id = LOWORD(wparam);
        const int code = HIWORD(wparam);
        if (id == IDOK) {
          Guarded([&] { OkButtonClick(); });
        } else if (id == IDCANCEL) {
          ::EndDialog(dialog_, 0);  // BitBtn1Click, Esc and the close box alike
        } else if (code == BN_CLICKED && id >= IDC_ICONSELECT0 && id <= IDC_ICONSELECT2) {
          Guarded([&] { UpdateIconSourceControls(); });
        } else if (id == IDC_DRIVECOMBOBOX1 && code == CBN_SELCHANGE) {
          UserMovesTheList([&] { DriveComboBox1Change(); });
        } else if (id == IDC_DIRECTORYLISTBOX1 && code == LBN_DBLCLK) {
          UserMovesTheList([&] { OpenListedFolder(); });
        } else {
          return FALSE;
        }
        return TRUE;
      }
      case WM_APP: {  // a page step from the keyboard hook
        const int count = static_cast<int>(kPages.size());
        // wparam carries 1 or -1. Adding count keeps the sum from going negative: from page 0 a
        // step of -1 gives (0 - 1 + 5) % 5 = 4, the last page.
        ShowPage((active_page_ + static_cast<int>(wparam) + count) % count);
        // The focus must not stay on a control of the page that went.
        const HWND focused = ::GetFocus();
        if (focused == nullptr || !::IsWindowVisible(focused)) {
          ::SetFocus(Item(IDC_PAGECONTROL1));
        }
        return TRUE;
      }
      case WM_CTLCOLORSTATIC: {
        const HDC dc = reinterpret_cast<HDC>(wparam);
        const int id = ::GetDlgCtrlID(reinterpret_cast<HWND>(lparam));
        // The about page's texts stand on its white panel.
        if (id >= IDC_LABEL12 && id <= IDC_LABEL11) {
          ::SetBkColor(dc, RGB(255, 255, 255));
          return reinterpret_cast<INT_PTR>(::GetStockObject(WHITE_BRUSH));
        }
        // The labels, boxes and the track bar of the other pages stand on the tab control's page,
        // not on the dialog: without this each shows the dialog's grey on a themed (white) page.
        if (page_brush_ != nullptr && OnAPage(id)) {
          ::SetBkColor(dc, page_colour_);
          // Windows does not take over a brush returned here, so the same one serves each message
          // until WM_DESTROY deletes it.
          return reinterpret_cast<INT_PTR>(page_brush_);
        }
        return FALSE;
      }
      case WM_PRINTCLIENT:
        // A themed control asks for what lies behind it (DrawThemeParentBackground: the group
        // boxes' frames): inside the pages that is the page's colour.
        if (page_brush_ != nullptr) {
          ::FillRect(reinterpret_cast<HDC>(wparam), &page_area_, page_brush_);
        }
        return TRUE;
      case WM_DESTROY:
        if (page_brush_ != nullptr) ::DeleteObject(page_brush_);
        if (about_ != nullptr) ::DeleteObject(about_);
        if (font_ != nullptr) ::DeleteObject(font_);
        return FALSE;
      default:
        return FALSE;
    }
  }

 private:
  HWND Item(int id) const { return ::GetDlgItem(dialog_, id); }

  // Runs one action and turns an exception into a message, because a C++ exception must not travel
  // out through the system's window procedure frames. What the action did before it threw stays
  // done, so actions check first and change members afterwards where that matters, as SetDirectory
  // does.
  template <typename F>
  void Guarded(F&& f) {
    try {
      f();
    } catch (const std::exception& e) {
      ShowError(dialog_, e.what());
    }
  }

  // The design's pixels at this monitor's dpi.
  int Scale(int pixels) const { return ::MulDiv(pixels, static_cast<int>(dpi_), 96); }

  // Runs once, before the settings are loaded. Places come from kPlaces, scaled to the monitor: at
  // 144 dpi the tab control's 297 design pixels become 446, MulDiv rounding 445.5 up.
  void Layout() {
    dpi_ = ::GetDpiForWindow(dialog_);
    if (dpi_ == 0) dpi_ = 96;
    font_ = CreateGothicFont(Scale(15), false);
    for (HWND child = ::GetWindow(dialog_, GW_CHILD); child != nullptr;
         child = ::GetWindow(child, GW_HWNDNEXT)) {
      ::SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
    }
    // The client area of the design, centred on the screen.
    RECT frame = {0, 0, Scale(313), Scale(326)};
    ::AdjustWindowRectExForDpi(&frame, static_cast<DWORD>(::GetWindowLongW(dialog_, GWL_STYLE)),
                               FALSE, static_cast<DWORD>(::GetWindowLongW(dialog_, GWL_EXSTYLE)),
                               dpi_);
    const int w = frame.right - frame.left, h = frame.bottom - frame.top;
    ::SetWindowPos(dialog_, nullptr, std::max(0, (::GetSystemMetrics(SM_CXSCREEN) - w) / 2),
                   std::max(0, (::GetSystemMetrics(SM_CYSCREEN) - h) / 2), w, h,
                   SWP_NOZORDER | SWP_NOACTIVATE);

    const HWND tabs = Item(IDC_PAGECONTROL1);
    for (std::size_t i = 0; i < kPages.size(); ++i) {
      TCITEMW item{};
      item.mask = TCIF_TEXT;
      item.pszText = const_cast<wchar_t*>(kPages[i].caption);
      TabCtrl_InsertItem(tabs, static_cast<int>(i), &item);
    }
    for (const Place& p : kPlaces) {
      // The tab control needs its final size before its display area is measured below, so the
      // controls on the pages wait for the second pass.
      if (p.on_page) continue;
      ::MoveWindow(Item(p.id), Scale(p.left), Scale(p.top), Scale(p.width), Scale(p.height), FALSE);
    }
    // The pages' client area: the tab control's display area, in the dialog's coordinates.
    RECT page{};
    ::GetWindowRect(tabs, &page);
    ::MapWindowPoints(nullptr, dialog_, reinterpret_cast<POINT*>(&page), 2);
    TabCtrl_AdjustRect(tabs, FALSE, &page);
    page_area_ = page;
    MakePageBrush(tabs);
    for (const Place& p : kPlaces) {
      if (!p.on_page) continue;
      const HWND control = Item(p.id);
      int width = Scale(p.width);
      if (p.width == 0) {  // a label sized to its text
        wchar_t text[256] = {};
        ::GetWindowTextW(control, text, 256);
        const HDC dc = ::GetDC(control);
        const HGDIOBJ old = ::SelectObject(dc, font_);
        SIZE size{};
        ::GetTextExtentPoint32W(dc, text, static_cast<int>(wcslen(text)), &size);
        ::SelectObject(dc, old);
        ::ReleaseDC(control, dc);
        width = size.cx + 2;
      }
      ::MoveWindow(control, page.left + Scale(p.left), page.top + Scale(p.top), width,
                   Scale(p.height), FALSE);
    }
    for (const RadioGroup* group :
         {&kSpeedGearGroup, &kIconSelectGroup, &kBackStateGroup, &kFootmarkGroup}) {
      RECT box{};
      ::GetWindowRect(Item(group->box), &box);
      ::MapWindowPoints(nullptr, dialog_, reinterpret_cast<POINT*>(&box), 2);
      const int top = box.top + Scale(16);
      // The items share the height left under the caption. At 96 dpi the 129-pixel background box
      // with five items gives (129 - 4 - 16) / 5 = 21 per step and buttons 19 high; the 65-pixel
      // icon box with three gives 15, and the min then cuts the buttons to 15, so they do not
      // overlap.
      const int step = (box.bottom - Scale(4) - top) / static_cast<int>(group->items.size());
      for (std::size_t i = 0; i < group->items.size(); ++i) {
        ::MoveWindow(Item(group->items[i]), box.left + Scale(8), top + static_cast<int>(i) * step,
                     box.right - box.left - Scale(16), std::min(step, Scale(19)), FALSE);
      }
    }
    // The about picture.
    const auto bmp = FindResource("about");
    // The resource is a whole BMP file: 14 bytes of file header, then the BITMAPINFO. Bytes 10 to
    // 13 give the start of the pixels, lowest byte first, so 54, 4, 0, 0 means 54 + 4 * 256 =
    // 1078. Data too short, or an offset past its end, means no picture is set.
    if (bmp.size() > 14) {
      const auto* info = reinterpret_cast<const BITMAPINFO*>(bmp.data() + 14);
      const std::uint32_t offset =
          static_cast<std::uint32_t>(bmp[10]) | static_cast<std::uint32_t>(bmp[11]) << 8 |
          static_cast<std::uint32_t>(bmp[12]) << 16 | static_cast<std::uint32_t>(bmp[13]) << 24;
      if (offset < bmp.size()) {
        const HDC dc = ::GetDC(dialog_);
        about_ = ::CreateDIBitmap(dc, &info->bmiHeader, CBM_INIT, bmp.data() + offset, info,
                                  DIB_RGB_COLORS);
        ::ReleaseDC(dialog_, dc);
        ::SendDlgItemMessageW(dialog_, IDC_IMAGE1, STM_SETIMAGE, IMAGE_BITMAP,
                              reinterpret_cast<LPARAM>(about_));
      }
    }
    // The range goes in before FormCreate sets the position, since a track bar holds its position
    // within the range it has at that moment.
    const HWND track = Item(IDC_SPEEDSET);
    ::SendMessageW(track, TBM_SETRANGE, FALSE, MAKELPARAM(kSpeed.dialog_min, kSpeed.dialog_max));
    ::SendMessageW(track, TBM_SETLINESIZE, 0, 5);
    ::SendMessageW(track, TBM_SETPAGESIZE, 0, 10);
    ::SendMessageW(track, TBM_SETTICFREQ, 10, 0);
  }

  static bool OnAPage(int id) {
    for (int i = 0; i < static_cast<int>(kPages.size()); ++i) {
      if (i == kAboutPage) continue;
      const auto& ids = kPages[static_cast<std::size_t>(i)].controls;
      if (std::find(ids.begin(), ids.end(), id) != ids.end()) return true;
    }
    return false;
  }

  // The colour the tab control gives its pages, read from its own drawing: a theme's (white on
  // Windows 10 and under Wine), or the dialog's grey without one.
  void MakePageBrush(HWND tabs) {
    RECT client{};
    ::GetClientRect(tabs, &client);
    // The pixel is sampled from the middle of the display area, clear of the tabs and the border.
    // Drawing into a bitmap through WM_PRINTCLIENT works before the dialog is on screen, when
    // there is nothing there to read.
    RECT inside = client;
    TabCtrl_AdjustRect(tabs, FALSE, &inside);
    const HDC screen = ::GetDC(tabs);
    const HDC memory = ::CreateCompatibleDC(screen);
    const HBITMAP bitmap = ::CreateCompatibleBitmap(screen, client.right, client.bottom);
    const HGDIOBJ old = ::SelectObject(memory, bitmap);
    ::SendMessageW(tabs, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(memory),
                   PRF_CLIENT | PRF_ERASEBKGND);
    page_colour_ =
        ::GetPixel(memory, (inside.left + inside.right) / 2, (inside.top + inside.bottom) / 2);
    ::SelectObject(memory, old);
    ::DeleteObject(bitmap);
    ::DeleteDC(memory);
    ::ReleaseDC(tabs, screen);
    // GetPixel gives CLR_INVALID when the point lies outside the bitmap or the bitmap could not be
    // made; the dialog's grey then stands in.
    if (page_colour_ == CLR_INVALID) page_colour_ = ::GetSysColor(COLOR_3DFACE);
    page_brush_ = ::CreateSolidBrush(page_colour_);
  }

  // Makes one page current and shows or hides the controls of all five accordingly. An index
  // outside the table, such as the -1 of a tab control with no selection, falls back to the about
  // page, so active_page_ stays a valid index for OkButtonClick.
  void ShowPage(int index) {
    if (index < 0 || index >= static_cast<int>(kPages.size())) index = kAboutPage;
    active_page_ = index;
    TabCtrl_SetCurSel(Item(IDC_PAGECONTROL1), index);
    for (int i = 0; i < static_cast<int>(kPages.size()); ++i) {
      for (int id : kPages[static_cast<std::size_t>(i)].controls) {
        const bool hidden_by_source = (id == IDC_DRIVECOMBOBOX1 && !drive_box_shown_) ||
                                      (id == IDC_DIRECTORYLISTBOX1 && !folder_list_shown_);
        ::ShowWindow(Item(id), i == index && !hidden_by_source ? SW_SHOW : SW_HIDE);
      }
    }
  }

  int ItemIndex(const RadioGroup& group) const {
    for (std::size_t i = 0; i < group.items.size(); ++i) {
      if (::IsDlgButtonChecked(dialog_, group.items[i]) == BST_CHECKED) return static_cast<int>(i);
    }
    return -1;
  }
  void SetItemIndex(const RadioGroup& group, int index) {
    // A stored number may be out of range: in a group of three, 7 becomes 2 and -5 becomes -1,
    // which leaves no button checked.
    index = std::clamp(index, -1, static_cast<int>(group.items.size()) - 1);
    for (std::size_t i = 0; i < group.items.size(); ++i) {
      ::CheckDlgButton(dialog_, group.items[i],
                       static_cast<int>(i) == index ? BST_CHECKED : BST_UNCHECKED);
    }
  }
  bool Checked(int id) const { return ::IsDlgButtonChecked(dialog_, id) == BST_CHECKED; }
  void SetChecked(int id, bool on) {
    ::CheckDlgButton(dialog_, id, on ? BST_CHECKED : BST_UNCHECKED);
  }

  // The drive box: the letters of GetLogicalDrives, "c:" style as the platform's box shows them.
  void FillDrives() {
    const HWND box = Item(IDC_DRIVECOMBOBOX1);
    const DWORD drives = ::GetLogicalDrives();
    for (int i = 0; i < 26; ++i) {
      if ((drives & (1u << i)) == 0) continue;
      const wchar_t text[] = {static_cast<wchar_t>(L'a' + i), L':', 0};
      ::SendMessageW(box, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    }
  }
  char Drive() const { return current_drive_; }
  // Selects a drive by program. CB_SETCURSEL sends no CBN_SELCHANGE, so the change handler is
  // called by hand to bring the folder list along. A drive missing from the box throws before
  // anything has changed.
  void SetComboDrive(char letter) {
    letter = static_cast<char>(::tolower(static_cast<unsigned char>(letter)));
    if (letter == current_drive_) return;
    const wchar_t text[] = {static_cast<wchar_t>(letter), L':', 0};
    const auto index =
        ::SendDlgItemMessageW(dialog_, IDC_DRIVECOMBOBOX1, CB_FINDSTRINGEXACT,
                              static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text));
    if (index == CB_ERR) throw Exception("ドライブ " + std::string(1, letter) + ": がありません");
    ::SendDlgItemMessageW(dialog_, IDC_DRIVECOMBOBOX1, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    current_drive_ = letter;
    DriveComboBox1Change();
  }

  // The folder list: the folder's path from its drive's root down, then its subfolders.
  void SetDirectory(const std::string& path) {
    std::wstring full(MAX_PATH, L'\0');
    const std::wstring wide = Widen(path);
    const DWORD n = ::GetFullPathNameW(wide.c_str(), MAX_PATH, full.data(), nullptr);
    // On success the result is the length without the closing null; for a path that does not fit
    // it is the size needed. Both 0 and a value of MAX_PATH or more are therefore failures.
    if (n == 0 || n >= MAX_PATH) throw Exception("'" + path + "' は無効なパスです");
    full.resize(n);
    if (full.size() > 3 && (full.back() == L'\\' || full.back() == L'/')) full.pop_back();
    const DWORD attributes = ::GetFileAttributesW(full.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
      throw Exception("'" + path + "' は無効なパスです");
    }
    // The checks above throw before any member changes, so a bad path leaves the list and
    // directory_ as they were.
    directory_ = Narrow(full);
    current_drive_ = static_cast<char>(::tolower(static_cast<unsigned char>(directory_[0])));
    const HWND list = Item(IDC_DIRECTORYLISTBOX1);
    ::SendMessageW(list, LB_RESETCONTENT, 0, 0);
    // OpenListedFolder passes a reference to an element of entries_ as path, and this destroys it,
    // so path must not be read from here on.
    entries_.clear();
    std::string prefix;
    std::size_t depth = 0;
    // Splits the path into one row per level. C:\a\b gives rows C:\, a and b, indented by 0, 2 and
    // 4 spaces, with the prefixes C:\, C:\a and C:\a\b stored beside them; depth ends at 3, so row
    // 2, the folder itself, is selected at the end. A root's closing separator yields an empty
    // part, which is skipped.
    for (std::size_t at = 0; at <= directory_.size();) {
      std::size_t end = directory_.find('\\', at);
      if (end == std::string::npos) end = directory_.size();
      std::string part = directory_.substr(at, end - at);
      if (!part.empty()) {
        prefix += depth == 0 ? part + "\\" : (prefix.back() == '\\' ? "" : "\\") + part;
        AddListed(std::string(depth * 2, ' ') + (depth == 0 ? part + "\\" : part), prefix);
        ++depth;
      }
      at = end + 1;
    }
    WIN32_FIND_DATAW data{};
    std::wstring pattern = full + (full.back() == L'\\' ? L"*" : L"\\*");
    const HANDLE search = ::FindFirstFileW(pattern.c_str(), &data);
    if (search != INVALID_HANDLE_VALUE) {
      do {
        const std::wstring name = data.cFileName;
        if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0 || name == L"." ||
            name == L"..")
          continue;
        const std::string child =
            directory_ + (directory_.back() == '\\' ? "" : "\\") + Narrow(name);
        AddListed(std::string(depth * 2, ' ') + Narrow(name), child);
      } while (::FindNextFileW(search, &data));
      ::FindClose(search);
    }
    ::SendMessageW(list, LB_SETCURSEL, depth > 0 ? depth - 1 : 0, 0);
  }
  void AddListed(const std::string& text, const std::string& path) {
    ::SendDlgItemMessageW(dialog_, IDC_DIRECTORYLISTBOX1, LB_ADDSTRING, 0,
                          reinterpret_cast<LPARAM>(Widen(text).c_str()));
    // Row numbers of the list box serve as indexes here, so text and path are added together and
    // the list box must keep the rows in the order added.
    entries_.push_back(path);
  }
  void OpenListedFolder() {
    const auto index = ::SendDlgItemMessageW(dialog_, IDC_DIRECTORYLISTBOX1, LB_GETCURSEL, 0, 0);
    if (index >= 0 && static_cast<std::size_t>(index) < entries_.size()) {
      SetDirectory(entries_[static_cast<std::size_t>(index)]);
    }
  }
  // The directory list box's Drive: that drive's current folder, when it differs.
  void SetListDrive(char letter) {
    letter = static_cast<char>(::tolower(static_cast<unsigned char>(letter)));
    // Staying on the same drive keeps the folder already shown, where SetDirectory would jump to
    // the drive's current folder.
    if (!directory_.empty() && letter == ::tolower(static_cast<unsigned char>(directory_[0])))
      return;
    const std::string drive = {letter, ':'};
    if (::GetDriveTypeW(Widen(drive + "\\").c_str()) <= DRIVE_NO_ROOT_DIR) {
      throw Exception("ドライブ " + drive + " は準備ができていません");
    }
    SetDirectory(drive);  // "x:" alone: the drive's current folder
  }

  // Loads the dialog from the settings file. The drives come first because the later selections
  // look them up, and the current folder goes into the list before the stored one, so directory_
  // is valid even when the stored folder cannot be opened.
  void FormCreate() {
    FillDrives();
    // The lists start on the program's current folder.
    wchar_t cwd[MAX_PATH] = {};
    ::GetCurrentDirectoryW(MAX_PATH, cwd);
    SetDirectory(Narrow(cwd));
    ::SendDlgItemMessageW(dialog_, IDC_DRIVECOMBOBOX1, CB_SELECTSTRING, static_cast<WPARAM>(-1),
                          reinterpret_cast<LPARAM>(Widen(directory_.substr(0, 2)).c_str()));

    TIniFile ini(settings_path_);
    ::SendDlgItemMessageW(
        dialog_, IDC_SPEEDSET, TBM_SETPOS, TRUE,
        std::clamp(ReadSetting(ini, kSpeed), kSpeed.dialog_min, kSpeed.dialog_max));
    SetItemIndex(kSpeedGearGroup, ReadSetting(ini, kSpeedGear));
    SetChecked(IDC_CHECKKEY, ReadSetting(ini, kStopOnKey));
    SetChecked(IDC_CHECKMOUSEMOVE, ReadSetting(ini, kStopOnMouseMove));
    SetChecked(IDC_CHECKMOUSECLICK, ReadSetting(ini, kStopOnMouseClick));
    SetItemIndex(kIconSelectGroup, ReadSetting(ini, kIconSelect));
    SetItemIndex(kBackStateGroup, ReadSetting(ini, kBackState));
    SetItemIndex(kFootmarkGroup, ReadSetting(ini, kFootmark));
    const std::string page = ReadSetting(ini, kActivePage);
    const std::string dir = ReadSetting(ini, kIconDir);
    // FindComponent: case aside; only a page's name selects a page.
    for (std::size_t i = 0; i < kPages.size(); ++i) {
      // A name that matches no page leaves active_page_ at its initial value, the about page.
      if (::lstrcmpiW(Widen(page).c_str(), Widen(kPages[i].name).c_str()) == 0) {
        active_page_ = static_cast<int>(i);
      }
    }
    if (!dir.empty()) {
      try {
        // For D:\icons with the list on c:, the first call selects d: and moves the list to that
        // drive's current folder, the second finds it there and returns, and the third opens
        // D:\icons. With the list on d: already, the first two change nothing.
        SetComboDrive(dir[0]);
        SetListDrive(dir[0]);
        SetDirectory(dir);
      } catch (const std::exception&) {
        // A stored folder that cannot be shown (a drive not plugged in): the dialog opens as it
        // is, and OK saves the stored folder again unless the user picks another.
        kept_icon_dir_ = dir;
      }
    }
    UpdateIconSourceControls();
  }

  // Item 0 hides both lists, 1 shows both and 2 shows the drive box alone; with no item checked
  // the flags stay as they were. Off the icon page the flags are just remembered until ShowPage
  // next uses them.
  void UpdateIconSourceControls() {
    switch (ItemIndex(kIconSelectGroup)) {
      case 0:
        folder_list_shown_ = false, drive_box_shown_ = false;
        break;
      case 1:
        folder_list_shown_ = true, drive_box_shown_ = true;
        break;
      case 2:
        folder_list_shown_ = false, drive_box_shown_ = true;
        break;
      default:
        break;
    }
    if (active_page_ == 2) ShowPage(active_page_);
  }

  void DriveComboBox1Change() {
    const auto index = ::SendDlgItemMessageW(dialog_, IDC_DRIVECOMBOBOX1, CB_GETCURSEL, 0, 0);
    wchar_t text[8] = {};
    if (index >= 0) {
      ::SendDlgItemMessageW(dialog_, IDC_DRIVECOMBOBOX1, CB_GETLBTEXT, static_cast<WPARAM>(index),
                            reinterpret_cast<LPARAM>(text));
    }
    if (text[0] != 0) {
      current_drive_ = static_cast<char>(text[0]);
      SetListDrive(current_drive_);
    }
  }

  // A folder the user opens, on this drive or another, replaces a stored one the list could not
  // show.
  template <class Action>
  void UserMovesTheList(Action action) {
    // A copy, because the action rewrites directory_. If the action throws inside Guarded or ends
    // on the same folder, the two match and the kept folder stays. FormCreate moves the list
    // without coming through here, so opening the dialog does not drop it.
    const std::string before = directory_;
    Guarded(action);
    if (directory_ != before) kept_icon_dir_.reset();
  }

  void OkButtonClick() {
    // With none of the three ways to stop checked, mouse movement is checked first, so OK does not
    // save all three as off.
    if (!Checked(IDC_CHECKKEY) && !Checked(IDC_CHECKMOUSEMOVE) && !Checked(IDC_CHECKMOUSECLICK)) {
      SetChecked(IDC_CHECKMOUSEMOVE, true);
    }
    // One save: the ten keys reach the file together or not at all.
    TIniUpdate save(settings_path_);
    WriteSetting(
        save, kSpeed,
        static_cast<std::int32_t>(::SendDlgItemMessageW(dialog_, IDC_SPEEDSET, TBM_GETPOS, 0, 0)));
    WriteSetting(save, kSpeedGear, ItemIndex(kSpeedGearGroup));
    WriteSetting(save, kStopOnKey, Checked(IDC_CHECKKEY));
    WriteSetting(save, kStopOnMouseMove, Checked(IDC_CHECKMOUSEMOVE));
    WriteSetting(save, kStopOnMouseClick, Checked(IDC_CHECKMOUSECLICK));
    WriteSetting(save, kIconSelect, ItemIndex(kIconSelectGroup));
    // The kept folder wins over the one in the list, which is merely where the list happened to
    // stop when the stored folder failed.
    WriteSetting(save, kIconDir, kept_icon_dir_ ? *kept_icon_dir_ : directory_);
    WriteSetting(save, kBackState, ItemIndex(kBackStateGroup));
    WriteSetting(save, kFootmark, ItemIndex(kFootmarkGroup));
    WriteSetting(save, kActivePage, kPages[static_cast<std::size_t>(active_page_)].name);
    // EndDialog comes after this, so if saving throws, Guarded shows the message and the dialog
    // stays open with the user's choices.
    save.UpdateFile();
    ::EndDialog(dialog_, 0);
  }

  std::string settings_path_;
  HWND dialog_ = nullptr;
  UINT dpi_ = 96;
  HFONT font_ = nullptr;
  HBITMAP about_ = nullptr;
  HBRUSH page_brush_ = nullptr;  // the pages' colour, behind their controls
  COLORREF page_colour_ = 0;
  RECT page_area_{};  // the pages, in the dialog's client coordinates
  int active_page_ = kAboutPage;
  bool drive_box_shown_ = true;
  bool folder_list_shown_ = true;
  char current_drive_ = 0;
  // Full path of the folder shown, without a closing separator unless it is a root; empty until
  // SetDirectory first succeeds.
  std::string directory_;
  // The stored folder the list could not show, while the user has picked no other.
  std::optional<std::string> kept_icon_dir_;
  std::vector<std::string> entries_;
};

// The dialog's own message loop hands every keyboard message to this hook first: Ctrl+Tab,
// Ctrl+Shift+Tab, Ctrl+PgDn and Ctrl+PgUp cycle through the pages from anywhere inside them, as
// the dialog manager alone would not.
HWND g_dialog = nullptr;
// A hook procedure gets no pointer of its own, so the dialog and the hook stand in globals, and
// one settings dialog can run at a time.
HHOOK g_hook = nullptr;

LRESULT CALLBACK PageKeys(int code, WPARAM wparam, LPARAM lparam) {
  const auto* msg = reinterpret_cast<const MSG*>(lparam);
  // Message boxes run their loop under the same code, so the window test keeps Ctrl+Tab in an
  // error box from turning the pages behind it. The high bit of GetKeyState means the key is down.
  if (code == MSGF_DIALOGBOX && msg->message == WM_KEYDOWN && g_dialog != nullptr &&
      (msg->hwnd == g_dialog || ::IsChild(g_dialog, msg->hwnd)) &&
      (::GetKeyState(VK_CONTROL) & 0x8000) != 0) {
    const bool shift = (::GetKeyState(VK_SHIFT) & 0x8000) != 0;
    int step = 0;
    if (msg->wParam == VK_TAB) step = shift ? -1 : 1;
    if (msg->wParam == VK_NEXT) step = 1;
    if (msg->wParam == VK_PRIOR) step = -1;
    if (step != 0) {
      ::SendMessageW(g_dialog, WM_APP, static_cast<WPARAM>(step), 0);
      // A non-zero result tells the dialog loop that the message is used up; otherwise Tab would
      // go on to move the focus as well.
      return 1;
    }
  }
  return ::CallNextHookEx(g_hook, code, wparam, lparam);
}

INT_PTR CALLBACK DialogProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_INITDIALOG) {
    ::SetWindowLongPtrW(dialog, DWLP_USER, lparam);
    g_dialog = dialog;
  }
  // Messages sent before WM_INITDIALOG, such as WM_SETFONT, find no pointer yet and get the
  // default handling.
  auto* self = reinterpret_cast<SpotSet*>(::GetWindowLongPtrW(dialog, DWLP_USER));
  return self != nullptr ? self->Handle(dialog, message, wparam, lparam) : FALSE;
}

}  // namespace

int RunSettingsDialog(HWND owner, const std::string& settings_path) {
  // The tab control and track bar classes must exist before the dialog template creates them, or
  // creating the dialog fails.
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_TAB_CLASSES | ICC_BAR_CLASSES};
  ::InitCommonControlsEx(&controls);
  SpotSet dialog(settings_path);
  // Limited to this thread. If the hook cannot be set, the dialog still works, without the page
  // keys.
  g_hook = ::SetWindowsHookExW(WH_MSGFILTER, PageKeys, nullptr, ::GetCurrentThreadId());
  ::DialogBoxParamW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_SPOTSET), owner, DialogProc,
                    reinterpret_cast<LPARAM>(&dialog));
  if (g_hook != nullptr) ::UnhookWindowsHookEx(g_hook);
  g_hook = nullptr;
  g_dialog = nullptr;
  return 0;
}

}  // namespace hoverkin::win32
