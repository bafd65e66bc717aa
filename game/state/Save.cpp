#include "game/state/Save.h"

#include "game/state/SaveFields.h"

Save* Save::current = nullptr;

Save Save::Blank() {
    Save blank;
    for (const SaveField& field : SaveFields()) {
        field.Clear(blank);
    }
    return blank;
}
