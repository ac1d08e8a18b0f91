#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/sim/SimDesktop.h"
#include "shell/Application.h"
#include "shell/RecordingView.h"
#include "store/ConfigStore.h"
#include "support/FakeHost.h"
#include "ui/dialogs/DialogWindow.h"

namespace pelmo::testing {

// A started application core on an empty simulated desktop, with a recording main
// window, and the environment the dialogs take.
class DialogFixture : public ::testing::Test {
  protected:
    DialogFixture() { app.startUp(); }

    ui::DialogEnv env() {
        return {app, view, [] { return QStringLiteral("Titanium"); }};
    }
    std::string stored(std::string_view key) { return seed.ReadConfig("taobao", key); }
    // The letter case of the stored key, "" when there is no row.
    std::string storedSpelling(std::string_view key) {
        return seed
            .QueryValue(
                "SELECT propertyName FROM config WHERE propertyType = 'taobao' AND "
                "propertyName = ?",
                {std::string(key)})
            .value_or("");
    }
    std::vector<std::string> boxTexts() const {
        std::vector<std::string> texts;
        for (const auto& box : host.boxes) texts.push_back(box.text);
        return texts;
    }

    FakeHost host;
    sim::SimDesktop desktop;
    shell::RecordingView view;
    shell::Application app{host, desktop, view};
    // The same store file, as the owner (or another program) reaches it.
    store::ConfigStore seed{host};
};

}  // namespace pelmo::testing
