/*
 * Each GUI test gets a fresh temporary program folder whose Skins link points at the shipped
 * skins, and a controller that is started on the fixture's simulated desktop. The helpers have an
 * order: storeBefore opens the database with its own host and store, so it belongs before
 * startProgram. stored, form and app all go through controller_, so they need a started program.
 * TearDown destroys the controller before it deletes the folder.
 */
#include "GuiFixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPlainTextEdit>
#include <QTimer>
#include <random>

#include "shell/Application.h"
#include "store/ConfigStore.h"
#include "ui/QtHost.h"
#include "ui/main/Form1.h"

namespace pelmo::testing {

namespace fs = std::filesystem;

void GuiFixture::SetUp() {
    std::random_device rd;
    // Two random_device draws make up the folder name, so tests running at the same time are
    // unlikely to share a folder.
    folder_ =
        fs::temp_directory_path() / ("pelmo-gui-" + std::to_string(rd()) + std::to_string(rd()));
    fs::create_directories(folder_);
    // The link gives every folder the shipped skins without copying them; create_directory_symlink
    // throws if the link cannot be made.
    fs::create_directory_symlink(PELMO_SKINS_DIR, folder_ / "Skins");
}

void GuiFixture::TearDown() {
    // The running program is destroyed while its folder still exists.
    controller_.reset();
    std::error_code ec;
    // With the error_code overload, a folder that cannot be removed is left in place and TearDown
    // does not throw.
    fs::remove_all(folder_, ec);
}

void GuiFixture::storeBefore(const std::string& type, const std::string& key,
                             const std::string& value) {
    // This host and store are destroyed when the helper returns, so the write is finished before
    // any program opens the same database; ASSERT_TRUE here only returns from this helper, and the
    // calling test carries on.
    ui::QtHost host(folder_);
    store::ConfigStore store(host);
    store.OpenConfigDb(folder_);
    ASSERT_TRUE(store.WriteConfig(type, key, value));
}

std::string GuiFixture::stored(const std::string& type, const std::string& key) {
    // A missing value and a stored empty string both come back as "", so tests cannot tell them
    // apart.
    return app().storedValues().storedValue(type, key).value_or("");
}

// This is a free function so that a test can build a second controller on another desktop for the
// same folder or for another one.
std::unique_ptr<ui::AppController> makeController(platform::Desktop& desktop,
                                                  const fs::path& folder) {
    ui::AppController::Options options;
    options.programFolder = folder;
    return std::make_unique<ui::AppController>(desktop, options);
}

void GuiFixture::startProgram() {
    controller_ = makeController(desktop_, folder_);
    ASSERT_TRUE(controller_->start());
}

// The timer has no parent and fires at interval 0 until a modal box is active; after the first box
// it finds, it deletes itself, even when that box has no button matching the answer. It has to be
// armed before the call that opens the box, because that call blocks in the box's event loop.
void GuiFixture::answerNextBox(QMessageBox::StandardButton answer) {
    // Polls from inside the box's own event loop; no time passes on any clock.
    auto* poll = new QTimer;
    poll->setInterval(0);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, answer] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        if (QAbstractButton* b = box->button(answer)) b->click();
        poll->deleteLater();
    });
    poll->start();
}

QStringList GuiFixture::statusLines() const {
    // The text ends with a newline, so split leaves an empty last element.
    return form().statusBox()->toPlainText().split(QLatin1Char('\n'));
}

// These dereference controller_, so they are only valid after startProgram has succeeded.
ui::Form1& GuiFixture::form() const { return *controller_->form(); }
shell::Application& GuiFixture::app() const { return *controller_->application(); }

}  // namespace pelmo::testing
