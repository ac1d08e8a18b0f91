/*
 * Adapts the platform Host interface to Qt. Time points from the core's clock become local
 * QDateTimes through toQt, and the date functions format them with the default QLocale. wait runs
 * a nested event loop, and messageBox builds a QMessageBox and returns the answer. openUrl hands
 * addresses to the desktop, and runProgram starts detached processes in the program folder, which
 * is fixed when the object is built.
 */
#include "ui/QtHost.h"

#include <QApplication>
#include <QDateTime>
#include <QDesktopServices>
#include <QEventLoop>
#include <QLocale>
#include <QMessageBox>
#include <QProcess>
#include <QRegularExpression>
#include <QTimer>
#include <QUrl>

namespace pelmo::ui {

namespace {

// Goes through whole milliseconds since the epoch, so any finer part is dropped; converting to
// local time makes the date the user's calendar day.
QDateTime toQt(platform::Host::Clock::time_point t) {
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count();
    return QDateTime::fromMSecsSinceEpoch(ms).toLocalTime();
}

// The locale's long time form without its time-zone part, as the system's general
// date-and-time form shows it.
QString longTimeFormat(const QLocale& locale) {
    QString format = locale.timeFormat(QLocale::LongFormat);
    // Removes each run of 't' letters (Qt's time-zone pattern) with the spaces and parentheses
    // around it; for example "h:mm:ss AP t" becomes "h:mm:ss AP".
    format.remove(QRegularExpression(QStringLiteral("\\s*\\(?t+\\)?")));
    return format.trimmed();
}

}  // namespace

QtHost::QtHost(std::filesystem::path programFolder) : folder_(std::move(programFolder)) {
    // An empty path is replaced by the running executable's folder, read from the application
    // object.
    if (folder_.empty()) folder_ = QCoreApplication::applicationDirPath().toStdString();
}

platform::Host::Clock::time_point QtHost::now() const { return Clock::now(); }

std::string QtHost::generalDateTime(Clock::time_point t) const {
    const QLocale locale;
    const QDateTime dt = toQt(t);
    return (locale.toString(dt.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
            locale.toString(dt.time(), longTimeFormat(locale)))
        .toStdString();
}

std::string QtHost::shortDate(Clock::time_point t) const {
    return QLocale().toString(toQt(t).date(), QLocale::ShortFormat).toStdString();
}

platform::CivilDate QtHost::localDate(Clock::time_point t) const {
    const QDate d = toQt(t).date();
    return {d.year(), d.month(), d.day()};
}

void QtHost::wait(std::chrono::milliseconds duration) {
    // A zero or negative duration returns at once without entering an event loop.
    if (duration.count() <= 0) return;
    QEventLoop loop;
    QTimer::singleShot(duration, &loop, &QEventLoop::quit);
    // The single-shot timer is parented to the loop, so it goes with it. Excluding user input
    // keeps clicks and keys away during the wait, while timers and painting still run.
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

platform::MessageAnswer QtHost::messageBox(std::string_view text,
                                           platform::MessageButtons buttons) {
    // The parent is the active window, if there is one, so the box appears over it.
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(QStringLiteral("pelmo"));
    box.setText(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
    // Only the Ok set gets the information icon, and it answers Ok however the box was dismissed.
    // Every other button set is treated as Yes/No.
    if (buttons == platform::MessageButtons::Ok) {
        box.setIcon(QMessageBox::Information);
        box.setStandardButtons(QMessageBox::Ok);
        box.exec();
        return platform::MessageAnswer::Ok;
    }
    box.setIcon(QMessageBox::Question);
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    box.setDefaultButton(QMessageBox::Yes);
    box.setEscapeButton(QMessageBox::No);
    box.exec();
    // Escape or closing the box leaves no Yes click behind, so those count as No.
    return box.clickedButton() == box.button(QMessageBox::Yes) ? platform::MessageAnswer::Yes
                                                               : platform::MessageAnswer::No;
}

bool QtHost::openUrl(std::string_view address) {
    if (address.empty()) return false;
    const QUrl url(QString::fromUtf8(address.data(), static_cast<qsizetype>(address.size())));
    // The validity check short-circuits, so an unparsable address never reaches the desktop
    // handler.
    return url.isValid() && QDesktopServices::openUrl(url);
}

bool QtHost::runProgram(std::string_view program, const std::vector<std::string>& args) {
    if (program.empty()) return false;
    QStringList list;
    for (const auto& a : args) list << QString::fromStdString(a);
    // The started program's working directory is the program folder. The call does not wait; false
    // only means the start itself failed.
    return QProcess::startDetached(
        QString::fromUtf8(program.data(), static_cast<qsizetype>(program.size())), list,
        QString::fromStdString(folder_.string()));
}

}  // namespace pelmo::ui
