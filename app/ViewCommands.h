#pragma once

// Registers "print bounds PATH" and "print view" (ViewCommands.cpp).
void RegisterViewDriverCommands();
