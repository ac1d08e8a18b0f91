#pragma once

// The delivery record "消息记录": today's customer messages chat by chat, what became
// of each and the replies typed back, as the relay's journal holds them. The
// journal is read on a worker thread through a connection of its own, when the
// window opens, on "刷新" and every few seconds while it is open, so the window and
// the relay never wait for it; the rows shown change only when the record did.

#include <windows.h>

#include <filesystem>
#include <future>

#include "platform/Host.h"
#include "ui/forms/DeliveryRecord.h"
#include "ui/win32/DialogWindow.h"

namespace pelmo::win32ui {

class RecordWindow : public DialogWindow {
  public:
    // Control ids; the tests find the controls by them.
    enum Id { kSummaryLabel = 501, kRecordList, kRefreshButton, kCloseButton };
    // Posted to the window when a read has ended.
    static constexpr UINT kReadMessage = WM_APP + 24;
    static constexpr UINT_PTR kRefreshTimer = 1;
    static constexpr UINT kRefreshMs = 5000;

    // host gives the day and the times of day; it outlives the window.
    RecordWindow(HWND owner, HFONT font, const platform::Host& host);
    // Waits for a read under way: it holds no lock anyone waits for.
    ~RecordWindow() override;

    // Reads the record again; while a read is under way, once more after it.
    void refresh();

  private:
    void readEnded();
    void show(const forms::DeliveryRecord& record);

    const platform::Host& host_;
    std::filesystem::path folder_;
    std::future<forms::RecordReading> reading_;
    bool again_ = false;
    forms::DeliveryRecord shown_;
};

}  // namespace pelmo::win32ui
