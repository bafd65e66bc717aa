// The shipped screens laid out on windows from 4:3 to 21:9: every control and panel inside the
// window, controls clear of one another, and everything clear of the advertising banner at the
// top centre (levels 1 and 2 and the menus show it). Only the layout is loaded: the scenes'
// rectangles and canvases, without their behaviours.
#include "engine/classes/EngineClasses.h"
#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIRect.h"
#include "game/services/AdNetworkTypes.h"
#include "game/services/HouseBanner.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using nlohmann::json;

// Keeps the objects, their canvases and rectangles; drops everything else.
void Strip(json& o) {
    json kept = json::array();
    for (auto& c : o.value("components", json::array()))
        if (c["type"] == "Canvas" || c["type"] == "UIRect" || c["type"] == "Text") kept.push_back(c);
        // A control keeps a bare marker, so the label checks know which objects are controls.
        else if (c["type"] == "Button")
            kept.push_back(json{{"type", "Button"}});
    o["components"] = kept;
    if (o.contains("children"))
        for (auto& child : o["children"])
            Strip(child);
}

json Layout(const std::string& relative, const char* only = nullptr) {
    std::ifstream in(std::filesystem::path(MOSSBREW_ASSET_DIR) / relative);
    json doc = json::parse(in);
    json objects = json::array();
    for (auto& o : doc["objects"]) {
        if (only && o["name"] != only) continue;
        Strip(o);
        objects.push_back(o);
    }
    return {{"objects", objects}};
}

struct Window {
    float w, h;
    const char* name;
};
const Window kWindows[] = {{800, 600, "4:3"},    {1280, 800, "16:10"}, {1280, 720, "16:9"},
                           {2400, 1080, "20:9"}, {2560, 1080, "21:9"}, {1920, 1080, "reference"}};

class ScreenLayout : public ::testing::Test {
protected:
    void Open(const json& layout) {
        mb::RegisterEngineClasses(engine.registry);
        ASSERT_TRUE(engine.ActivateSceneFromJson("Layout", layout));
    }
    void Size(const Window& w) {
        for (mb::Canvas* c : engine.FindObjectsOfType<mb::Canvas>())
            c->SetScreenSize(w.w, w.h);
        canvas = engine.FindObjectsOfType<mb::Canvas>().front()->Size();
        mb::Vec2 b{static_cast<float>(AdSize::Banner().width) * HouseBanner::canvasUnitsPerDp,
                   static_cast<float>(AdSize::Banner().height) * HouseBanner::canvasUnitsPerDp};
        banner = {{canvas.x / 2 - b.x / 2, canvas.y - b.y}, {canvas.x / 2 + b.x / 2, canvas.y}};
    }
    mb::Rect RectOf(const std::string& path) {
        mb::Object* o = engine.Find(path);
        EXPECT_NE(o, nullptr) << path;
        if (!o) return {};
        return o->GetComponent<mb::UIRect>()->WorldRect();
    }
    static bool Overlap(const mb::Rect& a, const mb::Rect& b) {
        return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
    }
    // Each of `paths` inside the window and off the banner; the ones named in `apart` also off
    // each other.
    void Check(const std::vector<std::string>& paths, bool apart, bool clearOfBanner = true) {
        std::vector<mb::Rect> rects;
        for (const auto& p : paths) {
            mb::Rect r = RectOf(p);
            EXPECT_TRUE(r.min.x >= -0.5f && r.min.y >= -0.5f && r.max.x <= canvas.x + 0.5f &&
                        r.max.y <= canvas.y + 0.5f)
                << p << " runs off the window: " << r.min.x << "," << r.min.y << " - " << r.max.x << ","
                << r.max.y << " of " << canvas.x << "x" << canvas.y;
            if (clearOfBanner) {
                EXPECT_FALSE(Overlap(r, banner)) << p << " is under the banner";
            }
            rects.push_back(r);
        }
        if (!apart) return;
        for (size_t i = 0; i < rects.size(); ++i)
            for (size_t j = i + 1; j < rects.size(); ++j)
                EXPECT_FALSE(Overlap(rects[i], rects[j])) << paths[i] << " overlaps " << paths[j];
    }

