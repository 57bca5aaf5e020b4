/*
 * Builds an accordion from its delegate's answers and keeps headers and panels at places computed
 * from the view's size, the item count, the header height and the current item. reloadData makes
 * the headers, then the panels. itemHeaderRect and itemContentRect give the places, which relayout
 * applies at once after a resize and tabItemClickAnimation slides to. A click comes in through
 * mouseClickUp, which changes the current item before the slide starts; animationDidEnd then
 * queues the change of the header pictures. Panels stay the delegate's property, so detachItems
 * takes them out before their containers are deleted.
 */
#include "app/QKTabView.h"

#include <QEvent>
#include <QLabel>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QWidget>

#include "app/QKNamedImage.h"
#include "app/QKTabHeaderView.h"
#include "app/QKTabViewDelegate.h"

QKTabView::QKTabView(const QString& nibName, QObject* parent) : QObject(parent), m_nibName(nibName) {}

QKTabView::~QKTabView()
{
    // The running slide goes first, because its animations act on the headers and panels removed
    // below.
    stopAnimation();
    if (m_view) {
        m_view->removeEventFilter(this);
        // The panels' views are theirs: take them out before the view goes.
        detachItems();
        if (!m_view->parent())
            delete m_view.data();
    }
}

QWidget* QKTabView::view()
{
    // The pointer turns null when a parent deletes the view, so a later call makes a new, empty
    // one, which reloadData has to fill.
    if (!m_view) {
        m_view = new QWidget;
        m_view->setObjectName(m_nibName);
        m_view->resize(240, 600);
        m_view->installEventFilter(this);
    }
    return m_view;
}

void QKTabView::setDelegate(QKTabViewDelegate* delegate)
{
    if (delegate)
        m_delegate = delegate;
}

qint64 QKTabView::itemCount() const
{
    // A negative answer counts as no items, and so does a missing delegate. Loops bounded by this
    // count can therefore use m_delegate without testing it.
    return m_delegate ? std::max<qint64>(0, m_delegate->numberOfItemInQKTabView(const_cast<QKTabView*>(this))) : 0;
}

double QKTabView::headerHeight() const
{
    // Only item 0 is asked, and its height serves for all the headers. The place formulas rely on
    // their being equal.
    if (m_delegate)
        if (const std::optional<double> h = m_delegate->itemHeaderHeight_withTabView(0, const_cast<QKTabView*>(this)))
            return *h;
    return kDefaultHeaderHeight;
}

platform::Rect QKTabView::itemHeaderRect(qint64 index) const
{
    const qint64 n = itemCount();
    if (index < 0 || index >= n || !m_view)
        return platform::rectZero();
    const double h = headerHeight();
    const double W = m_view->width();
    const double H = m_view->height();
    // With H = 600, h = 25, four items and item 1 current, headers 0 and 1 get y = 575 and 550 at
    // the top, and headers 2 and 3 get y = 25 and 0 at the bottom.
    const double y = index <= m_currentSelectItem ? H - double(index + 1) * h : double(n - index - 1) * h;
    return platform::makeRect(0, y, W, h);
}

platform::Rect QKTabView::itemContentRect(qint64 index) const
{
    const qint64 n = itemCount();
    if (index < 0 || index >= n || !m_view)
        return platform::rectZero();
    const double h = headerHeight();
    const double W = m_view->width();
    const double H = m_view->height();
    // The gap between the two stacks. In the same example y = (4 - 1 - 1) * 25 = 50 and the height
    // is 600 - 100 = 500, so it reaches up to 550, the lower edge of header 1.
    if (index == m_currentSelectItem)
        return platform::makeRect(0, double(n - m_currentSelectItem - 1) * h, W, H - double(n) * h);
    const platform::Rect header = itemHeaderRect(index);
    // Other panels have the same size and hang directly below their own header: header 2 at y = 25
    // gives 25 - 600 + 100 = -475, so the panel's top edge is at 25 and it lies behind header 3
    // and below the view. A slide then moves header and panel together.
    return platform::makeRect(header.origin.x, header.origin.y - H + double(n) * h, W, H - double(n) * h);
}

