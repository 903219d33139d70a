// The layout parser, the installer's own layout file and the kit's pure rules.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "platform/kit/layout.h"

namespace {

using kit::Align;
using kit::Colour;
using kit::ParseLayout;
using kit::Rect;
using kit::UnitKind;

// Finds the checkout's root by cutting __FILE__ at its /tests/native/ part, then reads the
// installer's layout file in binary mode so line ends reach the parser as stored. An unreadable
// file gives an empty text, which ParseLayout refuses.
std::string ReadProductLayout() {
    std::string here = __FILE__;
    const std::string root = here.substr(0, here.rfind("/tests/native/"));
    std::ifstream in(root + "/resources/layout/window.layout", std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

// The smallest layout accepted: a window section whose indented settings give a title and a
// non-empty rect.
const std::string kMinimal = u8"window\n  title = \"T\"\n  rect = 1, 2, 30, 40\n";

TEST(KitLayout, ParsesMinimalLayout) {
    std::string error;
    const auto layout = ParseLayout(kMinimal, &error);
    ASSERT_TRUE(layout) << error;
    EXPECT_EQ(layout->window.title, "T");
    EXPECT_EQ(layout->window.rect, (Rect{1, 2, 30, 40}));
    EXPECT_TRUE(layout->units.empty());
}

TEST(KitLayout, ParsesUnitSettingsAndDefaults) {
    const std::string text = kMinimal +
                             u8"# a comment\n\nunit 标签EX9\r\n  kind = label\n  rect = -5, 6, 7, 8\n"
                             u8"  text = \"say \\\"hi\\\" \\\\ there\"\n  colour = 1, 2, 3\n  font = \"宋体\", 12\n"
                             u8"  align = centre\n  wrap = 1\n"
                             u8"unit B\n  kind = choice_box\n  rect = 0,0,1,1\n  skin.ticked.hover = KIT_X\n"
                             u8"  font = default\n  tick = yes\n  enabled = no\n";
    std::string error;
    const auto layout = ParseLayout(text, &error);
    ASSERT_TRUE(layout) << error;
    ASSERT_EQ(layout->units.size(), 2u);
    // Settings not given keep their defaults: visible and enabled are true and alpha is 255.
    const auto& label = layout->units[0];
    EXPECT_EQ(label.name, u8"标签EX9");
    EXPECT_EQ(label.kind, UnitKind::Label);
    EXPECT_EQ(label.rect, (Rect{-5, 6, 7, 8}));
    EXPECT_EQ(label.text, "say \"hi\" \\ there");
    EXPECT_EQ(label.textColour, (Colour{1, 2, 3}));
    EXPECT_EQ(label.fontName, u8"宋体");
    EXPECT_EQ(label.fontSize, 12);
    EXPECT_EQ(label.align, Align::Centre);
    EXPECT_TRUE(label.wrap);
    EXPECT_TRUE(label.visible);
    EXPECT_TRUE(label.enabled);
    EXPECT_EQ(label.alpha, 255);
    const auto& box = layout->units[1];
    EXPECT_EQ(box.skins[kit::kSlotTickedHover], "KIT_X");
    EXPECT_TRUE(box.skins[kit::kSlotNormal].empty());
    // font = default leaves the name empty and the size zero, which the product test below treats
    // as the kit's default font.
    EXPECT_TRUE(box.fontName.empty());
    EXPECT_EQ(box.fontSize, 0);
    EXPECT_TRUE(box.tick);
    EXPECT_FALSE(box.enabled);
    // Find returns a pointer to the stored unit, or null when no unit has that name.
    EXPECT_EQ(layout->Find("B"), &box);
    EXPECT_EQ(layout->Find("C"), nullptr);
}

TEST(KitLayout, RefusesMalformedInput) {
    const std::string unit = "unit A\n  kind = label\n  rect = 0, 0, 1, 1\n";
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"empty", ""},
        {"no window record", "unit A\n kind = label\n rect = 0,0,1,1\n"},
        {"window without size", "window\n title = \"T\"\n rect = 0, 0, 0, 10\n"},
        {"second window", kMinimal + "window\n"},
        {"setting before a section", "title = \"T\"\n" + kMinimal},
        {"unknown header", kMinimal + "unitA\n"},
        {"unit without name", kMinimal + "unit   \n"},
        {"duplicate unit", kMinimal + unit + unit},
        {"unit without kind", kMinimal + "unit A\n rect = 0,0,1,1\n"},
        {"unit without rect at the end", kMinimal + "unit A\n kind = label\n"},
        {"unit without rect before the next", kMinimal + "unit A\n kind = label\nunit B\n kind = label\n rect = 0,0,1,1\n"},
        {"unknown key", kMinimal + unit + " colur = 1, 2, 3\n"},
        {"repeated key", kMinimal + unit + " text = \"a\"\n text = \"b\"\n"},
        {"unknown kind", kMinimal + "unit A\n kind = slider\n rect = 0,0,1,1\n"},
        {"short rect", kMinimal + "unit A\n kind = label\n rect = 0, 0, 1\n"},
        {"long rect", kMinimal + "unit A\n kind = label\n rect = 0, 0, 1, 1, 1\n"},
        {"negative size", kMinimal + "unit A\n kind = label\n rect = 0, 0, -1, 1\n"},
        {"not a number", kMinimal + "unit A\n kind = label\n rect = 0, 0, 1x, 1\n"},
        {"huge number", kMinimal + "unit A\n kind = label\n rect = 0, 0, 99999999999, 1\n"},
        {"colour above 255", kMinimal + unit + " colour = 1, 256, 3\n"},
        {"alpha below 0", kMinimal + unit + " alpha = -1\n"},
        {"bad bool", kMinimal + unit + " tick = maybe\n"},
        {"unterminated text", kMinimal + unit + " text = \"abc\n"},
        {"unquoted text", kMinimal + unit + " text = abc\n"},
        {"garbage after text", kMinimal + unit + " text = \"abc\" x\n"},
        {"bad escape", kMinimal + unit + " text = \"a\\nb\"\n"},
        {"control character", kMinimal + unit + " text = \"a\x01" "b\"\n"},
        {"font without size", kMinimal + unit + " font = \"宋体\"\n"},
        {"font size zero", kMinimal + unit + " font = \"宋体\", 0\n"},
        {"empty font name", kMinimal + unit + " font = \"\", 12\n"},
        {"skin name with blank", kMinimal + unit + " skin.normal = KIT A\n"},
        {"skin name with path", kMinimal + unit + " skin.normal = ..\\\\x\n"},
        {"unknown align", kMinimal + unit + " align = middle\n"},
        {"negative maximum", kMinimal + unit + " maximum = -1\n"},
        {"NUL byte", kMinimal + std::string("unit A\0\n", 8)},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(ParseLayout(c.text, &error)) << c.what;
        // Only an empty text may be refused without a message.
        if (!c.text.empty()) {
            EXPECT_FALSE(error.empty()) << c.what;
        }
    }
}

TEST(KitLayout, ReportsTheLineOfTheFault) {
    std::string error;
    EXPECT_FALSE(ParseLayout(kMinimal + "unit A\n kind = label\n rect = x\n", &error));
    EXPECT_EQ(error.rfind("line 6:", 0), 0u) << error;
}

// Every unit of the installer window with its rectangle and initial state.
TEST(KitLayout, ProductLayoutHoldsEveryUnit) {
    // Reads the real layout file, so any change to its units, their order or their values must be
    // matched in the table below.
    std::string error;
    const auto layout = ParseLayout(ReadProductLayout(), &error);
    ASSERT_TRUE(layout) << error;
    EXPECT_EQ(layout->window.title, u8"Decorelle安装");
    EXPECT_EQ(layout->window.rect, (Rect{50, 50, 615, 475}));

    const Colour white{255, 255, 255}, black{0, 0, 0}, grey{128, 128, 128}, dark{58, 58, 58};
    const struct {
        const char* name;
        UnitKind kind;
        Rect rect;
        const char* text;
        bool tick;
        bool visible;
        int alpha;
        Colour colour;
        bool simSun12;  // 宋体, size 12 (else the kit's default)
    } expected[] = {
        {u8"选择框EX_看图王", UnitKind::ChoiceBox, {168, 243, 289, 16}, u8"安装可看PSD、CDR、AI、CAD缩图的2345看图软件", false, false, 255, white, true},
        {u8"选择框EX_安装2345浏览器", UnitKind::ChoiceBox, {168, 267, 333, 16}, u8"安装2345浏览器（如无支持极速模式的浏览器建议安装）", false, false, 255, white, true},
        {u8"ZIP压缩1", UnitKind::Archive, {552, 56, 48, 32}, "", false, true, 255, black, false},
        {u8"按钮EX_立即体验", UnitKind::Button, {392, 289, 151, 36}, "", false, false, 255, black, false},
        {u8"进度条EX1", UnitKind::ProgressBar, {10, 332, 595, 4}, "", false, true, 255, black, false},
        {u8"标签EX6", UnitKind::Label, {257, 42, 95, 13}, u8"26.5版本", false, true, 255, grey, true},
        {u8"标签EX5", UnitKind::Label, {374, 426, 224, 16}, u8"Quellant旗下产品", false, true, 255, grey, true},
        {u8"选择框EX_开始菜单", UnitKind::ChoiceBox, {233, 425, 14, 14}, "", true, true, 150, black, true},
        {u8"标签EX4", UnitKind::Label, {249, 426, 119, 16}, u8"创建开始菜单程序组", false, true, 255, dark, true},
        {u8"标签EX3", UnitKind::Label, {167, 426, 56, 16}, u8"系统桌面", false, true, 255, dark, true},
        {u8"选择框EX_系统桌面", UnitKind::ChoiceBox, {151, 425, 14, 14}, "", true, true, 150, black, true},
        {u8"标签EX2", UnitKind::Label, {48, 425, 96, 16}, u8"创建快捷方式：", false, true, 255, dark, true},
        {u8"标签EX1", UnitKind::Label, {48, 350, 72, 13}, u8"安装路径：", false, true, 255, dark, true},
        {u8"按钮EX_安装按钮", UnitKind::Button, {233, 263, 151, 36}, "", false, true, 255, black, false},
        {u8"图片按钮EX_浏览", UnitKind::ImageButton, {549, 384, 16, 16}, "", false, true, 255, black, false},
        {u8"编辑框EX_安装路径", UnitKind::EditBox, {50, 381, 472, 24}, u8"安装路径", false, true, 255, dark, true},
        {u8"窗口EX1", UnitKind::WindowElement, {0, 0, 60, 60}, "", false, true, 255, black, false},
    };
    // The count check lets the loop compare units by index, which also pins their order in the
    // file.
    ASSERT_EQ(layout->units.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        const auto& e = expected[i];
        const auto& u = layout->units[i];
        SCOPED_TRACE(e.name);
        EXPECT_EQ(u.name, e.name);
        EXPECT_EQ(u.kind, e.kind);
        EXPECT_EQ(u.rect, e.rect);
        EXPECT_EQ(u.text, e.text);
        EXPECT_EQ(u.tick, e.tick);
        EXPECT_EQ(u.visible, e.visible);
        EXPECT_TRUE(u.enabled);
        EXPECT_EQ(u.alpha, e.alpha);
        EXPECT_EQ(u.textColour, e.colour);
        EXPECT_EQ(u.fontName, e.simSun12 ? u8"宋体" : "");
        EXPECT_EQ(u.fontSize, e.simSun12 ? 12 : 0);
        // Only the credit label, 标签EX5, is centred and wraps; every other unit keeps top-left
        // alignment without wrapping.
        const bool credit = u.name == u8"标签EX5";
        EXPECT_EQ(u.align, credit ? Align::Centre : Align::TopLeft);
        EXPECT_EQ(u.wrap, credit);
    }
    // The bar starts empty, out of a maximum of 100.
    const auto* bar = layout->Find(u8"进度条EX1");
    EXPECT_EQ(bar->position, 0);
    EXPECT_EQ(bar->maximum, 100);
    // The window element needs a background and two skin buttons with width. 615 is the window's
    // width, so the close button ends at the window's right edge.
    const auto* element = layout->Find(u8"窗口EX1");
    EXPECT_FALSE(element->background.empty());
    EXPECT_FALSE(element->closeRect.width == 0 || element->minimizeRect.width == 0);
    // The skin buttons sit inside the window's top edge.
    EXPECT_EQ(element->closeRect.left + element->closeRect.width, 615);
    EXPECT_EQ(element->closeRect.top, 0);
}

// ResolveSkinSlot picks the picture shown for a wanted state. Pressed falls back to hover, and
// other missing states fall back to normal. A ticked state falls back to ticked normal and then to
// its unticked counterpart. With neither, another present slot is used. -1 means there is nothing
// to show, or the wanted slot lies outside 0 to kSlotCount - 1.
TEST(KitRules, SkinSlotFallsBackToAnotherPicture) {
    using kit::ResolveSkinSlot;
    // Builds a presence array with only the listed slots set.
    auto with = [](std::initializer_list<int> slots) {
        std::array<bool, kit::kSlotCount> present{};
        for (int s : slots) present[static_cast<std::size_t>(s)] = true;
        return present;
    };
    const struct {
        std::array<bool, kit::kSlotCount> present;
        int wanted;
        int shown;
    } cases[] = {
        {with({kit::kSlotNormal, kit::kSlotHover, kit::kSlotDisabled}), kit::kSlotPressed, kit::kSlotHover},
        {with({kit::kSlotNormal, kit::kSlotHover, kit::kSlotDisabled}), kit::kSlotDisabled, kit::kSlotDisabled},
        {with({kit::kSlotNormal}), kit::kSlotHover, kit::kSlotNormal},
        {with({kit::kSlotNormal}), kit::kSlotPressed, kit::kSlotNormal},
        {with({kit::kSlotNormal}), kit::kSlotDisabled, kit::kSlotNormal},
        {with({kit::kSlotNormal, kit::kSlotTickedNormal}), kit::kSlotTickedHover, kit::kSlotTickedNormal},
        {with({kit::kSlotNormal, kit::kSlotTickedNormal}), kit::kSlotTickedDisabled, kit::kSlotTickedNormal},
        {with({kit::kSlotNormal, kit::kSlotHover}), kit::kSlotTickedHover, kit::kSlotHover},
        {with({kit::kSlotHover}), kit::kSlotNormal, kit::kSlotHover},
        {with({kit::kSlotTickedPressed}), kit::kSlotNormal, kit::kSlotTickedPressed},
        {with({}), kit::kSlotNormal, -1},
        {with({kit::kSlotNormal}), kit::kSlotCount, -1},
        {with({kit::kSlotNormal}), -1, -1},
    };
    for (const auto& c : cases) EXPECT_EQ(ResolveSkinSlot(c.present, c.wanted), c.shown) << c.wanted;
}

// ClampProgress keeps the position within 0 to maximum, giving 0 when the maximum is 0. The fill
// is width times the clamped position over the maximum, truncated: 595 x 50 / 100 = 297.5 gives
// 297.
TEST(KitRules, ProgressIsClampedAndFilledFromTheLeft) {
    const struct {
        int width, position, maximum, clamped, filled;
    } cases[] = {
        {595, 0, 100, 0, 0},      {595, 50, 100, 50, 297},  {595, 100, 100, 100, 595},
        {595, -7, 100, 0, 0},     {595, 250, 100, 100, 595}, {595, 2147483647, 100, 100, 595},
        {595, -2147483647 - 1, 100, 0, 0}, {595, 5, 0, 0, 0}, {0, 50, 100, 50, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(kit::ClampProgress(c.position, c.maximum), c.clamped) << c.position;
        EXPECT_EQ(kit::ProgressFillWidth(c.width, c.position, c.maximum), c.filled) << c.position;
    }
}

// The origin is half the spare room, truncated toward zero: (1280 - 615) / 2 = 332.5 gives 332,
// and (600 - 615) / 2 = -7.5 gives -7. A window wider than the screen therefore starts left of it.
TEST(KitRules, WindowIsCentredWithIntegerHalves) {
    EXPECT_EQ(kit::CentredOrigin(1280, 615), 332);
    EXPECT_EQ(kit::CentredOrigin(1024, 475), 274);
    EXPECT_EQ(kit::CentredOrigin(1920, 615), 652);
    EXPECT_EQ(kit::CentredOrigin(600, 615), -7);
}

}  // namespace