    mb::Engine engine;
    mb::Vec2 canvas{};
    mb::Rect banner{};
};

TEST_F(ScreenLayout, MainMenuControlsFitEveryWindow) {
    Open(Layout("scenes/Menu.json"));
    std::vector<std::string> controls;
    for (const char* c : {"Play", "Potion", "Shop", "Settings", "Achivments", "About", "Web", "WebNote"})
        controls.push_back(std::string("Screen/Main/") + c);
    for (const Window& w : kWindows) {
        SCOPED_TRACE(w.name);
        Size(w);
        Check(controls, true);
        Check({"Screen/Main/Logo"}, false);
        Check({"Screen/About/Panel", "Screen/QuitPopup/Panel", "Question/Panel"}, false);
    }
}

TEST_F(ScreenLayout, LevelSelectionCardsArrowsAndBackFitEveryWindow) {
    Open(Layout("scenes/MenuPlay.json"));
    std::vector<std::string> parts = {"Canvas/ButtonLeft", "Canvas/ButtonRight",  "Canvas/Back",
                                      "Canvas/Title",      "Canvas/Page1/Number", "Canvas/Page1/WorldName"};
    for (int slot = 1; slot <= 6; ++slot)
        parts.push_back("Canvas/Page1/Slot" + std::to_string(slot));
    for (const Window& w : kWindows) {
        SCOPED_TRACE(w.name);
        Size(w);
        Check(parts, true);
    }
}

// The shop's heading, shelf of counters, four cards and corner controls, and the message strip
// between Back and Continue: on 4:3 the cards once ran off both sides and the heading under the
// banner, on 21:9 the cards covered the counters.
TEST_F(ScreenLayout, ShopCountersCardsAndControlsFitEveryWindow) {
    Open(Layout("scenes/MenuShop.json"));
    const std::vector<std::string> parts = {
        "Canvas/Page1/Heading",    "Canvas/Page1/Counter",         "Canvas/Page1/ManaCard",
        "Canvas/Page1/HeartsCard", "Canvas/Page1/ImmortalityCard", "Canvas/Page1/MoneyCard",
        "Canvas/Page1/Back",       "Canvas/Page1/Continue"};
    const std::vector<std::string> controls = {"Canvas/Page1/Mana/Buy", "Canvas/Page1/Hearts/Buy",
                                               "Canvas/Page1/Hearts/Watch", "Canvas/Page1/Immortality/Buy",
                                               "Canvas/Page1/Money/Money"};
    for (const Window& w : kWindows) {
        SCOPED_TRACE(w.name);
        Size(w);
        Check(parts, true);
        Check(controls, true);
        // The strip may cover a card's rim, but never a control.
        std::vector<std::string> withStrip = controls;
        withStrip.insert(withStrip.end(),
                         {"Canvas/Page1/Popup", "Canvas/Page1/Back", "Canvas/Page1/Continue"});
        Check(withStrip, true);
        Check({"Canvas/Page1/Popup/Text", "Canvas/Page1/Popup/Back"}, true);
        // Each control lies on its own card, and the card's name keeps off the leaves in its
        // corners ("Nesmrtelnost" once reached them).
        for (const char* card : {"Mana", "Hearts", "Immortality", "Money"}) {
            mb::Rect c = RectOf(std::string("Canvas/Page1/") + card + "Card");
            mb::Rect name = RectOf(std::string("Canvas/Page1/") + card);
            EXPECT_GE(name.min.x - c.min.x, 28.0f) << card << "'s name reaches its card's left corner";
            EXPECT_GE(c.max.x - name.max.x, 28.0f) << card << "'s name reaches its card's right corner";
            for (const auto& p : controls) {
                if (p.find(std::string("/") + card + "/") == std::string::npos) continue;
                mb::Rect r = RectOf(p);
                EXPECT_TRUE(r.min.x >= c.min.x && r.max.x <= c.max.x && r.min.y >= c.min.y &&
                            r.max.y <= c.max.y)
                    << p << " runs off its card";
            }
        }
    }
}