void QKTabView::setFrame(QWidget* child, const platform::Rect& rect) const
{
    if (child && m_view)
        child->setGeometry(platform::yUpToImageRect(rect, m_view->height()).toRect());
}

platform::Rect QKTabView::frameOf(const QWidget* child) const
{
    if (!child || !m_view)
        return platform::rectZero();
    return platform::imageToYUpRect(QRectF(child->geometry()), m_view->height());
}

QList<QKTabHeaderView*> QKTabView::headers() const
{
    QList<QKTabHeaderView*> list;
    for (const Item& item : m_items)
        list.append(item.header.data());
    return list;
}

QWidget* QKTabView::contentViewAt(qint64 index) const
{
    if (index < 0 || index >= m_items.size())
        return nullptr;
    const Item& item = m_items[index];
    // The wrapper comes first, because the panel inside it has coordinates of the scroll area and
    // not of the control's view.
    return item.scroll ? static_cast<QWidget*>(item.scroll.data()) : item.view.data();
}

QKTabHeaderView* QKTabView::viewByTitle(const QString& title) const
{
    for (const Item& item : m_items)
        if (item.header && item.header->title() == title)
            return item.header;
    return nullptr;
}

QAbstractAnimation* QKTabView::runningAnimation() const
{
    return m_animation.data();
}

void QKTabView::stopAnimation()
{
    if (m_animation) {
        // The member is cleared and the signals are cut before stop(), so animationDidEnd cannot
        // run for an abandoned slide. The widgets stay where the last frame left them.
        QParallelAnimationGroup* group = m_animation;
        m_animation = nullptr;
        group->disconnect(this);
        group->stop();
        delete group;
    }
}

void QKTabView::detachItems()
{
    for (Item& item : m_items) {
        delete item.header.data();
        // A scroll area deletes the widget it holds, so the panel is taken out first.
        if (item.scroll) {
            if (item.view && item.scroll->widget() == item.view)
                item.scroll->takeWidget();
            delete item.scroll.data();
        }
        // Only a panel still in this control's view is unparented here. One that has meanwhile
        // been given another parent is left alone, so a panel shown elsewhere does not vanish.
        if (item.view && m_view && item.view->parentWidget() == m_view) {
            item.view->hide();
            item.view->setParent(nullptr);
        } else if (item.view && !item.view->parentWidget()) {
            item.view->hide();
        }
    }
    m_items.clear();
}

// ---- Loading --------------------------------------------------------------------

void QKTabView::reloadData()
{
    stopAnimation();
    // Set before the headers are made, because itemHeaderRect places them by the current item.
    m_currentSelectItem = 0;
    QWidget* control = view();
    detachItems();
    // Anything else a caller put into the view goes too.
    for (QObject* child : control->children())
        if (auto* widget = qobject_cast<QWidget*>(child)) {
            widget->hide();
            widget->setParent(nullptr);
            widget->deleteLater();
        }

    const qint64 n = itemCount();
    m_items.resize(n);
    for (qint64 i = 0; i < n; ++i) {
        const QString title = m_delegate->itemTitleIntabView_itemAtIndex(this, i);
        auto* header = new QKTabHeaderView(control);
        setFrame(header, itemHeaderRect(i));
        header->setTitle(title);
        header->setTag(i);
        header->setForegroundImage(i == 0 ? m_delegate->itemSelectedImage_withTabView(title, this)
                                          : m_delegate->itemForegroundImage_withTabView(title, this));
        header->setBackgroundImage(m_delegate->itemBackgroundImage_withTabView(title, this));
        header->setIdentifier(title);
        header->setDelegate(this);
        header->show();
        m_items[i].header = header;
    }
    addTabContentView();
}

