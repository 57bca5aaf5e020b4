/*
 * Paints the library's backgrounds and sample photos in code, with no image files as input. The
 * two lists at the end call one painter function per picture, and these build a scene from back to
 * front: a base fill, then sky or gradient, then shapes, with grain or a vignette last where a
 * scene has them. Random placement comes from generators seeded with constants, so adding,
 * removing or reordering a random draw changes what follows it in that picture. Helpers open their
 * own QPainter on the image, so a scene must have ended its painter before it calls one.
 */
#include "library/mklib/SceneArt.h"

#include "library/mklib/ArtKit.h"

#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

#include <cmath>
#include <functional>

using ArtKit::Random;

namespace {

// Scenes mix fractions of H with fixed pixel positions. Changing the size moves horizons and bands
// but leaves suns, clouds and figures where they are, so a new size means looking at each scene
// again.
constexpr int W = SceneArt::kWidth;
constexpr int H = SceneArt::kHeight;

// The canvas starts opaque white, so translucent layers have a defined colour to blend with. The
// two portraits pass their own upright size.
QImage base(int w = W, int h = H)
{
    return ArtKit::filled(w, h, Qt::white);
}

void gradient(QImage& image, const QColor& top, const QColor& bottom)
{
    QPainter p(&image);
    QLinearGradient g(0, 0, 0, image.height());
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    p.fillRect(image.rect(), g);
}

// Soft out-of-focus discs.
void bokeh(QImage& image, int count, const QColor& colour, double minR, double maxR, std::uint64_t seed)
{
    // Centres may lie anywhere in the image, so discs near an edge are cut off by it, which is
    // intended for a blurred backdrop.
    Random random(seed);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    for (int i = 0; i < count; ++i) {
        const QPointF c(random.range(0, image.width()), random.range(0, image.height()));
        const double r = random.range(minR, maxR);
        QRadialGradient g(c, r);
        QColor inner = colour;
        // Opacity varies from disc to disc between 40% and 100% of the given alpha: a colour with
        // alpha 130 gives discs from 52 to 130.
        inner.setAlphaF(float(colour.alphaF() * random.range(0.4, 1.0)));
        QColor outer = inner;
        outer.setAlpha(0);
        // The disc is even out to 70% of its radius and then fades to the same colour at alpha 0.
        // With a radius of 50 it is solid to 35 pixels and gone at 50, which gives a soft rim
        // without a change of hue.
        g.setColorAt(0, inner);
        g.setColorAt(0.7, inner);
        g.setColorAt(1, outer);
        p.setBrush(g);
        p.drawEllipse(c, r, r);
    }
}

// Calls `draw` at `count` random points. The callback shares the generator, so the number of draws
// it makes shifts the positions after it. It shares the painter too: a callback that moves, turns
// or sets a pen must save and restore, or the next mark inherits it.
void scatter(QImage& image, int count, std::uint64_t seed, const std::function<void(QPainter&, Random&, QPointF)>& draw)
{
    Random random(seed);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    for (int i = 0; i < count; ++i)
        draw(p, random, QPointF(random.range(0, image.width()), random.range(0, image.height())));
}

void planks(QImage& image, const QColor& wood, int plankCount, std::uint64_t seed, bool vertical)
{
    Random random(seed);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const int span = vertical ? image.width() : image.height();
    // Kept as a fraction so that the planks fill the span exactly, even when it does not divide
    // evenly by the count.
    const double size = double(span) / plankCount;
    for (int i = 0; i < plankCount; ++i) {
        // The factor runs from 90 to about 115. Qt's lighter() darkens for factors below 100, so
        // planks vary to both sides of the given wood colour.
        const QColor c = wood.lighter(90 + int(random.range(0, 25)));
        const QRectF r = vertical ? QRectF(i * size, 0, size, image.height()) : QRectF(0, i * size, image.width(), size);
        p.fillRect(r, c);
        // Grain lines along the plank.
        for (int k = 0; k < 14; ++k) {
            QColor line = c.darker(108 + int(random.range(0, 14)));
            line.setAlpha(90);
            p.setPen(QPen(line, random.range(1, 3)));
            const double at = random.range(0.05, 0.95) * size;
            QPainterPath path;
            const double length = vertical ? image.height() : image.width();
            const double wobble = random.range(2, 8);
            const double phase = random.range(0, 6.28);
            // A grain line is 41 points joined by straight pieces, swinging around `at` by
            // `wobble` pixels. Dividing by 90 makes one full wave about 565 pixels long, so the
            // grain bends slowly, and the random phase keeps neighbouring lines from running in
            // step.
            for (int s = 0; s <= 40; ++s) {
                const double t = length * s / 40.0;
                const double off = at + wobble * std::sin(phase + t / 90.0);
                const QPointF pt = vertical ? QPointF(i * size + off, t) : QPointF(t, i * size + off);
                if (s == 0)
                    path.moveTo(pt);
                else
                    path.lineTo(pt);
            }
            p.drawPath(path);
        }
        // The seam is drawn on the plank's leading edge, after the plank before it is finished. On
        // the far edge, the next plank's fill would cover half of the line.
        p.setPen(QPen(c.darker(160), 3));
        if (vertical)
            p.drawLine(QPointF(i * size, 0), QPointF(i * size, image.height()));
        else
            p.drawLine(QPointF(0, i * size), QPointF(image.width(), i * size));
    }
}

QImage meadowSky()
{
    QImage img = base();
    SceneArt::sky(img, QColor(86, 156, 222), QColor(214, 236, 248), 0.62);
    SceneArt::sun(img, QPointF(930, 190), 70, QColor(255, 244, 200));
    {
        // The block ends this painter before hills() opens its own, since an image can have only
        // one active painter at a time.
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, 215));
        p.drawPath(ArtKit::cloud(QRectF(150, 120, 260, 110)));
        p.drawPath(ArtKit::cloud(QRectF(560, 210, 200, 80)));
    }
    // Farther hills come first, and each nearer range starts lower and is darker, so it covers the
    // foot of the one behind it and gives depth.
    SceneArt::hills(img, 0.62, QColor(142, 190, 120), 50, 3);
    SceneArt::hills(img, 0.72, QColor(108, 170, 92), 60, 5);
    SceneArt::hills(img, 0.84, QColor(76, 146, 70), 40, 7);
    ArtKit::grain(img, 11, 3);
    return img;
}

