/*
 * Paints the photo frames and derives each one's mask from the same window path, so that art and
 * mask agree. Every frame function picks a size, a window and a lambda that paints the border, and
 * passes them to make(). make() runs the lambda, blanks the window area, and asks maskFor() for
 * the matching mask. A lambda may therefore paint across the window freely, since only what lies
 * outside it survives. Frames with scattered detail seed their own Random, so adding or reordering
 * frames does not disturb the others.
 */
#include "library/mklib/FrameArt.h"

#include "library/mklib/ArtKit.h"

#include <QFileInfo>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

#include <cmath>
#include <functional>

namespace {

using ArtKit::Random;

QPainterPath rect(double x, double y, double w, double h, double radius = 0)
{
    QPainterPath p;
    if (radius > 0)
        p.addRoundedRect(QRectF(x, y, w, h), radius, radius);
    else
        p.addRect(QRectF(x, y, w, h));
    return p;
}

// A soft inner shadow along the window's edge, so the photo sits behind the frame.
void windowEdge(QPainter& p, const QPainterPath& window, const QColor& colour, double width)
{
    // The caller's pen and brush come back at the end, so this can be called at any point in a
    // drawing.
    p.save();
    p.setBrush(Qt::NoBrush);
    // Four strokes on one outline, wider and fainter each time: for width 6 and alpha 160 the pens
    // are 3, 6, 9 and 12 wide with alphas 160, 80, 53 and 40. They add up to a fade that is
    // darkest at the edge. make() overwrites the half inside the window, so what remains lies on
    // the frame, up to `width` pixels out.
    for (int k = 0; k < 4; ++k) {
        QColor c = colour;
        c.setAlpha(colour.alpha() / (k + 1));
        p.setPen(QPen(c, width * (k + 1) / 2.0));
        p.drawPath(window);
    }
    p.restore();
}

// Calls `draw` before returning, which is why the frame functions can capture their local size and
// window by reference.
FramePicture make(const QString& name, const QStringList& themes, QSize size, const QPainterPath& window,
                  const std::function<void(QPainter&, QSize)>& draw)
{
    QImage art = ArtKit::canvas(size.width(), size.height());
    {
        // The inner block ends the painter before `art` is copied into the result.
        QPainter p(&art);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        draw(p, size);
        // Under the window the art never shows; a neutral grey keeps the file small.
        p.setCompositionMode(QPainter::CompositionMode_Source);
        // Has to follow draw(). Source mode replaces colour and alpha instead of blending, so
        // nothing the lambda painted in the window shows through the grey.
        p.fillPath(window, QColor(128, 128, 128));
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    }
    // Drops the suffix, so "wood.png" gets a mask named "wood_mask.png".
    const QString base = QFileInfo(name).completeBaseName();
    return {{name, themes, art}, {base + QStringLiteral("_mask.png"), themes, FrameArt::maskFor(size, window)}, window};
}

FramePicture wood()
{
    const QSize s(800, 600);
    const QPainterPath win = rect(70, 70, 660, 460);
    return make("wood.png", {"Scenery", "Food", "All"}, s, win, [&](QPainter& p, QSize) {
        Random random(401);
        p.fillRect(QRect(0, 0, s.width(), s.height()), QColor(140, 92, 54));
        for (int k = 0; k < 90; ++k) {
            p.setPen(QPen(QColor(90, 56, 30, int(random.range(30, 90))), random.range(1, 3)));
            const double y = random.range(0, s.height());
            p.drawLine(QPointF(0, y), QPointF(s.width(), y + random.range(-6, 6)));
        }
        // Mitred corners: lighter top and left, darker bottom and right.
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, 40));
        // The slanted ends run from the picture's corners to the window's corners, (0, 0) to (70,
        // 70) for example. These literals repeat the 800 x 600 size and the border of 70, so all
        // of them have to change together.
        p.drawPolygon(QPolygonF({QPointF(0, 0), QPointF(800, 0), QPointF(730, 70), QPointF(70, 70)}));
        p.drawPolygon(QPolygonF({QPointF(0, 0), QPointF(70, 70), QPointF(70, 530), QPointF(0, 600)}));
        p.setBrush(QColor(0, 0, 0, 50));
        p.drawPolygon(QPolygonF({QPointF(0, 600), QPointF(70, 530), QPointF(730, 530), QPointF(800, 600)}));
        p.drawPolygon(QPolygonF({QPointF(800, 0), QPointF(800, 600), QPointF(730, 530), QPointF(730, 70)}));
        windowEdge(p, win, QColor(40, 20, 10, 160), 6);
    });
}

