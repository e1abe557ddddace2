/*
 * Draws the toolkit's passive controls: texts, pictures, coloured areas, progress bars, the
 * battery and the connection state. Setters store a value and in most cases ask for a repaint; the
 * paint handlers then work from the stored members alone. Where a skin image is available it is
 * preferred, and otherwise shapes are drawn in the colours of the scheme in use, read afresh at
 * each paint. Setters that open with DUI_ON_UI_THREAD hand it their own call before they touch any
 * member, so new code in them belongs below that line. MProgress2 adds motion to MProgress through
 * animation ticks.
 */
#include "ui/dui/Static.h"

#include "ui/dui/MDialog.h"
#include "ui/dui/Mirroring.h"

#include "ui/dui/Theme.h"
#include "ui/dui/UiThread.h"

#include <QAccessible>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace DUI {

MText::MText(MDialog* owner, int id, QWidget* parent) : MControlFont(owner, id, parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void MText::SetVCenter(bool center) {
    vcenter_ = center;
    update();
}

void MText::SetWordWrap(bool wrap) {
    wrap_ = wrap;
    update();
}

// Describes the text without drawing it; paintEvent draws exactly what this returns, so a change
// to alignment or wrapping belongs here. An empty title gives no entry and nothing is painted.
std::vector<TextRoom> MText::Texts() const {
    if (Title().isEmpty()) {
        return {};
    }
    TextRoom text = TitleIn(rect(), vcenter_ ? Qt::AlignVCenter : Qt::AlignTop);
    if (wrap_) {
        // Added to the flags TitleIn has set, so that its alignment survives.
        text.flags |= Qt::TextWordWrap;
    }
    return {text};
}

void MText::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setPen(TextColor());
    for (const TextRoom& text : Texts()) {
        DrawFitted(painter, text);
    }
}

MPicture::MPicture(MDialog* owner, int id, QWidget* parent) : MControlFont(owner, id, parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void MPicture::SetShowMode(int mode, int radius) {
    showMode_ = mode;
    radius_ = radius;
    update();
}

void MPicture::SetFillColor(uint32_t argb) {
    DUI_ON_UI_THREAD(SetFillColor(argb));
    fill_ = argb;
    update();
}

void MPicture::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A skin replaces everything below, the fill colour included.
    if (DrawSkin(painter, rect())) {
        return;
    }
    const QRectF box = rect();
    const std::string& image = GetImage();
    // Radii above 14 are cut to 14, and 0 or less means the theme's default: 20 gives 14, 8 stays
    // 8.
    const double radius = radius_ > 0 ? std::min(radius_, 14) : Theme::kRadius;
    // Zero stands for "no fill set". A fill is drawn ahead of the image name checks below, so with
    // one set the name no longer matters. Surface adapts a dark grey to the light scheme.
    if (fill_ != 0) {
        Theme::DrawCard(painter, box, Theme::Surface(Theme::FromArgb(fill_)), Qt::transparent,
                        radius);
        return;
    }
    // The image name alone decides what is drawn, by the first part found in it. Order matters:
    // "img_area" is also contained in "img_area_caption", "img_area_content" and "img_area2", so
    // the longer names must be tested before it.
    auto has = [&](const char* part) { return image.find(part) != std::string::npos; };
    if (has("main_bkg")) {
        QLinearGradient back(box.topLeft(), box.bottomLeft());
        back.setColorAt(0, Theme::Colors().backdropTop);
        back.setColorAt(1, Theme::Colors().window);
        painter.fillRect(box, back);
    } else if (has("img_area_caption") || has("img_eventcaption")) {
        Theme::DrawCard(painter, box, Theme::Colors().caption, Qt::transparent, 6);
    } else if (has("img_tab_bkg")) {
        Theme::DrawCard(painter, box, Theme::Colors().panel, Theme::Colors().panelBorder, 10);
    } else if (has("img_area_content") || has("img_area2") || has("img_list_bkg") ||
               has("img_key_bkg")) {
        Theme::DrawCard(painter, box, Theme::Colors().content, Theme::Colors().panelBorder,
                        radius);
    } else if (has("img_area")) {
        Theme::DrawCard(painter, box, Theme::Colors().panel, Theme::Colors().panelBorder, radius);
    } else if (has("logo")) {
        // The icon is square, so the shorter side sets its size and it is centred along the longer
        // one: a 100 x 40 box gives a 40 pixel icon that starts 30 pixels in.
        const double side = std::min(box.width(), box.height());
        const QPixmap icon = Theme::AppIconPixmap(static_cast<int>(side));
        painter.drawPixmap(QPointF(box.center().x() - side / 2, box.center().y() - side / 2), icon);
    } else if (Theme::GlyphForImage(image) != Theme::Glyph::kNone) {
        Theme::DrawGlyph(painter, box, Theme::GlyphForImage(image), Theme::Colors().textDim);
    }
}

