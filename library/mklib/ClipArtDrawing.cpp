/*
 * Paints the stickers, each by a function that hands a lambda to draw() and gets back a finished
 * image on a transparent square. Within a lambda the order of the calls is the stacking order, so
 * parts meant to hide seams or loose ends come late. clipArt() runs all these functions and joins
 * each image to its file name and themes. Nothing is kept between calls, so every call paints the
 * whole set again.
 */
#include "library/mklib/ClipArtDrawing.h"

#include "library/mklib/ArtKit.h"

#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

#include <cmath>
#include <functional>

namespace {

// The drawings use literal coordinates for a 256-pixel square with its centre at 128, so another
// size would need them all scaled.
constexpr int S = ClipArtDrawing::kSize;

// Starts every drawing with antialiasing and no pen, so shapes have no outline unless the lambda
// sets one. A lambda that sets a pen has to go back to Qt::NoPen before its next plain shape.
QImage draw(const std::function<void(QPainter&)>& paint)
{
    QImage img = ArtKit::canvas(S, S);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    paint(p);
    return img;
}

// Brightest at `light`, darkest from `radius` outwards. The point is in the painter's coordinates,
// so it moves and turns with any transform active while the shape is drawn.
QBrush shaded(const QColor& colour, const QPointF& light, double radius)
{
    QRadialGradient g(light, radius);
    g.setColorAt(0, colour.lighter(135));
    g.setColorAt(1, colour.darker(110));
    return g;
}

QImage heart()
{
    return draw([](QPainter& p) {
        p.setBrush(shaded(QColor(222, 40, 76), QPointF(90, 80), 200));
        p.drawPath(ArtKit::heart(QRectF(18, 30, 220, 200)));
        p.setBrush(QColor(255, 255, 255, 110));
        p.drawEllipse(QRectF(60, 62, 46, 28));
    });
}

QImage star()
{
    return draw([](QPainter& p) {
        p.setBrush(shaded(QColor(250, 196, 40), QPointF(100, 90), 180));
        p.setPen(QPen(QColor(220, 150, 20), 6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        // The upper tip reaches 118 above the centre but the lower ones only about 95 below it, so
        // the centre sits at 136 rather than 128 to even out the margins.
        p.drawPath(ArtKit::star(QPointF(128, 136), 118, 50, 5));
    });
}

QImage sun()
{
    return draw([](QPainter& p) {
        p.setBrush(QColor(252, 170, 40));
        for (int k = 0; k < 12; ++k) {
            // Without the save and restore, each turn would add to the one before. The rays start
            // 70 from the centre and the disc ends at 66, which leaves a narrow transparent ring
            // between them.
            p.save();
            p.translate(128, 128);
            p.rotate(k * 30);
            p.drawPolygon(QPolygonF({QPointF(-14, -70), QPointF(14, -70), QPointF(0, -122)}));
            p.restore();
        }
        p.setBrush(shaded(QColor(255, 214, 60), QPointF(110, 110), 90));
        p.drawEllipse(QPointF(128, 128), 66, 66);
    });
}

QImage cloud()
{
    return draw([](QPainter& p) {
        // The shadow is the same cloud, 6 to the right and 8 down, painted first so that the white
        // one covers most of it.
        p.setBrush(QColor(180, 200, 220, 120));
        p.drawPath(ArtKit::cloud(QRectF(14, 64, 236, 136)));
        p.setBrush(QColor(255, 255, 255));
        p.drawPath(ArtKit::cloud(QRectF(8, 56, 236, 136)));
    });
}

QImage balloons()
{
    return draw([](QPainter& p) {
        const QColor colours[] = {QColor(240, 80, 90), QColor(80, 170, 230), QColor(250, 200, 60)};
        const QPointF at[] = {QPointF(80, 80), QPointF(170, 70), QPointF(128, 120)};
        p.setPen(QPen(QColor(120, 120, 120), 2));
        // All strings go down before any balloon. They start 50 below a balloon's centre, inside
        // its half-height of 52, so the balloon hides the upper end.
        for (const QPointF& c : at)
            p.drawLine(c + QPointF(0, 50), QPointF(128, 248));
        p.setPen(Qt::NoPen);
        for (int i = 0; i < 3; ++i) {
            p.setBrush(shaded(colours[i], at[i] - QPointF(15, 20), 70));
            p.drawEllipse(at[i], 42, 52);
            p.drawPolygon(QPolygonF({at[i] + QPointF(0, 48), at[i] + QPointF(-8, 60), at[i] + QPointF(8, 60)}));
        }
    });
}

QImage snowflake()
{
    return draw([](QPainter& p) {
        p.setBrush(QColor(110, 170, 230));
        // The arms reach 116 plus half the stroke, about 121, which stays inside the 128 available
        // from the centre.
        p.drawPath(ArtKit::snowflake(QPointF(128, 128), 116));
    });
}

QImage mapleLeaf()
{
    return draw([](QPainter& p) {
        p.setBrush(shaded(QColor(220, 90, 30), QPointF(100, 90), 180));
        for (int k = -2; k <= 2; ++k) {
            p.save();
            p.translate(128, 150);
            p.rotate(k * 38);
            // Five leaves fan out from -76 to 76 degrees around (128, 150). The outer ones are
            // shorter: lengths 130, 108 and 86 for |k| = 0, 1 and 2. The stem, drawn later, starts
            // at the same pivot.
            p.drawPath(ArtKit::leaf(QPointF(0, -60), 130 - std::abs(k) * 22, 70 - std::abs(k) * 10));
            p.restore();
        }
        p.setPen(QPen(QColor(140, 60, 20), 6, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(128, 150), QPointF(128, 246));
    });
}

QImage flower()
{
    return draw([](QPainter& p) {
        for (int k = 0; k < 6; ++k) {
            p.save();
            p.translate(128, 128);
            p.rotate(k * 60);
            // Set after the rotation, so the highlight lies at the same place on every petal. The
            // centre disc of radius 34 then covers the petals' inner ends, which stop 24 from the
            // middle.
            p.setBrush(shaded(QColor(240, 120, 170), QPointF(0, -70), 60));
            p.drawEllipse(QRectF(-34, -120, 68, 96));
            p.restore();
        }
        p.setBrush(shaded(QColor(250, 200, 60), QPointF(118, 118), 40));
        p.drawEllipse(QPointF(128, 128), 34, 34);
    });
}

QImage soccerBall()
{
    return draw([](QPainter& p) {
        p.setBrush(shaded(QColor(250, 250, 250), QPointF(100, 90), 160));
        p.setPen(QPen(QColor(40, 40, 40), 4));
        p.drawEllipse(QPointF(128, 128), 112, 112);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(30, 30, 34));
        // Equal radii turn the star into a regular ten-sided patch.
        p.drawPath(ArtKit::star(QPointF(128, 128), 34, 34, 5));
        for (int k = 0; k < 5; ++k) {
            const double a = (-90 + k * 72) * M_PI / 180;
            const QPointF c(128 + 96 * std::cos(a), 128 + 96 * std::sin(a));
            // The patches sit 96 from the centre, 72 degrees apart: k = 1 gives -18 degrees, about
            // (219, 98). They would reach 122, beyond the ball, so each is cut to a circle of 110,
            // the inner edge of the 4-wide outline at 112.
            QPainterPath patch = ArtKit::star(c, 26, 26, 5, -90 + k * 72 + 36);
            QPainterPath ball;
            ball.addEllipse(QPointF(128, 128), 110, 110);
            p.drawPath(patch.intersected(ball));
        }
    });
}

QImage trophy()
{
    return draw([](QPainter& p) {
        // The gradient is fixed to the canvas, not to a shape, so the cup and the neck painted
        // with it later share one continuous highlight near x = 110.
        QLinearGradient g(40, 0, 216, 0);
        g.setColorAt(0, QColor(200, 150, 40));
        g.setColorAt(0.4, QColor(255, 230, 130));
        g.setColorAt(1, QColor(180, 120, 30));
        p.setBrush(g);
        QPainterPath cup;
        cup.moveTo(60, 30);
        cup.lineTo(196, 30);
        cup.cubicTo(196, 120, 170, 150, 128, 160);
        cup.cubicTo(86, 150, 60, 120, 60, 30);
        p.drawPath(cup);
        p.setPen(QPen(QColor(210, 160, 50), 12));
        p.setBrush(Qt::NoBrush);
        // drawArc takes sixteenths of a degree, counter-clockwise from three o'clock: from 90
        // through 180 degrees is the left half, and from 270 the right half.
        p.drawArc(QRectF(22, 44, 60, 70), 90 * 16, 180 * 16);
        p.drawArc(QRectF(174, 44, 60, 70), 270 * 16, 180 * 16);
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawRect(QRectF(116, 158, 24, 40));
        p.setBrush(QColor(110, 70, 40));
        p.drawRoundedRect(QRectF(72, 196, 112, 40), 6, 6);
    });
}

QImage cupcake()
{
    return draw([](QPainter& p) {
        p.setBrush(QColor(230, 170, 110));
        p.drawPolygon(QPolygonF({QPointF(56, 140), QPointF(200, 140), QPointF(180, 240), QPointF(76, 240)}));
        p.setPen(QPen(QColor(200, 130, 80), 4));
        // Each pleat leans 15% of the way towards the middle at its foot: x = 76 ends at 83.8, and
        // x = 184 at 175.6.
        for (int x = 76; x <= 184; x += 18)
            p.drawLine(QPointF(x, 144), QPointF(x + (128 - x) * 0.15, 236));
        p.setPen(Qt::NoPen);
        p.setBrush(shaded(QColor(250, 180, 210), QPointF(110, 80), 120));
        QPainterPath icing;
        icing.addEllipse(QRectF(40, 104, 176, 56));
        icing.addEllipse(QRectF(62, 70, 132, 56));
        icing.addEllipse(QRectF(88, 40, 80, 50));
        // Has to be set before simplified(), which applies the fill rule; the default odd-even
        // rule would leave holes where the ellipses overlap.
        icing.setFillRule(Qt::WindingFill);
        p.drawPath(icing.simplified());
        p.setBrush(QColor(220, 30, 60));
        p.drawEllipse(QPointF(128, 34), 18, 18);
    });
}

QImage cherries()
{
    return draw([](QPainter& p) {
        p.setPen(QPen(QColor(80, 130, 50), 7, Qt::SolidLine, Qt::RoundCap));
        // An open path is still filled when a brush is set, so the brush is cleared to leave just
        // the two stems, which meet at (150, 30).
        p.setBrush(Qt::NoBrush);
        QPainterPath stems;
        stems.moveTo(80, 170);
        stems.quadTo(110, 80, 150, 30);
        stems.moveTo(180, 180);
        stems.quadTo(170, 90, 150, 30);
        p.drawPath(stems);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(90, 160, 60));
        p.drawPath(ArtKit::leaf(QPointF(184, 44), 70, 36).translated(0, 0));
        p.setBrush(shaded(QColor(200, 20, 40), QPointF(60, 160), 70));
        p.drawEllipse(QPointF(78, 190), 48, 48);
        p.setBrush(shaded(QColor(200, 20, 40), QPointF(164, 176), 70));
        p.drawEllipse(QPointF(182, 198), 48, 48);
    });
}

QImage gift()
{
    return draw([](QPainter& p) {
        p.setBrush(shaded(QColor(60, 150, 210), QPointF(90, 110), 200));
        p.drawRect(QRectF(40, 100, 176, 140));
        p.setBrush(QColor(50, 130, 190));
        // The lid juts out 12 on both sides and covers the top 16 of the box. The ribbon follows
        // because it runs across both, from 76 down to 240.
        p.drawRect(QRectF(28, 76, 200, 40));
        p.setBrush(QColor(240, 70, 90));
        p.drawRect(QRectF(114, 76, 28, 164));
        p.drawEllipse(QRectF(70, 30, 60, 50));
        p.drawEllipse(QRectF(126, 30, 60, 50));
        p.setBrush(QColor(200, 40, 60));
        p.drawEllipse(QPointF(128, 72), 16, 14);
    });
}

QImage babyBottle()
{
    return draw([](QPainter& p) {
        p.setBrush(QColor(250, 200, 150));
        QPainterPath teat;
        teat.addRoundedRect(QRectF(108, 16, 40, 56), 20, 20);
        p.drawPath(teat);
        p.setBrush(QColor(150, 200, 240));
        p.drawRoundedRect(QRectF(88, 64, 80, 24), 8, 8);
        p.setBrush(QColor(235, 245, 255, 235));
        p.setPen(QPen(QColor(150, 200, 240), 5));
        p.drawRoundedRect(QRectF(84, 88, 88, 150), 24, 24);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255));
        // The filling is inset by 4 so the bottle's 5-wide outline, which reaches 2.5 inwards,
        // stays visible around it.
        p.drawRoundedRect(QRectF(88, 150, 80, 84), 20, 20);
        p.setPen(QPen(QColor(150, 200, 240), 4));
        for (int y = 120; y <= 210; y += 30)
            p.drawLine(QPointF(100, y), QPointF(124, y));
    });
}