QImage mountainDusk()
{
    QImage img = base();
    SceneArt::sky(img, QColor(58, 52, 120), QColor(250, 168, 110), 0.7);
    SceneArt::sun(img, QPointF(420, 560), 90, QColor(255, 214, 150));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const QColor ranges[] = {QColor(122, 92, 150), QColor(86, 64, 122), QColor(52, 40, 86)};
    Random random(21);
    for (int r = 0; r < 3; ++r) {
        QPainterPath path;
        // The three ranges stand at 520, 630 and 740 and are painted from far to near. Dividing
        // the peak by r + 1 makes nearer ranges flatter: 120 to 280 pixels high for the first, 60
        // to 140 for the second and about 40 to 93 for the third.
        const double baseY = 520 + r * 110;
        path.moveTo(0, H);
        path.lineTo(0, baseY);
        double x = 0;
        // Runs until a mountain passes the right edge, so the ridge line has no gap there. The
        // path is then closed along the bottom, and the part outside the image is clipped.
        while (x < W) {
            const double peak = random.range(120, 280) / (r + 1.0);
            const double width = random.range(160, 320);
            path.lineTo(x + width / 2, baseY - peak);
            path.lineTo(x + width, baseY - random.range(0, 40));
            x += width;
        }
        path.lineTo(W, H);
        path.closeSubpath();
        p.setBrush(ranges[r]);
        p.drawPath(path);
    }
    p.end();
    ArtKit::grain(img, 12, 3);
    return img;
}

QImage roseBokeh()
{
    QImage img = base();
    gradient(img, QColor(250, 206, 214), QColor(222, 104, 134));
    bokeh(img, 60, QColor(255, 240, 244, 130), 20, 90, 31);
    scatter(img, 18, 32, [](QPainter& p, Random& r, QPointF at) {
        const double s = r.range(30, 80);
        p.setBrush(QColor(255, 255, 255, int(r.range(60, 140))));
        // The random point is the heart's top left corner, not its centre, so hearts can run off
        // the right and bottom edges but not the left and top ones.
        p.drawPath(ArtKit::heart(QRectF(at.x(), at.y(), s, s * 0.9)));
    });
    ArtKit::vignette(img, 0.25);
    return img;
}

