/*
 * Paints the background, caption bar, border, icon and caption of a frameless window from a child
 * widget that covers the whole window and sits below its other controls. It also hosts three
 * caption buttons. An event filter on the window keeps it in step: resizes refit it and re-place
 * the buttons, icon changes repaint it, and state changes reload the images so the maximize button
 * switches between its maximize and restore looks. Left presses near the left, right or bottom
 * edge start a system resize, presses in the caption bar start a WindowDrag that later moves and
 * releases drive, and other presses are ignored so they reach the window. captionHeight and
 * borderWidth come from the loaded images, so images must be loaded before the buttons are laid
 * out.
 */
#include "ui/skin/ctrl_SkinableForm.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWindow>
#include <algorithm>

#include "ui/skin/ControlType.h"
#include "ui/skin/SkinImage.h"

namespace pelmo::ui {

namespace {
// These sizes apply only when the caption, border or button images are missing.
constexpr int kFallbackCaptionHeight = 26;
constexpr int kFallbackBorder = 2;
constexpr int kFallbackButton = 18;
// The gap between neighbouring caption buttons. kCaptionMargin keeps the buttons off the right
// edge and the icon and caption off the left edge.
constexpr int kButtonGap = 2;
constexpr int kCaptionMargin = 6;
}  // namespace

// A caption-bar button drawn from one of the .gif images (normal, hover, pressed
// side by side); a plain square with its glyph when the image is missing.
class CaptionButton : public QAbstractButton {
  public:
    enum class Glyph { Close, Minimize, Maximize, Restore };

    CaptionButton(Glyph glyph, QWidget* parent) : QAbstractButton(parent), glyph_(glyph) {
        // NoFocus keeps a click on a caption button from taking the focus away from the window's
        // controls.
        setFocusPolicy(Qt::NoFocus);
        setCursor(Qt::ArrowCursor);
    }

    void setImage(const QPixmap& image) {
        image_ = image;
        // Takes the size of one look. layoutButtons places the button later with this same size.
        resize(sizeHint());
        update();
    }
    void setGlyph(Glyph glyph) {
        glyph_ = glyph;
        update();
    }
    QSize sizeHint() const override {
        if (image_.isNull()) return {kFallbackButton, kFallbackButton};
        // A 54 x 18 image gives an 18 x 18 button. max(1, …) keeps the width positive for images
        // narrower than 3 pixels.
        return {std::max(1, image_.width() / 3), image_.height()};
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        // Pressed wins over hover, and the looks run left to right in the order normal, hover,
        // pressed.
        const int look = isDown() ? 2 : underMouse() ? 1 : 0;
        const QPixmap face = skinimage::strip(image_, look, 3, Qt::Horizontal);
        if (!face.isNull()) {
            p.drawPixmap(rect(), face);
            return;
        }
        p.setRenderHint(QPainter::Antialiasing);
        const QRect r = rect().adjusted(1, 1, -1, -1);
        p.setPen(QColor(90, 90, 90));
        p.setBrush(look == 2   ? QColor(170, 170, 170)
                   : look == 1 ? QColor(235, 235, 235)
                               : QColor(210, 210, 210));
        p.drawRoundedRect(r, 3, 3);
        p.setPen(QPen(QColor(40, 40, 40), 1.6));
        // On an 18-pixel button, r is 16 x 16 at (1,1), and this leaves a 6 x 6 glyph area at
        // (6,6).
        const QRect g = r.adjusted(5, 5, -5, -5);
        switch (glyph_) {
            case Glyph::Close:
                p.drawLine(g.topLeft(), g.bottomRight());
                p.drawLine(g.topRight(), g.bottomLeft());
                break;
            case Glyph::Minimize:
                p.drawLine(g.bottomLeft(), g.bottomRight());
                break;
            case Glyph::Maximize:
                p.setBrush(Qt::NoBrush);
                p.drawRect(g);
                break;
            case Glyph::Restore:
                p.setBrush(Qt::NoBrush);
                p.drawRect(g.adjusted(2, 0, 0, -2));
                p.drawRect(g.adjusted(0, 2, -2, 0));
                break;
        }
    }
    void enterEvent(QEnterEvent* e) override {
        // underMouse() changes on enter and leave, so the button is redrawn to show or drop its
        // hover look.
        update();
        QAbstractButton::enterEvent(e);
    }
    void leaveEvent(QEvent* e) override {
        update();
        QAbstractButton::leaveEvent(e);
    }

