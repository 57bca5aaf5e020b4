/*
 * Places a photo inside its slot and follows the mouse while the photo is resized or moved there.
 * resMouseActionChanged_withType drives a drag: it takes the photo and slot rectangles into view
 * coordinates, builds a new photo rectangle from the mouse point, has the correction methods pull
 * it back over the slot, and stores the result through the inverse transform. The action type
 * links these steps: 5 to 12 drag an edge or corner, and 13 moves the whole photo. The drag relies
 * on _selBorderIndex, _selBorderRect, _selBorderResRc and _downPoint being set beforehand.
 */
#include "canvas/AppDelegate.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "model/QKResourceFlyWeight.h"
#include "model/QKResourceLayout.h"
#include "model/QKTemplateInstance.h"
#include "model/TSYBorderLayout.h"

namespace {

using platform::Point;
using platform::Rect;
using platform::Size;

// Photo rotations other than these lie on their side and are fitted with the
// picture's width and height swapped.
bool isQuarterTurn(double degrees)
{
    return degrees != 0 && degrees != 180 && degrees != -180;
}

// Distance from p to the line through a and b; a degenerate line measures to a.
double distanceToLine(const Point& p, const Point& a, const Point& b)
{
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    const double length = std::hypot(dx, dy);
    if (length == 0)
        return std::hypot(p.x - a.x, p.y - a.y);
    // The cross product is the area spanned by the line and the point, so dividing by the length
    // leaves the height. For p (3,4) and a line from (0,0) to (10,0) this is 40 / 10 = 4. The
    // result is never negative.
    return std::abs(dx * (p.y - a.y) - dy * (p.x - a.x)) / length;
}

// Aspect-filling rectangle of a picture over a slot, centred on it. An empty
// picture size (no picture in the store) covers the slot exactly rather than
// dividing by zero.
Rect aspectFill(const Rect& slot, const Size& picture, bool quarterTurn)
{
    const double a = quarterTurn ? picture.height : picture.width;
    const double b = quarterTurn ? picture.width : picture.height;
    // Written as a negated test so that NaN is caught along with zero and negative sizes, such as
    // the -1 by -1 of an invalid QSize.
    if (!(a > 0) || !(b > 0))
        return slot;
    const double X = slot.origin.x, Y = slot.origin.y, W = slot.size.width, H = slot.size.height;
    // Tries the slot's full width first and falls back to its full height if that leaves a gap. A
    // 200x100 picture over a 100x100 slot first gives 100x50, which is too low, and so becomes
    // 200x100.
    Size size{W, W * b / a};
    if (!(size.height > H))
        size = Size{H * a / b, H};
    // Shifts the origin by half the overhang on each axis. In the 200x100 example over a slot at
    // (0,0), x becomes 0 - (100 - 50) = -50 and y stays 0.
    return Rect(X - (size.width / 2 - W / 2), Y - (size.height / 2 - H / 2), size.width, size.height);
}

} // namespace

// Gives the rectangle in which the picture `identify` would fill the slot at `index`, without
// changing the slot. An index that is not a photo slot yields the zero rectangle.
platform::Rect AppDelegate::calculateResourcePosByMatter_withBdIndex(const QString& identify, qint64 index) const
{
    if (!_collageInstance || !_collageInstance->bBorderClassInBorderList(index))
        return platform::rectZero();
    const auto slot = std::dynamic_pointer_cast<TSYBorderLayout>(_collageInstance->borderLayoutAt(index));
    if (!slot)
        return platform::rectZero();
    const QSize picture = QKResourceFlyWeight::resourceFlyWeight()->pictureSize(identify, 0);
    const std::shared_ptr<QKResourceLayout> current = slot->resourceLayout();
    // The rotation comes from the photo now in the slot; an empty slot counts as not turned.
    const bool turned = current && isQuarterTurn(current->resourceRotateDegree());
    return aspectFill(slot->resourcePos(), Size{double(picture.width()), double(picture.height())}, turned);
}

