#pragma once
// Controls of the DPI and performance page: the stage list (values edited in place, colour
// swatches), the DPI slider with its position count, offset and captions, the light slider,
// and the report-rate selector.

#include "ui/dui/MControl.h"

#include <QString>

#include <functional>

#include <vector>

class QLineEdit;

namespace DUI {

// Stage list. Click on a stage: 2 (value = index); right click: 30; click on its colour swatch:
// 9; a value typed in place: 29 with value = index and extra = the typed number (0 when the
// text is not a number).
class DPIControl : public MControlFont {
    Q_OBJECT
public:
    DPIControl(MDialog* owner, int id, QWidget* parent);

    int AddItem(int dpi, uint32_t colorRef);
    void DeleteAllItems();
    int GetItemCount() const;
    void SetItemValue(int index, int dpi);
    int GetItemValue(int index) const;
    void SetItemColor(int index, uint32_t colorRef);
    uint32_t GetItemColor(int index) const;
    void SetSelectItem(int index);
    int GetSelectItem() const;
    // Opens the in-place editor on a stage's value (as a double click does).
    void EditItem(int index);
    QLineEdit* Editor() const { return editor_; }

    QRect ItemRect(int index) const;
    QRect SwatchRect(int index) const;
    // Each stage's number and value (the value only while it is not being edited).
    std::vector<TextRoom> Texts() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    TextRoom NumberText(int index) const;
    TextRoom ValueText(int index) const;
    void CommitEdit();
    int HitItem(const QPoint& point) const;

    struct Stage {
        int dpi;
        uint32_t color;
    };
    std::vector<Stage> stages_;
    int selected_ = -1;
    int editing_ = -1;
    QLineEdit* editor_;
};

// A horizontal slider's input: press and drag report moving positions, the release and each
// arrow key commit one. The control says which position lies under x and what a move does.
class SliderControl : public MControlFont {
public:
    SliderControl(MDialog* owner, int id, QWidget* parent) : MControlFont(owner, id, parent) {}
    virtual void DragTo(int position, bool release) = 0;
    virtual int PositionAt(double x) const = 0;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

    int position_ = 0;
    bool dragging_ = false;
};

// Slider over a number of positions, with an offset the page adds and two captions. Moving
// reports 8, release reports 2; value = position.
class DPISlider : public SliderControl {
    Q_OBJECT
public:
    DPISlider(MDialog* owner, int id, QWidget* parent);

    void SetProgress(int position);
    int GetProgress() const;
    void SetPosCount(int count);
    int GetPosCount() const { return count_; }
    void SetOffset(int offset);
    int GetOffset() const;
    void SetDPIDesc(const std::string& low, const std::string& high);
    std::string GetLowDesc() const { return low_.toStdString(); }
    std::string GetHighDesc() const { return high_.toStdString(); }
    // Text shown above the thumb (the page writes the DPI there).
    void SetValueText(const std::string& text);
    void SetColor(uint32_t colorRef);
    void SetBackImage(const std::string& file) { backImage_ = file; }
    // The value the page shows for a position (the DPI) and its unit, which screen readers are
    // told instead of the position; without it they are told the position.
    void SetShownScale(std::function<int(int position)> shownAt, std::string unit) {
        shownAt_ = std::move(shownAt);
        unit_ = QString::fromStdString(unit);
    }
    bool HasShownScale() const { return static_cast<bool>(shownAt_); }
    int ShownAt(int position) const { return shownAt_ ? shownAt_(position) : position; }
    const QString& ShownUnit() const { return unit_; }

    // Simulates a drag to a position and its release.
    void DragTo(int position, bool release) override;
    int PositionAt(double x) const override;
    // The two captions beside the track and the value above the thumb. The scale runs left
    // to right in every language.
    std::vector<TextRoom> Texts() const override;

protected:
    QRectF Track() const;
    void paintEvent(QPaintEvent* event) override;

private:
    QPointF Thumb() const;
    int count_ = 520;
    int offset_ = 0;
    QString low_ = QStringLiteral("50");
    QString high_ = QStringLiteral("26000");
    QString value_;
    uint32_t color_ = 0;
    std::string backImage_;
    std::function<int(int)> shownAt_;
    QString unit_;
};

// Slider over positions 0..max (brightness, speed). Moving reports 8, release reports 2.
class LightSlider : public SliderControl {
    Q_OBJECT
public:
    LightSlider(MDialog* owner, int id, QWidget* parent);
    void SetRange(int maximum);
    int GetRange() const { return max_; }
    void SetPos(int position);
    int GetPos() const;
    void SetThumbImage(const std::string& file) { thumb_ = file; }
    void DragTo(int position, bool release) override;

protected:
    QRectF Track() const;
    int PositionAt(double x) const override;
    void paintEvent(QPaintEvent* event) override;

private:
    int max_ = 4;
    std::string thumb_;
};

// Report-rate selector: items with text, code and marker colour. A click selects and reports 2
// (value = index).
class ReporteCtrl : public MControlFont {
    Q_OBJECT
public:
    ReporteCtrl(MDialog* owner, int id, QWidget* parent);
    int AddItem(const std::string& text, int code, uint32_t colorRef);
    void DeleteAllItems();
    int GetItemCount() const;
    int GetSelectItem() const;
    void SetSelectItem(int index);
    int GetItemCode(int index) const;
    std::string GetItemText(int index) const;
    // The selected item's code; -1 when none is selected.
    int GetSelectCode() const;
    bool SelectByCode(int code);
    void ClickItem(int index);
    QRect ItemRect(int index) const;
    std::vector<TextRoom> Texts() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    TextRoom RateText(int index) const;
    struct Rate {
        QString text;
        int code;
        uint32_t color;
    };
    std::vector<Rate> items_;
    int selected_ = -1;
};

} // namespace DUI
