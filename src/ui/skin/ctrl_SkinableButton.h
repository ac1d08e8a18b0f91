#pragma once

// ctrl_SkinableButton: a push button drawn from the skin folder's img_Buttons.bmp,
// which holds four equal looks stacked top to bottom: normal, hover, pressed,
// disabled (each drawn as a nine-slice, corners of a third of its height up to 6
// pixels). A missing image draws a plain bevelled fallback. It raises clicked() like
// every button, and mouseMoved() each time the pointer moves over it, after it has
// drawn its hover look. Refresh() draws the normal look again.

#include <QAbstractButton>
#include <QColor>
#include <QPixmap>
#include <QString>

namespace pelmo::ui {

class ctrl_SkinableButton : public QAbstractButton {
    Q_OBJECT
  public:
    explicit ctrl_SkinableButton(const QString& caption = {}, QWidget* parent = nullptr);

    void setSkinPath(const QString& folder) { skinPath_ = folder; }
    QString skinPath() const { return skinPath_; }
    void setForeColor(const QColor& color);
    QColor foreColor() const { return foreColor_; }
    void setCaption(const QString& caption) { setText(caption); }
    QString caption() const { return text(); }

    // Loads img_Buttons.bmp from SkinPath and redraws; a missing image leaves the
    // plain fallback.
    void LoadSkin();
    // Drops the hover look and draws the normal look.
    void Refresh();

    bool hovered() const { return hover_; }
    bool hasSkinImage() const { return !image_.isNull(); }
    QSize sizeHint() const override;

  signals:
    void mouseMoved();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

  private:
    QString skinPath_;
    QColor foreColor_{Qt::black};
    QPixmap image_;
    bool hover_ = false;
};

}  // namespace pelmo::ui