QScrollArea* QKTabView::scrollView(const platform::Rect& rect)
{
    auto* scroll = new QScrollArea(m_view);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    scroll->verticalScrollBar()->setFixedWidth(kScrollerWidth);
    // The panel keeps its own height, which is what there is to scroll; placeContent sets only its
    // width.
    scroll->setWidgetResizable(false);
    setFrame(scroll, rect);
    return scroll;
}

namespace {

// A panel view's own height: what it was sized to, else what it asks for.
int ownHeight(const QWidget* view)
{
    // Qt sets WA_Resized on an explicit resize, so a height once given wins over the size hint.
    if (view->testAttribute(Qt::WA_Resized) || !view->sizeHint().isValid())
        return view->height();
    return view->sizeHint().height();
}

} // namespace

void QKTabView::placeContent(qint64 index, const platform::Rect& rect)
{
    Item& item = m_items[index];
    if (!item.view)
        return;
    // Four headers of 25 in a view 450 high leave 350. A panel that needs at least 400 is then
    // wrapped, while one that needs 300 simply fills the place.
    if (item.resizable && !item.scroll && rect.size.height < item.view->minimumSizeHint().height()) {
        // A small window leaves the panel less height than its rows need;
        // squeezed, they would be drawn over each other. It scrolls instead,
        // and fills its place again once the place is tall enough.
        auto* scroll = new QScrollArea(m_view);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll->verticalScrollBar()->setFixedWidth(kScrollerWidth);
        scroll->setWidgetResizable(true);
        // In the view's place among its siblings, under every header.
        scroll->stackUnder(item.view);
        scroll->setWidget(item.view);
        scroll->show();
        item.scroll = scroll;
    }
    // The wrapper stays once it is made, until detachItems removes it, so later calls only move it
    // to the new place.
    if (item.scroll) {
        setFrame(item.scroll, rect);
        // In a view 240 wide the panel gets 240 - 15 = 225, leaving room for the scroll bar that
        // is always shown. The lower limit of 0 covers a view narrower than the bar.
        if (!item.resizable)
            item.view->resize(std::max(0, int(rect.size.width) - kScrollerWidth), item.view->height());
        return;
    }
    if (item.resizable) {
        setFrame(item.view, rect);
        return;
    }
    // Pinned to the top of its place in its own height.
    const double h = ownHeight(item.view);
    // The top edge stays fixed: a panel 300 high in a place at y = 50 and 500 high gets y = 50 +
    // 500 - 300 = 250, so its top is at 550.
    setFrame(item.view, platform::makeRect(rect.origin.x, rect.origin.y + rect.size.height - h, rect.size.width, h));
}

void QKTabView::addTabContentView()
{
    const qint64 n = m_items.size();
    // Goes from the last item to the first because each step lowers a widget beneath its siblings,
    // and the one lowered last ends up at the bottom.
    for (qint64 i = n - 1; i >= 0; --i) {
        Item& item = m_items[i];
        const QString identify = item.header ? item.header->identifier() : QString();
        QWidget* content = m_delegate->tabView_withItemIdentify(this, identify);
        // The item keeps its header but has no panel; the layout and slide code skips an empty
        // view.
        if (!content)
            continue;
        // A view shown by another item (or another control) moves here.
        for (Item& other : m_items)
            if (&other != &item && other.view == content)
                other.view = nullptr;
        // When the delegate returns one view for two items, the lower index keeps it, since it is
        // handled later.
        item.view = content;
        const platform::Rect rect = itemContentRect(i);
        item.resizable = m_delegate->tabViewCanResize_withItemIdentify(this, identify);
        QWidget* placed = content;
        if (!item.resizable && ownHeight(content) > rect.size.height) {
            QScrollArea* scroll = scrollView(rect);
            // Turns a height that came from the size hint into the real one, since placeContent
            // later reads height() when it sets the width.
            content->resize(content->width(), ownHeight(content));
            scroll->setWidget(content);
            item.scroll = scroll;
            placed = scroll;
        } else {
            content->setParent(m_view);
        }
        placeContent(i, rect);
        placed->show();
        placed->lower();
        // Changing a widget's parent hides it, so the panel needs its own show(), also when it
        // sits inside a scroll area.
        content->show();
    }
}

