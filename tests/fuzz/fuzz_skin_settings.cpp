// A skin's Settings.ini as a skin from elsewhere may hold it: every value the skin
// step reads, and the profile reader and number reading on their own.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "ui/forms/NumberText.h"
#include "ui/forms/ProfileReader.h"
#include "ui/forms/SkinSettings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace pelmo::forms;
    const std::string_view ini(reinterpret_cast<const char*>(data), size);
    (void)skinSettingsFrom(ini);
    // A section and key named by the file's own first line, as odd as they come.
    const std::string_view firstLine = ini.substr(0, ini.find('\n'));
    const std::string_view section = firstLine.substr(0, firstLine.find('='));
    const std::string value = profileString(ini, section, section);
    if (value.size() > 254) std::abort();
    const double number = readNumber(ini);
    (void)toInt16(number);
    (void)toInt32(number);
    (void)toInt32(readNumber(value));
    return 0;
}
