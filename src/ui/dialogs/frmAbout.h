#pragma once

#include <QLabel>
#include <array>

#include "ui/dialogs/DialogWindow.h"
#include "ui/forms/MakerAddresses.h"

namespace pelmo::ui {
using forms::IsWebAddress;
using forms::MakerAddresses;


class ctrl_SkinableButton;

// The about box "关于": the version line, links to write to the maker, to the forum
// and to the home page. Modal: while it is open the program's other windows take
// no input. A link that cannot be opened is ignored.
class frmAbout : public DialogWindow {
    Q_OBJECT
  public:
    explicit frmAbout(DialogEnv env, QWidget* parent = nullptr);

    QLabel* lblVersion;
    // Mail, forum, home page.
    std::array<QLabel*, 3> lblLink{};
    ctrl_SkinableButton* cmdClose;

    void mailClick();
    void forumClick();
    void homePageClick();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

  private:
    MakerAddresses addresses_;
};

}  // namespace pelmo::ui
