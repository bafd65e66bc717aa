#include "game/level/LevelRecord.h"

#include "game/state/SaveLoad.h"

#include <exception>
#include <memory>

Save& LevelRecord::Current() {
    if (Save::current) return *Save::current;
    try {
        SaveLoad::Load();
        Save::current = &SaveLoad::GetSave();
    } catch (const std::exception&) {
        Save::current = nullptr;
    }
    if (!Save::current) {
        try {
            SaveLoad::AddToList(std::make_unique<Save>());
            Save::current = &SaveLoad::GetSave();
        } catch (const std::exception&) {
            // No container to hold it (set to none on purpose): keep a record of our own so the
            // level still plays; nothing of it can be written.
            static Save fallback;
            Save::current = &fallback;
        }
    }
    return *Save::current;
}
