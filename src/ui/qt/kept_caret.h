#pragma once

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QGraphicsProxyWidget>
#include <QLineEdit>
#include <QTransform>

#include <cstdint>

class QLineEdit;
class QRegion;
class QWidget;

namespace ui::qt {

// A field's caret blinks on its line control's timer, and each blink draws
// the view again where the caret stands: the stage under it, the field's
// styled panel and text, the caret. While nothing else changes there, the
// blinks show the same two pictures in turn: each, as the window showed it
// at its first blink, is kept and put back on the window at the blinks that
// follow, the rest of the view's paint left out.
//
// The pictures are forgotten at whatever else may change those pixels: any
// event the field gets (a key, a touch, its focus, size, font or palette),
// another text, caret or selection, a paint or a frame of the view that
// reaches their area but a blink's.
class KeptCaret final : public QObject {
public:
    // The field's blinks followed, from its line control.
    void watch(QLineEdit& field);
    // What a paint of the view's region is: a blink put back from its
    // picture (PutBack), a blink to draw whose pixels are then kept (Take),
    // or neither (Draw), which forgets the pictures if it reaches them.
    enum class Paint { Draw, Take, PutBack };
    Paint meet(const QRegion& region);
    // The view's own drawing (a frame, an area marked) of the region.
    void drawn(const QRegion& region);
    // The kept picture of this blink drawn on the viewport, or the pixels
    // the paint just drew there kept (a paint into the window's own pixels
    // alone: a grab of the view keeps nothing).
    void putBack(QWidget& viewport);
    void take(QWidget& viewport);

    // Blinks put back from a picture in this process (for tests).
    static std::uint64_t putBackCount();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Shown {
        QString text;
        int cursor = -1, selectionStart = -1, selectionLength = 0;
        bool focus = false, active = false;
        QTransform at;
        bool operator==(const Shown&) const = default;
    };
    Shown shownNow() const;
    void clear();

    QPointer<QObject> field_;  // a field (held as an object: its events come as it is destroyed too)
    const QLineEdit* field() const { return static_cast<const QLineEdit*>(field_.data()); }
    QPointer<QGraphicsProxyWidget> proxy_;
    Shown shown_;
    QRect area_;  // the blinks' region on the view, as the first one painted it
    std::uint64_t blinks_ = 0;  // since the pictures were last taken anew
    bool blinkDue_ = false;
    QImage pictures_[2];  // by the count of blinks, odd and even
};

}  // namespace ui::qt