FramePicture gold()
{
    const QSize s(800, 600);
    const QPainterPath win = rect(80, 80, 640, 440);
    return make("gold.png", {"Lover", "Holiday", "All"}, s, win, [&](QPainter& p, QSize) {
        QLinearGradient g(0, 0, s.width(), s.height());
        g.setColorAt(0, QColor(250, 224, 140));
        g.setColorAt(0.35, QColor(196, 150, 60));
        g.setColorAt(0.6, QColor(255, 230, 160));
        g.setColorAt(1, QColor(170, 120, 40));
        p.setBrush(g);
        p.drawRect(QRect(0, 0, s.width(), s.height()));
        p.setBrush(Qt::NoBrush);
        for (int k = 0; k < 3; ++k) {
            p.setPen(QPen(k % 2 ? QColor(255, 240, 190, 200) : QColor(130, 90, 30, 180), 4));
            // Each rectangle is inset 18 further than the last, at 14, 32 and 50, and loses 36 in
            // width and height to stay centred. All three stay within the border of 80.
            p.drawRect(QRectF(14 + k * 18, 14 + k * 18, s.width() - 28 - k * 36, s.height() - 28 - k * 36));
        }
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 246, 210));
        for (QPointF c : {QPointF(40, 40), QPointF(760, 40), QPointF(40, 560), QPointF(760, 560)})
            p.drawPath(ArtKit::star(c, 22, 8, 4));
        windowEdge(p, win, QColor(90, 60, 10, 170), 5);
    });
}

FramePicture polaroid()
{
    const QSize s(500, 600);
    // Margins of 32 at the top and sides leave a deeper strip of 132 below the window.
    const QPainterPath win = rect(32, 32, 436, 436);
    return make("instant_photo.png", {"All"}, s, win, [&](QPainter& p, QSize) {
        p.setBrush(QColor(252, 252, 248));
        p.drawRect(QRect(0, 0, s.width(), s.height()));
        p.setPen(QPen(QColor(210, 210, 200), 2));
        p.setBrush(Qt::NoBrush);
        // The inset of 1 keeps the whole 2-wide line inside the picture; on the edge itself half
        // would be cut off.
        p.drawRect(QRectF(1, 1, s.width() - 2, s.height() - 2));
        windowEdge(p, win, QColor(0, 0, 0, 60), 3);
    });
}

FramePicture heart()
{
    const QSize s(600, 600);
    const QPainterPath win = ArtKit::heart(QRectF(90, 100, 420, 400));
    return make("heart.png", {"Lover", "Baby"}, s, win, [&](QPainter& p, QSize) {
        QPainterPath outer;
        // The picture's corners outside the rounded shape stay transparent, although the mask is
        // white there.
        outer.addRoundedRect(QRectF(0, 0, s.width(), s.height()), 60, 60);
        QRadialGradient g(QPointF(300, 300), 420);
        g.setColorAt(0, QColor(255, 200, 214));
        g.setColorAt(1, QColor(226, 96, 128));
        p.setBrush(g);
        p.drawPath(outer);
        p.setBrush(QColor(255, 255, 255, 120));
        Random random(402);
        for (int k = 0; k < 26; ++k) {
            const QPointF c(random.range(10, 590), random.range(10, 590));
            // Only the centre is tested, so a heart may still overlap the window's edge, where
            // make() trims it. A skipped heart uses two random numbers and a drawn one three, so
            // altering the window also changes the hearts that come after.
            if (win.contains(c))
                continue;
            const double sz = random.range(14, 34);
            p.drawPath(ArtKit::heart(QRectF(c.x() - sz / 2, c.y() - sz / 2, sz, sz * 0.9)));
        }
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColor(255, 255, 255), 10));
        // The outline's box is 10 larger than the window's on every side, and it is drawn last so
        // that it stays unbroken by the small hearts.
        p.drawPath(ArtKit::heart(QRectF(80, 90, 440, 420)));
    });
}

