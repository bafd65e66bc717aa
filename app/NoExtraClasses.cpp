/*
 * Satisfies main's call with a function that registers nothing.
 */
#include "app/ExtraClasses.h"

void RegisterExtraClasses(mb::ClassRegistry&) {}