// Both settings pages, panel and rows, with the title, arrows and Back: on 21:9 the panel once ran
// off the bottom, on 4:3 the title went under the banner and the arrows on the panel's rim.
TEST_F(ScreenLayout, SettingsPagesFitEveryWindow) {
    Open(Layout("scenes/MenuSettings.json"));
    const std::vector<std::pair<const char*, std::vector<const char*>>> pages = {
        {"Canvas/Page1/",
         {"ShadowsStep", "LightIntensityStep", "MusicStep", "SoundsStep", "ButtonsSidesStep"}},
        {"Canvas/Page2/",
         {"FramerateStep", "ReplayVideoControl", "LanguageStep", "RestartControl", "LoginStep"}}};
    for (const Window& w : kWindows) {
        SCOPED_TRACE(w.name);
        Size(w);
        for (const char* panel : {"Canvas/Page1/Panel", "Canvas/Page2/Panel"})
            Check({"Canvas/Title", "Canvas/ButtonLeft", "Canvas/ButtonRight", "Canvas/Back", panel}, true);
        Check({"Canvas/RestartPopup/Panel"}, false);
        for (const auto& [prefix, controls] : pages) {
            std::vector<std::string> paths = {"Canvas/ButtonLeft", "Canvas/ButtonRight", "Canvas/Back"};
            for (const char* c : controls)
                paths.push_back(std::string(prefix) + c);
            Check(paths, true);
            mb::Rect panel = RectOf(std::string(prefix) + "Panel");
            for (const auto& p : paths) {
                if (p.rfind(prefix, 0) != 0) continue;
                mb::Rect r = RectOf(p);
                EXPECT_TRUE(r.min.y >= panel.min.y && r.max.y <= panel.max.y) << p << " runs off its panel";
            }
        }
    }
}

// The workshop's sockets, result slot, the shelf with every potion's bottle, Back and Start: on
// 21:9 the middle sockets once sat under the banner, on 4:3 the shelf's first bottles.
TEST_F(ScreenLayout, WorkshopSocketsShelfAndControlsFitEveryWindow) {
    Open(Layout("scenes/MenuPotion.json"));
    std::vector<std::string> parts = {"Screen/Title",          "Screen/Result",      "Screen/Back",
                                      "Screen/Start",          "Screen/Shelf/Plank", "Screen/Status",
                                      "Screen/Status/Progress"};
    for (int k = 1; k <= 5; ++k)
        parts.push_back("Screen/Ingredients/Ingredient" + std::to_string(k));
    std::vector<std::string> bottles;
    for (int n = 1; n <= 5; ++n)
        bottles.push_back("Screen/Shelf/Bottle" + std::to_string(n));
    for (const Window& w : kWindows) {
        SCOPED_TRACE(w.name);
        Size(w);
        Check(parts, true);
        Check(bottles, true);
        for (const auto& b : bottles)
            for (const auto& p : parts)
                if (p != "Screen/Shelf/Plank") {
                    EXPECT_FALSE(Overlap(RectOf(b), RectOf(p))) << b << " overlaps " << p;
                }
        Check({"Popup/Panel", "Popup/Continue", "Popup/Back"}, false);
    }
}

