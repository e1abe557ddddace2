// The table of toolkit class names and the controls they build.

#include "ui/dui/Buttons.h"
#include "ui/dui/Combos.h"
#include "ui/dui/ControlHost.h"
#include "ui/dui/DeviceList.h"
#include "ui/dui/DpiControls.h"
#include "ui/dui/Edits.h"
#include "ui/dui/Lists.h"
#include "ui/dui/MouseControls.h"
#include "ui/dui/Palette.h"
#include "ui/dui/Static.h"
#include "ui/dui/Tabs.h"

#include <functional>
#include <map>

namespace DUI {

namespace {

using Maker = std::function<MControl*(MDialog*, int, QWidget*)>;

// Wraps the constructor of T in a function with the common signature, so the table can hold makers
// for unrelated classes. T must derive from MControl and accept owner, id and parent; a class that
// needs a further argument gets its own lambda in the table, as CArea does to pass false.
template <class T> Maker Make() {
    return [](MDialog* owner, int id, QWidget* parent) { return new T(owner, id, parent); };
}

// Built on the first call and shared by later ones, so it does not depend on the order in which
// static objects of other files are set up. A new control class can be created by name once it has
// a row here. Names must be unique: the map keeps one entry for a repeated key.
const std::map<std::string, Maker>& Table() {
    static const std::map<std::string, Maker> table = {
        {"MTabLayout", Make<MTabLayout>()},
        {"MTabCtrl", Make<MTabCtrl>()},
        {"CDeviceList", Make<CDeviceList>()},
        {"BatteryCtrl", Make<BatteryCtrl>()},
        {"DPIControl", Make<DPIControl>()},
        {"DPISlider", Make<DPISlider>()},
        {"LightSlider", Make<LightSlider>()},
        {"ReporteCtrl", Make<ReporteCtrl>()},
        {"MComboBox", Make<MComboBox>()},
        {"MComboBox2", Make<MComboBox2>()},
        {"CCheckButton", Make<CCheckButton>()},
        {"CRadioButton", Make<CRadioButton>()},
        {"CColorButton", Make<CColorButton>()},
        {"MButton", Make<MButton>()},
        {"MButton2", Make<MButton2>()},
        {"MButton3", Make<MButton3>()},
        {"CImageButton", Make<CImageButton>()},
        {"CTextButton", Make<CTextButton>()},
        {"CIconButton", Make<CIconButton>()},
        {"CHelpButton", Make<CHelpButton>()},
        {"MEdit", Make<MEdit>()},
        {"NumberEdit", [](MDialog* o, int id, QWidget* p) { return new NumberEdit(o, id, p); }},
        {"NumberEdit2", Make<NumberEdit2>()},
        {"MPalette", Make<MPalette>()},
        {"MText", Make<MText>()},
        {"MPicture", Make<MPicture>()},
        {"CArea", [](MDialog* o, int id, QWidget* p) { return new CArea(o, id, p, false); }},
        {"CRoundArea", Make<CRoundArea>()},
        {"CDeviceState", Make<CDeviceState>()},
        {"MProgress", Make<MProgress>()},
        {"MProgress2", Make<MProgress2>()},
        {"MouseKeyCtrl", Make<MouseKeyCtrl>()},
        {"MouseCtrl", Make<MouseCtrl>()},
        {"MacroList", Make<MacroList>()},
        {"CRecordList", Make<CRecordList>()},
        {"DListBox", Make<DListBox>()},
    };
    return table;
}

} // namespace

// Names are matched exactly, including case: "MButton2" builds an MButton2, while "mbutton2" gives
// null and constructs nothing. Callers must test the result before using it.
MControl* MakeControl(const std::string& className, MDialog* owner, int id, QWidget* parent) {
    auto found = Table().find(className);
    return found == Table().end() ? nullptr : found->second(owner, id, parent);
}

} // namespace DUI
