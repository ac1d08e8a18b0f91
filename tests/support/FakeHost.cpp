/*
 * Implements the test host. Its clock moves only through wait, advance or setNow, and its date
 * formatting reads clock times as UTC so that the output matches on every machine. Each instance
 * gets a program folder of its own, and message boxes, opened addresses and started programs are
 * recorded. wait is how a waiting engine drives the simulation: it moves the clock, adds to
 * waited, then calls onWait.
 */
#include "support/FakeHost.h"

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <string>

namespace pelmo::testing {
namespace {

// The calendar fields of t taken as UTC (the standard calendar, so it works alike
// on every system).
std::tm utcTm(platform::Host::Clock::time_point t) {
    using namespace std::chrono;
    // Whole seconds only; floor rather than a cast puts times before 1970 on the previous day with
    // a non-negative time of day (-1 s gives 1969-12-31 23:59:59).
    const auto secs = time_point_cast<seconds>(t);
    const auto dayStart = floor<days>(secs);
    const year_month_day date{dayStart};
    const hh_mm_ss time{secs - dayStart};
    std::tm tm{};
    // std::tm counts years from 1900 and months from 0.
    tm.tm_year = int(date.year()) - 1900;
    tm.tm_mon = int(unsigned(date.month())) - 1;
    tm.tm_mday = int(unsigned(date.day()));
    tm.tm_hour = int(time.hours().count());
    tm.tm_min = int(time.minutes().count());
    tm.tm_sec = int(time.seconds().count());
    return tm;
}

}  // namespace

FakeHost::Clock::time_point FakeHost::at(int year, int month, int day, int hour, int minute,
                                         int second) {
    using namespace std::chrono;
    // sys_days counts days from the epoch in UTC, so at(2010, 5, 6) is noon of that day on this
    // clock.
    const sys_days date{std::chrono::year{year} / month / day};
    return time_point_cast<Clock::duration>(date + hours{hour} + minutes{minute} + seconds{second});
}

FakeHost::FakeHost() {
    now_ = at(2010, 5, 6, 14, 3, 22);
    // The process id plus a process-wide atomic counter makes each folder name distinct, both
    // between hosts in one process and between test processes running at once.
    static std::atomic<int> counter{0};
    folder_ = std::filesystem::temp_directory_path() /
              ("pelmo-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    // Clears a folder of the same name left by an earlier process whose id was reused.
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
}

FakeHost::~FakeHost() {
    // The error_code overload keeps the destructor from throwing when removal fails.
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
}

std::string FakeHost::generalDateTime(Clock::time_point t) const {
    std::tm tm = utcTm(t);
    char buf[64];
    // The month and day are not padded but the time fields are: "2010-5-6 14:03:22".
    std::snprintf(buf, sizeof buf, "%d-%d-%d %02d:%02d:%02d", tm.tm_year + 1900, tm.tm_mon + 1,
                  tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
    return buf;
}

std::string FakeHost::shortDate(Clock::time_point t) const {
    std::tm tm = utcTm(t);
    return std::to_string(tm.tm_year + 1900) + "-" + std::to_string(tm.tm_mon + 1) + "-" +
           std::to_string(tm.tm_mday);
}

platform::CivilDate FakeHost::localDate(Clock::time_point t) const {
    std::tm tm = utcTm(t);
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday};
}

void FakeHost::wait(std::chrono::milliseconds duration) {
    now_ += duration;
    waited += duration;
    // The callback runs after the clock has moved, so it sees the new time.
    if (onWait) onWait(duration);
}

platform::MessageAnswer FakeHost::messageBox(std::string_view text,
                                             platform::MessageButtons buttons) {
    boxes.push_back({std::string(text), buttons});
    return answers_.answer(buttons);
}

bool FakeHost::openUrl(std::string_view address) {
    openedUrls.emplace_back(address);
    // It always reports success; the address is only recorded.
    return true;
}

bool FakeHost::runProgram(std::string_view program, const std::vector<std::string>& args) {
    std::string line(program);
    // Arguments are joined with single spaces and no quoting, so where one argument ends cannot be
    // recovered from the line.
    for (const auto& a : args) line += " " + a;
    startedPrograms.push_back(line);
    return true;
}

}  // namespace pelmo::testing
