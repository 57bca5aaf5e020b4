/*
 * Draws small square pictures with QPainter and hands them out as two lists, patterns of side P
 * and fills of side F. Each drawing function starts from a flat ground colour, adds its shapes and
 * returns the finished image. Tiles have to join when repeated, which is reached in two ways:
 * scattered shapes go through wrapped, while bands, waves and grids use positions that already
 * agree at opposite edges. The functions share no changing state, so they can be called in any
 * order.
 */
#include "library/mklib/TileArt.h"

#include "library/mklib/ArtKit.h"

#include <QPainter>

#include <cmath>

namespace {

// Many shape positions below are plain pixel numbers, so changing a tile size does not rescale the
// artwork.
constexpr int P = TileArt::kPatternSize;
constexpr int F = TileArt::kFillSize;

// Draws `shape` at `at` and at its copies one tile away, so that shapes
// crossing an edge come back in on the other side.
template <class Draw>
void wrapped(QPainter& p, int size, const QPointF& at, Draw draw)
{
    // Nine draws, the original and its eight neighbours. A dot of radius 18 centred 5 pixels from
    // the left edge loses 13 pixels there, and the copy one tile to the right supplies them. The
    // painter clips whatever falls outside. One ring of copies is enough while a shape reaches
    // less than a tile from its centre.
    for (int dx : {-size, 0, size})
        for (int dy : {-size, 0, size})
            draw(QPointF(at.x() + dx, at.y() + dy));
    (void)p;
}

QImage polkaDots()
{
    QImage img = ArtKit::filled(P, P, QColor(252, 232, 238));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255));
    for (QPointF c : {QPointF(40, 40), QPointF(120, 120)})
        wrapped(p, P, c, [&](QPointF at) { p.drawEllipse(at, 18, 18); });
    return img;
}

QImage stripes()
{
    QImage img = ArtKit::filled(P, P, QColor(236, 244, 248));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(170, 206, 228));
    // Diagonal bands that meet their neighbours across the tile's edges.
    for (int k = -2; k <= 2; ++k) {
        QPolygonF band;
        const double o = k * P / 2.0;
        band << QPointF(o, 0) << QPointF(o + 30, 0) << QPointF(o + 30 + P, P) << QPointF(o + P, P);
        p.drawPolygon(band);
    }
    return img;
}

QImage checks()
{
    QImage img = ArtKit::filled(P, P, QColor(255, 250, 240));
    QPainter p(&img);
    // The band colour is translucent, so the quarter where the two bands cross comes out darker.
    // One quarter stays plain, one is dark and two are in between, which repeats as a gingham
    // check.
    const QColor band(60, 130, 90, 100);
    p.fillRect(QRect(0, 0, P / 2, P), band);
    p.fillRect(QRect(0, 0, P, P / 2), band);
    return img;
}

QImage hearts()
{
    QImage img = ArtKit::filled(P, P, QColor(178, 34, 64));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(240, 110, 140));
    for (QPointF c : {QPointF(40, 40), QPointF(120, 120)})
        wrapped(p, P, c, [&](QPointF at) { p.drawPath(ArtKit::heart(QRectF(at.x() - 22, at.y() - 20, 44, 40))); });
    return img;
}

QImage stars()
{
    QImage img = ArtKit::filled(P, P, QColor(36, 52, 104));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 222, 120));
    for (QPointF c : {QPointF(40, 50), QPointF(120, 130)})
        wrapped(p, P, c, [&](QPointF at) { p.drawPath(ArtKit::star(at, 20, 8, 5)); });
    p.setBrush(QColor(255, 255, 255, 160));
    // These dots are drawn once, without wrapped, so they must stay clear of the edges to remain
    // whole.
    for (QPointF c : {QPointF(110, 30), QPointF(30, 120), QPointF(80, 90)})
        p.drawEllipse(c, 3, 3);
    return img;
}

QImage waves()
{
    QImage img = ArtKit::filled(P, P, QColor(214, 240, 246));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(60, 160, 190), 6, Qt::SolidLine, Qt::RoundCap));
    // The row number is added as a phase in radians, so neighbouring rows do not rise and fall
    // together. It does not disturb the join, since each row still has period P.
    for (int row = 0; row < 4; ++row) {
        QPainterPath path;
        const double y = 20 + row * 40;
        // The line runs 10 pixels past both sides, which keeps its round caps outside the tile;
        // ending at the edges would show them at each join.
        for (int x = -10; x <= P + 10; x += 4) {
            // One whole wave per tile width, so the rows meet across the edge.
            const QPointF pt(x, y + 8 * std::sin(x * 2 * M_PI / P + row));
            // The first point must open the path, or the line would start from the origin.
            if (x == -10)
                path.moveTo(pt);
            else
                path.lineTo(pt);
        }
        p.drawPath(path);
    }
    return img;
}

QImage leaves()
{
    QImage img = ArtKit::filled(P, P, QColor(252, 240, 216));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const QColor colours[] = {QColor(214, 110, 40), QColor(190, 60, 40), QColor(220, 170, 50)};
    const QPointF at[] = {QPointF(40, 40), QPointF(120, 70), QPointF(70, 125)};
    // colours and at are parallel arrays, so the count here must match both.
    for (int i = 0; i < 3; ++i) {
        wrapped(p, P, at[i], [&](QPointF c) {
            // save and restore are needed because wrapped calls this nine times; without them each
            // copy would be moved and turned on top of the previous one.
            p.save();
            p.translate(c);
            // The leaves are turned by 40, 150 and 260 degrees, so no two point the same way.
            p.rotate(40 + i * 110);
            p.setBrush(colours[i]);
            p.drawPath(ArtKit::leaf(QPointF(0, 0), 46, 24));
            p.restore();
        });
    }
    return img;
}

