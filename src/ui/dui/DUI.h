#pragma once
// The whole toolkit in one include.

#include "ui/dui/Buttons.h"
#include "ui/dui/Combos.h"
#include "ui/dui/DeviceList.h"
#include "ui/dui/DpiControls.h"
#include "ui/dui/Edits.h"
#include "ui/dui/Lists.h"
#include "ui/dui/MDialog.h"
#include "ui/dui/Manager.h"
#include "ui/dui/MenuWnd.h"
#include "ui/dui/Mirroring.h"
#include "ui/dui/MouseControls.h"
#include "ui/dui/Palette.h"
#include "ui/dui/Static.h"
#include "ui/dui/Tabs.h"
#include "ui/dui/Theme.h"
