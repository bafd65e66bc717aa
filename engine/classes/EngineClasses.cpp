#include "engine/classes/EngineClasses.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Registry.h"
#include "engine/core/SceneFile.h"
#include "engine/physics/PhysicsClasses.h"
#include "engine/render/Animator.h"
#include "engine/render/Camera.h"
#include "engine/render/DemoSpinner.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIRect.h"
#include "engine/video/VideoPlayer.h"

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
    r.Register<MeshRenderer>("MeshRenderer");
    r.Register<Camera>("Camera");
    r.Register<Light>("Light");
    r.Register<SpriteRenderer>("SpriteRenderer");
    r.Register<Animator>("Animator");
    r.Register<DemoSpinner>("DemoSpinner");
    // audio and video
    r.Register<AudioSource>("AudioSource");
    r.Register<VideoPlayer>("VideoPlayer");
    // physics
    RegisterPhysicsClasses(r);
}

} // namespace mb
