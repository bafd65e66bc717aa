#pragma once

// Driver commands for what happens to the game from outside: "app focus-lost", "app background"
// and the rest of AppLifecycle's events, and "print app".
void RegisterAppDriverCommands();
