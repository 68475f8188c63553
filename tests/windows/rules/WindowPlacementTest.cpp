/*
 * Checks window placement: centring a form in twips on the screen or over an owner, placing a
 * dialog in pixels by mode, and converting twips to pixels. It also checks pulling a window back
 * onto one of several screens, and saving and restoring a named window's position and state in the
 * settings file under a scratch XDG_CONFIG_HOME.
 */
#include "windows/rules/WindowPlacement.h"

#include "common/FileBytes.h"
#include "common/GTestFakes.h"
#include "common/ScratchFolder.h"
#include "support/ProgramInfo.h"
#include "support/Settings.h"

#include <cstdlib>
#include <gtest/gtest.h>

using namespace brevol;

namespace brevol {
// These printers let gtest show WindowPoint and WindowRect values in failure messages. They sit in
// namespace brevol so argument-dependent lookup finds them.
static std::ostream& operator<<(std::ostream& out, const WindowPoint& p)
{
    return out << "(" << p.left << ", " << p.top << ")";
}
static std::ostream& operator<<(std::ostream& out, const WindowRect& r)
{
    return out << "(" << r.left << ", " << r.top << ", " << r.width << " x " << r.height << ")";
}
} // namespace brevol

namespace {

// The screen size is in twips, at 15 per pixel.
constexpr ScreenSize kScreen{15360, 11520}; // 1024 x 768 pixels

TEST(CenterFormTest, WithoutOwnerCentresOnTheScreen)
{
    // The position comes from (15360 - 5360) / 2 = 5000 and (11520 - 3520) / 2 = 4000.
    EXPECT_EQ(CenterFormPosition({0, 0, 5360, 3520}, kScreen), (WindowPoint{5000, 4000}));
    // Halves go to the even neighbour: 4999.5 -> 5000, 3998.5 -> 3998.
    EXPECT_EQ(CenterFormPosition({0, 0, 5361, 3523}, kScreen), (WindowPoint{5000, 3998}));
    // Larger than the screen: the top-left corner.
    EXPECT_EQ(CenterFormPosition({0, 0, 20000, 15000}, kScreen), (WindowPoint{0, 0}));
}

// The left is the owner's left plus half the width difference: 500 + (7000 - 3000) / 2 = 2500. In
// the third case, 8000 + 700 = 8700 would put the bottom at 13200, past 11520, so the top becomes
// 7020.
TEST(CenterFormTest, OverAnOwner)
{
    // d = round((5000 - 2000 - 1100) / 2) = 950, top = 1000 + 950 + 700.
    EXPECT_EQ(CenterFormPosition({0, 0, 3000, 2000}, {500, 1000, 7000, 5000}, kScreen),
              (WindowPoint{2500, 2650}));
    // A window taller than the owner minus 1100 sits 700 below the owner's top...
    EXPECT_EQ(CenterFormPosition({0, 0, 3000, 4500}, {500, 1000, 7000, 5000}, kScreen),
              (WindowPoint{2500, 1700}));
    // ...unless that passes the screen's bottom; wider than the owner: at its left.
    EXPECT_EQ(CenterFormPosition({0, 0, 8000, 4500}, {500, 8000, 7000, 3000}, kScreen),
              (WindowPoint{500, 11520 - 4500}));
    // Pulled back from the right edge; halves to even (d = 0.5 -> 0, e = 2.5 -> 2).
    EXPECT_EQ(CenterFormPosition({0, 0, 3000, 2000}, {14000, 0, 3005, 3101}, kScreen),
              (WindowPoint{15360 - 3000, 700}));
    // This is the same owner at the screen's left: 0 + 2, with no edge to pull back from.
    EXPECT_EQ(CenterFormPosition({0, 0, 3000, 2000}, {0, 0, 3005, 3101}, kScreen),
              (WindowPoint{2, 700}));
    // Taller than the screen: the title bar stays reachable.
    EXPECT_EQ(CenterFormPosition({0, 0, 3000, 12000}, {0, 0, 5000, 5000}, kScreen),
              (WindowPoint{1000, 0}));
}

// The last argument, 22, is added to the top in the owner cases. On the screen the position is
// (1024 - 400) / 2 = 312 and (768 - 300) / 2 = 234, and an owner mode without an owner falls back
// to that. Over the owner the position is 100 + 100 = 200 and 22 + 50 + (500 - 300) / 2 = 172. A
// negative left becomes 0, a short owner gives no negative offset, and a dialog past the bottom or
// right edge is moved in to 468 or 100.
TEST(DialogPlacementTest, ModesAndClamping)
{
    const WindowRect dialog{0, 0, 400, 300};
    const WindowRect owner{100, 50, 600, 500};
    const WindowRect offLeft{-500, 50, 600, 500};
    const WindowRect shortOwner{100, 50, 600, 200};
    const WindowRect nearBottom{100, 600, 600, 500};
    EXPECT_FALSE(DialogPlacementPosition(kDialogPlaceNone, dialog, &owner, 1024, 768, 22));
    EXPECT_EQ(*DialogPlacementPosition(kDialogPlaceScreen, dialog, &owner, 1024, 768, 22),
              (WindowPoint{312, 234}));
    EXPECT_EQ(*DialogPlacementPosition(kDialogPlaceOwner, dialog, nullptr, 1025, 769, 22),
              (WindowPoint{312, 234}));
    EXPECT_EQ(*DialogPlacementPosition(kDialogPlaceOwner, dialog, &owner, 1024, 768, 22),
              (WindowPoint{200, 22 + 50 + 100}));
    EXPECT_EQ(*DialogPlacementPosition(kDialogPlaceOwner, dialog, &offLeft, 1024, 768, 22),
              (WindowPoint{0, 172}));
    EXPECT_EQ(*DialogPlacementPosition(kDialogPlaceOwner, dialog, &shortOwner, 1024, 768, 22),
              (WindowPoint{200, 72}));
    EXPECT_EQ(*DialogPlacementPosition(kDialogPlaceOwner, dialog, &nearBottom, 1024, 768, 22),
              (WindowPoint{200, 768 - 300}));
    EXPECT_EQ(*DialogPlacementPosition(kDialogPlaceOwner, dialog, &owner, 500, 768, 22),
              (WindowPoint{100, 172}));
    // Fractions are dropped: 761 / 15 is about 50.7 and gives 50, and 4499 / 15 is about 299.9 and
    // gives 299.
    const WindowRect pixels = TwipsToPixels({1500, 761, 9014, 4499}, 15, 15);
    EXPECT_EQ(pixels.left, 100);
    EXPECT_EQ(pixels.top, 50);
    EXPECT_EQ(pixels.width, 600);
    EXPECT_EQ(pixels.height, 299);
}

TEST(KeepOnScreensTest, OnlyWindowsOutOfReachMove)
{
    // A 1280 x 1024 pixel screen in twips with a second one to its right; a
    // 300-twip title bar, no other edges, and 3000 twips of a window must show.
    const WindowRect left{0, 0, 19200, 15360};
    const WindowRect right{19200, 0, 19200, 15360};
    struct Case
    {
        const char* name;
        WindowRect window;
        std::vector<WindowRect> screens;
        WindowRect expected;
    };
    // In these cases the sides and top are kept on a screen, while the bottom may hang below if
    // 3000 twips from the window's top still show. A window that must move goes to the screen it
    // overlaps most and is made to fit wholly, with the 300-twip title bar added to its height.
    // Astride at 15000, it overlaps the left screen by 4200 and the right by 3300, so it lands at
    // 19200 - 7500 = 11700.
    for (const Case& c : std::vector<Case>{
             {"wholly on the screen", {1500, 900, 7500, 6000}, {left}, {1500, 900, 7500, 6000}},
             {"lower part below the edge, enough shown",
              {1500, 12000, 7500, 6000},
              {left},
              {1500, 12000, 7500, 6000}},
             {"on the second screen",
              {25000, 900, 7500, 6000},
              {left, right},
              {25000, 900, 7500, 6000}},
             {"astride two screens, onto the one it overlaps most",
              {15000, 900, 7500, 6000},
              {left, right},
              {11700, 900, 7500, 6000}},
             {"astride two screens, mostly on the second",
              {18000, 900, 7500, 6000},
              {left, right},
              {19200, 900, 7500, 6000}},
             {"second screen gone", {25000, 900, 7500, 6000}, {left}, {11700, 900, 7500, 6000}},
             {"only the corner shows (the clamp's limit)",
              {19200 - 500, 15360 - 400, 7500, 6000},
              {left},
              {11700, 9060, 7500, 6000}},
             {"title bar above the top", {1500, -200, 7500, 6000}, {left}, {1500, 0, 7500, 6000}},
             {"left edge off the screen", {-40, 900, 7500, 6000}, {left}, {0, 900, 7500, 6000}},
             {"larger than the screen", {-100, -100, 40000, 20000}, {left}, {0, 0, 19200, 15060}},
             {"too little shown", {1500, 14000, 7500, 6000}, {left}, {1500, 9060, 7500, 6000}},
             {"a short window wholly shown",
              {1500, 14000, 7500, 1000},
              {left},
              {1500, 14000, 7500, 1000}},
             {"no screens known", {-9000, 0, 100, 100}, {}, {-9000, 0, 100, 100}},
         }) {
        EXPECT_EQ(KeepOnScreens(c.window, {0, 300, 0, 0}, c.screens, 3000), c.expected) << c.name;
    }
}

TEST(KeepOnScreensTest, EdgesCount)
{
    const std::vector<WindowRect> screen{{0, 0, 12000, 12000}};
    // The window's outer size adds both side edges and the top and bottom edges, giving 7620 by
    // 6420 here. Since 4500 + 7620 = 12120 passes 12000, the left becomes 4380.
    const FrameMargins edges{60, 360, 60, 60};
    // Inner area on the screen, right edge past it: moved in by the edges.
    EXPECT_EQ(KeepOnScreens({4500, 900, 7500, 6000}, edges, screen, 3000),
              (WindowRect{4380, 900, 7500, 6000}));
    // As large as the screen: shrunk by the edges.
    EXPECT_EQ(KeepOnScreens({0, 0, 12000, 12000}, edges, screen, 3000),
              (WindowRect{0, 0, 11880, 11580}));
    EXPECT_EQ(KeepOnScreens({4380, 900, 7500, 6000}, edges, screen, 3000),
              (WindowRect{4380, 900, 7500, 6000}));
}

// Each test reads and writes settings in its own scratch config folder.
class RestorePositionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ::setenv("XDG_CONFIG_HOME", m_config.path().c_str(), 1);
        SetHelpFile("/opt/brevol/Brevol.chm");
    }
    test::ScratchFolder m_config;
};

