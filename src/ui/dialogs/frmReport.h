#pragma once

#include <QLabel>
#include <array>

#include "ui/dialogs/DialogWindow.h"

namespace pelmo::ui {

class ctrl_SkinableButton;

// The usage report "使用报告": the twelve usage counters as they stood when it
// loaded, in hours and counts, for all time, this month and today. Modeless.
class frmReport : public DialogWindow {
    Q_OBJECT
  public:
    explicit frmReport(DialogEnv env, QWidget* parent = nullptr);

    std::array<QLabel*, 4> lblTotal{};
    std::array<QLabel*, 4> lblCurMonth{};
    std::array<QLabel*, 4> lblToday{};
    ctrl_SkinableButton* cmdClose;
};

}  // namespace pelmo::ui
