/*
 * Checks how choosing a style and applying a skin recolour the main form and single skinned
 * controls. StyleTest starts the whole program through GuiFixture. It switches style by triggering
 * a style menu action or by calling applyStyle, then compares widget palettes and skinned-control
 * colours with fixed colours and with values read from that style's folder under Skins.
 * SkinApplierTest needs no program: each test writes its own Settings.ini into a temporary folder
 * and calls applySkin on a window that holds one control of each kind, then checks where each
 * value landed.
 */
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <fstream>

#include "GuiFixture.h"
#include "shell/Application.h"
#include "ui/main/Form1.h"
#include "ui/skin/ControlType.h"
#include "ui/skin/WinColor.h"
#include "ui/skin/ctrl_Panel.h"
#include "ui/skin/ctrl_PullDownMenu.h"
#include "ui/skin/ctrl_SkinableButton.h"
#include "ui/skin/ctrl_SkinableForm.h"
#include "ui/style/SkinApplier.h"
#include "ui/forms/SkinSettings.h"
#include "ui/style/Styles.h"

namespace pelmo::testing {
namespace {

using ui::winColor;

// back and fore read the Window and WindowText palette roles, which most of the checks below
// compare.
QColor back(const QWidget* w) { return w->palette().color(QPalette::Window); }
QColor fore(const QWidget* w) { return w->palette().color(QPalette::WindowText); }

class StyleTest : public GuiFixture {
  protected:
    void SetUp() override {
        // The base fixture's SetUp runs first, so the program starts in whatever state the fixture
        // prepared.
        GuiFixture::SetUp();
        startProgram();
    }
    // Expectations taken from here follow whatever the style's Settings.ini holds, so editing a
    // skin's colours does not break these tests.
    forms::SkinSettings skinOf(std::string_view style) {
        return forms::readSkinSettings(folder_ / "Skins" / std::string(style));
    }
};

TEST_F(StyleTest, BlueTurnsTheStatusFramesAndTheMenuBarBlue) {
    // Action 1 is Blue, as the name and the stored index "1" checked below show.
    form().styleAction(1)->trigger();
    ui::Form1& f = form();
    const QColor blue(6, 110, 189);
    for (int n : {1, 2}) {
        EXPECT_EQ(back(f.frame(n)), blue) << n;
        EXPECT_EQ(fore(f.frame(n)), QColor(Qt::white)) << n;
    }
    EXPECT_EQ(f.pullDownMenu()->backColor(), blue);
    EXPECT_EQ(f.pullDownMenu()->foreColor(), QColor(Qt::black));
    // The chosen style is kept as its index written as text.
    EXPECT_EQ(stored("global", "newstyle2"), "1");
    EXPECT_EQ(f.currentStyleName(), "Blue");
    EXPECT_TRUE(f.styleAction(1)->isChecked());
    EXPECT_FALSE(f.styleAction(0)->isChecked());
    // Frame3 keeps what the skin gave it.
    EXPECT_EQ(back(f.frame(3)), winColor(skinOf("Blue").formBackColor));
}

TEST_F(StyleTest, ValentineShowsBlackStatusTextOnPalePink) {
    // Index 3 is Valentine, the index that is stored as "3" below.
    form().applyStyle(3, true);
    ui::Form1& f = form();
    const QColor pink(250, 220, 202);
    EXPECT_EQ(f.statusBox()->palette().color(QPalette::Text), QColor(Qt::black));
    EXPECT_EQ(f.statusBox()->palette().color(QPalette::Base), pink);
    EXPECT_EQ(back(f.findChild<QWidget*>("Picture1_0")), pink);
    EXPECT_EQ(back(f.findChild<QWidget*>("Picture1_1")), pink);
    EXPECT_EQ(f.findChild<ui::ctrl_Panel*>("ctrl_Panel")->backColor(), pink);
    EXPECT_EQ(back(f.frame(1)), QColor(226, 193, 166));
    // The menu bar keeps the skin's colours in every style but Blue.
    EXPECT_EQ(f.pullDownMenu()->backColor(), winColor(skinOf("Valentine").formBackColor));
    EXPECT_EQ(stored("global", "newstyle2"), "3");
}

TEST_F(StyleTest, EveryStyleHasItsOwnLookAndWhiteLabels) {
    const struct {
        int index;
        QColor frameBack;
        QColor statusFore;
    } cases[] = {{0, {74, 74, 75}, Qt::cyan},
                 {1, {6, 110, 189}, Qt::cyan},
                 {2, {39, 19, 17}, Qt::cyan},
                 {3, {226, 193, 166}, Qt::black}};
    // Holds the RGB values of the four skins' form colours; a size of 4 at the end proves that no
    // two styles share a form back colour.
    QSet<QRgb> formBacks;
    for (const auto& c : cases) {
        form().applyStyle(c.index, true);
        ui::Form1& f = form();
        EXPECT_EQ(back(f.frame(2)), c.frameBack) << c.index;
        EXPECT_EQ(f.statusBox()->palette().color(QPalette::Text), c.statusFore) << c.index;
        // All 26 labels, 0 through 25, stay white in every style whatever the skin says.
        for (int i = 0; i <= 25; ++i) EXPECT_EQ(fore(f.label(i)), QColor(Qt::white)) << i;
        const auto skin = skinOf(forms::kStyleNames[static_cast<std::size_t>(c.index)]);
        EXPECT_EQ(f.skinForm()->backColor(), winColor(skin.formBackColor)) << c.index;
        EXPECT_EQ(f.button("Command3")->foreColor(), winColor(skin.buttonForeColor)) << c.index;
        EXPECT_EQ(fore(f.findChild<QLabel*>("Label5")), winColor(skin.menuForeColor)) << c.index;
        EXPECT_TRUE(f.button("Command3")->hasSkinImage()) << c.index;
        formBacks.insert(winColor(skin.formBackColor).rgb());
    }
    EXPECT_EQ(formBacks.size(), 4);
}

// A window of one control of each kind, skinned from a folder made by the test.
class SkinApplierTest : public ::testing::Test {
  protected:
    void SetUp() override {
        folder_ = std::filesystem::temp_directory_path() /
                  ("pelmo-skin-" + std::to_string(reinterpret_cast<std::uintptr_t>(this)));
        std::filesystem::create_directories(folder_);
        caption_ = new ui::ctrl_SkinableForm(&window_);
        button_ = new ui::ctrl_SkinableButton("OK", &window_);
        menu_ = new ui::ctrl_PullDownMenu(&window_);
        // label_ and frame_ are tagged with a control type and untagged_ is not, so the tests can
        // show that only tagged widgets are recoloured.
        label_ = ui::tagged(new QLabel("label", &window_), "Label");
        frame_ = ui::tagged(new QGroupBox("frame", &window_), "Frame");
        untagged_ = new QLabel("plain", &window_);
        window_.resize(300, 200);
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }
    void writeSettings(const std::string& text) {
        // Binary mode keeps the "\r\n" endings exactly as the test writes them.
        std::ofstream(folder_ / "Settings.ini", std::ios::binary) << text;
    }
    void apply() {
        ui::style::applySkin(forms::readSkinSettings(folder_),
                             QString::fromStdString(folder_.string()), &window_);
    }

