#pragma once
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace mb {

// What the game asks of the device it runs on. The desktop window and the headless runner each
// provide one (Engine::Provide<AppServices>); tests replace it.
class AppServices {
public:
    virtual ~AppServices() = default;

    virtual void SetTargetFrameRate(int fps) { targetFrameRate_ = RunningFrameRate(fps); }
    int TargetFrameRate() const { return targetFrameRate_; }
    // The rate the game runs at when asked for `fps`: the save record may hold anything (an edited
    // file), so none (0 or less) means the default 30, rather than 30 on one backend, 60 on another
    // and "0 fps" in the settings, and more than displays show (240) means 240.
    static int RunningFrameRate(int fps) { return fps <= 0 ? 30 : std::min(fps, 240); }
    int FrameRateInUse() const { return RunningFrameRate(targetFrameRate_); }

    // The system language as its English name ("Czech", "Italian", "English", "German", ...).
    virtual std::string SystemLanguage() const;
    virtual void Quit() { quitRequested_ = true; }
    bool QuitRequested() const { return quitRequested_; }
    // Opens an https address in the browser; anything else is refused. Returns whether it opened.
    virtual bool OpenURL(const std::string& url);
    const std::string& LastOpenedURL() const { return lastOpenedURL_; }

    const std::string& PersistentDataPath() const { return dataPath_; }
    void SetPersistentDataPath(std::string path) { dataPath_ = std::move(path); }
    // The development-run flag stands in for running inside the engine's editor.
    bool IsEditor() const { return editor_; }
    void SetEditor(bool editor) { editor_ = editor; }

    // Work that must be done before a phone may end the app without notice (the game writes its
    // save record here). Runs on the main thread when the app goes to the background.
    void OnEnterBackground(std::function<void()> work) { backgroundWork_.push_back(std::move(work)); }
    void EnteredBackground() {
        for (auto& work : backgroundWork_)
            work();
    }

    virtual std::string DeviceName() const;
    virtual std::string DeviceType() const { return "Desktop"; }
    virtual std::string ProcessorType() const;

    // Maps a locale such as "cs_CZ.UTF-8" or "it-IT" to the language's English name.
    static std::string LanguageNameFromLocale(const std::string& locale);

protected:
    // Opening the browser itself is the window's business; the base only records the address.
    virtual bool LaunchBrowser(const std::string& /*url*/) { return true; }

private:
    int targetFrameRate_ = 30;
    bool quitRequested_ = false;
    bool editor_ = false;
    std::string dataPath_ = ".";
    std::string lastOpenedURL_;
    std::vector<std::function<void()>> backgroundWork_;
};

} // namespace mb
