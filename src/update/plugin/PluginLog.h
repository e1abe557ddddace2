#pragma once
// The plug-in's debug log goes to the program that opened it (its own copy of the log would
// have no sink).

#include "update/UpdatePlugin.h"

void SetPluginLog(updateplugin::LogFunction log);
