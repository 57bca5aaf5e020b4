/*
 * Paints small interface pictures with QPainter and hands them out by name. A request looks first
 * among the finished pictures, then among those a worker thread is still painting, and otherwise
 * paints on the spot and keeps the result. Both collections live in one unlocked store that
 * workers never touch: they run the name-to-picture dispatch and pass their image back through a
 * future. Painting therefore sticks to QImage and to tables built once, and the conversion to
 * QPixmap is left to the function that assembles the application icon.
 */
#include "app/QKNamedImage.h"

#include <QFont>
#include <QHash>
#include <QLinearGradient>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QSvgRenderer>

#include <array>
#include <cmath>
#include <numbers>
#include <future>
#include <system_error>
#include <unordered_map>

namespace {

// A new QImage has uninitialised pixels, so the fill must come before anything translucent or
// partial is painted.
QImage blank(int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// A header face: a soft vertical gradient with a hairline at the bottom;
// pressed faces are darker.
QImage buttonFace(bool left, bool pressed)
{
    QImage image = blank(200, left ? 39 : 29);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, 0, image.height());
    // One base shade drives both ends of the gradient: 236 runs from (250, 250, 252) down to (222,
    // 223, 225), and the pressed 200 from (212, 212, 214) to (186, 187, 189).
    const int shade = pressed ? 200 : 236;
    gradient.setColorAt(0, QColor(shade + (pressed ? 12 : 14), shade + (pressed ? 12 : 14), shade + (pressed ? 14 : 16)));
    gradient.setColorAt(1, QColor(shade - 14, shade - 13, shade - 11));
    painter.fillRect(image.rect(), gradient);
    painter.setPen(QColor(176, 180, 186));
    painter.drawLine(0, image.height() - 1, image.width(), image.height() - 1);
    painter.setPen(QColor(255, 255, 255, 160));
    painter.drawLine(0, 0, image.width(), 0);
    return image;
}

QImage checkBox(bool checked)
{
    QImage image = blank(150, 20);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(240, 240, 240), 1.5));
    painter.setBrush(QColor(40, 40, 40, 160));
    painter.drawRoundedRect(QRectF(2, 3, 14, 14), 3, 3);
    if (checked) {
        painter.setPen(QPen(QColor(255, 255, 255), 2.2));
        QPainterPath tick;
        tick.moveTo(5, 10);
        tick.lineTo(8, 14);
        tick.lineTo(14, 5);
        painter.drawPath(tick);
    }
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(12);
    painter.setFont(font);
    painter.setPen(QColor(250, 250, 250));
    painter.drawText(QRectF(22, 0, 128, 20), Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("Don't show again"));
    return image;
}

// The tips picture's own size and its "Click anywhere to start" box; the
// overlay stretches the picture, and the don't-show-again box sits under
// that hint.
const QSize kTipsSize(1000, 700);
const QRectF kStartHint(250, 560, 500, 60);

struct TipsHint {
    QRectF rect;
    const char* text;
};

// Read by the painting and by tipsHintBoxes, so the reported boxes are the painted ones. The last
// entry reuses kStartHint, which tipsStartHintIn scales, so changing that constant moves both.
const std::array<TipsHint, 4>& tipsHints()
{
    static const std::array<TipsHint, 4> hints{{
        {{40, 60, 300, 90}, "Choose a template or your photos here"},
        {{350, 260, 300, 120}, "Drag photos onto the collage, then click a photo to edit it"},
        {{660, 60, 300, 90}, "Change the canvas, background, borders and calendar here"},
        {kStartHint, "Click anywhere to start"},
    }};
    return hints;
}

QImage tipsImage()
{
    QImage image = blank(kTipsSize.width(), kTipsSize.height());
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(image.rect(), QColor(0, 0, 0, 150));
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(22);
    painter.setFont(font);
    painter.setPen(QColor(255, 255, 255));
    for (const TipsHint& hint : tipsHints()) {
        painter.setBrush(QColor(255, 255, 255, 30));
        painter.setPen(QPen(QColor(255, 255, 255, 200), 2, Qt::DashLine));
        painter.drawRoundedRect(hint.rect, 10, 10);
        painter.setPen(QColor(255, 255, 255));
        // A smaller size for a hint whose wrapped lines would cross its box
        // (font metrics differ from one installed Arial stand-in to another).
        // Measured by the painter that draws it: the picture's own metrics,
        // not the screen's, decide where its lines break.
        const QRectF inner = hint.rect.adjusted(12, 8, -12, -8);
        const int flags = Qt::AlignCenter | Qt::TextWordWrap;
        const QString text = QString::fromLatin1(hint.text);
        // Each hint starts again from 22 pixels; setting the font here undoes the shrinking done
        // for the hint before.
        QFont fitted = font;
        painter.setFont(fitted);
        // The rectangle is that of the wrapped, centred text, so text that is too tall, or a word
        // that is too wide, spills out of `inner` and costs one pixel of size per round. For the
        // first hint `inner` is 276 by 74. The loop stops at 10 pixels whether or not the text
        // fits, after at most twelve rounds.
        while (fitted.pixelSize() > 10 && !inner.contains(painter.boundingRect(inner, flags, text))) {
            fitted.setPixelSize(fitted.pixelSize() - 1);
            painter.setFont(fitted);
        }
        painter.drawText(inner, flags, text);
    }
    return image;
}