QImage sandyBeach()
{
    QImage img = base();
    SceneArt::sky(img, QColor(70, 160, 230), QColor(200, 232, 250), 0.5);
    SceneArt::sun(img, QPointF(250, 150), 60, QColor(255, 250, 220));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    QLinearGradient sea(0, H * 0.5, 0, H * 0.7);
    sea.setColorAt(0, QColor(30, 120, 180));
    sea.setColorAt(1, QColor(70, 190, 200));
    // The sea reaches down to 0.7 of the height while the shoreline swings 10 pixels around 0.68.
    // At a height of 900 that is 630 against at most 622, so no strip of sky shows between water
    // and sand.
    p.fillRect(QRectF(0, H * 0.5, W, H * 0.2), sea);
    QPainterPath sand;
    sand.moveTo(0, H * 0.7);
    for (int x = 0; x <= W; x += 20)
        sand.lineTo(x, H * 0.68 + 10 * std::sin(x / 80.0));
    sand.lineTo(W, H);
    sand.lineTo(0, H);
    sand.closeSubpath();
    QLinearGradient s(0, H * 0.68, 0, H);
    s.setColorAt(0, QColor(246, 226, 180));
    s.setColorAt(1, QColor(226, 196, 140));
    p.setBrush(s);
    p.drawPath(sand);
    p.setPen(QPen(QColor(255, 255, 255, 200), 5));
    // Without this, drawPath() would fill the open foam line with the sand brush that is still
    // set.
    p.setBrush(Qt::NoBrush);
    QPainterPath foam;
    for (int x = 0; x <= W; x += 20) {
        // The same curve as the sand's upper edge, and the two must be changed together. The foam
        // is a path of its own because stroking the closed sand shape would also draw a line down
        // the sides and along the bottom.
        const QPointF pt(x, H * 0.68 + 10 * std::sin(x / 80.0));
        if (x == 0)
            foam.moveTo(pt);
        else
            foam.lineTo(pt);
    }
    p.drawPath(foam);
    p.end();
    ArtKit::grain(img, 13, 4);
    return img;
}

QImage festiveNight()
{
    QImage img = base();
    gradient(img, QColor(16, 30, 70), QColor(40, 70, 130));
    // The blurred lights lie under the sharp stars that follow, which sets near and far apart.
    bokeh(img, 50, QColor(255, 214, 120, 120), 10, 50, 41);
    scatter(img, 70, 42, [](QPainter& p, Random& r, QPointF at) {
        const double s = r.range(3, 10);
        p.setBrush(QColor(255, 236, 170, int(r.range(120, 255))));
        p.drawPath(ArtKit::star(at, s, s * 0.4, 4));
    });
    return img;
}

QImage kitchenTable()
{
    QImage img = base();
    planks(img, QColor(168, 116, 72), 6, 51, false);
    ArtKit::vignette(img, 0.35);
    return img;
}

QImage gingham()
{
    QImage img = base();
    QPainter p(&img);
    const int cell = 60;
    // Every second column and then every second row is tinted with alpha 110, about 43% cover.
    // Where they cross, the two layers add up to about 68%, so the cloth gets its three tones from
    // a single colour.
    for (int i = 0; i * cell < W; i += 2)
        p.fillRect(QRect(i * cell, 0, cell, H), QColor(214, 60, 64, 110));
    for (int j = 0; j * cell < H; j += 2)
        p.fillRect(QRect(0, j * cell, W, cell), QColor(214, 60, 64, 110));
    p.end();
    ArtKit::grain(img, 52, 6);
    ArtKit::vignette(img, 0.2);
    return img;
}