void QKTabView::relayout()
{
    for (qint64 i = 0; i < m_items.size(); ++i) {
        setFrame(m_items[i].header, itemHeaderRect(i));
        placeContent(i, itemContentRect(i));
    }
}

bool QKTabView::eventFilter(QObject* watched, QEvent* event)
{
    // The headers keep to their edges and the current content fills the gap
    // whatever the control's size: the places are recomputed.
    if (watched == m_view && event->type() == QEvent::Resize) {
        if (m_animation) {
            // The end places of the slide were computed for the old height, so it is dropped and
            // relayout puts everything in its final place. The pictures that animationDidEnd would
            // have changed are queued here instead.
            stopAnimation();
            QTimer::singleShot(0, this, [this] { modifySelectedTabFlag(); });
        }
        relayout();
    }
    return QObject::eventFilter(watched, event);
}

// ---- Clicks ------------------------------------------------------------------------

void QKTabView::mouseClickDown(QKTabHeaderView* header)
{
    // An overlay already set means the press has been handled; a second one would replace the
    // pointer through which mouseUp finds the first.
    if (!header || header->pressView())
        return;
    auto* overlay = new QLabel(header);
    overlay->setGeometry(header->rect());
    overlay->setScaledContents(true);
    overlay->setPixmap(QPixmap::fromImage(changeLastTabHeaderPressImage(header)));
    header->setPressView(overlay);
    overlay->show();
}

QImage QKTabView::changeLastTabHeaderPressImage(QKTabHeaderView* header)
{
    if (!header)
        return {};
    const QString title = header->title();
    // Tests where the header is now: y = 0 means it is the bottom one, which takes the delegate's
    // picture instead of this one.
    if ((title == QLatin1String(QKPhotosStr) || title == QLatin1String(QKTextStr)) && frameOf(header).origin.y != 0)
        return QKNamedImage::imageNamed(QStringLiteral("right_mid_pressBtn"));
    // Asked for by identifier, which updateSubTabName leaves alone, whereas the header pictures in
    // modifySelectedTabFlag go by title.
    return m_delegate ? m_delegate->itemPressBtnImage_withTabView(header->identifier(), this) : QImage();
}

void QKTabView::mouseClickUp(QKTabHeaderView* header)
{
    if (!header)
        return;
    if (header->tag() != m_currentSelectItem) {
        // Must come before the slide, whose end places are computed from the current item. The
        // delegate hears of the change once the slide has started, not when it ends.
        m_currentSelectItem = header->tag();
        tabItemClickAnimation();
        if (m_delegate)
            m_delegate->itemSelectedChangded_withTabView(header->title(), this);
    }
    // reloadData can delete the header during the delay; the guarded pointer is then null and the
    // refresh is skipped.
    QPointer<QKTabHeaderView> target(header);
    QTimer::singleShot(m_backgroundRefreshDelay, this, [this, target] {
        if (target)
            changeLastTabHeaderBkImage(target);
    });
}

void QKTabView::changeLastTabHeaderBkImage(QKTabHeaderView* header)
{
    if (!header)
        return;
    const QString title = header->title();
    // Headers with other titles keep the face that reloadData gave them.
    if (title != QLatin1String(QKPhotosStr) && title != QLatin1String(QKTextStr))
        return;
    if (frameOf(header).origin.y != 0)
        header->setBackgroundImage(QKNamedImage::imageNamed(QStringLiteral("right_mid_button")));
    else if (m_delegate)
        header->setBackgroundImage(m_delegate->itemBackgroundImage_withTabView(title, this));
    header->update();
}