QImage appIcon(QSvgRenderer& renderer, int side)
{
    QImage image = blank(side, side);
    QPainter painter(&image);
    renderer.render(&painter);
    return image;
}

// The sizes a desktop asks for, each drawn from one reading of the SVG, once.
const QList<QImage>& appIconSizes()
{
    // A function-local static is initialised once even when threads arrive together, so a worker
    // drawing "tessaly" and the main thread building the icon share one list; the later one waits.
    static const QList<QImage> sizes = [] {
        QSvgRenderer renderer(QStringLiteral(":/icons/tessaly.svg"));
        QList<QImage> drawn;
        for (int side : {16, 22, 24, 32, 48, 64, 128, 256})
            drawn.append(appIcon(renderer, side));
        return drawn;
    }();
    return sizes;
}

QImage appIconOfSide(int side)
{
    for (const QImage& image : appIconSizes())
        if (image.width() == side)
            return image;
    return {};
}

// The half-pixel inset puts the one-pixel outline on pixel centres, and 0.5 + 119 + 0.5 fills the
// width of 120. The knob and the pop-up face do the same.
QImage sizeBar()
{
    QImage image = blank(120, 6);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QColor(150, 154, 160));
    painter.setBrush(QColor(205, 208, 212));
    painter.drawRoundedRect(QRectF(0.5, 0.5, 119, 5), 2.5, 2.5);
    return image;
}

QImage sizePoint()
{
    QImage image = blank(14, 14);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // The gradient's centre (5, 5) lies up and left of the circle's centre (7, 7), which makes the
    // knob look lit from that side.
    QRadialGradient gradient(QPointF(5, 5), 9);
    gradient.setColorAt(0, QColor(255, 255, 255));
    gradient.setColorAt(1, QColor(190, 194, 200));
    painter.setBrush(gradient);
    painter.setPen(QColor(120, 124, 130));
    painter.drawEllipse(QRectF(0.5, 0.5, 13, 13));
    return image;
}

QImage popupBackground()
{
    QImage image = blank(120, 22);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient gradient(0, 0, 0, 22);
    gradient.setColorAt(0, QColor(255, 255, 255));
    gradient.setColorAt(1, QColor(226, 228, 232));
    painter.setBrush(gradient);
    painter.setPen(QColor(160, 164, 170));
    painter.drawRoundedRect(QRectF(0.5, 0.5, 119, 21), 4, 4);
    return image;
}

// Three lines aligned left, centred or right.
QImage alignmentIcon(int alignment)
{
    QImage image = blank(18, 14);
    QPainter painter(&image);
    painter.setPen(QPen(QColor(60, 60, 60), 2));
    const int widths[] = {16, 10, 14, 8};
    // Four strokes, at y 1, 5, 9 and 13. For the width 10, x is 1 when `alignment` is negative,
    // (18 - 10) / 2 = 4 when it is zero and 17 - 10 = 7 when it is positive, so the strokes share
    // a left edge at 1, a middle at 9 or a right edge at 17.
    for (int i = 0; i < 4; ++i) {
        const int w = widths[i];
        const int x = alignment < 0 ? 1 : alignment == 0 ? (18 - w) / 2 : 17 - w;
        painter.drawLine(x, 1 + i * 4, x + w, 1 + i * 4);
    }
    return image;
}

// The tab headers' icons, one line drawing per panel; the current tab shows
// its icon in the accent colour ("<word>_color"), the others in grey.
const QStringList& tabIconWords()
{
    // These words are both the names draw accepts and the keys tabIcon compares, case included, so
    // a word added here needs a branch there or its picture is null.
    static const QStringList words = {QStringLiteral("template"),   QStringLiteral("photo"),
                                      QStringLiteral("Canvas"),     QStringLiteral("background"),
                                      QStringLiteral("layout"),     QStringLiteral("clipart"),
                                      QStringLiteral("calendar"),   QStringLiteral("text")};
    return words;
}