QImage sportsField()
{
    QImage img = base();
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const int stripe = 100;
    for (int i = 0; i * stripe < W; ++i)
        p.fillRect(QRect(i * stripe, 0, stripe, H), i % 2 ? QColor(74, 150, 66) : QColor(86, 166, 76));
    p.setPen(QPen(QColor(255, 255, 255, 220), 8));
    p.setBrush(Qt::NoBrush);
    p.drawLine(W / 2, 0, W / 2, H);
    p.drawEllipse(QPointF(W / 2.0, H / 2.0), 150, 150);
    // The boxes at both ends reach 10 pixels outside the picture. The pen is 8 wide, 4 to each
    // side of the edge, so their outer sides stay hidden and only three sides show.
    p.drawRect(QRectF(-10, H / 2.0 - 220, 180, 440));
    p.drawRect(QRectF(W - 170, H / 2.0 - 220, 180, 440));
    p.end();
    ArtKit::grain(img, 61, 6);
    ArtKit::vignette(img, 0.3);
    return img;
}

QImage autumnLeaves()
{
    QImage img = base();
    gradient(img, QColor(252, 226, 170), QColor(232, 150, 80));
    const QColor colours[] = {QColor(200, 70, 30), QColor(230, 140, 40), QColor(170, 50, 40), QColor(220, 180, 60)};
    scatter(img, 46, 71, [&](QPainter& p, Random& r, QPointF at) {
        // Saves the painter around the shift, the turn and the pen for the vein. Without it the
        // turns would add up, and later leaves would be drawn with an outline.
        p.save();
        p.translate(at);
        p.rotate(r.range(0, 360));
        // The cast cuts off the fraction, so 2.7 picks the third colour.
        QColor c = colours[int(r.range(0, 4))];
        c.setAlpha(int(r.range(150, 230)));
        p.setBrush(c);
        const double s = r.range(40, 90);
        p.drawPath(ArtKit::leaf(QPointF(0, 0), s, s * 0.5));
        p.setPen(QPen(c.darker(140), 2));
        p.drawLine(QPointF(0, -s / 2), QPointF(0, s / 2 + 8));
        p.restore();
    });
    return img;
}

QImage winterSnow()
{
    QImage img = base();
    gradient(img, QColor(180, 214, 240), QColor(240, 248, 255));
    scatter(img, 40, 81, [](QPainter& p, Random& r, QPointF at) {
        p.setBrush(QColor(255, 255, 255, int(r.range(140, 230))));
        p.drawPath(ArtKit::snowflake(at, r.range(10, 36)));
    });
    // The small discs come after the flakes, so some of them lie over a flake like snow closer to
    // the viewer.
    bokeh(img, 60, QColor(255, 255, 255, 160), 3, 9, 82);
    return img;
}

QImage nurseryPastel()
{
    QImage img = base();
    gradient(img, QColor(214, 232, 250), QColor(252, 228, 236));
    scatter(img, 30, 91, [](QPainter& p, Random& r, QPointF at) {
        const double s = r.range(8, 22);
        p.setBrush(QColor(255, 246, 190, 220));
        p.drawPath(ArtKit::star(at, s, s * 0.45, 5));
    });
    {
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, 200));
        p.drawPath(ArtKit::cloud(QRectF(80, 640, 300, 140)));
        p.drawPath(ArtKit::cloud(QRectF(800, 90, 260, 110)));
    }
    return img;
}

QImage linenCream()
{
    QImage img = ArtKit::filled(W, H, QColor(243, 236, 222));
    {
        // Threads are single-pixel lines on every third row and column, darker across and white
        // down, with a random faint alpha that makes the weave uneven. The block ends the painter
        // before the vignette is applied.
        QPainter p(&img);
        Random random(101);
        for (int y = 0; y < H; y += 3) {
            p.setPen(QColor(200, 186, 160, int(random.range(10, 40))));
            p.drawLine(0, y, W, y);
        }
        for (int x = 0; x < W; x += 3) {
            p.setPen(QColor(255, 255, 255, int(random.range(10, 40))));
            p.drawLine(x, 0, x, H);
        }
    }
    ArtKit::vignette(img, 0.15);
    return img;
}

