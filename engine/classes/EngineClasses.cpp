#include "engine/classes/EngineClasses.h"

#include "engine/app/HttpClient.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/Registry.h"
#include "engine/core/SceneFile.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Animator.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIRect.h"
#include "engine/ui/UISystem.h"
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
    // audio and video
    r.Register<AudioSource>("AudioSource");
    r.Register<VideoPlayer>("VideoPlayer");
    // physics
    r.Register<Rigidbody>("Rigidbody");
    r.Register<BoxCollider>("BoxCollider");
    r.Register<SphereCollider>("SphereCollider");
    r.Register<CapsuleCollider>("CapsuleCollider");
}

void InstallEngine(Engine& engine) {
    // Input first, so a frame's presses are known before anything reacts to them; physics before
    // audio, so a sound started by a contact plays in the same frame.
    engine.Add<Input>();
    engine.Add<UISystem>();
    engine.Add<PhysicsWorld>();
    engine.Add<AudioSystem>();
    engine.Add<HttpClient>(engine);
    RegisterEngineClasses(engine.registry);
}

} // namespace mb
