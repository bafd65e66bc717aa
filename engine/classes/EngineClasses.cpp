#include "engine/classes/EngineClasses.h"

#include "engine/core/Registry.h"
#include "engine/core/SceneFile.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIRect.h"

namespace mb {

// The one list of engine classes, by the names scene files use. Keep renamed types as aliases.
void RegisterEngineClasses(ClassRegistry& r) {
    // user interface
    r.Register<Canvas>("Canvas");
    r.Register<UIRect>("UIRect");
    r.Register<Image>("Image");
    r.Register<Text>("Text");
    r.Register<Slider>("Slider");
    r.Register<Button>("Button");
    // rendering
    // audio and video
    // physics
}

} // namespace mb