void QKTabView::tabItemClickAnimation()
{
    stopAnimation();
    auto* group = new QParallelAnimationGroup(this);
    auto slide = [this, group](QWidget* view, const platform::Rect& end) {
        if (!view || !m_view)
            return;
        auto* animation = new QPropertyAnimation(view, "geometry", group);
        animation->setDuration(m_animationDuration);
        // Starts from where the widget is now, so a click during a slide carries on from the last
        // frame without a jump.
        animation->setStartValue(view->geometry());
        animation->setEndValue(platform::yUpToImageRect(end, m_view->height()).toRect());
        group->addAnimation(animation);
    };
    for (qint64 i = 0; i < m_items.size(); ++i) {
        const Item& item = m_items[i];
        if (!item.header)
            continue;
        const qint64 tag = item.header->tag();
        // With four headers of 25 in a height of 600, going from item 0 to item 2 moves header 1
        // from y = 50 to 550 and header 2 from 25 to 525, while headers 0 and 3 stay.
        slide(item.header, itemHeaderRect(tag));
        if (tag < 0 || tag >= m_items.size())
            continue;
        const Item& content = m_items[tag];
        if (!content.view)
            continue;
        if (content.scroll || content.resizable) {
            slide(contentViewAt(tag), itemContentRect(tag));
        } else {
            // The same top-pinned place as in placeContent, so a later relayout does not shift the
            // panel after the slide.
            const platform::Rect rect = itemContentRect(tag);
            const double h = ownHeight(content.view);
            slide(content.view, platform::makeRect(rect.origin.x, rect.origin.y + rect.size.height - h, rect.size.width, h));
        }
    }
    // Stored and connected before start(), because a slide with a duration of 0 can finish inside
    // that call.
    m_animation = group;
    connect(group, &QAbstractAnimation::finished, this, [this] { animationDidEnd(); });
    group->start();
}

void QKTabView::animationDidEnd()
{
    if (m_animation) {
        // This runs inside the group's own finished signal, so the group may not be deleted
        // directly.
        m_animation->deleteLater();
        m_animation = nullptr;
    }
    // On the next pass of the event loop, after the last frame was drawn.
    QTimer::singleShot(0, this, [this] { modifySelectedTabFlag(); });
}

void QKTabView::modifySelectedTabFlag()
{
    if (!m_delegate)
        return;
    for (const Item& item : m_items) {
        QKTabHeaderView* header = item.header;
        if (!header)
            continue;
        const QString title = header->title();
        header->setForegroundImage(header->tag() == m_currentSelectItem
                                       ? m_delegate->itemSelectedImage_withTabView(title, this)
                                       : m_delegate->itemForegroundImage_withTabView(title, this));
        header->update();
    }
}

// ---- Requests from outside ------------------------------------------------------------

void QKTabView::tabAutoAnimation(std::int32_t type, bool fromBasicSettings)
{
    // With item 0 current and fromBasicSettings false, types 3 and 11 ask for "Basic Settings";
    // with item 2 current, type 3 asks for "Border" and type 11 for "Calendar".
    const bool turn = fromBasicSettings || m_currentSelectItem != 0;
    QString title;
    switch (type) {
    case 1:
        title = QString::fromLatin1(QKBackgroundStr);
        break;
    case 3:
        title = QString::fromLatin1(turn ? QKLayoutStr : QKBaseSetStr);
        break;
    case 6:
        title = QString::fromLatin1(QKClipArtStr);
        break;
    case 11:
        title = QString::fromLatin1(turn ? QKCalendarStr : QKBaseSetStr);
        break;
    default:
        // Other types leave the current item as it is and start no slide.
        return;
    }
    QKTabHeaderView* header = viewByTitle(title);
    // Item 0 becomes current when no header has the title.
    m_currentSelectItem = header ? header->tag() : 0;
    // Here the pictures change before the slide; after a click they change only once it has ended.
    modifySelectedTabFlag();
    tabItemClickAnimation();
}

void QKTabView::updateSubTabName(const QString& title)
{
    for (const Item& item : m_items)
        if (item.header && item.header->identifier() == QLatin1String(QKLayoutStr)) {
            item.header->setTitle(title);
            item.header->update();
        }
}