QImage diamonds()
{
    QImage img = ArtKit::filled(P, P, QColor(40, 44, 56));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(250, 196, 60), 4));
    p.setBrush(Qt::NoBrush);
    QPolygonF d;
    // The corners sit at the middle of the four edges, where they touch the corners of the
    // diamonds in adjoining tiles.
    d << QPointF(P / 2.0, 0) << QPointF(P, P / 2.0) << QPointF(P / 2.0, P) << QPointF(0, P / 2.0);
    p.drawPolygon(d);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(250, 196, 60));
    // Each corner dot shows only a quarter here, and four tiles meeting make it whole.
    for (QPointF c : {QPointF(0, 0), QPointF(P, 0), QPointF(0, P), QPointF(P, P), QPointF(P / 2.0, P / 2.0)})
        p.drawEllipse(c, 7, 7);
    return img;
}

QImage paper()
{
    QImage img = ArtKit::filled(F, F, QColor(248, 244, 236));
    ArtKit::grain(img, 301, 6);
    return img;
}

QImage weave()
{
    QImage img = ArtKit::filled(F, F, QColor(226, 214, 190));
    QPainter p(&img);
    // The threads repeat every 8 pixels, so the weave runs on across the edges only if F is a
    // multiple of 8.
    for (int i = 0; i < F; i += 8) {
        p.fillRect(QRect(i, 0, 4, F), QColor(255, 255, 255, 50));
        p.fillRect(QRect(0, i + 2, F, 3), QColor(120, 100, 70, 40));
    }
    return img;
}

QImage kraft()
{
    QImage img = ArtKit::filled(F, F, QColor(196, 160, 118));
    ArtKit::grain(img, 303, 10);
    return img;
}

QImage chalkboard()
{
    QImage img = ArtKit::filled(F, F, QColor(46, 70, 58));
    // The grain goes in before the painter is opened, so the streaks lie on top of it and are not
    // roughened themselves.
    ArtKit::grain(img, 304, 8);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    ArtKit::Random random(305);
    for (int k = 0; k < 12; ++k) {
        p.setPen(QPen(QColor(255, 255, 255, int(random.range(8, 24))), random.range(6, 18), Qt::SolidLine, Qt::RoundCap));
        const double y = random.range(10, F - 10);
        // Each streak starts and ends at least 10 pixels inside the left and right edges and tilts
        // by at most 8 pixels, so it is drawn without wrapped.
        p.drawLine(QPointF(random.range(10, 60), y), QPointF(random.range(F - 60, F - 10), y + random.range(-8, 8)));
    }
    return img;
}

QImage watercolour()
{
    QImage img = ArtKit::filled(F, F, QColor(236, 244, 252));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    ArtKit::Random random(306);
    const QColor colours[] = {QColor(150, 200, 240, 40), QColor(240, 170, 200, 40), QColor(180, 230, 190, 40)};
    for (int k = 0; k < 14; ++k) {
        const QPointF at(random.range(0, F), random.range(0, F));
        // The radius is chosen outside the lambda so that all nine copies are the same size;
        // drawing it inside would break the match at the edges.
        const double r = random.range(30, 90);
        p.setBrush(colours[k % 3]);
        wrapped(p, F, at, [&](QPointF c) { p.drawEllipse(c, r, r * 0.8); });
    }
    return img;
}

QImage confetti()
{
    QImage img = ArtKit::filled(F, F, QColor(255, 255, 255));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    ArtKit::Random random(307);
    const QColor colours[] = {QColor(240, 90, 90), QColor(250, 190, 60), QColor(80, 180, 220), QColor(120, 200, 120),
                              QColor(190, 120, 220)};
    for (int k = 0; k < 40; ++k) {
        const QPointF at(random.range(0, F), random.range(0, F));
        // Chosen once per piece for the same reason as the position. Half a turn covers every
        // look, because a rectangle turned by 180 degrees is unchanged.
        const double angle = random.range(0, 180);
        p.setBrush(colours[k % 5]);
        wrapped(p, F, at, [&](QPointF c) {
            p.save();
            p.translate(c);
            p.rotate(angle);
            // The piece is centred on the origin, so it turns about its own middle.
            p.drawRoundedRect(QRectF(-7, -3, 14, 6), 2, 2);
            p.restore();
        });
    }
    return img;
}

} // namespace

// Draws all the tiles again on each call, so a caller needing them twice should keep the result.
// The file names are what template descriptions refer to, so renaming one means changing those as
// well.
std::vector<LibraryPicture> TileArt::patterns()
{
    return {
        {"polka_dots.png", {"Baby", "Lover"}, polkaDots()},
        {"blue_stripes.png", {"All"}, stripes()},
        {"picnic_checks.png", {"Food"}, checks()},
        {"little_hearts.png", {"Lover"}, hearts()},
        {"night_stars.png", {"Baby", "Holiday"}, stars()},
        {"sea_waves.png", {"Holiday", "Scenery"}, waves()},
        {"fallen_leaves.png", {"Season"}, leaves()},
        {"gold_diamonds.png", {"Sport", "All"}, diamonds()},
    };
}

// These use side F and are all tagged for every theme with "All", unlike the patterns. As there,
// nothing is cached between calls.
std::vector<LibraryPicture> TileArt::fillPictures()
{
    return {
        {"paper.png", {"All"}, paper()},
        {"canvas_weave.png", {"All"}, weave()},
        {"kraft.png", {"All"}, kraft()},
        {"chalkboard.png", {"All"}, chalkboard()},
        {"watercolour.png", {"All"}, watercolour()},
        {"confetti.png", {"All"}, confetti()},
    };
}
