#pragma once
// Creation of controls by class name inside a container (a dialog or a page layout). Every
// control registers with its dialog by id, so GetControl finds controls of nested pages too.

#include <QRect>

#include <string>

class QWidget;

namespace DUI {

class MControl;
class MDialog;

class ControlHost {
public:
    virtual ~ControlHost() = default;

    // Creates a control of a toolkit class ("MButton", "MTabLayout", ...) with its id, rectangle
    // and text; the two flags are accepted for compatibility (callers pass 1). Returns null for an
    // unknown class name.
    MControl* CreateControl(const std::string& className, int id, const QRect& rect,
                            const std::string& text = {}, int flag1 = 1, int flag2 = 1);
    MControl* CreateArea(const std::string& className, int id, const QRect& rect,
                         const std::string& text = {}, int flag1 = 1, int flag2 = 1) {
        return CreateControl(className, id, rect, text, flag1, flag2);
    }
    template <class T>
    T* CreateAs(const std::string& className, int id, const QRect& rect,
                const std::string& text = {}) {
        return dynamic_cast<T*>(CreateControl(className, id, rect, text));
    }

protected:
    virtual QWidget* HostWidget() = 0;
    virtual MDialog* HostDialog() = 0;
};

// Builds a control of a class name; null for an unknown name.
MControl* MakeControl(const std::string& className, MDialog* owner, int id, QWidget* parent);

} // namespace DUI