CArea::CArea(MDialog* owner, int id, QWidget* parent, bool round)
    : MControlFont(owner, id, parent), round_(round) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void CArea::SetColor(uint32_t colorRef) {
    DUI_ON_UI_THREAD(SetColor(colorRef));
    color_ = colorRef;
    update();
}

void CArea::SetTransparent(bool transparent) {
    transparent_ = transparent;
    update();
}

void CArea::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor color = Theme::FromColorRef(color_);
    if (transparent_) {
        // A tinted line or area over the page: shown as a line colour of the scheme in use.
        color = Theme::Ink(color);
        // Set after Ink, which carries over the alpha of the colour it is given; the tint must end
        // at 40 of 255 in both schemes.
        color.setAlpha(40);
    }
    if (round_) {
        // Half the shorter side makes a circle of a square control and a capsule of a longer one.
        const double radius = std::min(width(), height()) / 2.0;
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
        painter.drawRoundedRect(QRectF(rect()), radius, radius);
    } else {
        Theme::DrawCard(painter, rect(), color, Theme::Colors().hairline, 4);
    }
}

// The accent is stored as a colour value here, so painting uses this copy until SetColor replaces
// it.
CRoundArea::CRoundArea(MDialog* owner, int id, QWidget* parent) : CArea(owner, id, parent, true) {
    SetColor(Theme::ToColorRef(Theme::Accent()));
}

MProgress::MProgress(MDialog* owner, int id, QWidget* parent) : MControlFont(owner, id, parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void MProgress::SetRange(int low, int high) {
    DUI_ON_UI_THREAD(SetRange(low, high));
    low_ = low;
    // The range is never empty, which keeps Fraction from dividing by zero: SetRange(5, 5) becomes
    // 5 to 6.
    high_ = std::max(low + 1, high);
    update();
}

// Stored as given, even outside the range. A position set before its range therefore isn't lost;
// Fraction does the limiting.
void MProgress::SetPos(int position) {
    DUI_ON_UI_THREAD(SetPos(position));
    position_ = position;
    update();
}

double MProgress::Fraction() const {
    // The cast comes before the division, which would otherwise drop the fraction. Position 30 in
    // a range of 20 to 60 gives 10 / 40 = 0.25.
    return std::clamp(static_cast<double>(position_ - low_) / (high_ - low_), 0.0, 1.0);
}

void MProgress::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The bar is at most 8 pixels thick and centred vertically, however tall the control is.
    const double h = std::min(height(), 8);
    const QRectF track(0, (height() - h) / 2, width(), h);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Theme::Colors().raised);
    painter.drawRoundedRect(track, h / 2, h / 2);
    painter.setBrush(Theme::Accent());
    // Filling in the reading direction: from the right in a right-to-left window.
    painter.drawRoundedRect(
        VisualRect(*this, QRectF(track.left(), track.top(), track.width() * Fraction(), h)), h / 2,
        h / 2);
}

MProgress2::MProgress2(MDialog* owner, int id, QWidget* parent) : MProgress(owner, id, parent) {
    AddMTimer();
}

// Begins a run from zero, also when one is already under way. With endless set the position stays
// put and only the band moves; otherwise each tick advances the position by one.
void MProgress2::Start(bool endless) {
    DUI_ON_UI_THREAD(Start(endless));
    running_ = true;
    endless_ = endless;
    ticks_ = 0;
    SetPos(0);
    update();
    // Told last, when running_ is already set and IsAnimating() answers true.
    if (MDialog* owner = Owner()) {
        owner->AnimationStarted();
    }
}

