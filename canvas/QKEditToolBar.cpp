/*
 * Builds a floating row of icon buttons with an effect menu and turns each click or menu choice
 * into a numeric code, posted as a notification. The constructor draws the icons, creates the
 * buttons and menu items, and has awakeFromNib() give them the identifiers and titles by which two
 * tables look up the codes. showEditToolBar() picks the visible buttons and the width for a mode.
 * The exact frame is kept in m_frame beside the widget's rounded geometry, and having a parent
 * widget is what counts as being in the scroll view.
 */
#include "canvas/QKEditToolBar.h"

#include <QAction>
#include <QIcon>
#include <QLinearGradient>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QToolTip>

#include <cmath>

#include "canvas/QKButton.h"
#include "model/QKText.h"
#include "model/vocabulary/QKLocalizedKeys.h"
#include "model/vocabulary/QKLocalizedString.h"
#include "model/vocabulary/QKNotifications.h"
#include "platform/MenuText.h"
#include "platform/NotificationCenter.h"

namespace {

constexpr int kMargin = 16;
constexpr int kGap = 15;
// Centres the buttons vertically: (44 - 28) / 2 = 8.
constexpr int kButtonY = (QKEditToolBar::kViewHeight - QKEditToolBar::kButtonSize) / 2;

// One table row: the text that is looked up and the action code it gives.
struct Identified {
    const char* identifier;
    std::int32_t code;
};
// The order matters as well as the codes: awakeFromNib() hands out the identifiers, and the effect
// titles from the table below, by position. A row moved here must move in the lists there too.
constexpr Identified kButtonCodes[] = {
    {"leftFlip", 0}, {"rightFlip", 1},   {"clip", 2},    {"upDraw", 3},     {"downDraw", 4},
    {"leftRotate", 5}, {"rightRotate", 6}, {"fontBtn", 7}, {"colorBtn", 8}, {"moveRedEye", 9},
};
// The titles are set in code and not localised: the codes are looked up by them.
constexpr Identified kEffectCodes[] = {
    {"Fuzzy", 10},   {"B&W", 11},      {"Sharpen", 12}, {"WarmColor", 13},
    {"OldFilm", 14}, {"OldPhoto", 15}, {"MakeOld", 16}, {"None", 17},
};

// ---- Icons, drawn here at twice their size for sharp edges ----------------

const QColor kGlyph(245, 245, 245);

// Fills a triangle whose point is at `tip`. With y running down, angle 0 points right, 90 down and
// -90 up. The base lies `size` behind the tip and reaches 0.6 of `size` to each side, so size 5
// gives a base 6 wide.
void arrowHead(QPainter& p, QPointF tip, double angleDegrees, double size)
{
    const double a = qDegreesToRadians(angleDegrees);
    const QPointF back(tip.x() - size * std::cos(a), tip.y() - size * std::sin(a));
    const QPointF side(-std::sin(a) * size * 0.6, std::cos(a) * size * 0.6);
    QPainterPath head;
    head.moveTo(tip);
    head.lineTo(back + side);
    head.lineTo(back - side);
    head.closeSubpath();
    p.fillPath(head, kGlyph);
}

// Qt counts arc angles in sixteenths of a degree, positive being anticlockwise. The right version
// mirrors the left about x = 14: start 100 becomes 80, the span changes sign, and the head moves
// from 11.5 to 16.5.
void drawRotate(QPainter& p, bool left)
{
    p.setPen(QPen(kGlyph, 2.2, Qt::SolidLine, Qt::RoundCap));
    const QRectF arc(7, 7, 14, 14);
    if (left) {
        p.drawArc(arc, 100 * 16, 250 * 16);
        arrowHead(p, QPointF(11.5, 7.6), 200, 5);
    } else {
        p.drawArc(arc, 80 * 16, -250 * 16);
        arrowHead(p, QPointF(16.5, 7.6), -20, 5);
    }
}

// The shape is drawn once, as a filled and an outlined half mirrored about x = 14. For the
// vertical flip the painter is first turned a quarter about the icon's centre (14, 14). The turn
// is not undone, so nothing else may be drawn with this painter afterwards.
void drawFlip(QPainter& p, bool horizontal)
{
    if (!horizontal) {
        p.translate(14, 14);
        p.rotate(90);
        p.translate(-14, -14);
    }
    QPainterPath leftHalf;
    leftHalf.moveTo(12, 7);
    leftHalf.lineTo(12, 21);
    leftHalf.lineTo(5, 21);
    leftHalf.closeSubpath();
    p.fillPath(leftHalf, kGlyph);
    QPainterPath rightHalf;
    rightHalf.moveTo(16, 7);
    rightHalf.lineTo(16, 21);
    rightHalf.lineTo(23, 21);
    rightHalf.closeSubpath();
    p.setPen(QPen(kGlyph, 1.4));
    p.drawPath(rightHalf);
    p.setPen(QPen(kGlyph, 1.2, Qt::DashLine));
    p.drawLine(QPointF(14, 4), QPointF(14, 24));
}

// The second corner is the first turned half round (14, 14), as (9, 4) becomes (19, 24); together
// they frame the square from 9 to 19.
void drawClip(QPainter& p)
{
    p.setPen(QPen(kGlyph, 2.2, Qt::SolidLine, Qt::SquareCap));
    p.drawPolyline(QPolygonF({QPointF(9, 4), QPointF(9, 19), QPointF(24, 19)}));
    p.drawPolyline(QPolygonF({QPointF(4, 9), QPointF(19, 9), QPointF(19, 24)}));
}

void drawLayer(QPainter& p, bool up)
{
    // Two stacked sheets; the arrow says which way the element goes.
    p.setPen(QPen(kGlyph, 1.4));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(4.5, 10.5, 11, 11));
    // The front sheet is filled and drawn second, so it covers the part of the back sheet it
    // overlaps.
    p.setBrush(QColor(120, 170, 230));
    p.drawRect(QRectF(8.5, 6.5, 11, 11));
    p.setPen(QPen(kGlyph, 2.2, Qt::SolidLine, Qt::RoundCap));
    if (up) {
        // The shaft stops where the head begins: a tip at y 7 and a head 5 long put the base at
        // 12.
        p.drawLine(QPointF(23, 23), QPointF(23, 12));
        arrowHead(p, QPointF(23, 7), -90, 5);
    } else {
        p.drawLine(QPointF(23, 7), QPointF(23, 18));
        arrowHead(p, QPointF(23, 23), 90, 5);
    }
}

