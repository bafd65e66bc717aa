#include "game/flow/TextKey.h"

#include "engine/core/Object.h"
#include "engine/core/SceneFile.h"
#include "engine/ui/Text.h"
#include "game/flow/TextManager.h"

void TextKey::Update() {
    // Not at creation: the screen's own behaviour loads the language file then, in an order
    // among the creations that is not ours to choose. The first frame comes after all of them.
    if (done_) return;
    done_ = true;
    if (auto* label = object().GetComponentInChildren<mb::Text>()) label->text = TextManager::GetText(key);
}

void TextKey::Describe(mb::ClassBuilder<TextKey>& c) {
    c.Doc("a fixed label said in the player's language, from the screen's text table")
        .Field("key", &TextKey::key, "the text key of the label");
}
