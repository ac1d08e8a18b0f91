/*
 * Opens files for the user through platform::Host. Text files go to a program or to a file URL.
 * The help page is opened through a file URL after it has been copied out of the embedded Qt
 * resource onto disk. HelpPage tries the program folder first and then the temp directory, and
 * returns an empty path when both fail, which OpenHelpPage turns into false.
 */
#include "ui/menu/DesktopFiles.h"

#include <QDir>
#include <QFile>
#include <QUrl>
#include <system_error>

// Resources of a static library are registered by hand.
static void initHelpResource() { Q_INIT_RESOURCE(help); }

namespace pelmo::ui {

namespace {

constexpr char kHelpResource[] = ":/pelmo/help.html";

std::string fileUrl(const std::filesystem::path& file) {
    // fromLocalFile builds a file URL with spaces and non-ASCII characters escaped.
    return QUrl::fromLocalFile(QString::fromStdString(file.string())).toString().toStdString();
}

bool writeHelpTo(const std::filesystem::path& file) {
    // QFile::copy does not overwrite an existing file, so any old copy is removed first; a failed
    // remove shows up as a failed copy.
    QFile::remove(QString::fromStdString(file.string()));
    if (!QFile::copy(kHelpResource, QString::fromStdString(file.string()))) return false;
    // Copies of resources are read-only; the next copy must be able to replace it.
    QFile::setPermissions(
        QString::fromStdString(file.string()),
        QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    return true;
}

}  // namespace

bool OpenTextFile(platform::Host& host, const std::filesystem::path& file) {
    std::error_code ec;
    // A missing path, a directory or a status error gives false before anything is launched; the
    // error_code keeps is_regular_file from throwing.
    if (!std::filesystem::is_regular_file(file, ec)) return false;
#ifdef Q_OS_WIN
    return host.runProgram("notepad.exe", {file.string()});
#else
    return host.openUrl(fileUrl(file));
#endif
}

std::filesystem::path HelpPage(const std::filesystem::path& programFolder) {
    initHelpResource();
    const auto beside = programFolder / "help.html";
    std::error_code ec;
    // An existing help.html is used as it is and never refreshed from the resource.
    if (std::filesystem::is_regular_file(beside, ec)) return beside;
    if (writeHelpTo(beside)) return beside;
    const auto temp = std::filesystem::temp_directory_path(ec) / "pelmo-help.html";
    // The error from temp_directory_path is checked, so a missing temp folder falls through to the
    // empty result.
    if (!ec && writeHelpTo(temp)) return temp;
    return {};
}

bool OpenHelpPage(platform::Host& host) {
    const auto page = HelpPage(host.programFolder());
    return !page.empty() && host.openUrl(fileUrl(page));
}

}  // namespace pelmo::ui