TEST_F(RestorePositionTest, NothingStoredCentresTheWindowNormal)
{
    // With nothing stored, the window is centred on the screen, keeps the passed size and ignores
    // the passed left and top of 7.
    const RestoredWindow r = RestoreWindowPosition("Main", {7, 7, 5360, 3520}, kScreen);
    EXPECT_FALSE(r.stored);
    EXPECT_FALSE(r.maximized);
    EXPECT_EQ(r.rect.left, 5000);
    EXPECT_EQ(r.rect.top, 4000);
    EXPECT_EQ(r.rect.width, 5360);
    EXPECT_EQ(r.rect.height, 3520);
}

TEST_F(RestorePositionTest, AProbeOfMinus9999CountsAsNotStored)
{
    // A stored left or top of -9999, or -9999 as the whole value, counts as nothing stored.
    for (const char* stored : {"-9999,10,100,100", "10,-9999,100,100", "-9999"}) {
        WriteSetting("Main", "Position", stored, "");
        EXPECT_FALSE(RestoreWindowPosition("Main", {0, 0, 5360, 3520}, kScreen).stored) << stored;
    }
}

TEST_F(RestorePositionTest, StoredPositionIsClampedAndStateRestored)
{
    struct Case
    {
        std::string position;
        std::string state;
        WindowRect expected;
        bool maximized;
    };
    // The state text matches in any case. A position without a size gets 5505 by 3600 rather than
    // the passed 100 by 100. Otherwise the left is held between 0 and 15360 - 500, the top at most
    // 11520 - 400, the width at most the screen's, and a negative height becomes 0.
    for (const Case& c : std::vector<Case>{
             {"200,300,4000,3000", "Normal", {200, 300, 4000, 3000}, false},
             {"200,300", "maximized", {200, 300, 5505, 3600}, true},
             {"-50,99999,99999,-5", "Minimized", {0, 11520 - 400, 15360, 0}, false},
             {"16000,300,4000,3000", "MAXIMIZED", {15360 - 500, 300, 4000, 3000}, true},
         }) {
        WriteSetting("ImportFormat", "Position", c.position, "");
        WriteSetting("ImportFormat", "WindowState", c.state, "");
        const RestoredWindow r = RestoreWindowPosition("ImportFormat", {0, 0, 100, 100}, kScreen);
        EXPECT_TRUE(r.stored) << c.position;
        EXPECT_EQ(r.rect.left, c.expected.left) << c.position;
        EXPECT_EQ(r.rect.top, c.expected.top) << c.position;
        EXPECT_EQ(r.rect.width, c.expected.width) << c.position;
        EXPECT_EQ(r.rect.height, c.expected.height) << c.position;
        EXPECT_EQ(r.maximized, c.maximized) << c.state;
    }
}

TEST_F(RestorePositionTest, SavedPositionReadsBack)
{
    // Position is written as four comma-separated numbers and WindowState as text, in a section
    // named after the window, with CRLF line ends.
    SaveWindowPosition("Main", {120, 240, 6000, 4000}, WindowState::Maximized);
    EXPECT_EQ(test::ReadBytes(m_config.file("Halvard Systems/Brevol.ini")),
              "[Main]\r\nPosition=120,240,6000,4000\r\nWindowState=Maximized\r\n");
    const RestoredWindow r = RestoreWindowPosition("Main", {0, 0, 1, 1}, kScreen);
    EXPECT_TRUE(r.stored);
    EXPECT_TRUE(r.maximized);
    EXPECT_EQ(r.rect.width, 6000);
    EXPECT_EQ(WindowStateText(WindowState::Minimized), "Minimized");
    EXPECT_EQ(WindowStateText(WindowState::Normal), "Normal");
}

} // namespace