QImage slateGrey()
{
    QImage img = base();
    QPainter p(&img);
    // The radius is 0.7 of the width, so the middle of the left and right edges, at 0.5, is about
    // 71% of the way to the dark tone.
    QRadialGradient g(QPointF(W / 2.0, H / 2.0), W * 0.7);
    g.setColorAt(0, QColor(92, 98, 108));
    g.setColorAt(1, QColor(44, 48, 56));
    p.fillRect(img.rect(), g);
    p.end();
    ArtKit::grain(img, 111, 4);
    return img;
}

QImage lakePhoto()
{
    QImage img = base();
    SceneArt::sky(img, QColor(96, 150, 210), QColor(230, 226, 214), 0.5);
    SceneArt::hills(img, 0.46, QColor(90, 110, 140), 110, 201);
    SceneArt::hills(img, 0.5, QColor(60, 100, 80), 40, 202);
    QPainter p(&img);
    // The lake mirrors the sky and the shore.
    const QImage top = img.copy(0, 0, W, int(H * 0.5)).mirrored(false, true);
    // `top` was copied before anything was painted on the lower half. Flipped upside down, its
    // last row meets the shoreline. At 55% opacity the ground below still shows through and dulls
    // the reflection.
    p.setOpacity(0.55);
    p.drawImage(QPointF(0, H * 0.5), top);
    // Back to full opacity, so that the blue tint below is governed by its own alpha alone.
    p.setOpacity(1);
    p.fillRect(QRectF(0, H * 0.5, W, H * 0.5), QColor(30, 70, 100, 110));
    p.end();
    ArtKit::grain(img, 203, 5);
    return img;
}

QImage sunsetPhoto()
{
    QImage img = base();
    SceneArt::sky(img, QColor(70, 40, 110), QColor(255, 150, 80), 0.62);
    SceneArt::sun(img, QPointF(600, 560), 110, QColor(255, 220, 140));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // The water is painted after the sun and hides whatever part of it lies under the horizon. At
    // a height of 900 the horizon is at 558, close to the sun's centre at 560, so about half the
    // disc remains.
    p.fillRect(QRectF(0, H * 0.62, W, H * 0.38), QColor(60, 40, 80));
    // Twelve streaks run down from the horizon, centred on the sun's x of 600. They shrink from
    // 240 to 108 pixels wide while alpha falls from 180 to 48.
    for (int i = 0; i < 12; ++i) {
        p.setPen(QPen(QColor(255, 200, 120, 180 - i * 12), 4));
        const double y = H * 0.64 + i * 16;
        const double half = 120 - i * 6;
        p.drawLine(QPointF(600 - half, y), QPointF(600 + half, y));
    }
    // A palm on the left.
    p.setPen(QPen(QColor(30, 20, 40), 16, Qt::SolidLine, Qt::RoundCap));
    QPainterPath trunk;
    trunk.moveTo(200, H);
    trunk.quadTo(180, 500, 260, 330);
    p.drawPath(trunk);
    // The trunk is stroked before a brush is set, as a filled curve would become a solid shape.
    // The fronds need the reverse: a brush and no pen.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(30, 20, 40));
    for (int k = 0; k < 6; ++k) {
        p.save();
        p.translate(260, 330);
        // The six fronds share the trunk's tip at (260, 330) as their pivot, so the two places
        // must move together. The turns go from -160 to 40 degrees in steps of 40, with 0 pointing
        // up, so the crown leans to the left.
        p.rotate(-160 + k * 40);
        p.drawPath(ArtKit::leaf(QPointF(0, -90), 190, 40));
        p.restore();
    }
    p.end();
    ArtKit::grain(img, 204, 5);
    return img;
}

