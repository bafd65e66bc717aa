#include "game/flow/SaveNotice.h"

#include "engine/core/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIRect.h"
#include "game/flow/ErrorScreen.h"
#include "game/flow/TextManager.h"
#include "game/state/SaveLoad.h"

#include <unordered_map>

namespace {

template <class T> T& Add(mb::Engine& e, mb::Object& o, const char* type) {
    auto& c = o.AddComponent<T>();
    e.registry.Tag(c, type);
    return c;
}

mb::UIRect& Place(mb::Engine& e, mb::Object& o, mb::Vec2 anchor, mb::Vec2 position, mb::Vec2 size) {
    auto& r = Add<mb::UIRect>(e, o, "UIRect");
    r.anchorMin = r.anchorMax = r.pivot = anchor;
    r.anchoredPosition = position;
    r.sizeDelta = size;
    return r;
}

void Line(mb::Engine& e, mb::Object& panel, const char* name, float y, std::string text, int size,
          bool bold) {
    mb::Object& o = e.ActiveScene().CreateObject(name, &panel);
    Place(e, o, {0.5f, 0.5f}, {0, y}, {1160, static_cast<float>(size) + 16});
    auto& t = Add<mb::Text>(e, o, "Text");
    t.text = std::move(text);
    t.fontSize = size;
    t.bold = bold;
    t.alignment = mb::TextAlign::MiddleCenter;
    t.color = mb::Color::White();
}

const char* FaultName(SaveFault fault) {
    switch (fault) {
    case SaveFault::DiskFull:
        return "DiskFull";
    case SaveFault::ReadOnly:
        return "ReadOnly";
    case SaveFault::NoPermission:
        return "NoPermission";
    case SaveFault::FolderGone:
        return "FolderGone";
    case SaveFault::TooManyFiles:
        return "TooManyFiles";
    case SaveFault::BrokenLink:
        return "BrokenLink";
    case SaveFault::TooLarge:
        return "TooLarge";
    case SaveFault::Other:
        break;
    }
    return "Other";
}

} // namespace

std::string SaveNotice::TitleKey(const SaveFailure& failure) {
    return failure.fileUnopened ? "noticeSaveNotOpened" : "noticeSaveFailed";
}

std::string SaveNotice::ReasonKey(const SaveFailure& failure) {
    return std::string("saveFault") + FaultName(failure.fault);
}

std::string SaveNotice::HintKey(const SaveFailure& failure) {
    return failure.fileUnopened ? "noticeSaveLeftAlone" : "noticeSaveGoOn";
}

void SaveNotice::Show(const SaveFailure& failure) {
    mb::Engine* engine = mb::Engine::CurrentOrNull();
    if (!engine) return;
    mb::Engine& e = *engine;
    if (mb::Object* old = e.FindByName("SaveNotice")) {
        old->SetName("SaveNotice (replaced)");
        old->Destroy();
    }
    // The notice's own table: the screen's text table stays the screen's (the shop looks its
    // advertisement messages up in it later).
    std::unordered_map<std::string, std::string> texts;
    auto file = e.assets.ReadTextResource("Languages/Menu_" + ErrorScreen::PlayerLanguage(e));
    if (!file) file = e.assets.ReadTextResource("Languages/Menu_en");
    if (file) TextManager::Parse(*file, texts);
    const auto say = [&](const std::string& key) {
        auto it = texts.find(key);
        return it == texts.end() || it->second.empty() ? key : it->second;
    };

    mb::Object& root = e.CreateObject("SaveNotice");
    Add<mb::Canvas>(e, root, "Canvas").sortOrder = sortOrder;
    Add<SaveNotice>(e, root, "SaveNotice");
    mb::Object& panel = e.ActiveScene().CreateObject("Panel", &root);
    Place(e, panel, {0.5f, 0}, {0, 24}, {1200, 200});
    auto& shade = Add<mb::Image>(e, panel, "Image");
    shade.color = mb::Color{0.10f, 0.07f, 0.06f, 0.92f};
    shade.raycastTarget = false;
    Line(e, panel, "Title", 56, say(TitleKey(failure)), 40, true);
    Line(e, panel, "Reason", 0, say(ReasonKey(failure)), 32, false);
    Line(e, panel, "Hint", -52, say(HintKey(failure)), 28, false);
    e.KeepAcrossLoads(root);
}

void SaveNotice::Update() {
    remaining_ -= engine().time.unscaledDeltaTime;
    if (remaining_ <= 0) object().Destroy();
}

void SaveNotice::Describe(mb::ClassBuilder<SaveNotice>& c) {
    c.Doc("the notice that progress could not be saved; leaves by itself after a few seconds");
}