// Rotates about `origin`, with positive degrees turning the x axis towards the y axis: (1,0) about
// (0,0) by 90 gives (0,1).
platform::Point AppDelegate::translatePoin_withOriginPoint_inRotation(const platform::Point& point,
                                                                     const platform::Point& origin, double degrees)
{
    const double radians = degrees * std::numbers::pi / 180.0;
    const double c = std::cos(radians);
    const double s = std::sin(radians);
    const double dx = point.x - origin.x;
    const double dy = point.y - origin.y;
    return Point{origin.x + c * dx - s * dy, origin.y + s * dx + c * dy};
}

void AppDelegate::changeImageStatusByMouseAction(std::int32_t type)
{
    if (type < 5 || type > 13 || !_collageInstance)
        return;
    const auto slot = std::dynamic_pointer_cast<TSYBorderLayout>(_collageInstance->borderLayoutAt(_selBorderIndex));
    const std::shared_ptr<QKResourceLayout> photo = slot ? slot->resourceLayout() : nullptr;
    // Resizing (5 to 12) sets the flag and moving (13) clears it, so the last action decides.
    if (photo)
        photo->setBImageStatusChanged(type != 13);
}

// Shifts a moved photo back over the slot without resizing it, so full cover depends on the photo
// being at least as large as the slot.
platform::Rect AppDelegate::correctionFillPhotoFrame_withBorderFrame(const platform::Rect& photo,
                                                                    const platform::Rect& border)
{
    const Rect& P = photo;
    const Rect& S = border;
    double x = P.origin.x;
    // Aligns the right edges when the photo stops short. With a slot from 0 to 100 and a photo 150
    // wide at -80, the photo ends at 70, so x becomes 0 - (150 - 100) = -50.
    if (S.maxX() > P.maxX())
        x = S.origin.x - (P.size.width - S.size.width);
    x = std::min(S.origin.x, x);
    double y;
    if (S.maxY() > P.maxY())
        y = S.origin.y - (P.size.height - S.size.height);
    else
        y = std::min(S.origin.y, P.origin.y);
    return Rect(x, y, P.size.width, P.size.height);
}

// Resizing stretches the dragged edge back to the slot's edge and leaves the opposite one in
// place, whereas a move is shifted.
platform::Rect AppDelegate::correctionFillPhotoFram_withOldFillPhotoFram_withBorderFrame_withType(
    const platform::Rect& photo, const platform::Rect& oldPhoto, const platform::Rect& border, std::int32_t type)
{
    if (type == 13)
        return correctionFillPhotoFrame_withBorderFrame(photo, border);
    if (type < 5 || type > 12)
        return photo;
    Rect N = photo;
    const Rect& O = oldPhoto;
    const Rect& S = border;
    const auto is = [type](std::initializer_list<std::int32_t> types) {
        return std::find(types.begin(), types.end(), type) != types.end();
    };
    if (is({5, 6, 7}) && S.origin.x < N.origin.x) {
        N.origin.x = S.origin.x;
        // The old right edge is the fixed one, so the width is measured from it. With a slot at 0,
        // an old right edge at 130 and the left edge dragged to 10, x returns to 0 and the width
        // becomes 130.
        N.size.width = O.maxX() - S.origin.x;
    }
    // Here the origin is the fixed side, so only the height has to grow.
    if (is({5, 8, 9, 10}) && S.maxY() > N.maxY())
        N.size.height = S.maxY() - N.origin.y;
    if (is({9, 10, 11, 12}) && S.maxX() > N.maxX())
        N.size.width = S.maxX() - N.origin.x;
    if (is({7, 11, 12}) && N.origin.y > S.origin.y) {
        N.origin.y = S.origin.y;
        N.size.height = O.maxY() - S.origin.y;
    }
    return N;
}