QImage flowerPortrait()
{
    QImage img = base(900, 1200);
    gradient(img, QColor(120, 170, 110), QColor(40, 80, 50));
    bokeh(img, 40, QColor(255, 255, 220, 90), 20, 80, 205);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(60, 110, 50), 14, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(450, 1200), QPointF(450, 560));
    p.setPen(Qt::NoPen);
    for (int k = 0; k < 12; ++k) {
        p.save();
        p.translate(450, 480);
        // Twelve petals at 30 degrees close the full circle, and an even count lets the two
        // yellows alternate all the way round. The brown centre is drawn last to cover where they
        // meet; its lower edge, 480 + 80, is where the stem ends.
        p.rotate(k * 30);
        p.setBrush(k % 2 ? QColor(250, 210, 60) : QColor(255, 228, 90));
        p.drawPath(ArtKit::leaf(QPointF(0, -120), 220, 90));
        p.restore();
    }
    QRadialGradient c(QPointF(450, 480), 80);
    c.setColorAt(0, QColor(140, 80, 30));
    c.setColorAt(1, QColor(90, 50, 20));
    p.setBrush(c);
    p.drawEllipse(QPointF(450, 480), 80, 80);
    p.end();
    ArtKit::grain(img, 206, 5);
    return img;
}

QImage friendPortrait()
{
    QImage img = base(900, 1200);
    gradient(img, QColor(250, 220, 190), QColor(230, 170, 140));
    bokeh(img, 30, QColor(255, 255, 255, 100), 30, 90, 207);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    // A smiling figure: shoulders, neck, head, hair.
    p.setBrush(QColor(60, 110, 170));
    // The shape extends to 1360, below the 1200 pixel picture, so only the rounded shoulders show
    // and the lower corners are cut off.
    p.drawRoundedRect(QRectF(170, 860, 560, 500), 220, 220);
    p.setBrush(QColor(236, 190, 160));
    p.drawRect(QRectF(400, 700, 100, 200));
    p.drawEllipse(QRectF(290, 340, 320, 400));
    p.setBrush(QColor(90, 56, 36));
    QPainterPath hair;
    hair.moveTo(280, 560);
    hair.cubicTo(250, 260, 650, 240, 620, 560);
    hair.cubicTo(600, 420, 420, 380, 300, 470);
    hair.closeSubpath();
    p.drawPath(hair);
    p.setBrush(QColor(50, 40, 40));
    // The eyes sit 55 pixels to either side of x = 450, the middle of the head, and the mouth's
    // box is centred there too.
    p.drawEllipse(QPointF(395, 540), 14, 18);
    p.drawEllipse(QPointF(505, 540), 14, 18);
    p.setPen(QPen(QColor(170, 70, 70), 8, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock. Starting
    // at 200 and sweeping 140 runs through 270, the lowest point, so the mouth curves upwards at
    // both ends.
    p.drawArc(QRectF(390, 560, 120, 90), 200 * 16, 140 * 16);
    p.end();
    ArtKit::grain(img, 208, 4);
    return img;
}

QImage cityPhoto()
{
    QImage img = base();
    SceneArt::sky(img, QColor(40, 60, 110), QColor(240, 140, 110), 0.75);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    Random random(209);
    double x = 0;
    while (x < W) {
        const double w = random.range(60, 140);
        const double h = random.range(180, 520);
        // Buildings are drawn 6 pixels narrower than their step, which leaves a strip of sky
        // between neighbours.
        const QRectF b(x, H - h, w - 6, h);
        p.fillRect(b, QColor(30, 34, 54));
        // Windows are 10 by 14 on a grid of 22 by 28, and about 45% are lit. The bounds keep a
        // window at least 4 pixels from the right wall and 6 from the ground. Each grid place uses
        // one random draw, so changing the grid also changes the buildings that follow.
        for (double wy = b.top() + 16; wy < H - 20; wy += 28)
            for (double wx = b.left() + 10; wx < b.right() - 14; wx += 22)
                if (random.next() < 0.45)
                    p.fillRect(QRectF(wx, wy, 10, 14), QColor(255, 214, 130, 220));
        x += w;
    }
    p.end();
    ArtKit::grain(img, 210, 4);
    return img;
}

} // namespace

void SceneArt::sky(QImage& image, const QColor& top, const QColor& horizon, double horizonAt)
{
    QPainter p(&image);
    QLinearGradient g(0, 0, 0, image.height() * horizonAt);
    g.setColorAt(0, top);
    g.setColorAt(1, horizon);
    // The whole image gets the horizon colour first, then the gradient covers the part above
    // `horizonAt`, a fraction of the height from the top. The gradient ends in that same colour,
    // so no edge shows where it stops.
    p.fillRect(image.rect(), horizon);
    p.fillRect(QRectF(0, 0, image.width(), image.height() * horizonAt), g);
}

void SceneArt::hills(QImage& image, double baseAt, const QColor& colour, double amplitude, int seed)
{
    Random random{static_cast<std::uint64_t>(seed)};
    // The first wave is long, about 785 to 1571 pixels, and the second about 314 to 628. Their
    // random lengths and phases give each seed its own ridge.
    const double a1 = random.range(0.004, 0.008), a2 = random.range(0.01, 0.02);
    const double p1 = random.range(0, 6.28), p2 = random.range(0, 6.28);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    QPainterPath path;
    const double w = image.width(), h = image.height();
    path.moveTo(0, h);
    for (int x = 0; x <= int(w); x += 10) {
        // The weights 0.7 and 0.3 add up to 1, so the ridge stays within `amplitude` of the base
        // line. With a height of 900, a base of 0.62 and an amplitude of 50, it lies between 508
        // and 608. The gradient below starts at that highest possible crest.
        const double y = h * baseAt - amplitude * (0.7 * std::sin(x * a1 + p1) + 0.3 * std::sin(x * a2 + p2));
        path.lineTo(x, y);
    }
    path.lineTo(w, h);
    path.closeSubpath();
    QLinearGradient g(0, h * baseAt - amplitude, 0, h);
    g.setColorAt(0, colour.lighter(112));
    g.setColorAt(1, colour.darker(125));
    p.setBrush(g);
    p.drawPath(path);
}

// Paints a glow of 3.5 times the radius that fades to nothing, then the solid disc: radius 70
// gives a glow of 245. Call it after sky(), which would paint over it, and before whatever should
// stand in front.
void SceneArt::sun(QImage& image, const QPointF& centre, double radius, const QColor& colour)
{
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    QRadialGradient glow(centre, radius * 3.5);
    QColor soft = colour;
    soft.setAlpha(110);
    QColor none = colour;
    none.setAlpha(0);
    glow.setColorAt(0, soft);
    glow.setColorAt(1, none);
    p.setBrush(glow);
    p.drawEllipse(centre, radius * 3.5, radius * 3.5);
    p.setBrush(colour);
    p.drawEllipse(centre, radius, radius);
}

// Paints every picture anew on each call. Template descriptions are matched to these by file name
// through the builder's map, so a renamed file must be renamed there as well.
std::vector<LibraryPicture> SceneArt::backgrounds()
{
    return {
        {"meadow_sky.jpg", {"Scenery", "Season"}, meadowSky()},
        {"mountain_dusk.jpg", {"Scenery"}, mountainDusk()},
        {"rose_bokeh.jpg", {"Lover"}, roseBokeh()},
        {"sandy_beach.jpg", {"Holiday", "Scenery"}, sandyBeach()},
        {"festive_night.jpg", {"Holiday", "Season"}, festiveNight()},
        {"kitchen_table.jpg", {"Food"}, kitchenTable()},
        {"gingham.jpg", {"Food"}, gingham()},
        {"sports_field.jpg", {"Sport"}, sportsField()},
        {"autumn_leaves.jpg", {"Season"}, autumnLeaves()},
        {"winter_snow.jpg", {"Season", "Holiday"}, winterSnow()},
        {"nursery_pastel.jpg", {"Baby"}, nurseryPastel()},
        {"linen_cream.jpg", {"All"}, linenCream()},
        {"slate_grey.jpg", {"All"}, slateGrey()},
    };
}

// The order matters for the thumbnails: the builder takes photos in turn from this list and looks
// for upright ones for tall slots. The last two are the upright ones, at 900 by 1200. Themes stay
// empty because these photos are not added to the catalogue.
std::vector<LibraryPicture> SceneArt::samplePhotos()
{
    return {
        {"Mountain Lake.jpg", {}, lakePhoto()},
        {"Palm Sunset.jpg", {}, sunsetPhoto()},
        {"City Lights.jpg", {}, cityPhoto()},
        {"Sunflower.jpg", {}, flowerPortrait()},
        {"Best Friend.jpg", {}, friendPortrait()},
    };
}
