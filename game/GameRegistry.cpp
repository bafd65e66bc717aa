// Registration list of every game class; filled as the subsystems land.
