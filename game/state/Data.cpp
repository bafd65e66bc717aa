/*
 * Flattens the progress flags of the current record into an array in which the position alone
 * identifies the flag.
 */
#include "game/state/Data.h"

#include "game/state/Save.h"

std::array<bool, 30> Data::getLevelList() {
    const Save* s = Save::current;
    if (s == nullptr) {
        return {};
    }
    // The order is the mapping: swapping two entries would credit one level's progress to another.
    // Index 6 is redMushroom, the first flag after item1.
    return {s->leaf,
            s->blueMushroom,
            s->bone,
            s->daisy,
            s->mistletoe,
            s->item1,
            s->redMushroom,
            s->blueFish,
            s->apple,
            s->egg,
            s->chestnut,
            s->item2,
            s->waterFromStream,
            s->lemon,
            s->melon,
            s->orange,
            s->acorn,
            s->item3,
            s->polecatExtract,
            s->frogConcentrate,
            s->goldFish,
            s->carrot,
            s->crystal,
            s->item4,
            s->eye,
            s->hearth,
            s->brain,
            s->elfBeer,
            s->goldMushroom,
            s->item5};
}
