/*
 * Forwards every host call to the machine's host except programFolder, which returns the folder
 * given at construction. Clock, dates, waits, message boxes, links, programs and file text
 * therefore behave exactly as the machine's. The machine host is held by reference and must
 * outlive this object.
 */
#pragma once

#include <filesystem>
#include <utility>

#include "platform/Host.h"

namespace pelmo::sim {

// The machine's host with another program folder: the demo keeps its settings,
// counts and log in a folder of its own, never the owner's.
class FolderHost final : public platform::Host {
  public:
    // The folder is stored as given; nothing here creates it or checks that it exists.
    FolderHost(platform::Host& machine, std::filesystem::path folder)
        : machine_(machine), folder_(std::move(folder)) {}

    Clock::time_point now() const override { return machine_.now(); }
    std::string generalDateTime(Clock::time_point t) const override {
        return machine_.generalDateTime(t);
    }
    std::string shortDate(Clock::time_point t) const override { return machine_.shortDate(t); }
    platform::CivilDate localDate(Clock::time_point t) const override {
        return machine_.localDate(t);
    }
    void wait(std::chrono::milliseconds duration) override { machine_.wait(duration); }
    platform::MessageAnswer messageBox(std::string_view text,
                                       platform::MessageButtons buttons) override {
        return machine_.messageBox(text, buttons);
    }
    bool openUrl(std::string_view address) override { return machine_.openUrl(address); }
    bool runProgram(std::string_view program, const std::vector<std::string>& args) override {
        return machine_.runProgram(program, args);
    }
    // The only override not forwarded, so everything the program stores under its folder lands in
    // this one.
    std::filesystem::path programFolder() const override { return folder_; }
    std::string fileText(std::string_view utf8) const override { return machine_.fileText(utf8); }

  private:
    platform::Host& machine_;
    std::filesystem::path folder_;
};

}  // namespace pelmo::sim