// Position and tick count stay as they are. The plain bar is painted from here on, so an endless
// run whose position nobody set shows an empty track.
void MProgress2::Stop() {
    DUI_ON_UI_THREAD(Stop());
    running_ = false;
    update();
}

void MProgress2::OnAnimationTick() {
    if (!running_) {
        return;
    }
    ++ticks_;
    if (!endless_) {
        // Stays at the maximum once it gets there. The run itself goes on, and IsRunning() remains
        // true until Stop.
        SetPos(std::min(GetPos() + 1, GetRangeMax()));
    }
    update();
}

void MProgress2::paintEvent(QPaintEvent* event) {
    // Only a running endless bar needs the band; a counted or stopped one is the plain bar.
    if (!running_ || !endless_) {
        MProgress::paintEvent(event);
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double h = std::min(height(), 8);
    const QRectF track(0, (height() - h) / 2, width(), h);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Theme::Colors().raised);
    painter.drawRoundedRect(track, h / 2, h / 2);
    // A band that fills from the left, then runs across, once per 60 ticks.
    const double phase = (ticks_ % 60) / 60.0;
    // The band starts just outside the left end and heads for the right one, so its restart hardly
    // shows. At width 200 it is 70 wide: tick 15 puts it at -70 + 270 * 0.25 = -2.5, or at 200 +
    // 2.5 - 70 = 132.5 in a right-to-left window.
    const double band = width() * 0.35;
    const double run = -band + (width() + band) * phase;
    const double x = isRightToLeft() ? width() - run - band : run;
    QPainterPath clip;
    clip.addRoundedRect(track, h / 2, h / 2);
    // The band is a plain rectangle that reaches past both ends; the clip gives it the track's
    // rounded shape.
    painter.setClipPath(clip);
    QLinearGradient glow(x, 0, x + band, 0);
    QColor accent = Theme::Accent();
    QColor faded = accent;
    faded.setAlpha(0);
    glow.setColorAt(0, faded);
    glow.setColorAt(0.5, accent);
    glow.setColorAt(1, faded);
    painter.setBrush(glow);
    painter.drawRect(QRectF(x, track.top(), band, h));
}

BatteryCtrl::BatteryCtrl(MDialog* owner, int id, QWidget* parent)
    : MControlFont(owner, id, parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

// Levels above 100 are cut to 100, while negative ones are kept, as they mean "unknown".
void BatteryCtrl::SetBattery(int level, bool charging) {
    DUI_ON_UI_THREAD(SetBattery(level, charging));
    const int before = level_;
    level_ = std::min(level, 100);
    charging_ = charging;
    setToolTip(level_ < 0 ? QString() : QStringLiteral("%1%").arg(level_));
    update();
    // Compared with the level from before the change. A change of the charging state alone sends
    // no event, and an unknown level is reported as 0.
    if (level_ != before) {
        // Screen readers keep the value they last heard of: tell them it changed.
        QAccessibleValueChangeEvent changed(this, std::max(level_, 0));
        QAccessible::updateAccessibility(&changed);
    }
}

// Only names are stored; the skins are looked up at each paint. The back image decides between
// skin and drawn battery, so the other two have no effect without it.
void BatteryCtrl::SetImages(const std::string& back, const std::string& charge,
                            const std::string& value) {
    back_ = back;
    charge_ = charge;
    value_ = value;
}

// Expects a level of at most 100: a higher one would draw the fill past the outline, and
// BatteryCtrl limits it beforehand.
void DrawBattery(QPainter& painter, const QRectF& box, int level, bool charging,
                 const QFont& font) {
    // The painter is the caller's, so its pen, brush, font and hints are put back at the end.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The battery doesn't grow beyond 18 pixels in height, which makes it 34.2 wide; the rest of
    // the box is left to the percentage.
    const double h = std::min(box.height(), 18.0);
    const double w = h * 1.9;
    const QRectF body(box.left() + 2, box.center().y() - h / 2, w, h);
    painter.setPen(QPen(Theme::Colors().textDim, 1.5));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(body, 3, 3);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Theme::Colors().textDim);
    painter.drawRoundedRect(QRectF(body.right() + 1, body.center().y() - h * 0.2, 2.5, h * 0.4), 1,
                            1);
    if (level >= 0) {
        // The limits belong to the lower band: 20 is still danger, 21 to 40 is warning, 41 and up
        // is good.
        QColor fill = level <= 20   ? Theme::Colors().danger
                      : level <= 40 ? Theme::Colors().warning
                                    : Theme::Colors().good;
        painter.setBrush(fill);
        // Leaves a gap between outline and fill. A body 34.2 wide has 29.2 inside, so level 50
        // fills 14.6.
        const QRectF inner = body.adjusted(2.5, 2.5, -2.5, -2.5);
        painter.drawRoundedRect(
            QRectF(inner.left(), inner.top(), inner.width() * level / 100.0, inner.height()), 1.5,
            1.5);
    }
    if (charging) {
        painter.setBrush(QColor(0xFF, 0xE0, 0x66)); // the bolt is yellow in both schemes
        const QPointF c = body.center();
        // Six points, the last three being the first three mirrored through the centre, so the
        // bolt stays centred at any size. It is drawn after the fill to lie on top of it.
        QPolygonF bolt({c + QPointF(1, -h * 0.42), c + QPointF(-w * 0.14, h * 0.05),
                        c + QPointF(0, h * 0.05), c + QPointF(-1, h * 0.42),
                        c + QPointF(w * 0.14, -h * 0.05), c + QPointF(0, -h * 0.05)});
        painter.setPen(QPen(Theme::Colors().shade, 0.8));
        painter.drawPolygon(bolt);
    }
    painter.setFont(font);
    painter.setPen(Theme::Colors().text);
    const QString text = level < 0 ? QStringLiteral("--") : QStringLiteral("%1%").arg(level);
    painter.drawText(
        QRectF(body.right() + 8, box.top(), box.right() - body.right() - 8, box.height()),
        Qt::AlignLeft | Qt::AlignVCenter, text);
    painter.restore();
}

