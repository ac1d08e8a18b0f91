/*
 * Shows the delivery record dialog: a summary label, a list view and two buttons, with the record
 * read off the UI thread. refresh starts forms::ReadRecord through std::async with copies of the
 * folder and day, and the worker posts kReadMessage when it ends. readEnded runs on the UI thread:
 * it takes the result, builds the DeliveryRecord, rebuilds the rows only when they changed and
 * rewrites the summary. A refresh asked for while a read is pending only sets again_, so one read
 * runs at a time and at most one more follows it.
 */
#include "ui/win32/RecordWindow.h"

#include <commctrl.h>

#include <algorithm>
#include <utility>

#include "platform/win32/AnsiText.h"

namespace pelmo::win32ui {

namespace {

using K = ControlKind;
using W = RecordWindow;

constexpr int kWidth = 12000;
constexpr int kHeight = 7650;
// Each button is 1400 wide with a 600 gap centred on the window. Example: with kWidth 12000,
// Refresh spans 4300 to 5700 and Close spans 6300 to 7700.
constexpr ControlSpec kControls[] = {
    {K::Label, W::kSummaryLabel, "", 360, 600, 11280, 300},
    {K::List, W::kRecordList, "", 360, 960, 11280, 5700},
    {K::Button, W::kRefreshButton, "刷新", kWidth / 2 - 1700, 6930, 1400, 420},
    {K::Button, W::kCloseButton, "关闭", kWidth / 2 + 300, 6930, 1400, 420},
};
// Column widths in twips, leaving room for the list's scroll bar.
constexpr int kColumnTwips[forms::kRecordColumns] = {1100, 600, 1500, 4300, 3500};

void addColumns(HWND list, int dpi) {
    for (int i = 0; i < forms::kRecordColumns; ++i) {
        std::wstring caption = win32::wideFromUtf8(forms::kRecordColumnCaptions[i]);
        LVCOLUMNW column{};
        column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
        // pszText points into caption, which lives until after the insert call below.
        column.pszText = caption.data();
        // Twips to pixels at 1440 twips an inch. Example: 1100 twips at 96 dpi gives MulDiv(1100,
        // 96, 1440) = 73 px.
        column.cx = MulDiv(kColumnTwips[i], dpi, 1440);
        column.iSubItem = i;
        ListView_InsertColumn(list, i, &column);
    }
}

void setCell(HWND list, int row, int column, const std::string& utf8) {
    std::wstring text = win32::wideFromUtf8(utf8);
    // Column 0 creates the row and the other columns fill sub-items of it, so each row's column 0
    // must be set first.
    if (column == 0) {
        LVITEMW item{};
        item.mask = LVIF_TEXT;
        item.iItem = row;
        item.pszText = text.data();
        ListView_InsertItem(list, &item);
    } else {
        ListView_SetItemText(list, row, column, text.data());
    }
}

}  // namespace

RecordWindow::RecordWindow(HWND owner, HFONT font, const platform::Host& host)
    : DialogWindow(owner, "消息记录", kWidth, kHeight, font),
      host_(host),
      folder_(host.programFolder()) {
    build(kControls);
    addColumns(control(kRecordList), dpi());
    onButton(kRefreshButton, [this] { refresh(); });
    closeOn(kCloseButton);
    setDefaultButton(kCloseButton);
    on(kReadMessage, [this](WPARAM, LPARAM) {
        readEnded();
        return 0;
    });
    on(WM_TIMER, [this](WPARAM id, LPARAM) {
        if (id == kRefreshTimer) refresh();
        return 0;
    });
    // Repeats refresh every kRefreshMs for as long as the window exists.
    SetTimer(hwnd(), kRefreshTimer, kRefreshMs, nullptr);
}

RecordWindow::~RecordWindow() {
    if (reading_.valid()) reading_.wait();
}

void RecordWindow::refresh() {
    // reading_ stays valid until get in readEnded, so a refresh arriving after the worker posted
    // but before the message is handled is also deferred.
    if (reading_.valid()) {
        again_ = true;
        return;
    }
    HWND self = hwnd();
    reading_ =
        std::async(std::launch::async, [folder = folder_, day = forms::RecordDay(host_), self] {
            forms::RecordReading reading = forms::ReadRecord(folder, day);
            PostMessageW(self, kReadMessage, 0, 0);
            return reading;
        });
}

void RecordWindow::readEnded() {
    // A kReadMessage with no read pending is ignored.
    if (!reading_.valid()) return;
    // Posted as the worker's last act: the result follows at once.
    const forms::RecordReading reading = reading_.get();
    const forms::DeliveryRecord record = forms::MakeDeliveryRecord(reading, host_);
    // A journal busy for a moment keeps the rows shown; the line says why.
    if (reading.outcome != forms::RecordReading::Outcome::Unreadable || shown_.rows.empty()) {
        show(record);
    }
    setText(kSummaryLabel, record.summary + "（" + record.madeAt + " 更新）");
    // get has left reading_ invalid, so a deferred refresh starts a new read; the flag is cleared
    // before the call.
    if (std::exchange(again_, false)) refresh();
}

void RecordWindow::show(const forms::DeliveryRecord& record) {
    // Unchanged rows skip the rebuild, which keeps the selection and scroll position.
    if (record.rows == shown_.rows) return;
    HWND list = control(kRecordList);
    const int top = ListView_GetTopIndex(list);
    const int page = ListView_GetCountPerPage(list);
    // Redrawing is suspended while the list is emptied and refilled, then shown once at the end.
    SendMessageW(list, WM_SETREDRAW, FALSE, 0);
    ListView_DeleteAllItems(list);
    for (std::size_t i = 0; i < record.rows.size(); ++i) {
        const forms::RecordRow& r = record.rows[i];
        const int row = static_cast<int>(i);
        setCell(list, row, 0, r.time);
        setCell(list, row, 1, r.chat);
        setCell(list, row, 2, r.customer);
        setCell(list, row, 3, r.text);
        setCell(list, row, 4, r.outcome);
    }
    // Where the owner had scrolled to stays in view.
    const int count = static_cast<int>(record.rows.size());
    // Example: top 40, page 20 and 50 rows bring row min(59, 49) = 49 into view. With top 0
    // nothing scrolls, so the list stays at its start.
    if (top > 0 && count > 0)
        ListView_EnsureVisible(list, std::min(top + page - 1, count - 1), FALSE);
    SendMessageW(list, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(list, nullptr, TRUE);
    shown_ = record;
}

}  // namespace pelmo::win32ui
