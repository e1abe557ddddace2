#pragma once
// The home page's device cards: picture, name, connection mode, battery and firmware version per
// catalogue mouse, with an online state. A click on a card selects it and reports 2 (value =
// index).

#include "ui/dui/MControl.h"

#include <QString>

#include <vector>

namespace DUI {

class CDeviceList : public MControlFont {
    Q_OBJECT
public:
    CDeviceList(MDialog* owner, int id, QWidget* parent);

    // Mode 0 USB cable, 1 2.4 GHz receiver.
    int AddItem(int deviceType, const std::string& name, const std::string& image, int mode);
    void DeleteAllItems();
    int GetItemCount() const;
    int GetItemDeviceType(int index) const;
    int FindDeviceType(int deviceType) const;
    void SetItemName(int index, const std::string& name);
    std::string GetItemName(int index) const;
    void SetItemMode(int index, int mode);
    int GetItemMode(int index) const;
    void SetItemOnline(int index, bool online);
    bool GetItemOnline(int index) const;
    // Level 0..100; -1 hides the battery (a cable mouse).
    void SetItemBattery(int index, int level, bool charging);
    int GetItemBattery(int index) const;
    // By device type: byte A is the level in percent, byte B non-zero while charging.
    void SetDeviceBattery(int deviceType, int batteryA, int batteryB);
    void SetItemVersion(int index, const std::string& version);
    std::string GetItemVersion(int index) const;
    // -1 clears the selection.
    void SetSelectIndex(int index);
    int GetSelectIndex() const;

    // Captions: the version label, the two mode texts and the offline text.
    void SetCaptions(const std::string& version, const std::string& cable,
                     const std::string& receiver, const std::string& offline);
    void SetImages(const std::string& card, const std::string& modeImage);

    void ScrollNext();
    void ScrollPrevious();
    int FirstVisible() const { return first_; }
    QRect CardRect(int index) const;
    void ClickItem(int index);
    // The mode line, the name and the version line of each card in view.
    std::vector<TextRoom> Texts() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    int VisibleCount() const;
    struct CardTexts {
        TextRoom mode;
        TextRoom name;
        TextRoom version;
    };
    CardTexts TextsOf(int index) const;

    struct Card {
        int deviceType;
        QString name;
        std::string image;
        int mode;
        bool online = false;
        int battery = -1;
        bool charging = false;
        QString version;
    };
    std::vector<Card> items_;
    int selected_ = -1;
    int hover_ = -1;
    int first_ = 0;
    QString versionCaption_;
    QString cableText_;
    QString receiverText_;
    QString offlineText_;
    std::string cardImage_;
    std::string modeImage_;
};

} // namespace DUI
