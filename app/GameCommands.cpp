// Driver commands that look at the game's own state.
#include "app/Driver.h"
#include "game/state/Save.h"
#include "game/state/SaveJson.h"

#include <ostream>

void RegisterGameDriverCommands() {
    RegisterDriverCommand("print save",
                          [](DriverContext& ctx, const std::vector<std::string>&, std::string& error) {
                              if (!Save::current) {
                                  error = "no save record yet (the start-up scene has not run)";
                                  return false;
                              }
                              ctx.out << SaveToJson(*Save::current) << "\n";
                              return true;
                          });
}
