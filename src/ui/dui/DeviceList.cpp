/*
 * Shows devices as a centred row of fixed-size cards, with status, battery, picture, name and
 * version, and scrolls the row one card at a time. The program fills the cards through AddItem and
 * the setters, addressing them by index; a click goes through ClickItem, which selects the card
 * and notifies the dialog with its index. Painting, hit testing and Texts walk the same range,
 * from first_ for VisibleCount cards, and place them with CardRect, so what is drawn and what can
 * be clicked agree. selected_, hover_ and first_ are indexes into items_ and are reset when the
 * list is emptied.
 */
#include "ui/dui/DeviceList.h"

#include "i18n/ComposedText.h"
#include "ui/dui/FocusOrder.h"
#include "ui/dui/Manager.h"
#include "ui/dui/Mirroring.h"
#include "ui/dui/Static.h"
#include "ui/dui/Theme.h"
#include "ui/dui/UiThread.h"

#include <QFile>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>

namespace DUI {

namespace {
// VisibleCount and CardRect both build on these two values: cards start 328 pixels apart.
constexpr int kCardWidth = 300;
constexpr int kCardGap = 28;
} // namespace

CDeviceList::CDeviceList(MDialog* owner, int id, QWidget* parent)
    : MControlFont(owner, id, parent) {
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
}

// Returns from the calling method when the index is out of range, so setters ignore a bad index
// and getters give the fallback. Void methods pass an empty fallback. The macro supplies its own
// braces, which is why its uses carry no semicolon.
#define DUI_CARD_CHECK(index, fallback)                                                            \
    if ((index) < 0 || (index) >= static_cast<int>(items_.size())) {                               \
        return fallback;                                                                           \
    }

// The returned index is what the setters and getters below expect. Online state, battery and
// version keep the defaults of Card until they are set.
int CDeviceList::AddItem(int deviceType, const std::string& name, const std::string& image,
                         int mode) {
    DUI_FETCH_ON_UI_THREAD(int, AddItem(deviceType, name, image, mode));
    Card card;
    card.deviceType = deviceType;
    card.name = QString::fromStdString(name);
    card.image = image;
    card.mode = mode;
    items_.push_back(card);
    update();
    return static_cast<int>(items_.size()) - 1;
}

void CDeviceList::DeleteAllItems() {
    DUI_ON_UI_THREAD(DeleteAllItems());
    items_.clear();
    // The indexes must go with the items. If first_ stayed at 2 and one card were then added, the
    // visible range would be empty and the card would not be drawn.
    selected_ = -1;
    hover_ = -1;
    first_ = 0;
    update();
}

int CDeviceList::GetItemCount() const {
    DUI_FETCH_ON_UI_THREAD(int, GetItemCount());
    return static_cast<int>(items_.size());
}

int CDeviceList::GetItemDeviceType(int index) const {
    DUI_FETCH_ON_UI_THREAD(int, GetItemDeviceType(index));
    DUI_CARD_CHECK(index, 0)
    return items_[index].deviceType;
}

// With two cards of the same type the first one is found, so SetDeviceBattery updates that one.
int CDeviceList::FindDeviceType(int deviceType) const {
    DUI_FETCH_ON_UI_THREAD(int, FindDeviceType(deviceType));
    for (size_t i = 0; i < items_.size(); ++i) {
        if (items_[i].deviceType == deviceType) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void CDeviceList::SetItemName(int index, const std::string& name) {
    DUI_ON_UI_THREAD(SetItemName(index, name));
    DUI_CARD_CHECK(index, )
    items_[index].name = QString::fromStdString(name);
    update();
}

std::string CDeviceList::GetItemName(int index) const {
    DUI_FETCH_ON_UI_THREAD(std::string, GetItemName(index));
    DUI_CARD_CHECK(index, {})
    return items_[index].name.toStdString();
}

void CDeviceList::SetItemMode(int index, int mode) {
    DUI_ON_UI_THREAD(SetItemMode(index, mode));
    DUI_CARD_CHECK(index, )
    items_[index].mode = mode;
    update();
}

// Mode 0 is shown with the cable text and any other value with the receiver text, so the fallback
// -1 is distinct from the cable mode.
int CDeviceList::GetItemMode(int index) const {
    DUI_FETCH_ON_UI_THREAD(int, GetItemMode(index));
    DUI_CARD_CHECK(index, -1)
    return items_[index].mode;
}

void CDeviceList::SetItemOnline(int index, bool online) {
    DUI_ON_UI_THREAD(SetItemOnline(index, online));
    DUI_CARD_CHECK(index, )
    items_[index].online = online;
    update();
}

bool CDeviceList::GetItemOnline(int index) const {
    DUI_FETCH_ON_UI_THREAD(bool, GetItemOnline(index));
    DUI_CARD_CHECK(index, false)
    return items_[index].online;
}

void CDeviceList::SetItemBattery(int index, int level, bool charging) {
    DUI_ON_UI_THREAD(SetItemBattery(index, level, charging));
    // Levels above 100 are cut to 100, but negative ones are stored as they are: paintEvent draws
    // no battery for them.
    DUI_CARD_CHECK(index, )
    items_[index].battery = std::min(level, 100);
    items_[index].charging = charging;
    update();
}

// The second value serves as a flag: any non-zero batteryB means charging. A device type without a
// card is ignored.
void CDeviceList::SetDeviceBattery(int deviceType, int batteryA, int batteryB) {
    const int index = FindDeviceType(deviceType);
    if (index >= 0) {
        SetItemBattery(index, batteryA, batteryB != 0);
    }
}

int CDeviceList::GetItemBattery(int index) const {
    DUI_FETCH_ON_UI_THREAD(int, GetItemBattery(index));
    DUI_CARD_CHECK(index, -1)
    return items_[index].battery;
}

void CDeviceList::SetItemVersion(int index, const std::string& version) {
    DUI_ON_UI_THREAD(SetItemVersion(index, version));
    DUI_CARD_CHECK(index, )
    items_[index].version = QString::fromStdString(version);
    update();
}

std::string CDeviceList::GetItemVersion(int index) const {
    DUI_FETCH_ON_UI_THREAD(std::string, GetItemVersion(index));
    DUI_CARD_CHECK(index, {})
    return items_[index].version.toStdString();
}

// An index out of range clears the selection. Nothing is notified and the row does not scroll to
// the card; ClickItem adds the notification for user clicks.
void CDeviceList::SetSelectIndex(int index) {
    DUI_ON_UI_THREAD(SetSelectIndex(index));
    selected_ = index >= 0 && index < static_cast<int>(items_.size()) ? index : -1;
    update();
}

int CDeviceList::GetSelectIndex() const {
    DUI_FETCH_ON_UI_THREAD(int, GetSelectIndex());
    return selected_;
}

void CDeviceList::SetCaptions(const std::string& version, const std::string& cable,
                              const std::string& receiver, const std::string& offline) {
    DUI_ON_UI_THREAD(SetCaptions(version, cable, receiver, offline));
    versionCaption_ = QString::fromStdString(version);
    cableText_ = QString::fromStdString(cable);
    receiverText_ = QString::fromStdString(receiver);
    offlineText_ = QString::fromStdString(offline);
    update();
}

void CDeviceList::SetImages(const std::string& card, const std::string& modeImage) {
    cardImage_ = card;
    modeImage_ = modeImage;
}

// The last card needs no gap after it, so one gap is added to the width before dividing: 956 gives
// 984 / 328 = 3 cards, 955 gives 2. At least one card is shown however narrow the control is.
int CDeviceList::VisibleCount() const {
    return std::max(1, (width() + kCardGap) / (kCardWidth + kCardGap));
}

void CDeviceList::ScrollNext() {
    // The last card stops at the end of the row: with 5 cards and 3 visible, first_ goes no higher
    // than 2. When all cards fit, it stays 0.
    const int maxFirst = std::max(0, static_cast<int>(items_.size()) - VisibleCount());
    first_ = std::min(first_ + 1, maxFirst);
    update();
}

void CDeviceList::ScrollPrevious() {
    first_ = std::max(first_ - 1, 0);
    update();
}

// Centres the cards in view, not the whole list. With a width of 1000 and 2 cards, the row is 628
// wide and starts at 186, and the second card starts at 514. The index counts from the start of
// the list, so first_ is subtracted.
QRect CDeviceList::CardRect(int index) const {
    const int count = std::min(VisibleCount(), static_cast<int>(items_.size()) - first_);
    const int total = count * kCardWidth + std::max(0, count - 1) * kCardGap;
    const int left = (width() - total) / 2;
    // The first card leads: at the left, or at the right in a right-to-left window.
    return VisualRect(*this, QRect(left + (index - first_) * (kCardWidth + kCardGap), 0,
                                   kCardWidth, height()));
}

// Builds the texts and their rooms for both Texts and paintEvent, so the reported rooms match the
// drawn ones. The index is not checked; the callers stay within the visible range.
CDeviceList::CardTexts CDeviceList::TextsOf(int index) const {
    const Card& card = items_[index];
    const QRect box = CardRect(index);
    // Card parts are placed from the card's leading edge.
    auto part = [&](int x, int y, int w, int h) {
        // QRect::right() is the last pixel inside, left + width - 1, and the mirroring relies on
        // that. In a card from 0 to 299, the mode text at 36 with width 164 ends at 199 and moves
        // to 299 - 199 = 100, again 36 pixels from its leading edge.
        const QRect given(box.left() + x, box.top() + y, w, h);
        return isRightToLeft() ? QRectF(box.left() + box.right() - given.right(), given.top(),
                                        given.width(), given.height())
                               : QRectF(given);
    };
    CardTexts texts;
    // Offline is tested first, so a card that is not online shows the offline text whatever its
    // mode.
    texts.mode.text = !card.online     ? offlineText_
                      : card.mode == 0 ? cableText_
                                       : receiverText_;
    // Beside the online dot, short of the battery at the other end.
    texts.mode.room = part(36, 14, box.width() - 36 - 100, 24);
    texts.mode.font = Manager::Font(13);
    texts.mode.flags = Qt::AlignLeft | Qt::AlignVCenter;
    texts.name.text = card.name;
    // Name and version are placed from the bottom, so a taller card gives its extra height to the
    // picture. At height 360 the picture ends at 252, the name takes 259 to 293 and the version
    // 297 to 321.
    texts.name.room = part(16, box.height() - 101, box.width() - 32, 34);
    texts.name.font = Manager::Font(20, true);
    texts.name.flags = Qt::AlignCenter;
    // A card without a version shows two dashes. The caption is joined on below when there is one;
    // otherwise the version stands alone.
    const QString version = card.version.isEmpty() ? QStringLiteral("--") : card.version;
    texts.version.text =
        versionCaption_.isEmpty()
            ? version
            : QString::fromStdString(LabelledValue(versionCaption_.toStdString(),
                                                   version.toStdString()));
    texts.version.room = part(16, box.height() - 63, box.width() - 32, 24);
    texts.version.font = Manager::Font(13);
    texts.version.flags = Qt::AlignCenter;
    texts.version.mayWrap = false;
    return texts;
}

std::vector<TextRoom> CDeviceList::Texts() const {
    std::vector<TextRoom> texts;
    // Cards scrolled out of view are left out, since they have no place on the control.
    const int last = std::min(static_cast<int>(items_.size()), first_ + VisibleCount());
    for (int i = first_; i < last; ++i) {
        const CardTexts card = TextsOf(i);
        texts.insert(texts.end(), {card.mode, card.name, card.version});
    }
    return texts;
}

// The checks come first because SetSelectIndex would clear the selection on a bad index. The card
// is selected before the notification, so a handler that calls GetSelectIndex already sees it.
// Clicking the selected card notifies again.
void CDeviceList::ClickItem(int index) {
    if (!isEnabled() || index < 0 || index >= static_cast<int>(items_.size())) {
        return;
    }
    SetSelectIndex(index);
    Notify(kNotifyClick, index);
}

void CDeviceList::paintEvent(QPaintEvent* /*event*/) {
    // Destroyed after the painter, because it is declared before it.
    const FocusRingAfterPaint ring(*this, KeyboardFocus());
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const int last = std::min(static_cast<int>(items_.size()), first_ + VisibleCount());
    for (int i = first_; i < last; ++i) {
        const Card& card = items_[i];
        const QRect box = CardRect(i);
        const bool selected = i == selected_;
        const bool hovered = i == hover_;
        const QPixmap back = Theme::Skin(cardImage_);
        // A skin image replaces the drawn background and its border; the gradient card is used
        // when there is none.
        if (!back.isNull()) {
            painter.drawPixmap(box, back);
        } else {
            QLinearGradient fill(box.topLeft(), box.bottomLeft());
            fill.setColorAt(0, hovered ? Theme::Colors().cardHover : Theme::Colors().content);
            fill.setColorAt(1, Theme::Colors().cardShade);
            painter.setPen(QPen(selected  ? Theme::Accent()
                                : hovered ? Theme::Colors().hover
                                          : Theme::Colors().panelBorder,
                                selected ? 2 : 1));
            painter.setBrush(fill);
            // The inset of 1 keeps the 2-pixel border of a selected card inside its rectangle.
            painter.drawRoundedRect(QRectF(box).adjusted(1, 1, -1, -1), 14, 14);
        }
        // Online dot and mode at the leading edge, the battery at the other.
        const CardTexts texts = TextsOf(i);
        const bool rightToLeft = isRightToLeft();
        painter.setPen(Qt::NoPen);
        painter.setBrush(card.online ? Theme::Colors().good : Theme::Colors().textDisabled);
        // The offsets 23 and 24 mirror each other: box.right() is left + 299, so the right-to-left
        // centre lies at left + 276, which is 24 from the outer edge.
        painter.drawEllipse(
            QPointF(rightToLeft ? box.right() - 23 : box.left() + 24, box.top() + 26), 5, 5);
        painter.setPen(card.online ? Theme::Colors().text : Theme::Colors().textDim);
        DrawFitted(painter, texts.mode);
        // An offline card keeps its stored level but does not show it.
        if (card.battery >= 0 && card.online) {
            DrawBattery(painter,
                        QRectF(rightToLeft ? box.left() + 12 : box.right() - 96, box.top() + 14,
                               84, 24),
                        card.battery, card.charging, Manager::Font(12));
        }
        // Picture.
        const QRectF pictureBox(box.left() + 40, box.top() + 52, box.width() - 80,
                                box.height() - 160);
        QPixmap picture;
        const QString file = QString::fromStdString(card.image);
        if (!file.isEmpty() && QFile::exists(file)) {
            picture = Theme::ImageFile(file);
        }
        // The picture stays null when the path is empty, the file is missing or the image cannot
        // be loaded; a mouse drawn for the device type then takes its place.
        if (!picture.isNull()) {
            // Fits the picture into the box with its proportions kept, enlarging small ones too:
            // 400 x 400 in a box of 220 x 200 becomes 200 x 200, with 10 pixels free on each side.
            const QSizeF size =
                picture.size().scaled(pictureBox.size().toSize(), Qt::KeepAspectRatio);
            // An offline mouse is shown dimmed.
            painter.setOpacity(card.online ? 1.0 : 0.45);
            painter.drawPixmap(QRectF(pictureBox.center().x() - size.width() / 2,
                                      pictureBox.center().y() - size.height() / 2, size.width(),
                                      size.height()),
                               picture, picture.rect());
            // Without this reset the name and version of an offline card, and the cards after it,
            // would be drawn dimmed as well.
            painter.setOpacity(1.0);
        } else {
            Theme::DrawMousePicture(painter, pictureBox, card.deviceType,
                                    card.online ? Theme::Accent() : Theme::Colors().textDisabled);
        }
        // Name and version.
        painter.setPen(Theme::Colors().text);
        DrawFitted(painter, texts.name);
        painter.setPen(Theme::Colors().textDim);
        DrawFitted(painter, texts.version);
        if (selected || hovered) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(Theme::Accent());
            painter.drawRoundedRect(QRectF(box.center().x() - 30, box.bottom() - 22, 60, 4), 2, 2);
        }
    }
}

void CDeviceList::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        return;
    }
    const int last = std::min(static_cast<int>(items_.size()), first_ + VisibleCount());
    // Cards do not overlap, so the first hit is the card; a press in a gap or beside the row does
    // nothing.
    for (int i = first_; i < last; ++i) {
        if (CardRect(i).contains(event->position().toPoint())) {
            ClickItem(i);
            return;
        }
    }
}

void CDeviceList::mouseMoveEvent(QMouseEvent* event) {
    int hover = -1;
    const int last = std::min(static_cast<int>(items_.size()), first_ + VisibleCount());
    for (int i = first_; i < last; ++i) {
        if (CardRect(i).contains(event->position().toPoint())) {
            hover = i;
        }
    }
    // Repaints when the pointer reaches another card or a gap, not on every move within one card.
    if (hover != hover_) {
        hover_ = hover;
        update();
    }
}

// No move event follows once the pointer is outside, so the highlight has to be removed here.
void CDeviceList::leaveEvent(QEvent* event) {
    hover_ = -1;
    update();
    MControlFont::leaveEvent(event);
}

void CDeviceList::wheelEvent(QWheelEvent* event) {
    // A negative delta means the wheel was turned towards the user, which moves on by one card
    // however large the delta is.
    if (event->angleDelta().y() < 0) {
        ScrollNext();
    } else {
        ScrollPrevious();
    }
}

} // namespace DUI
