/*
 * Holds the live-record pointer and, built once on first use, the default record and the cleared
 * one.
 */
#include "game/state/Save.h"

#include "game/state/SaveFields.h"

Save* Save::current = nullptr;

const Save& Save::New() {
    static const Save record;
    return record;
}

Save Save::Blank() {
    static const Save blank = [] {
        Save s;
        for (const SaveField& field : SaveFields()) {
            field.Clear(s);
        }
        return s;
    }();
    return blank;
}
