/*
 * Counts a field's blink timer events and matches them to the viewport's paints, so that a
 * repeated blink can be copied from a kept image. The event filter marks a blink as due, meet uses
 * that mark up and classifies the paint, and putBack or take then works on the picture meet chose.
 * The blink count and the area must therefore stay as meet left them until that call.
 */
#include "ui/qt/kept_caret.h"

#include <QBackingStore>
#include <QEvent>
#include <QGraphicsProxyWidget>
#include <QLineEdit>
#include <QPaintEngine>
#include <QPainter>
#include <QRegion>
#include <QWidget>

namespace ui::qt {

namespace {
std::uint64_t g_putBack = 0;
}  // namespace

std::uint64_t KeptCaret::putBackCount() { return g_putBack; }

void KeptCaret::watch(QLineEdit& field) {
    field.installEventFilter(this);
    // (Its line control, whose timer blinks the caret, is its one child
    // that is no widget when it is made.)
    for (QObject* child : field.children())
        if (!child->isWidgetType()) child->installEventFilter(this);
}

// Giving up the field as well makes its next timer event start over with a fresh snapshot of what
// it shows.
void KeptCaret::clear() {
    field_ = nullptr;
    proxy_ = nullptr;
    area_ = QRect();
    blinks_ = 0;
    blinkDue_ = false;
    pictures_[0] = pictures_[1] = QImage();
}

KeptCaret::Shown KeptCaret::shownNow() const {
    Shown s;
    s.text = field()->text();
    s.cursor = field()->cursorPosition();
    s.selectionStart = field()->selectionStart();
    s.selectionLength = field()->selectionLength();
    s.focus = field()->hasFocus();
    s.active = field()->isActiveWindow();
    if (proxy_) s.at = proxy_->sceneTransform();
    return s;
}

bool KeptCaret::eventFilter(QObject* watched, QEvent* event) {
    if (watched->isWidgetType()) {
        // Whatever the field gets but its paints and their requests may
        // change what it shows.
        const auto type = event->type();
        // Paints and update requests follow from each blink itself; clearing at them would never
        // let a picture be used.
        if (type != QEvent::Paint && type != QEvent::UpdateRequest && type != QEvent::UpdateLater && watched == field_.data())
            clear();
        return false;
    }
    if (event->type() != QEvent::Timer) return false;
    auto* field = qobject_cast<QLineEdit*>(watched->parent());
    if (!field) return false;
    if (field != field_.data()) {
        clear();
        field_ = field;
        proxy_ = field->graphicsProxyWidget();
        shown_ = shownNow();
    }
    // Parity picks the picture: blinks 1 and 2 fill pictures_[1] and pictures_[0], and blink 3
    // finds pictures_[1] again.
    ++blinks_;
    blinkDue_ = true;
    return false;
}

KeptCaret::Paint KeptCaret::meet(const QRegion& region) {
    const bool blink = blinkDue_;
    // One timer event accounts for one paint at most; a further paint before the next blink is an
    // ordinary one.
    blinkDue_ = false;
    if (!field_) return Paint::Draw;
    if (blink && region.rectCount() == 1 && (area_.isNull() || region.boundingRect() == area_) &&
        shownNow() == shown_) {
        area_ = region.boundingRect();
        return pictures_[blinks_ % 2].isNull() ? Paint::Take : Paint::PutBack;
    }
    // With no area recorded yet there is nothing to test the region against, so the field is given
    // up too.
    if (area_.isNull() || region.intersects(area_)) clear();
    return Paint::Draw;
}

void KeptCaret::drawn(const QRegion& region) {
    if (field_ && (area_.isNull() || region.intersects(area_))) clear();
}

void KeptCaret::putBack(QWidget& viewport) {
    QPainter painter(&viewport);
    // Replaces the pixels there instead of blending over the other caret state.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(area_.topLeft(), pictures_[blinks_ % 2]);
    ++g_putBack;
}

void KeptCaret::take(QWidget& viewport) {
    QBackingStore* store = viewport.window()->backingStore();
    QPaintDevice* own = store ? store->paintDevice() : nullptr;
    QPainter probe(&viewport);
    QPaintEngine* engine = probe.paintEngine();
    QPaintDevice* target = engine ? engine->paintDevice() : nullptr;
    // (Drawn into the window's own pixels, whole pixels one to one: its
    // device's clip is the paint's area where the window holds it.)
    const QRect onDevice = engine ? engine->systemClip().boundingRect() : QRect();
    // The cast and copy below need an image that is the window's own buffer, and a clip the size
    // of the blink's area. Otherwise everything is forgotten and the next blink starts again.
    if (!own || target != own || own->devType() != QInternal::Image || viewport.devicePixelRatioF() != 1 ||
        onDevice.size() != area_.size()) {
        clear();
        return;
    }
    // The copy is cut in device coordinates, while putBack places it by area_ in the viewport's.
    pictures_[blinks_ % 2] = static_cast<QImage*>(own)->copy(onDevice);
}

}  // namespace ui::qt