QImage tabIcon(const QString& word, bool current)
{
    const int side = 22;
    QImage image = blank(side, side);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor ink = current ? QColor(26, 115, 216) : QColor(98, 102, 110);
    QColor wash = ink;
    wash.setAlpha(current ? 70 : 45);
    painter.setPen(QPen(ink, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    if (word == QLatin1String("template")) {
        // A collage layout: one large cell and two small ones.
        painter.setBrush(wash);
        painter.drawRoundedRect(QRectF(2.5, 3.5, 10, 15), 1.5, 1.5);
        painter.drawRoundedRect(QRectF(14.5, 3.5, 5, 7), 1.5, 1.5);
        painter.drawRoundedRect(QRectF(14.5, 11.5, 5, 7), 1.5, 1.5);
    } else if (word == QLatin1String("photo")) {
        // A picture: hills under a sun.
        painter.drawRoundedRect(QRectF(2.5, 4.5, 17, 13), 2, 2);
        painter.setBrush(wash);
        QPainterPath hills;
        hills.moveTo(3.5, 16.5);
        hills.lineTo(8.5, 10.5);
        hills.lineTo(12, 14);
        hills.lineTo(14.5, 11.5);
        hills.lineTo(18.5, 16.5);
        hills.closeSubpath();
        painter.drawPath(hills);
        painter.setBrush(ink);
        painter.drawEllipse(QPointF(15, 8), 1.4, 1.4);
    } else if (word == QLatin1String("Canvas")) {
        // A canvas with its size arrows.
        painter.setBrush(wash);
        painter.drawRect(QRectF(5.5, 5.5, 11, 11));
        painter.setBrush(Qt::NoBrush);
        painter.drawLine(QPointF(5.5, 2), QPointF(16.5, 2));
        painter.drawLine(QPointF(2, 5.5), QPointF(2, 16.5));
        painter.drawLine(QPointF(20, 5.5), QPointF(20, 16.5));
        painter.drawLine(QPointF(5.5, 20), QPointF(16.5, 20));
    } else if (word == QLatin1String("background")) {
        // A patterned fill.
        painter.drawRoundedRect(QRectF(2.5, 3.5, 17, 15), 2, 2);
        painter.setPen(Qt::NoPen);
        painter.setBrush(wash.darker(110));
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 3; ++x)
                if ((x + y) % 2 == 0)
                    painter.drawRect(QRectF(4 + x * 4.7, 5 + y * 4.2, 4.7, 4.2));
    } else if (word == QLatin1String("layout")) {
        // A photo slot inside its border.
        painter.drawRect(QRectF(2.5, 2.5, 17, 17));
        painter.setBrush(wash);
        painter.drawRect(QRectF(6.5, 6.5, 9, 9));
    } else if (word == QLatin1String("clipart")) {
        // A star.
        QPainterPath star;
        // Ten corners, 36 degrees apart, alternate between the radii 8.8 and 3.8. The first angle
        // is -90 degrees, which is up because y grows downwards, so the star starts at (11, 3).
        // Its centre is at 11.8 rather than 11 because the lower points reach only to about 18.9,
        // which leaves nearly equal room above and below.
        for (int i = 0; i < 10; ++i) {
            const double r = i % 2 ? 3.8 : 8.8;
            const double a = -std::numbers::pi / 2 + i * std::numbers::pi / 5;
            const QPointF p(11 + r * std::cos(a), 11.8 + r * std::sin(a));
            if (i == 0)
                star.moveTo(p);
            else
                star.lineTo(p);
        }
        star.closeSubpath();
        painter.setBrush(wash);
        painter.drawPath(star);
    } else if (word == QLatin1String("calendar")) {
        // A page with its rings and days.
        painter.setBrush(wash);
        painter.drawRoundedRect(QRectF(2.5, 4.5, 17, 15), 2, 2);
        painter.drawLine(QPointF(2.5, 8.5), QPointF(19.5, 8.5));
        painter.drawLine(QPointF(7, 2), QPointF(7, 6));
        painter.drawLine(QPointF(15, 2), QPointF(15, 6));
        painter.setPen(Qt::NoPen);
        painter.setBrush(ink);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x)
                painter.drawRect(QRectF(5.5 + x * 4.2, 11 + y * 3.8, 2.2, 2.2));
    } else if (word == QLatin1String("text")) {
        // A capital T.
        painter.setPen(QPen(ink, 2.4, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(QPointF(4.5, 4.5), QPointF(17.5, 4.5));
        painter.drawLine(QPointF(11, 4.5), QPointF(11, 18.5));
    } else {
        return {};
    }
    return image;
}

// Between calls a name is in at most one of the two maps: prepare skips names already present, and
// a fetched future is removed when its image goes into `drawn`.
struct Store {
    // Finished pictures, null ones included, so an unknown name goes through draw just once.
    QHash<QString, QImage> drawn;
    // Pictures being drawn on a worker thread.
    std::unordered_map<QString, std::future<QImage>> drawing;
};

Store& store()
{
    // Destroyed at exit. A future from std::async waits for its thread in its destructor, so a
    // picture still pending then would be drawing while statics are torn down; finishPreparing
    // empties the map beforehand.
    static Store store;
    return store;
}

} // namespace

QImage QKNamedImage::imageNamed(const QString& name)
{
    Store& s = store();
    auto found = s.drawn.constFind(name);
    if (found != s.drawn.constEnd())
        return *found;
    QImage image;
    if (auto pending = s.drawing.find(name); pending != s.drawing.end()) {
        // get() blocks until the worker is done and may be called once per future, so the entry is
        // erased at once and the image is stored like one painted here.
        image = pending->second.get();
        s.drawing.erase(pending);
    } else {
        image = draw(name);
    }
    s.drawn.insert(name, image);
    return image;
}

void QKNamedImage::prepare(const QStringList& names)
{
    Store& s = store();
    for (const QString& name : names) {
        if (s.drawn.contains(name) || s.drawing.count(name))
            continue;
        try {
            // std::launch::async asks for a real thread, where the default policy could put the
            // drawing off until get(). The name is captured by value because the worker may
            // outlive the caller's list.
            s.drawing.emplace(name, std::async(std::launch::async, [name] { return draw(name); }));
        } catch (const std::system_error&) {
            // No thread to spare: drawn when first asked for, as without this.
        }
    }
}

void QKNamedImage::finishPreparing()
{
    Store& s = store();
    // get() leaves each future spent, so the map is cleared after the loop. With nothing pending
    // this does nothing.
    for (auto& [name, pending] : s.drawing)
        s.drawn.insert(name, pending.get());
    s.drawing.clear();
}

// Compares whole names, case included; a name without a match gives a null image. Several workers
// may run this at once, so it must stay away from the store, and the tables it reads are const
// statics.
QImage QKNamedImage::draw(const QString& name)
{
    static const QStringList positions = {QStringLiteral("left_top"), QStringLiteral("left_bottom"),
                                          QStringLiteral("right_top"), QStringLiteral("right_mid"),
                                          QStringLiteral("right_bottom")};
    // For example, "left_top_button" gives the plain face 39 pixels high and "right_mid_pressBtn"
    // the pressed one 29 pixels high.
    for (const QString& pos : positions) {
        if (name == pos + QLatin1String("_button"))
            return buttonFace(pos.startsWith(QLatin1String("left")), false);
        if (name == pos + QLatin1String("_pressBtn"))
            return buttonFace(pos.startsWith(QLatin1String("left")), true);
    }
    for (const QString& word : tabIconWords()) {
        if (name == word)
            return tabIcon(word, false);
        if (name == word + QLatin1String("_color"))
            return tabIcon(word, true);
    }
    if (name == QLatin1String("tipsImage"))
        return tipsImage();
    if (name == QLatin1String("checkBtn_icon"))
        return checkBox(true);
    if (name == QLatin1String("nocheckBtn_icon"))
        return checkBox(false);
    if (name == QLatin1String("tessaly"))
        return appIconOfSide(128);
    if (name == QLatin1String("size_bar"))
        return sizeBar();
    if (name == QLatin1String("size_point"))
        return sizePoint();
    if (name == QLatin1String("popupBtn_bg"))
        return popupBackground();
    if (name == QLatin1String("left"))
        return alignmentIcon(-1);
    if (name == QLatin1String("center"))
        return alignmentIcon(0);
    if (name == QLatin1String("right"))
        return alignmentIcon(1);
    return {};
}

// The axes scale separately, as the stretch need not keep proportions. Shown at 2000 by 1050 the
// factors are 2 and 1.5, so the hint at (250, 560), sized 500 by 60, lands at (500, 840), sized
// 1000 by 90.
QRectF QKNamedImage::tipsStartHintIn(const QSizeF& shown)
{
    const double sx = shown.width() / kTipsSize.width();
    const double sy = shown.height() / kTipsSize.height();
    return QRectF(kStartHint.x() * sx, kStartHint.y() * sy, kStartHint.width() * sx, kStartHint.height() * sy);
}

QList<QRectF> QKNamedImage::tipsHintBoxes()
{
    QList<QRectF> boxes;
    for (const TipsHint& hint : tipsHints())
        boxes.append(hint.rect);
    return boxes;
}

// QPixmap belongs to the GUI thread, unlike the QImages it is made from, so this conversion must
// not move into draw, which workers run.
QIcon QKNamedImage::applicationIcon()
{
    QIcon icon;
    for (const QImage& size : appIconSizes())
        icon.addPixmap(QPixmap::fromImage(size));
    return icon;
}
