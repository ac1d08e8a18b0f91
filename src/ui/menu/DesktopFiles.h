#pragma once

#include <filesystem>

#include "platform/Host.h"

namespace pelmo::ui {

// Shows a text file (the log) in the desktop's text viewer: Notepad on Windows,
// the handler of the file's type elsewhere. False when nothing could be started
// (a missing file included).
bool OpenTextFile(platform::Host& host, const std::filesystem::path& file);

// The help page that ships with the program: <program folder>/help.html, written
// there from the copy built into the program when it is missing (or into the
// temporary folder when the program folder cannot be written). Empty path when it
// cannot be written anywhere.
std::filesystem::path HelpPage(const std::filesystem::path& programFolder);

// Opens the help page in the browser. False when it could not be opened.
bool OpenHelpPage(platform::Host& host);

}  // namespace pelmo::ui
