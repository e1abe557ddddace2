#pragma once
// Display-only controls: text, pictures, coloured areas, progress bars, the battery indicator
// and the connection state. They let mouse input through to what lies below.

#include "ui/dui/MControl.h"

#include <QFont>
#include <QPainter>

namespace DUI {

// Battery outline with its fill, charge bolt and percentage (level < 0: unknown).
void DrawBattery(QPainter& painter, const QRectF& box, int level, bool charging, const QFont& font);

class MText : public MControlFont {
    Q_OBJECT
public:
    MText(MDialog* owner, int id, QWidget* parent);
    // Centre vertically as well (multi-line texts wrap).
    void SetVCenter(bool center);
    void SetWordWrap(bool wrap);

    std::vector<TextRoom> Texts() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool vcenter_ = true;
    bool wrap_ = true;
};

class MPicture : public MControlFont {
    Q_OBJECT
public:
    MPicture(MDialog* owner, int id, QWidget* parent);
    // Show mode 3 draws a card with the given corner radius.
    void SetShowMode(int mode, int radius);
    // A flat fill (ARGB) used when no image applies.
    void SetFillColor(uint32_t argb);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int showMode_ = 0;
    int radius_ = 0;
    uint32_t fill_ = 0;
};

// A filled rectangle in a Windows colour value.
class CArea : public MControlFont {
    Q_OBJECT
public:
    CArea(MDialog* owner, int id, QWidget* parent, bool round);
    void SetColor(uint32_t colorRef);
    uint32_t GetColor() const { return color_; }
    void SetTransparent(bool transparent);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool round_;
    bool transparent_ = false;
    uint32_t color_ = 0x3A332C;
};

class CRoundArea : public CArea {
    Q_OBJECT
public:
    CRoundArea(MDialog* owner, int id, QWidget* parent);
};

class MProgress : public MControlFont {
    Q_OBJECT
public:
    MProgress(MDialog* owner, int id, QWidget* parent);
    void SetRange(int low, int high);
    void SetPos(int position);
    int GetPos() const { return position_; }
    int GetRangeMax() const { return high_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    double Fraction() const;

private:
    int low_ = 0;
    int high_ = 100;
    int position_ = 0;
};

// A progress bar that can run without end (a moving band) and counts its animation ticks.
class MProgress2 : public MProgress {
    Q_OBJECT
public:
    MProgress2(MDialog* owner, int id, QWidget* parent);
    void Start(bool endless);
    void Stop();
    bool IsRunning() const { return running_; }
    int TickCount() const { return ticks_; }
    void OnAnimationTick() override;
    bool IsAnimating() const override { return running_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool running_ = false;
    bool endless_ = false;
    int ticks_ = 0;
};

class BatteryCtrl : public MControlFont {
    Q_OBJECT
public:
    BatteryCtrl(MDialog* owner, int id, QWidget* parent);
    // Level 0..100; a negative level shows an unknown state.
    void SetBattery(int level, bool charging);
    // The mouse's battery bytes in the order (B, A): B non-zero while charging, A the level.
    void SetBatteryInfo(int batteryB, int batteryA) { SetBattery(batteryA, batteryB != 0); }
    int GetLevel() const { return level_; }
    bool IsCharging() const { return charging_; }
    void SetImages(const std::string& back, const std::string& charge, const std::string& value);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int level_ = -1;
    bool charging_ = false;
    std::string back_, charge_, value_;
};

class CDeviceState : public MControlFont {
    Q_OBJECT
public:
    CDeviceState(MDialog* owner, int id, QWidget* parent);
    void SetState(bool connected);
    bool GetState() const { return connected_; }

    std::vector<TextRoom> Texts() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool connected_ = false;
};

} // namespace DUI
