/*
 * Turns the calls a catalogue makes on its view into plain strings, so a test can compare a whole
 * sequence with one expected list and notice a missing, extra or misplaced call. Each entry starts
 * with a short tag, which is not always the method's name, followed by the arguments. Entries pile
 * up until the test clears the vector, and nothing here locks it, so calls from several threads at
 * once would race.
 */
#pragma once
// A CatalogueView that writes down every call as one line of text, in order.

#include "catalogue/CatalogueView.h"

#include <string>
#include <vector>

class RecordingView : public CatalogueView {
public:
    std::vector<std::string> calls;

    void ClearDeviceList() override { calls.push_back("ClearDeviceList"); }
    void AddDevice(const std::string& name, int deviceType, const std::string& imagePath) override {
        calls.push_back("AddDevice " + name + " " + std::to_string(deviceType) + " " + imagePath);
    }
    void SetVersionText(const std::string& text) override { calls.push_back("Version " + text); }
    void SetMainPicture(const std::string& relativePath) override {
        calls.push_back("Picture " + relativePath);
    }
    void SetLightingTabVisible(bool visible) override {
        calls.push_back(std::string("LightingTab ") + (visible ? "1" : "0"));
    }
    // The five flags become one word of digits in the order listed here; tips on, save tips off,
    // lod off, sensor on and respond time on give "Layout 10011". Changing this order changes what
    // the expected strings in the tests mean.
    void LayoutPerformancePage(const ShowFlags& f) override {
        calls.push_back("Layout " + Bits({f.dpiTips, f.saveTips, f.lod, f.sensor, f.respondTime}));
    }
    void ClearKeyLayout() override { calls.push_back("ClearKeyLayout"); }
    // Coordinates are written as two points, (x1,y1) then (x2,y2), matching the parameter order.
    void AddKeyLayoutItem(const std::string& label, int keyValue, int direction, int x1, int y1,
                          int x2, int y2, bool dashed) override {
        calls.push_back("LayoutItem " + label + " " + std::to_string(keyValue) + " " +
                        std::to_string(direction) + " (" + std::to_string(x1) + "," +
                        std::to_string(y1) + ") (" + std::to_string(x2) + "," + std::to_string(y2) +
                        ") " + (dashed ? "dashed" : "solid"));
    }
    void SelectKeyLayoutItem(int index) override {
        calls.push_back("SelectLayout " + std::to_string(index));
    }
    void ClearKeyList() override { calls.push_back("ClearKeyList"); }
    void AddKeyListItem(const std::string& name, const std::string& description,
                        int keyValue) override {
        calls.push_back("ListItem " + name + " / " + description + " " + std::to_string(keyValue));
    }
    void SelectKeyListItem(int index) override {
        calls.push_back("SelectList " + std::to_string(index));
    }
    void SizeKeyList(int itemCount) override {
        calls.push_back("SizeList " + std::to_string(itemCount));
    }

private:
    static std::string Bits(std::initializer_list<bool> flags) {
        std::string text;
        for (bool flag : flags) {
            text += flag ? '1' : '0';
        }
        return text;
    }
};
