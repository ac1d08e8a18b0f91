#pragma once

// ctrl_Panel: a framed area. DrawPanel() loads the skin folder's img_Panel.bmp (a
// 3x3 grid whose cell size is the frame width) and draws its edges around an inside
// filled with BackColor; a missing image draws a plain one-pixel frame.

#include <QColor>
#include <QPixmap>
#include <QString>
#include <QWidget>

namespace pelmo::ui {

class ctrl_Panel : public QWidget {
    Q_OBJECT
  public:
    explicit ctrl_Panel(QWidget* parent = nullptr);

    void setSkinPath(const QString& folder) { skinPath_ = folder; }
    QString skinPath() const { return skinPath_; }
    void setBackColor(const QColor& color);
    QColor backColor() const { return backColor_; }

    // Loads img_Panel.bmp from SkinPath and redraws; never fails.
    void DrawPanel();
    // Width in pixels of the frame drawn around the inside.
    int frameWidth() const;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QString skinPath_;
    QColor backColor_{Qt::black};
    QPixmap image_;
};

}  // namespace pelmo::ui
