# Build-time configuration of the game: advertising identifiers, achievement identifiers, the
# usage-statistics server and token, the maker's web address. Read from config/mossbrew.json when
# it exists (kept out of the repository), else from config/mossbrew.example.json, checked, and
# turned into a generated header that only game/services compiles against.
set(MB_CONFIG_FILE ${CMAKE_SOURCE_DIR}/config/mossbrew.json)
if(NOT EXISTS ${MB_CONFIG_FILE})
  set(MB_CONFIG_FILE ${CMAKE_SOURCE_DIR}/config/mossbrew.example.json)
endif()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${MB_CONFIG_FILE})
file(READ ${MB_CONFIG_FILE} MB_CONFIG_JSON)

function(mb_config_value out regex what)
  string(JSON value ERROR_VARIABLE err GET "${MB_CONFIG_JSON}" ${ARGN})
  if(err)
    message(FATAL_ERROR "${MB_CONFIG_FILE}: missing ${what} (${err})")
  endif()
  if(NOT value MATCHES "${regex}")
    message(FATAL_ERROR "${MB_CONFIG_FILE}: ${what} '${value}' is not of the expected form")
  endif()
  set(${out} "${value}" PARENT_SCOPE)
endfunction()

set(MB_PUB "ca-app-pub-[0-9][0-9][0-9][0-9][0-9][0-9][0-9][0-9][0-9][0-9][0-9][0-9][0-9][0-9][0-9][0-9]")
set(MB_TEN "[0-9][0-9][0-9][0-9][0-9][0-9][0-9][0-9][0-9][0-9]")
mb_config_value(MB_ADS_APP_ID "^${MB_PUB}~${MB_TEN}$" "ads.applicationId" ads applicationId)
mb_config_value(MB_ADS_BANNER_ID "^${MB_PUB}/${MB_TEN}$" "ads.bannerUnitId" ads bannerUnitId)
mb_config_value(MB_ADS_REWARDED_ID "^${MB_PUB}/${MB_TEN}$" "ads.rewardedUnitId" ads rewardedUnitId)
# Empty server: the build sends no usage reports.
mb_config_value(MB_STATS_BASE_URL "^(https://[A-Za-z0-9.-]+(:[0-9]+)?)?$" "statistics.baseUrl" statistics baseUrl)
mb_config_value(MB_STATS_TOKEN "^[A-Za-z0-9]*$" "statistics.token" statistics token)
mb_config_value(MB_WEBSITE "^https://[A-Za-z0-9.-]+(:[0-9]+)?/?$" "website" website)

set(MB_ACHIEVEMENT_KEYS
  ACH_SHOOT_20 ACH_POTION_SPECIAL_5 ACH_FIRST_DEATH ACH_SPECIAL_COINS_5 ACH_FLY ACH_LEAF
  ACH_OBSTACLE_HIT ACH_ENEMY_HIT ACH_INTRO_VIDEO ACH_END_VIDEO ACH_SPECIAL_COIN_MARKED
  ACH_POTION_SPECIAL_6 ACH_POTION_SPECIAL_4 ACH_POTION_SPECIAL_3 ACH_COMBINATION_FAIL ACH_OPEN_WEB
  ACH_JUMPS ACH_FRAMERATE_60 ACH_BUY_MANA ACH_IMMORTALITY)
foreach(key IN LISTS MB_ACHIEVEMENT_KEYS)
  mb_config_value(MB_${key} "^[A-Za-z0-9_-][A-Za-z0-9_-][A-Za-z0-9_-][A-Za-z0-9_-][A-Za-z0-9_-][A-Za-z0-9_-][A-Za-z0-9_-][A-Za-z0-9_-][A-Za-z0-9_-][A-Za-z0-9_-][A-Za-z0-9_-][A-Za-z0-9_-][A-Za-z0-9_-][A-Za-z0-9_-][A-Za-z0-9_-][A-Za-z0-9_-][A-Za-z0-9_-][A-Za-z0-9_-]$"
                  "achievements.${key} (18 characters)" achievements ${key})
endforeach()

configure_file(${CMAKE_SOURCE_DIR}/config/BuildConfigValues.h.in
               ${CMAKE_BINARY_DIR}/generated/config/BuildConfigValues.h @ONLY)
target_include_directories(mb_game_services PRIVATE ${CMAKE_BINARY_DIR}/generated)
