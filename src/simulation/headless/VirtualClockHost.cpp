/*
 * Serves the host's clock, dates and waits from the simulated desktop. Every time query reads
 * desktop_.now() and splits it into a civil date and a time of day by whole days since the clock's
 * epoch, with no zone offset applied. wait hands the duration to the desktop before calling
 * afterWait. Message boxes, links and programs are reported to onNotice, and only message boxes
 * return a queued answer.
 */
#include "simulation/headless/VirtualClockHost.h"

#include <cstdio>
#include <utility>

namespace pelmo::sim {

namespace {

struct CivilTime {
    std::chrono::year_month_day date;
    std::chrono::hh_mm_ss<std::chrono::seconds> time;
};

// The time is floored to seconds before the day split, so fractions of a second never reach the
// time of day; floor keeps pre-epoch times on the earlier day. For example, 90061 s after the
// epoch gives day 1 at 01:01:01.
CivilTime civil(platform::Host::Clock::time_point t) {
    using namespace std::chrono;
    const auto secs = floor<seconds>(t);
    const auto day = floor<days>(secs);
    return {year_month_day{day}, hh_mm_ss<seconds>{secs - day}};
}

std::string dateText(const std::chrono::year_month_day& d) {
    return std::to_string(int(d.year())) + "-" + std::to_string(unsigned(d.month())) + "-" +
           std::to_string(unsigned(d.day()));
}

}  // namespace

VirtualClockHost::VirtualClockHost(SimDesktop& desktop, std::filesystem::path programFolder)
    : desktop_(desktop), folder_(std::move(programFolder)) {}

VirtualClockHost::Clock::time_point VirtualClockHost::now() const { return desktop_.now(); }

std::string VirtualClockHost::generalDateTime(Clock::time_point t) const {
    const CivilTime c = civil(t);
    char clock[32];
    // Only the time is zero-padded; the leading space separates it from the unpadded date, and 32
    // bytes hold the nine characters with room to spare.
    std::snprintf(clock, sizeof clock, " %02d:%02d:%02d", int(c.time.hours().count()),
                  int(c.time.minutes().count()), int(c.time.seconds().count()));
    return dateText(c.date) + clock;
}

std::string VirtualClockHost::shortDate(Clock::time_point t) const {
    return dateText(civil(t).date);
}

platform::CivilDate VirtualClockHost::localDate(Clock::time_point t) const {
    const auto d = civil(t).date;
    return {int(d.year()), int(unsigned(d.month())), int(unsigned(d.day()))};
}

void VirtualClockHost::wait(std::chrono::milliseconds duration) {
    // The desktop moves on first, so events due within the wait have happened before afterWait
    // looks at the state.
    desktop_.advance(duration);
    if (afterWait) afterWait();
}

platform::MessageAnswer VirtualClockHost::messageBox(std::string_view text,
                                                     platform::MessageButtons buttons) {
    if (onNotice) onNotice(text);
    // The notice goes out before the queued answer is taken.
    return answers_.answer(buttons);
}

bool VirtualClockHost::openUrl(std::string_view address) {
    if (onNotice) onNotice("open " + std::string(address));
    // The address is only reported; false tells the caller nothing was opened.
    return false;
}

bool VirtualClockHost::runProgram(std::string_view program, const std::vector<std::string>&) {
    if (onNotice) onNotice("run " + std::string(program));
    return false;
}

}  // namespace pelmo::sim
