#pragma once

#include <QWidget>

namespace pelmo::ui {

// A picture of the chat client's main-window tool strip that shows where the
// mobile-SMS icon sits: right after the sound icon and the unread counter, or with
// the customer-service button between them (further right).
class ToolStripPicture : public QWidget {
    Q_OBJECT
  public:
    explicit ToolStripPicture(bool withServiceButton, QWidget* parent = nullptr);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    bool withServiceButton_;
};

}  // namespace pelmo::ui
