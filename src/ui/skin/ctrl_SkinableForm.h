#pragma once

// ctrl_SkinableForm: the caption bar, border and background of a frameless window,
// drawn from a skin folder. Create it first on the window it skins: it covers the
// whole window below every other control, paints the background with BackColor,
// draws the caption bar from img_Caption_Left/Center/Right.bmp (the window's icon
// and Caption on it), the border from img_Borders.bmp and the caption buttons from
// img_Button_Close/Minimize/Maximize/Restore.gif. A missing image draws a plain
// fallback. Dragging the caption bar moves the window; mouse presses elsewhere go
// on to the window itself.
//
// Image layout: the caption pieces share one height (the caption bar's); the centre
// piece is stretched. img_Borders.bmp is a 3x3 grid whose cell size is the border
// width. Each .gif holds three equal looks side by side: normal, hover, pressed.
// In .bmp files pure magenta is transparent.

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QPointer>
#include <QString>
#include <QWidget>

#include "ui/skin/WindowDrag.h"

namespace pelmo::ui {

class CaptionButton;

class ctrl_SkinableForm : public QWidget {
    Q_OBJECT
  public:
    // A child of `window`; LoadSkin(window) is still needed to draw the skin.
    explicit ctrl_SkinableForm(QWidget* window);
    ~ctrl_SkinableForm() override;

    // Skin folder; never given one, it is <application folder>/Skins/Titanium.
    void setSkinPath(const QString& folder);
    QString skinPath() const { return skinPath_; }
    void setBackColor(const QColor& color);
    QColor backColor() const { return backColor_; }
    // Vertical offset in pixels of the title text in the caption bar.
    void setCaptionTop(int offset);
    int captionTop() const { return captionTop_; }
    void setCaptionColor(const QColor& color);
    QColor captionColor() const { return captionColor_; }
    void setCaption(const QString& caption);
    QString caption() const { return caption_; }
    void setMinimizeBox(bool shown);
    void setMaximizeBox(bool shown);
    void setResizable(bool resizable);
    bool resizable() const { return resizable_; }
    // True for the main window: the close box hides it instead of closing it.
    void setHideOnClose(bool hide) { hideOnClose_ = hide; }
    bool hideOnClose() const { return hideOnClose_; }

    // Remembers the window, sizes itself to it, paints its background with
    // BackColor, takes its icon and (re)loads every image from SkinPath. Missing
    // images leave the plain fallback; never fails.
    void LoadSkin(QWidget* window);

    // Height in pixels of the caption bar (that of the caption images, or the
    // fallback's); controls of the window start below it.
    int captionHeight() const;
    // Width in pixels of the border on the left, right and bottom edges.
    int borderWidth() const;
    // Clicks the close box as the user would (hide or close).
    void clickClose();

  signals:
    // Raised after the close box acted.
    void closeClicked();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    void attachTo(QWidget* window);
    void layoutButtons();
    void loadImages();

    QPointer<QWidget> window_;
    QString skinPath_;
    QColor backColor_;
    int captionTop_ = 6;
    QColor captionColor_{Qt::white};
    QString caption_;
    bool minimizeBox_ = true;
    bool maximizeBox_ = true;
    bool resizable_ = true;
    bool hideOnClose_ = false;
    QIcon icon_;
    QPixmap captionLeft_;
    QPixmap captionCentre_;
    QPixmap captionRight_;
    QPixmap borders_;
    CaptionButton* closeButton_;
    CaptionButton* maximizeButton_;
    CaptionButton* minimizeButton_;
    WindowDrag drag_;
};

}  // namespace pelmo::ui
