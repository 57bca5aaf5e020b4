#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <cstdint>

#include "app/QKTabHeaderViewDelegate.h"
#include "platform/Geometry.h"

class QAbstractAnimation;
class QParallelAnimationGroup;
class QScrollArea;
class QWidget;
class QKTabHeaderView;
class QKTabViewDelegate;

// Identifies and titles of the side panels (the same string for each).
inline constexpr char QKTemplateStr[] = "Template";
inline constexpr char QKPhotosStr[] = "Photos";
inline constexpr char QKBaseSetStr[] = "Basic Settings";
inline constexpr char QKBackgroundStr[] = "Background";
inline constexpr char QKLayoutStr[] = "Border";
inline constexpr char QKClipArtStr[] = "ClipArt";
inline constexpr char QKCalendarStr[] = "Calendar";
inline constexpr char QKTextStr[] = "Text";

// The accordion tab control: one header per item, the headers of the current
// item and those before it stacked from the top, the others from the bottom,
// and the current item's content filling the gap between them. Clicking a
// header slides headers and contents to their new places (0.2 s). Everything
// shown comes from the delegate.
//
// The control's view holds the contents of items 0..n-1 lowest in the
// stacking order, then the n headers. Its geometry is y up: the rectangles
// below are in the view's bounds with the origin at the bottom left.
//
// Main thread only. The delegate is not owned and must outlive the control.
class QKTabView : public QObject, public QKTabHeaderViewDelegate {
    Q_OBJECT

public:
    // The interface file supplies only the view, made here in code.
    explicit QKTabView(const QString& nibName = QStringLiteral("QKTabview"), QObject* parent = nullptr);
    ~QKTabView() override;

    // The control's view, made on first use. Owned by its parent once placed;
    // by the control until then.
    QWidget* view();

    QKTabViewDelegate* delegate() const { return m_delegate; }
    // Null is ignored.
    void setDelegate(QKTabViewDelegate* delegate);
    QString identifier() const { return m_identifier; }
    void setIdentifier(const QString& identifier) { m_identifier = identifier; }
    qint64 currentSelectItem() const { return m_currentSelectItem; }

    // Rebuilds headers and contents from the delegate; item 0 becomes current.
    void reloadData();

    // The zero rectangle for an index past the last item.
    platform::Rect itemHeaderRect(qint64 index) const;
    platform::Rect itemContentRect(qint64 index) const;

    // The canvas selection changed to a resource of `type`: the panel that
    // edits it becomes current, without telling the delegate.
    // From "Basic Settings" a frame or calendar selection keeps it current,
    // unless `fromBasicSettings` (an element the user has just added).
    void tabAutoAnimation(std::int32_t type, bool fromBasicSettings = false);
    // Retitles the header whose identifier is "Border"; its identifier stays.
    void updateSubTabName(const QString& title);

    // The headers in item order, and what fills each item's content place
    // (the delegate's view, or the scroll view wrapping it).
    QList<QKTabHeaderView*> headers() const;
    QWidget* contentViewAt(qint64 index) const;
    // The first header with that title, or null.
    QKTabHeaderView* viewByTitle(const QString& title) const;
    // A header's frame in the view's y-up bounds.
    platform::Rect frameOf(const QWidget* child) const;

    // Header callbacks.
    void mouseClickUp(QKTabHeaderView* header) override;
    void mouseClickDown(QKTabHeaderView* header) override;

    // The slide to the current item's layout.
    void tabItemClickAnimation();
    // Every header shows the selected picture when it is current, the plain
    // one otherwise.
    void modifySelectedTabFlag();
    void changeLastTabHeaderBkImage(QKTabHeaderView* header);
    QImage changeLastTabHeaderPressImage(QKTabHeaderView* header);

    // The slide's duration and the delay of the face refresh after a click,
    // in milliseconds (200 and 100); tests shorten them.
    void setAnimationDuration(int ms) { m_animationDuration = ms; }
    void setBackgroundRefreshDelay(int ms) { m_backgroundRefreshDelay = ms; }
    // The slide while it runs, else null.
    QAbstractAnimation* runningAnimation() const;

    static constexpr double kDefaultHeaderHeight = 25;
    static constexpr int kScrollerWidth = 15;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Item {
        QPointer<QKTabHeaderView> header;
        // The delegate's view, and the scroll view made for it when it is
        // taller than its place and may not be resized, or when its place
        // became shorter than it can be drawn in.
        QPointer<QWidget> view;
        QPointer<QScrollArea> scroll;
        bool resizable = false;
    };

    qint64 itemCount() const;
    double headerHeight() const;
    void addTabContentView();
    QScrollArea* scrollView(const platform::Rect& rect);
    void placeContent(qint64 index, const platform::Rect& rect);
    void relayout();
    void setFrame(QWidget* child, const platform::Rect& rect) const;
    void animationDidEnd();
    void stopAnimation();
    void detachItems();

    QString m_nibName;
    QPointer<QWidget> m_view;
    QKTabViewDelegate* m_delegate = nullptr;
    QString m_identifier;
    qint64 m_currentSelectItem = 0;
    QList<Item> m_items;
    QPointer<QParallelAnimationGroup> m_animation;
    int m_animationDuration = 200;
    int m_backgroundRefreshDelay = 100;
};