// The level's HUD and controls with the buttons on either side (the swap moves the groups to
// (955, -75) and (-955, -75)), and its three screens, in levels 1 and 2 where the banner shows.
TEST_F(ScreenLayout, LevelHudAndScreensClearOfTheBannerAndEachOther) {
    Open(Layout("templates/Level.json", "PlayerUI"));
    auto* jump = engine.Find("PlayerUI/Jump")->GetComponent<mb::UIRect>();
    auto* shoot = engine.Find("PlayerUI/Shoot")->GetComponent<mb::UIRect>();
    const mb::Vec2 normalJump = jump->anchoredPosition, normalShoot = shoot->anchoredPosition;
    const std::vector<std::string> hud = {"PlayerUI/Health",
                                          "PlayerUI/Mana",
                                          "PlayerUI/Coins",
                                          "PlayerUI/PauseButton",
                                          "PlayerUI/Jump/JumpButton",
                                          "PlayerUI/Shoot/ShootButton",
                                          "PlayerUI/Jump/JumpButton/Text",
                                          "PlayerUI/Shoot/ShootButton/Text"};
    for (bool swapped : {false, true}) {
        SCOPED_TRACE(swapped ? "buttons swapped" : "buttons as they are");
        jump->anchoredPosition = swapped ? mb::Vec2{955, -75} : normalJump;
        shoot->anchoredPosition = swapped ? mb::Vec2{-955, -75} : normalShoot;
        for (const Window& w : kWindows) {
            SCOPED_TRACE(w.name);
            Size(w);
            // A caption sits under its own button, so only different controls must keep apart.
            Check({hud.begin(), hud.end() - 2}, true);
            Check({hud.end() - 2, hud.end()}, false);
            Check({"PlayerUI/Pause/Card", "PlayerUI/Death/Background", "PlayerUI/Finish/Background"}, false);
            // The pause control stays in the top right corner whichever side the other two take.
            mb::Rect pause = RectOf("PlayerUI/PauseButton");
            EXPECT_NEAR(canvas.x - pause.max.x, 30, 0.5f) << "the pause control left its corner";
            EXPECT_NEAR(canvas.y - pause.max.y, 170, 0.5f) << "the pause control left its corner";
        }
    }
}

// A label inside a control keeps clear of the control's rim on either side, so a long word
// ("Přehrát reklamu", "Livello successivo") shrinks inside the face instead of filling it edge
// to edge: a quarter of the control's height, 16 to 28 units. Labels hanging outside
// their control (the level's captions under its round buttons) are not its face's.
class LabelMargins : public ScreenLayout, public ::testing::WithParamInterface<const char*> {
protected:
    static float Margin(const mb::Rect& control) {
        return std::clamp(0.25f * (control.max.y - control.min.y), 16.0f, 28.0f);
    }
    // Every label under `o` that is not a further control's.
    static void Labels(mb::Object& o, std::vector<mb::Object*>& out) {
        for (auto& c : o.Children()) {
            if (c->GetComponent<mb::Button>()) continue;
            if (c->GetComponent<mb::UIRect>() && c->GetComponent<mb::Text>()) out.push_back(c.get());
            Labels(*c, out);
        }
    }
};

TEST_P(LabelMargins, EveryLabelKeepsOffItsControlsRim) {
    const std::string file = GetParam();
    Open(Layout(file));
    std::vector<mb::Button*> controls = engine.FindObjectsOfType<mb::Button>();
    ASSERT_FALSE(controls.empty());
    for (const Window& w : kWindows) {
        SCOPED_TRACE(w.name);
        Size(w);
        for (mb::Button* b : controls) {
            mb::Object& control = b->object();
            mb::Rect face = control.GetComponent<mb::UIRect>()->WorldRect();
            std::vector<mb::Object*> labels;
            Labels(control, labels);
            for (mb::Object* l : labels) {
                mb::Rect r = l->GetComponent<mb::UIRect>()->WorldRect();
                if (!face.Contains(r.Centre())) continue;
                float m = Margin(face);
                EXPECT_GE(r.min.x - face.min.x, m - 0.5f) << l->Path() << " reaches its control's left rim ("
                                                          << r.min.x - face.min.x << " of " << m << ")";
                EXPECT_GE(face.max.x - r.max.x, m - 0.5f) << l->Path() << " reaches its control's right rim ("
                                                          << face.max.x - r.max.x << " of " << m << ")";
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, LabelMargins,
                         ::testing::Values("scenes/Menu.json", "scenes/MenuPlay.json", "scenes/MenuShop.json",
                                           "scenes/MenuSettings.json", "scenes/Video.json",
                                           "scenes/EndVideo.json", "templates/Level.json"),
                         [](const auto& info) {
                             std::string n = info.param;
                             n = n.substr(n.find('/') + 1);
                             return n.substr(0, n.find('.'));
                         });

} // namespace