    std::filesystem::path folder_;
    QWidget window_;
    ui::ctrl_SkinableForm* caption_;
    ui::ctrl_SkinableButton* button_;
    ui::ctrl_PullDownMenu* menu_;
    QLabel* label_;
    QGroupBox* frame_;
    QLabel* untagged_;
};

TEST_F(SkinApplierTest, ColoursGoToEachControlByItsType) {
    // The text mixes CRLF endings, a lower-case section, an upper-case key with spaces around "=",
    // a quoted value and the "&H...&" hex form, so the reader must accept all of them.
    writeSettings(
        "[SkinableForm]\r\nBackColor=&H00102030&\r\nCaptionTop=9\r\nCaptionColor=255\r\n"
        "[skinablebutton]\r\nFORECOLOR = 65280 \r\n[PullDownMenu]\r\nForeColor=\"16711680\"\r\n");
    const QColor untaggedBefore = fore(untagged_);
    apply();
    // Colours read as 0x00BBGGRR: 0x00102030 gives red 0x30, green 0x20 and blue 0x10. In the same
    // way 255 gives red, 65280 (0xFF00) gives green and 16711680 (0xFF0000) gives blue.
    EXPECT_EQ(caption_->backColor(), QColor(0x30, 0x20, 0x10));
    EXPECT_EQ(caption_->captionTop(), 9);
    EXPECT_EQ(caption_->captionColor(), QColor(255, 0, 0));
    EXPECT_EQ(button_->foreColor(), QColor(0, 255, 0));
    // The menu has no BackColor of its own and takes the SkinableForm one.
    EXPECT_EQ(menu_->backColor(), QColor(0x30, 0x20, 0x10));
    EXPECT_EQ(menu_->foreColor(), QColor(0, 0, 255));
    // Tagged labels and frames take the form's back colour and the menu's fore colour.
    for (QWidget* w : {static_cast<QWidget*>(label_), static_cast<QWidget*>(frame_)}) {
        EXPECT_EQ(back(w), QColor(0x30, 0x20, 0x10));
        EXPECT_EQ(fore(w), QColor(0, 0, 255));
    }
    EXPECT_EQ(fore(untagged_), untaggedBefore);
}

TEST_F(SkinApplierTest, MissingPullDownMenuSectionGivesBlackText) {
    // LF-only endings; 16777215 is 0xFFFFFF, so the form back colour is white.
    writeSettings("[SkinableForm]\nBackColor=16777215\n");
    apply();
    EXPECT_EQ(fore(label_), QColor(Qt::black));
    EXPECT_EQ(fore(frame_), QColor(Qt::black));
    EXPECT_EQ(menu_->foreColor(), QColor(Qt::black));
    EXPECT_EQ(back(label_), QColor(Qt::white));
}

TEST_F(SkinApplierTest, MissingImagesAndSettingsDrawPlainFallbacks) {
    apply();  // an empty folder: no Settings.ini, no images
    // With no Settings.ini the back colour falls back to black.
    EXPECT_EQ(caption_->backColor(), QColor(Qt::black));
    EXPECT_FALSE(button_->hasSkinImage());
    EXPECT_GT(caption_->captionHeight(), 0);
    // The window is shown before grab so that the controls are laid out and painted.
    window_.show();
    const QImage shot = window_.grab().toImage();
    EXPECT_FALSE(shot.isNull());
    // The fallback caption bar is drawn over the background.
    EXPECT_NE(shot.pixelColor(150, caption_->captionHeight() / 2), QColor(Qt::black));
}

}  // namespace
}  // namespace pelmo::testing