void AppDelegate::resMouseActionChanged_withType(const platform::Point& point, std::int32_t type)
{
    if (type == 4 || !_collageInstance)
        return;
    const auto slot = std::dynamic_pointer_cast<TSYBorderLayout>(_collageInstance->borderLayoutAt(_selBorderIndex));
    const std::shared_ptr<QKResourceLayout> photo = slot ? slot->resourceLayout() : nullptr;
    if (!photo)
        return;

    const platform::AffineTransform toView = changeAffineTransform();
    // The result is mapped back through the inverse at the end, so without one the drag is
    // ignored.
    if (!toView.isInvertible())
        return;
    const Rect P = transform_withRect(toView, _selBorderResRc);
    const Rect S = transform_withRect(toView, _selBorderRect);
    const double angle = slot->resourceRotateDegree();

    // Handles turn by whole degrees about the slot's centre.
    const platform::AffineTransform turn =
        QKTemplateElement::rotateTranform_withDegree(S, static_cast<int>(std::trunc(angle)));
    // The corners are turned to where they appear in the view, with maxY as the top. Distances
    // from the mouse point to these turned edges are then the sizes of the unturned rectangle,
    // which is why N can be built without rotation.
    const Point PBL = turn.apply(Point{P.origin.x, P.origin.y});
    const Point PBR = turn.apply(Point{P.maxX(), P.origin.y});
    const Point PTL = turn.apply(Point{P.origin.x, P.maxY()});
    const Point PTR = turn.apply(Point{P.maxX(), P.maxY()});
    const auto toRight = [&] { return distanceToLine(point, PBR, PTR); };
    const auto toLeft = [&] { return distanceToLine(point, PBL, PTL); };
    const auto toTop = [&] { return distanceToLine(point, PTL, PTR); };
    const auto toBottom = [&] { return distanceToLine(point, PBL, PBR); };

    Rect N = P;
    switch (type) {
    case 5: {
        const double w = toRight(), h = toBottom();
        // Subtracting the width from maxX keeps the right edge fixed while the left one follows
        // the mouse. Cases that drag the bottom edge do the same with maxY.
        N = Rect(P.maxX() - w, P.origin.y, w, h);
        break;
    }
    case 6: {
        const double w = toRight();
        N = Rect(P.maxX() - w, P.origin.y, w, P.size.height);
        break;
    }
    case 7: {
        const double w = toRight(), h = toTop();
        N = Rect(P.maxX() - w, P.maxY() - h, w, h);
        break;
    }
    case 8:
        N = Rect(P.origin.x, P.origin.y, P.size.width, toBottom());
        break;
    case 9:
        N = Rect(P.origin.x, P.origin.y, toLeft(), toBottom());
        break;
    case 10:
        N = Rect(P.origin.x, P.origin.y, toLeft(), P.size.height);
        break;
    case 11: {
        const double w = toLeft(), h = toTop();
        N = Rect(P.origin.x, P.maxY() - h, w, h);
        break;
    }
    case 12: {
        const double h = toTop();
        N = Rect(P.origin.x, P.maxY() - h, P.size.width, h);
        break;
    }
    case 13: {
        // The drag vector in the slot's own frame.
        const Point origin{0, 0};
        // Turning by 360 - angle undoes the slot's rotation. For a slot at 90 degrees, a drag of
        // (0,10) becomes (10,0). Only the difference of the two points is used, so any common
        // origin would do.
        const Point now = translatePoin_withOriginPoint_inRotation(point, origin, 360 - angle);
        const Point down = translatePoin_withOriginPoint_inRotation(_downPoint, origin, 360 - angle);
        // Adds the whole drag since _downPoint to the rectangle from _selBorderResRc, and not a
        // step to the photo's current position.
        N = Rect(P.origin.x + (now.x - down.x), P.origin.y + (now.y - down.y), P.size.width, P.size.height);
        break;
    }
    default:
        break;
    }

    changeImageStatusByMouseAction(type);
    // Correction works on the unturned rectangles in view coordinates, so it has to come before
    // the inverse transform. P serves as the old rectangle that supplies the fixed edges.
    N = correctionFillPhotoFram_withOldFillPhotoFram_withBorderFrame_withType(N, P, S, type);
    photo->setResourcePos(transform_withRect(toView.inverted(), N));
    // The new position is stored first, so the texture and the selection outline are refreshed
    // from it.
    changeTextureAt(_selBorderIndex);
    updateSelectPath();
    setBEdit(true);
}