FramePicture cameo()
{
    const QSize s(600, 750);
    QPainterPath win;
    win.addEllipse(QRectF(80, 90, 440, 570));
    return make("cameo.png", {"Baby", "Lover", "Season"}, s, win, [&](QPainter& p, QSize) {
        p.setBrush(QColor(246, 238, 222));
        p.drawRoundedRect(QRectF(0, 0, s.width(), s.height()), 24, 24);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColor(200, 170, 100), 10));
        // This ring lies 14 outside the window's ellipse on every side, and the thin one that
        // follows lies 34 outside.
        p.drawEllipse(QRectF(66, 76, 468, 598));
        p.setPen(QPen(QColor(200, 170, 100, 140), 3));
        p.drawEllipse(QRectF(46, 56, 508, 638));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(214, 150, 160));
        for (QPointF c : {QPointF(50, 50), QPointF(550, 50), QPointF(50, 700), QPointF(550, 700)})
            for (int k = 0; k < 5; ++k) {
                p.save();
                p.translate(c);
                // Turning after the move to `c` rotates the petals about the flower's own centre,
                // not the picture's corner.
                p.rotate(k * 72);
                p.drawEllipse(QRectF(-7, -24, 14, 22));
                p.restore();
            }
    });
}

FramePicture film()
{
    const QSize s(800, 600);
    const QPainterPath win = rect(40, 90, 720, 420, 8);
    return make("film_strip.png", {"Holiday", "Sport", "Scenery"}, s, win, [&](QPainter& p, QSize) {
        p.setBrush(QColor(26, 26, 30));
        p.drawRect(QRect(0, 0, s.width(), s.height()));
        p.setBrush(QColor(236, 232, 220));
        // Gives 13 holes per row, from x = 20 to 740, the last ending at 774. They are painted in
        // a light colour, not cut out, so the strip stays opaque.
        for (int x = 20; x < s.width(); x += 60) {
            p.drawRoundedRect(QRectF(x, 26, 34, 40), 6, 6);
            p.drawRoundedRect(QRectF(x, 534, 34, 40), 6, 6);
        }
        windowEdge(p, win, QColor(0, 0, 0, 200), 4);
    });
}

FramePicture stamp()
{
    const QSize s(600, 720);
    const QPainterPath win = rect(60, 60, 480, 600);
    return make("postage_stamp.png", {"Holiday", "All"}, s, win, [&](QPainter& p, QSize) {
        QPainterPath paper;
        paper.addRect(QRectF(0, 0, s.width(), s.height()));
        // Perforations: bites out of every edge.
        QPainterPath holes;
        // The circles are centred on the edge, so half of each bites 10 into the paper. Both 600
        // and 720 are multiples of 30, which puts the first and last bite 15 from the corners on
        // all four sides; another size should keep that.
        for (double x = 15; x < s.width(); x += 30) {
            holes.addEllipse(QPointF(x, 0), 10, 10);
            holes.addEllipse(QPointF(x, s.height()), 10, 10);
        }
        for (double y = 15; y < s.height(); y += 30) {
            holes.addEllipse(QPointF(0, y), 10, 10);
            holes.addEllipse(QPointF(s.width(), y), 10, 10);
        }
        p.setBrush(QColor(255, 253, 246));
        // Subtracting the holes leaves real transparency at the edge instead of painted dots.
        p.drawPath(paper.subtracted(holes));
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColor(196, 70, 60), 4));
        p.drawRect(QRectF(44, 44, 512, 632));
        p.setPen(QPen(QColor(196, 70, 60, 120), 3, Qt::DashLine));
        // The circle reaches into the window, where make() blanks it, so only the part over the
        // top right border remains.
        p.drawEllipse(QPointF(520, 90), 60, 60);
    });
}