  private:
    Glyph glyph_;
    QPixmap image_;
};

// The buttons are children of this widget, so Qt deletes them with it. The background colour
// starts from the window's own palette, or light grey when there is no window.
ctrl_SkinableForm::ctrl_SkinableForm(QWidget* window)
    : QWidget(window),
      skinPath_(QDir(QCoreApplication::applicationDirPath()).filePath("Skins/Titanium")),
      backColor_(window ? window->palette().color(QPalette::Window) : QColor(Qt::lightGray)),
      closeButton_(new CaptionButton(CaptionButton::Glyph::Close, this)),
      maximizeButton_(new CaptionButton(CaptionButton::Glyph::Maximize, this)),
      minimizeButton_(new CaptionButton(CaptionButton::Glyph::Minimize, this)) {
    setControlType(this, "ctrl_SkinableForm");
    setObjectName("ctrl_SkinableForm");
    setMouseTracking(true);
    closeButton_->setObjectName("captionClose");
    maximizeButton_->setObjectName("captionMaximize");
    minimizeButton_->setObjectName("captionMinimize");
    // The close box goes through clickClose, so hideOnClose_ and closeClicked apply to it as they
    // do to callers.
    connect(closeButton_, &QAbstractButton::clicked, this, &ctrl_SkinableForm::clickClose);
    connect(minimizeButton_, &QAbstractButton::clicked, this, [this] {
        if (window_) window_->showMinimized();
    });
    connect(maximizeButton_, &QAbstractButton::clicked, this, [this] {
        // window_ is a QPointer, so once the window is destroyed these handlers do nothing.
        if (!window_) return;
        if (window_->isMaximized()) {
            window_->showNormal();
        } else {
            window_->showMaximized();
        }
    });
    attachTo(window);
    // Loading after attachTo lets the window's maximized state choose between the maximize and
    // restore images.
    loadImages();
}

ctrl_SkinableForm::~ctrl_SkinableForm() = default;

void ctrl_SkinableForm::attachTo(QWidget* window) {
    // Re-attaching to the same window returns early, so the event filter is never installed twice.
    if (window_ == window) return;
    if (window_) window_->removeEventFilter(this);
    window_ = window;
    if (!window_) return;
    window_->installEventFilter(this);
    setGeometry(window_->rect());
    // lower() puts this widget below the window's other children, so it only ever shows behind
    // them.
    lower();
    layoutButtons();
}

void ctrl_SkinableForm::setSkinPath(const QString& folder) { skinPath_ = folder; }

void ctrl_SkinableForm::setBackColor(const QColor& color) {
    backColor_ = color;
    update();
}

void ctrl_SkinableForm::setCaptionTop(int offset) {
    captionTop_ = offset;
    update();
}

void ctrl_SkinableForm::setCaptionColor(const QColor& color) {
    captionColor_ = color;
    update();
}

void ctrl_SkinableForm::setCaption(const QString& caption) {
    caption_ = caption;
    update();
}

void ctrl_SkinableForm::setMinimizeBox(bool shown) {
    minimizeBox_ = shown;
    // layoutButtons applies the visibility, and the visible buttons are packed again from the
    // right edge.
    layoutButtons();
}

void ctrl_SkinableForm::setMaximizeBox(bool shown) {
    maximizeBox_ = shown;
    layoutButtons();
}

// This is read only when a mouse press arrives.
void ctrl_SkinableForm::setResizable(bool resizable) { resizable_ = resizable; }

void ctrl_SkinableForm::loadImages() {
    captionLeft_ = skinimage::load(skinPath_, "img_Caption_Left.bmp");
    captionCentre_ = skinimage::load(skinPath_, "img_Caption_Center.bmp");
    captionRight_ = skinimage::load(skinPath_, "img_Caption_Right.bmp");
    borders_ = skinimage::load(skinPath_, "img_Borders.bmp");
    closeButton_->setImage(skinimage::load(skinPath_, "img_Button_Close.gif"));
    minimizeButton_->setImage(skinimage::load(skinPath_, "img_Button_Minimize.gif"));
    // A maximized window shows the restore image and glyph, and any other state shows the maximize
    // ones.
    const bool maximized = window_ && window_->isMaximized();
    maximizeButton_->setGlyph(maximized ? CaptionButton::Glyph::Restore
                                        : CaptionButton::Glyph::Maximize);
    maximizeButton_->setImage(skinimage::load(
        skinPath_, maximized ? "img_Button_Restore.gif" : "img_Button_Maximize.gif"));
}

void ctrl_SkinableForm::LoadSkin(QWidget* window) {
    // A null argument keeps the current window.
    attachTo(window ? window : window_.data());
    if (window_) {
        icon_ = window_->windowIcon();
        QPalette pal = window_->palette();
        // The window's palette gets the same background, so any area outside this widget matches
        // it.
        pal.setColor(QPalette::Window, backColor_);
        window_->setPalette(pal);
    }
    loadImages();
    layoutButtons();
    update();
}

int ctrl_SkinableForm::captionHeight() const {
    // The centre caption image sets the bar height, so a 30-pixel image gives a 30-pixel bar.
    if (!captionCentre_.isNull()) return captionCentre_.height();
    return kFallbackCaptionHeight;
}

int ctrl_SkinableForm::borderWidth() const {
    // The border image is a 3 x 3 grid. A 24-pixel-wide image gives 8, and an image narrower than
    // 3 pixels uses the fallback of 2.
    if (!borders_.isNull() && borders_.width() >= 3) return borders_.width() / 3;
    return kFallbackBorder;
}

void ctrl_SkinableForm::clickClose() {
    if (window_) {
        if (hideOnClose_) {
            window_->hide();
        } else {
            window_->close();
        }
    }
    // This is emitted even when no window is attached.
    emit closeClicked();
}

void ctrl_SkinableForm::layoutButtons() {
    minimizeButton_->setVisible(minimizeBox_);
    maximizeButton_->setVisible(maximizeBox_);
    const int h = captionHeight();
    int right = width() - kCaptionMargin;
    // Buttons are placed right to left: close, then maximize, then minimize. With a width of 400,
    // 18-pixel buttons and a 26-pixel bar, they land at x 376, 356 and 336, with y = (26-18)/2 =
    // 4.
    for (CaptionButton* b : {closeButton_, maximizeButton_, minimizeButton_}) {
        // isHidden reflects setVisible(false) even before the form is shown, while isVisible would
        // be false for every button then.
        if (b->isHidden()) continue;
        const QSize s = b->sizeHint();
        b->setGeometry(right - s.width(), std::max(0, (h - s.height()) / 2), s.width(), s.height());
        right -= s.width() + kButtonGap;
    }
}

bool ctrl_SkinableForm::eventFilter(QObject* watched, QEvent* event) {
    // Only the attached window's events are looked at.
    if (watched == window_) {
        switch (event->type()) {
            case QEvent::Resize:
                setGeometry(window_->rect());
                layoutButtons();
                break;
            case QEvent::WindowIconChange:
                icon_ = window_->windowIcon();
                update();
                break;
            case QEvent::WindowStateChange:
                // A state change can switch between maximize and restore, and the new image may
                // have another size, so the buttons are placed again.
                loadImages();
                layoutButtons();
                break;
            default:
                break;
        }
    }
    // Events are never consumed here, so the window still handles its own resizes and state
    // changes.
    return QWidget::eventFilter(watched, event);
}

void ctrl_SkinableForm::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), backColor_);
    const int h = captionHeight();
    const QRect bar(0, 0, width(), h);
    if (!captionCentre_.isNull()) {
        skinimage::drawThreeSlice(p, bar, captionLeft_, captionCentre_, captionRight_);
    } else {
        // A plain title-bar blue, visible on any background colour.
        QLinearGradient g(bar.topLeft(), bar.topRight());
        g.setColorAt(0, QColor(10, 36, 106));
        g.setColorAt(1, QColor(166, 202, 240));
        p.fillRect(bar, g);
    }
    const int b = borderWidth();
    const QRect frame(0, h, width(), height() - h);
    if (!borders_.isNull()) {
        // The top edge belongs to the caption bar: draw the grid one cell higher and
        // clip it away.
        const int cell = borders_.width() / 3;
        p.save();
        p.setClipRect(frame);
        // With an 8-pixel cell and a 30-pixel caption, the grid starts at y 22 and the clip cuts
        // its top row away at 30.
        skinimage::drawNineSlice(p, frame.adjusted(0, -cell, 0, 0), borders_, cell, false);
        p.restore();
    } else {
        p.setPen(backColor_.darker(170));
        p.setBrush(Qt::NoBrush);
        // The fallback border is b nested one-pixel rectangles in a darker shade of the
        // background, each one pixel further in.
        for (int i = 0; i < b; ++i) p.drawRect(rect().adjusted(i, i, -1 - i, -1 - i));
    }
    // The icon and caption start after the margin plus half the left cap, at most 8. A 12-pixel
    // left cap gives 6 + 6 = 12.
    int x = kCaptionMargin + (captionLeft_.isNull() ? 0 : std::min(captionLeft_.width() / 2, 8));
    if (!icon_.isNull()) {
        // The icon is 16 pixels, or smaller in a short bar, and centred vertically. A 26-pixel bar
        // gives a 16-pixel icon at y 5.
        const int s = std::min(16, h - 4);
        p.drawPixmap(x, (h - s) / 2, icon_.pixmap(s, s));
        x += s + 5;
    }
    QFont f = font();
    f.setBold(true);
    p.setFont(f);
    p.setPen(captionColor_);
    const QFontMetrics fm(f);
    // Adding the ascent makes captionTop_ the top of the text rather than its baseline.
    p.drawText(QPoint(x, captionTop_ + fm.ascent()), caption_);
}

