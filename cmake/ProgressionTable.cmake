# The game's progression table, written from assets/levels/levels.json when the build is
# configured: the order of the levels, the ingredient each finish gives and the save flag it sets,
# the block (level-selection page) each belongs to and the potion a block brews. The game derives
# every list of levels and potions from it, so adding a level is one row of levels.json.
set(MOSSBREW_LEVEL_TABLE ${CMAKE_SOURCE_DIR}/assets/levels/levels.json)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${MOSSBREW_LEVEL_TABLE})
file(READ ${MOSSBREW_LEVEL_TABLE} _pt_json)
string(JSON _pt_count LENGTH "${_pt_json}" levels)
math(EXPR _pt_last "${_pt_count} - 1")
set(_pt_rows "")
set(_pt_blocks "")
set(_pt_prev_page 0)
foreach(i RANGE ${_pt_last})
  foreach(key scene item flag page picture)
    string(JSON _pt_${key} GET "${_pt_json}" levels ${i} ${key})
  endforeach()
  if(NOT _pt_scene MATCHES "^[A-Za-z0-9]+$" OR NOT _pt_flag MATCHES "^[A-Za-z][A-Za-z0-9]*$"
     OR NOT _pt_picture MATCHES "^[A-Za-z0-9]+$" OR _pt_item MATCHES "[\"\\\\]")
    message(FATAL_ERROR "${MOSSBREW_LEVEL_TABLE}: row ${i} has a name the game cannot use")
  endif()
  math(EXPR _pt_next_page "${_pt_prev_page} + 1")
  if(NOT _pt_page EQUAL _pt_prev_page AND NOT _pt_page EQUAL _pt_next_page)
    message(FATAL_ERROR "${MOSSBREW_LEVEL_TABLE}: row ${i} (${_pt_scene}) breaks the order of the pages")
  endif()
  if(NOT _pt_page EQUAL _pt_prev_page)
    # A block's potion is the save record's item<page>.
    string(APPEND _pt_blocks "    &Save::item${_pt_page},\n")
    set(_pt_prev_page ${_pt_page})
  endif()
  string(APPEND _pt_rows "    {\"${_pt_scene}\", \"${_pt_item}\", &Save::${_pt_flag}, ${_pt_page}, \"${_pt_picture}\"},\n")
endforeach()
set(MOSSBREW_PROGRESSION_DIR ${CMAKE_BINARY_DIR}/generated)
set(_pt_text "// Written by cmake/ProgressionTable.cmake from assets/levels/levels.json; edit that file.
#pragma once
#include \"game/state/ProgressionRow.h\"

namespace progression_table {
inline constexpr LevelRow kLevels[] = {
${_pt_rows}};
// The potion each block brews, by block (page) from the first.
inline constexpr bool Save::*const kBlockPotions[] = {
${_pt_blocks}};
} // namespace progression_table
")
# Written only when it differs, so a reconfigure does not rebuild the game.
file(CONFIGURE OUTPUT ${MOSSBREW_PROGRESSION_DIR}/game/state/ProgressionTable.h CONTENT "${_pt_text}" @ONLY)

# The shop's prices, from assets/levels/shop.json: the shop, the rewarded advertisements, the
# shop scene's generator and the economy check read the same numbers.
set(MOSSBREW_SHOP_TABLE ${CMAKE_SOURCE_DIR}/assets/levels/shop.json)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${MOSSBREW_SHOP_TABLE})
file(READ ${MOSSBREW_SHOP_TABLE} _sp_json)
set(_sp_rows "")
foreach(key manaPrice manaGain heartPrice heartGain immortalityPrice immortalityHearts coinsForAd heartsForAd)
  string(JSON _sp_value ERROR_VARIABLE _sp_err GET "${_sp_json}" ${key})
  if(_sp_err OR NOT _sp_value MATCHES "^[1-9][0-9]*$")
    message(FATAL_ERROR "${MOSSBREW_SHOP_TABLE}: ${key} must be a whole number above 0")
  endif()
  string(SUBSTRING ${key} 0 1 _sp_first)
  string(TOUPPER ${_sp_first} _sp_first)
  string(SUBSTRING ${key} 1 -1 _sp_rest)
  string(APPEND _sp_rows "inline constexpr int k${_sp_first}${_sp_rest} = ${_sp_value};\n")
endforeach()
file(CONFIGURE OUTPUT ${MOSSBREW_PROGRESSION_DIR}/game/state/ShopPrices.h CONTENT
     "// Written by cmake/ProgressionTable.cmake from assets/levels/shop.json; edit that file.
#pragma once

namespace shop_prices {
${_sp_rows}} // namespace shop_prices
" @ONLY)
