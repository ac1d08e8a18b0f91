#pragma once

// ctrl_PullDownMenu: a menu bar of captions laid out left to right, numbered from 1
// in the order AddItem added them. Clicking a caption raises itemClicked(number);
// what pops up is the owner's business (itemRect gives where to put it). Colours:
// BackColor behind the captions, ForeColor for their text; an optional 1-pixel
// border. Refresh() redraws with the current colours.

#include <QColor>
#include <QRect>
#include <QStringList>
#include <QWidget>

namespace pelmo::ui {

class ctrl_PullDownMenu : public QWidget {
    Q_OBJECT
  public:
    explicit ctrl_PullDownMenu(QWidget* parent = nullptr);

    // Appends a caption to the right of the existing ones; returns its number (1, 2 ...).
    int AddItem(const QString& caption);
    int itemCount() const { return static_cast<int>(items_.size()); }
    // Caption of item n (1-based); empty when there is no such item.
    QString itemCaption(int n) const;
    // Where item n lies in this control's pixels; empty when there is no such item.
    QRect itemRect(int n) const;
    // The item under a point of this control, 0 for none.
    int itemAt(QPoint pos) const;

    void setBackColor(const QColor& color) { backColor_ = color; }
    QColor backColor() const { return backColor_; }
    void setForeColor(const QColor& color) { foreColor_ = color; }
    QColor foreColor() const { return foreColor_; }
    void setBorder(bool shown) { border_ = shown; }
    bool border() const { return border_; }

    // Left and top edges in the parent's twips (where the menu's pop-ups are placed from).
    int leftTwips() const;
    int topTwips() const;

    // Redraws with the current colours and drops any hover look.
    void Refresh();

    QSize sizeHint() const override;

  signals:
    void itemClicked(int number);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

  private:
    int slotWidth(int n) const;

    QStringList items_;
    QColor backColor_{Qt::lightGray};
    QColor foreColor_{Qt::black};
    bool border_ = false;
    int hover_ = 0;
    int pressed_ = 0;
};

}  // namespace pelmo::ui