// The path stays open and is only stroked; the crossbar is a separate line.
void drawLetter(QPainter& p)
{
    QPainterPath a;
    a.moveTo(6, 23);
    a.lineTo(14, 4);
    a.lineTo(22, 23);
    p.setPen(QPen(kGlyph, 2.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(a);
    p.drawLine(QPointF(9.5, 16), QPointF(18.5, 16));
}

void drawColour(QPainter& p)
{
    const QColor quarters[] = {QColor(230, 70, 60), QColor(250, 200, 50), QColor(70, 180, 90), QColor(60, 120, 220)};
    const QRectF disc(5, 5, 18, 18);
    p.setPen(Qt::NoPen);
    // Pies start at three o'clock and run anticlockwise, so the colours go top right, top left,
    // bottom left, bottom right.
    for (int i = 0; i < 4; ++i) {
        p.setBrush(quarters[i]);
        p.drawPie(disc, i * 90 * 16, 90 * 16);
    }
    // Without clearing the brush, the outline would fill the whole disc with the last quarter's
    // colour.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(kGlyph, 1.4));
    p.drawEllipse(disc);
}

void drawRedEye(QPainter& p)
{
    QPainterPath eye;
    eye.moveTo(3, 14);
    // A quadratic curve reaches only halfway to its control point, so the lid peaks at y 8.5, not
    // 3, and the iris, whose top is at 9.5, just fits inside.
    eye.quadTo(14, 3, 25, 14);
    eye.quadTo(14, 25, 3, 14);
    p.setPen(QPen(kGlyph, 1.8));
    p.setBrush(Qt::NoBrush);
    p.drawPath(eye);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(220, 40, 40));
    p.drawEllipse(QPointF(14, 14), 4.5, 4.5);
    p.setBrush(QColor(20, 20, 20));
    p.drawEllipse(QPointF(14, 14), 2, 2);
}

void drawEffect(QPainter& p)
{
    // A wand with a spark at its tip.
    p.setPen(QPen(kGlyph, 2.6, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(6, 23), QPointF(17, 12));
    QPainterPath star;
    const QPointF c(20, 8);
    // Eight points 45 degrees apart alternate between radius 6 and 2, which gives a star with four
    // rays. The -90 puts the first ray straight up.
    for (int i = 0; i < 8; ++i) {
        const double r = i % 2 ? 2.0 : 6.0;
        const double a = qDegreesToRadians(i * 45.0 - 90);
        const QPointF pt(c.x() + r * std::cos(a), c.y() + r * std::sin(a));
        if (i == 0)
            star.moveTo(pt);
        else
            star.lineTo(pt);
    }
    star.closeSubpath();
    p.fillPath(star, QColor(255, 220, 90));
}

// Picks the drawing by name; a name outside the list gets the effect wand, which is how
// "imageEffect" gets its icon.
QIcon toolIcon(const QString& name)
{
    constexpr int scale = 2;
    QPixmap pixmap(QKEditToolBar::kButtonSize * scale, QKEditToolBar::kButtonSize * scale);
    // Set before the painter starts, so the drawing code works in coordinates from 0 to 28 while
    // the pixmap has 56 pixels a side.
    pixmap.setDevicePixelRatio(scale);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    if (name == QLatin1String("leftRotate") || name == QLatin1String("rightRotate"))
        drawRotate(p, name == QLatin1String("leftRotate"));
    else if (name == QLatin1String("leftFlip") || name == QLatin1String("rightFlip"))
        drawFlip(p, name == QLatin1String("leftFlip"));
    else if (name == QLatin1String("clip"))
        drawClip(p);
    else if (name == QLatin1String("upDraw") || name == QLatin1String("downDraw"))
        drawLayer(p, name == QLatin1String("upDraw"));
    else if (name == QLatin1String("fontBtn"))
        drawLetter(p);
    else if (name == QLatin1String("colorBtn"))
        drawColour(p);
    else if (name == QLatin1String("moveRedEye"))
        drawRedEye(p);
    else
        drawEffect(p);
    // Painting has to be finished before the icon takes the pixmap.
    p.end();
    return QIcon(pixmap);
}

} // namespace

// The toolbar starts without a parent and hidden; addToScrollView() puts it in place later.
// Buttons and menu items must exist before awakeFromNib() runs, because it fills them in without
// checking for null.
QKEditToolBar::QKEditToolBar(QWidget* scrollView) : QWidget(nullptr), m_scrollView(scrollView)
{
    setAttribute(Qt::WA_TranslucentBackground);
    m_osVersion = QKText::getCurrOSVersion();

    // The places the buttons start from: one row, 15 points apart, in the
    // order the photo-slot layout keeps them.
    const auto x = [](int slot) { return kMargin + slot * (kButtonSize + kGap); };
    _leftRotateBtn = makeButton(x(0), "leftRotate");
    _rightRotateBtn = makeButton(x(1), "rightRotate");
    _leftFlipBtn = makeButton(x(2), "leftFlip");
    _rightFlipBtn = makeButton(x(3), "rightFlip");
    _clipBtn = makeButton(x(4), "clip");
    _upBtn = makeButton(x(5), "upDraw");
    _downBtn = makeButton(x(6), "downDraw");
    _moveRedEye = makeButton(x(7), "moveRedEye");
    _imageEffect = makeButton(x(8), "imageEffect");
    // The two text buttons share slots 2 and 3 with the flip buttons. The modes of
    // showEditToolBar() show one pair or the other, or neither.
    _fontBtn = makeButton(x(2), "fontBtn");
    _colorBtn = makeButton(x(3), "colorBtn");

    // The items are created without text; awakeFromNib() sets their titles.
    _effectMenu = new QMenu(this);
    _Fuzzy = _effectMenu->addAction(QString());
    _BlackWhite = _effectMenu->addAction(QString());
    _Sharpen = _effectMenu->addAction(QString());
    _WarmColor = _effectMenu->addAction(QString());
    _OldFilm = _effectMenu->addAction(QString());
    _OldPicture = _effectMenu->addAction(QString());
    _MakeOld = _effectMenu->addAction(QString());
    _effectMenu->addSeparator();
    _NoneEffect = _effectMenu->addAction(QString());
    connect(_effectMenu, &QMenu::triggered, this, [this](QAction* item) { imageEffectChanged(item); });

    // The identifier is read when a click arrives, so connecting before the identifiers are set is
    // fine. The effect button opens its menu instead of posting a code.
    for (QKButton* button : buttons()) {
        if (button == _imageEffect)
            connect(button, &QToolButton::clicked, this, [this, button] { imageEffect(button); });
        else
            connect(button, &QToolButton::clicked, this, [this, button] { editToolBarActionChanged(button); });
    }

    // x(9) is where a tenth button would start, 16 + 9 * 43 = 403; taking off the gap and adding
    // the margin gives 404, the width of nine buttons.
    m_frame = platform::Rect(0, 0, x(9) - kGap + kMargin, kViewHeight);
    resize(int(m_frame.size.width), kViewHeight);
    m_backgroundName = QStringLiteral("editToolBar_long");
    awakeFromNib();
    hide();
}

QKEditToolBar::~QKEditToolBar() = default;

// The button is a child of the toolbar, so Qt deletes it along with the toolbar.
QKButton* QKEditToolBar::makeButton(int x, const char* iconName)
{
    auto* button = new QKButton(this);
    button->setIcon(toolIcon(QString::fromLatin1(iconName)));
    button->setIconSize(QSize(kButtonSize, kButtonSize));
    button->setGeometry(x, kButtonY, kButtonSize, kButtonSize);
    return button;
}

void QKEditToolBar::awakeFromNib()
{
    // Must keep the order of kEffectCodes, since each title is taken by index. The separator is
    // left out because it has no row there.
    const QList<QAction*> items = {_Fuzzy, _BlackWhite, _Sharpen, _WarmColor, _OldFilm, _OldPicture, _MakeOld, _NoneEffect};
    for (qsizetype i = 0; i < items.size(); ++i)
        items[i]->setText(platform::menuTitle(QString::fromLatin1(kEffectCodes[i].identifier)));

    _rightRotateBtn->setToolTip(QKLocalizedString(QK_EDITTOOLBAR_RIGHTROTATE));
    _leftRotateBtn->setToolTip(QKLocalizedString(QK_EDITTOOLBAR_LEFTROTATE));
    _upBtn->setToolTip(QKLocalizedString(QK_EDITTOOLBAR_FORWARD));
    _downBtn->setToolTip(QKLocalizedString(QK_EDITTOOLBAR_DOWN));
    _leftFlipBtn->setToolTip(QKLocalizedString(QK_EDITTOOLBAR_HFLIP));
    _rightFlipBtn->setToolTip(QKLocalizedString(QK_EDITTOOLBAR_VFLIP));
    _clipBtn->setToolTip(QKLocalizedString(QK_EDITTOOLBAR_CLIP));
    _fontBtn->setToolTip(QKLocalizedString(QK_EDITTOOLBAR_FONT));
    _colorBtn->setToolTip(QKLocalizedString(QK_EDITTOOLBAR_FONTCOLOR));

    // Must keep the order of kButtonCodes. The effect button is absent, as its clicks do not go
    // through the identifier lookup.
    const QList<QKButton*> coded = {_leftFlipBtn,    _rightFlipBtn,   _clipBtn, _upBtn,    _downBtn,
                                    _leftRotateBtn, _rightRotateBtn, _fontBtn, _colorBtn, _moveRedEye};
    for (qsizetype i = 0; i < coded.size(); ++i)
        coded[i]->setIdentifier(QString::fromLatin1(kButtonCodes[i].identifier));
}

QList<QKButton*> QKEditToolBar::buttons() const
{
    return {_leftFlipBtn, _rightFlipBtn, _clipBtn,  _upBtn,      _downBtn,    _leftRotateBtn,
            _rightRotateBtn, _fontBtn,   _colorBtn, _moveRedEye, _imageEffect};
}

// An empty identifier finds nothing, so it cannot match a button that was given none.
QKButton* QKEditToolBar::buttonWithIdentifier(const QString& identifier) const
{
    for (QKButton* button : buttons())
        if (!identifier.isEmpty() && button->identifier() == identifier)
            return button;
    return nullptr;
}

std::int32_t QKEditToolBar::actionCodeForIdentifier(const QString& identifier)
{
    for (const Identified& entry : kButtonCodes)
        if (identifier == QLatin1String(entry.identifier))
            return entry.code;
    return kOther;
}

// Compares the whole title, case included, so a translated or reworded menu item would give
// kOther.
std::int32_t QKEditToolBar::actionCodeForEffectTitle(const QString& title)
{
    for (const Identified& entry : kEffectCodes)
        if (title == QLatin1String(entry.identifier))
            return entry.code;
    return kOther;
}

// "Version 10.7.5" matches through its first twelve characters, while "Version 10.8" does not.
bool QKEditToolBar::isSystem10_07(const QString& version)
{
    return version.left(12) == QLatin1String("Version 10.7");
}

void QKEditToolBar::moveButton(QKButton* button, double x, double y)
{
    button->move(int(std::lround(x)), int(std::lround(y)));
}

// Places the buttons from left to right, each from the right edge of the one before, so the order
// of the moves matters. Up and down keep their current y, which the other buttons then share. An
// unknown mode returns before the toolbar's size or buttons change.
void QKEditToolBar::showEditToolBar(std::int32_t mode)
{
    const QRect up = _upBtn->geometry();
    const double uy = up.y();
    const double uw = up.width();
    const auto right = [](const QKButton* b) { return double(b->x() + b->width()); };
    double width = 0;

    switch (mode) {
    case 0:
    case 3:
        for (QKButton* b : {_imageEffect, _moveRedEye, _leftFlipBtn, _rightFlipBtn, _clipBtn, _leftRotateBtn,
                            _rightRotateBtn, _fontBtn, _colorBtn})
            b->hide();
        moveButton(_upBtn, kMargin, uy);
        moveButton(_downBtn, right(_upBtn) + kGap, uy);
        // Two buttons, one gap and two margins: 56 + 15 + 32 = 103.
        width = 2 * uw + kGap + 2 * kMargin;
        m_backgroundName = QStringLiteral("editToolBar_short");
        break;
    case 1: {
        const bool old = isSystem10_07();
        for (QKButton* b : {_imageEffect, _leftFlipBtn, _rightFlipBtn, _leftRotateBtn, _rightRotateBtn, _clipBtn})
            b->show();
        _fontBtn->hide();
        _colorBtn->hide();
        _moveRedEye->setVisible(!old);
        // The other modes pull these two to the left edge, so they are set back behind the clip
        // button, which no mode moves.
        moveButton(_upBtn, right(_clipBtn) + kGap, uy);
        moveButton(_downBtn, right(_upBtn) + kGap, uy);
        // With the red-eye button hidden, the effect button closes the hole by moving from x 360
        // to 317.
        if (old)
            moveButton(_imageEffect, right(_downBtn) + kGap, _downBtn->y());
        const double c = _clipBtn->width();
        // With 28-point buttons this gives 361 for eight and 404 for nine.
        width = old ? c * 8 + 7 * kGap + 2 * kMargin : c * 9 + 8 * kGap + 2 * kMargin;
        m_backgroundName = QStringLiteral("editToolBar_long");
        break;
    }
    case 2:
        for (QKButton* b : {_imageEffect, _moveRedEye, _leftFlipBtn, _rightFlipBtn, _leftRotateBtn, _rightRotateBtn,
                            _clipBtn})
            b->hide();
        _fontBtn->show();
        _colorBtn->show();
        moveButton(_upBtn, kMargin, uy);
        moveButton(_downBtn, right(_upBtn) + kGap, uy);
        moveButton(_fontBtn, right(_downBtn) + kGap, uy);
        moveButton(_colorBtn, right(_fontBtn) + kGap, uy);
        // Four buttons, three gaps and two margins: 112 + 45 + 32 = 189.
        width = 4 * double(_fontBtn->width()) + 3 * kGap + 2 * kMargin;
        m_backgroundName = QStringLiteral("editToolBar_long");
        break;
    default:
        return;
    }
    _upBtn->show();
    _downBtn->show();
    // Both the stored frame and the widget take the new width, because addToScrollView() applies
    // m_frame again. The origin is unchanged, so a caller that wants the toolbar placed by its new
    // width must set the frame afterwards.
    m_frame.size.width = width;
    resize(int(std::lround(width)), height());
    update();
}

// The status is a choice, not a set of bits: 0 enables only up, 1 only down, 2 neither and 3 both.
// Any other value leaves the buttons as they were.
void QKEditToolBar::setBtnStatus(std::int32_t status)
{
    switch (status) {
    case 0:
        _upBtn->setEnabled(true);
        _downBtn->setEnabled(false);
        break;
    case 1:
        _upBtn->setEnabled(false);
        _downBtn->setEnabled(true);
        break;
    case 2:
        _upBtn->setEnabled(false);
        _downBtn->setEnabled(false);
        break;
    case 3:
        _upBtn->setEnabled(true);
        _downBtn->setEnabled(true);
        break;
    default:
        break;
    }
}

platform::Size QKEditToolBar::viewSize() const
{
    return m_frame.size;
}

// Keeps the fractional frame for viewFrame() and viewSize(), while the widget gets whole numbers:
// an x of 10.5 is stored as such and placed at 11.
void QKEditToolBar::setViewFrame(const platform::Rect& frame)
{
    m_frame = frame;
    setGeometry(int(std::lround(frame.origin.x)), int(std::lround(frame.origin.y)),
                int(std::lround(frame.size.width)), int(std::lround(frame.size.height)));
}

bool QKEditToolBar::hasSuperview() const
{
    return parentWidget() != nullptr;
}

// Does nothing if the toolbar already has a parent or the scroll view is gone; the QPointer turns
// null when that widget is destroyed. Qt's setParent() hides a widget and moves it to (0, 0), so
// the frame and visibility are set after it. raise() then puts the toolbar above its siblings.
void QKEditToolBar::addToScrollView()
{
    if (!m_scrollView || parentWidget())
        return;
    setParent(m_scrollView);
    setViewFrame(m_frame);
    show();
    raise();
}

// Once detached, the toolbar is no longer deleted with the scroll view, so whoever holds it must
// delete it. m_frame is kept, and adding it again brings it back to the same place.
void QKEditToolBar::removeFromSuperview()
{
    if (!parentWidget())
        return;
    hide();
    setParent(nullptr);
}

// A null sender is not ignored: its empty identifier gives kOther, which is posted like any other
// code.
void QKEditToolBar::editToolBarActionChanged(QKButton* sender)
{
    const std::int32_t code = actionCodeForIdentifier(sender ? sender->identifier() : QString());
    QKNotificationCenter().post(QKEditToolBarActionChangedNotification, int(code), this);
}

void QKEditToolBar::imageEffectChanged(QAction* item)
{
    // The text was set through menuTitle(), so it goes through plainMenuTitle() before the lookup.
    // This matters for "B&W", as Qt menus read an ampersand as a shortcut marker.
    const std::int32_t code = actionCodeForEffectTitle(item ? platform::plainMenuTitle(item->text()) : QString());
    QKNotificationCenter().post(QKEditToolBarActionChangedNotification, int(code), this);
}

// Falls back to the toolbar itself when the red-eye button is hidden, so the note still has a
// place to appear.
void QKEditToolBar::showNote(const QString& note)
{
    QWidget* anchor = _moveRedEye && _moveRedEye->isVisible() ? static_cast<QWidget*>(_moveRedEye) : this;
    QToolTip::showText(anchor->mapToGlobal(QPoint(0, anchor->height())), note, anchor);
}

void QKEditToolBar::imageEffect(QKButton* sender)
{
    if (!sender)
        return;
    // popup() returns at once; the choice arrives later through the menu's triggered signal.
    _effectMenu->popup(sender->mapToGlobal(QPoint(0, sender->height())));
}

void QKEditToolBar::mousePressEvent(QMouseEvent* event)
{
    // Clicks between the buttons stop here, never reaching the canvas below.
    event->accept();
}

// An ignored release would pass on to the parent widget, which had not seen the press.
void QKEditToolBar::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
}

void QKEditToolBar::paintEvent(QPaintEvent*)
{
    // The background picture: a rounded dark plate, the short one for the
    // two-button layout, the long one otherwise; it fills the toolbar.
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The half-point inset centres the outline, 1 wide, inside the widget's edge, so it is not cut
    // off.
    const QRectF plate = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const double radius = m_backgroundName == QLatin1String("editToolBar_short") ? 10 : 12;
    QLinearGradient fill(plate.topLeft(), plate.bottomLeft());
    // Opaque: the collage under the toolbar must not show through its buttons.
    fill.setColorAt(0, QColor(72, 74, 80));
    fill.setColorAt(1, QColor(38, 40, 44));
    p.setPen(QPen(QColor(20, 20, 22, 200), 1));
    p.setBrush(fill);
    p.drawRoundedRect(plate, radius, radius);
    p.setPen(QPen(QColor(255, 255, 255, 40), 1));
    // The highlight starts and ends one radius in from the corners, so it stays on the straight
    // part of the top edge.
    p.drawLine(plate.topLeft() + QPointF(radius, 1), plate.topRight() + QPointF(-radius, 1));
}