void ctrl_SkinableForm::mousePressEvent(QMouseEvent* event) {
    // Other buttons and presses without a window are ignored, so they go on to the window.
    if (event->button() != Qt::LeftButton || !window_) {
        event->ignore();
        return;
    }
    const QPoint pos = event->position().toPoint();
    if (resizable_ && !window_->isMaximized()) {
        // The hit zone is at least 4 pixels even with a thinner border. There is no top edge
        // because the top belongs to caption dragging.
        const int b = std::max(borderWidth(), 4);
        Qt::Edges edges;
        if (pos.x() < b) edges |= Qt::LeftEdge;
        if (pos.x() >= width() - b) edges |= Qt::RightEdge;
        if (pos.y() >= height() - b) edges |= Qt::BottomEdge;
        // When no native window exists or the system resize fails, the press falls through to the
        // caption drag or is ignored.
        if (edges && window_->windowHandle() && window_->windowHandle()->startSystemResize(edges)) {
            return;
        }
    }
    if (pos.y() < captionHeight()) {
        // Global positions are used because the window, and so this widget's coordinates, move
        // under the pointer.
        drag_.begin(window_, event->globalPosition().toPoint());
        return;
    }
    event->ignore();
}

void ctrl_SkinableForm::mouseMoveEvent(QMouseEvent* event) {
    // Moves and releases are consumed only while a caption drag is active.
    if (drag_.active()) {
        drag_.move(event->globalPosition().toPoint());
        return;
    }
    event->ignore();
}

void ctrl_SkinableForm::mouseReleaseEvent(QMouseEvent* event) {
    if (drag_.active()) {
        drag_.end();
        return;
    }
    event->ignore();
}

}  // namespace pelmo::ui