FramePicture frost()
{
    const QSize s(800, 600);
    const QPainterPath win = rect(80, 80, 640, 440, 40);
    return make("frost.png", {"Season", "Holiday"}, s, win, [&](QPainter& p, QSize) {
        QLinearGradient g(0, 0, 0, s.height());
        g.setColorAt(0, QColor(200, 226, 250));
        g.setColorAt(1, QColor(120, 170, 220));
        p.setBrush(g);
        p.drawRoundedRect(QRectF(0, 0, s.width(), s.height()), 36, 36);
        p.setBrush(QColor(255, 255, 255, 220));
        Random random(403);
        for (int k = 0; k < 22; ++k) {
            const QPointF c(random.range(10, 790), random.range(10, 590));
            // As in heart(), a rejected centre still uses up two random numbers, so the window's
            // shape influences the flakes that follow.
            if (win.contains(c))
                continue;
            p.drawPath(ArtKit::snowflake(c, random.range(10, 26)));
        }
        windowEdge(p, win, QColor(255, 255, 255, 200), 5);
    });
}

FramePicture scallop()
{
    const QSize s(800, 600);
    const QPainterPath win = rect(90, 90, 620, 420, 60);
    return make("scallop.png", {"Baby"}, s, win, [&](QPainter& p, QSize) {
        QPainterPath body;
        body.addRoundedRect(QRectF(24, 24, 752, 552), 40, 40);
        // The bumps are 47 apart across and 46 down, just under their diameter of 48, so
        // neighbours meet. 16 steps of 47 make 752 and 12 steps of 46 make 552, which lands a bump
        // exactly on every corner of the body.
        for (double x = 24; x <= 776; x += 47) {
            body.addEllipse(QPointF(x, 24), 24, 24);
            body.addEllipse(QPointF(x, 576), 24, 24);
        }
        for (double y = 24; y <= 576; y += 46) {
            body.addEllipse(QPointF(24, y), 24, 24);
            body.addEllipse(QPointF(776, y), 24, 24);
        }
        // simplified() follows this rule when it merges the bumps with the body; odd-even would
        // punch holes where they overlap.
        body.setFillRule(Qt::WindingFill);
        p.setBrush(QColor(186, 220, 246));
        p.drawPath(body.simplified());
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColor(255, 255, 255), 6, Qt::DashLine));
        p.drawRoundedRect(QRectF(62, 62, 676, 476), 70, 70);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 236, 150));
        for (QPointF c : {QPointF(60, 60), QPointF(740, 60), QPointF(60, 540), QPointF(740, 540)})
            p.drawPath(ArtKit::star(c, 26, 11, 5));
    });
}

} // namespace

// Paints black on white with antialiasing, so pixels on the window's edge become greys between the
// two. The painter is ended before the image is converted to one byte per pixel.
QImage FrameArt::maskFor(const QSize& size, const QPainterPath& window)
{
    QImage mask(size, QImage::Format_RGB32);
    mask.fill(Qt::white);
    QPainter p(&mask);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillPath(window, Qt::black);
    p.end();
    return mask.convertToFormat(QImage::Format_Grayscale8);
}

// Paints every frame anew on each call; the vector holds them in the order written here.
std::vector<FramePicture> FrameArt::frames()
{
    return {wood(), gold(), polaroid(), heart(), cameo(), film(), stamp(), frost(), scallop()};
}