void BatteryCtrl::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    const QPixmap back = Theme::Skin(back_);
    if (!back.isNull()) {
        painter.drawPixmap(rect(), back);
        const QPixmap value = Theme::Skin(value_);
        if (!value.isNull() && level_ > 0) {
            // The same share is cut from the target and from the image, so a lower level uncovers
            // less of the picture instead of squeezing it.
            const int w = width() * level_ / 100;
            painter.drawPixmap(QRect(0, 0, w, height()), value,
                               QRect(0, 0, value.width() * level_ / 100, value.height()));
        }
        if (charging_) {
            painter.drawPixmap(rect(), Theme::Skin(charge_));
        }
        return;
    }
    // An unknown level without charging leaves the control blank; the "--" appears here only while
    // charging.
    if (level_ >= 0 || charging_) {
        DrawBattery(painter, rect(), level_, charging_, TextFont());
    }
}

CDeviceState::CDeviceState(MDialog* owner, int id, QWidget* parent)
    : MControlFont(owner, id, parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void CDeviceState::SetState(bool connected) {
    DUI_ON_UI_THREAD(SetState(connected));
    connected_ = connected;
    update();
}

void CDeviceState::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Without a skin the background is a capsule, its radius being half the height.
    if (!DrawSkin(painter, rect())) {
        Theme::DrawCard(painter, rect(), Theme::Colors().raised, Theme::Colors().panelBorder, height() / 2.0);
    }
    const double dot = 8;
    const QColor color = connected_ ? Theme::Colors().good : Theme::Colors().textDim;
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawEllipse(QPointF(14, height() / 2.0), dot / 2, dot / 2);
    painter.setPen(TextColor());
    for (const TextRoom& text : Texts()) {
        DrawFitted(painter, text);
    }
}

std::vector<TextRoom> CDeviceState::Texts() const {
    if (Title().isEmpty()) {
        return {};
    }
    // The dot covers x from 10 to 18, so the text starts at 26, 8 pixels after it, and stops 6
    // pixels before the right edge (26 + 6 = 32). Moving the dot means changing these numbers too.
    TextRoom text = TitleIn(QRectF(26, 0, width() - 32, height()));
    text.flags = Qt::AlignLeft | Qt::AlignVCenter;
    return {text};
}

} // namespace DUI