QImage rainbow()
{
    return draw([](QPainter& p) {
        const QColor bands[] = {QColor(240, 90, 90), QColor(250, 170, 60), QColor(250, 220, 80), QColor(120, 200, 120),
                                QColor(90, 160, 230), QColor(160, 120, 210)};
        p.setBrush(Qt::NoBrush);
        for (int i = 0; i < 6; ++i) {
            p.setPen(QPen(bands[i], 14, Qt::SolidLine, Qt::FlatCap));
            // The radius shrinks by the pen's width, 14, so the bands touch without overlapping:
            // 110, 96, 82 and so on. Flat caps end them exactly on the line y = 190.
            const double r = 110 - i * 14;
            p.drawArc(QRectF(128 - r, 190 - r, 2 * r, 2 * r), 0, 180 * 16);
        }
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255));
        p.drawPath(ArtKit::cloud(QRectF(0, 160, 90, 60)));
        p.drawPath(ArtKit::cloud(QRectF(166, 160, 90, 60)));
    });
}

} // namespace

// The calls below reach this source's own functions, which return images; the ArtKit functions of
// the same names return paths.
std::vector<LibraryPicture> ClipArtDrawing::clipArt()
{
    return {
        {"heart.png", {"Lover", "Baby"}, heart()},
        {"star.png", {"All"}, star()},
        {"sun.png", {"Scenery", "Holiday"}, sun()},
        {"cloud.png", {"Scenery", "Baby"}, cloud()},
        {"balloons.png", {"Baby", "Holiday"}, balloons()},
        {"snowflake.png", {"Season", "Holiday"}, snowflake()},
        {"maple_leaf.png", {"Season", "Scenery"}, mapleLeaf()},
        {"flower.png", {"Scenery", "Lover", "Season"}, flower()},
        {"soccer_ball.png", {"Sport"}, soccerBall()},
        {"trophy.png", {"Sport"}, trophy()},
        {"cupcake.png", {"Food", "Baby"}, cupcake()},
        {"cherries.png", {"Food"}, cherries()},
        {"gift.png", {"Holiday"}, gift()},
        {"baby_bottle.png", {"Baby"}, babyBottle()},
        {"rainbow.png", {"Baby", "Scenery"}, rainbow()},
    };
}
