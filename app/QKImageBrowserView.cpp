/*
 * An icon grid that turns keys, menu commands and drags into calls on its delegate. The view
 * changes no items itself: copying, pasting and removing are left to the delegate, and without one
 * those requests do nothing. Removal is asked for by the delete keys or by a drag released outside
 * the window, both passing the selected rows. Two switches shape the input: one forbids emptying
 * the selection by clicks, the other lets right clicks through.
 */
#include "app/QKImageBrowserView.h"

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>

#include <algorithm>

#include "app/QKImageBrowserViewDelegate.h"

QKImageBrowserView::QKImageBrowserView(QWidget* parent) : QListView(parent)
{
    setViewMode(QListView::IconMode);
    setResizeMode(QListView::Adjust);
    setMovement(QListView::Static);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setUniformItemSizes(true);
}

// Gives the selected rows ascending and without repeats, or an empty list while no model is set,
// as there is no selection model then.
QList<qint64> QKImageBrowserView::selectionIndexes() const
{
    QList<qint64> rows;
    if (!selectionModel())
        return rows;
    for (const QModelIndex& index : selectionModel()->selectedIndexes())
        if (index.column() == 0 && !rows.contains(index.row()))
            rows.append(index.row());
    std::sort(rows.begin(), rows.end());
    return rows;
}

void QKImageBrowserView::copy()
{
    if (m_delegate)
        m_delegate->imageViewCopy(this);
}

void QKImageBrowserView::cut()
{
    if (m_delegate)
        m_delegate->imageViewCut(this);
}

void QKImageBrowserView::paste()
{
    if (m_delegate)
        m_delegate->imageViewPaste(this);
}

// Titles are compared in their untranslated form. The three editing commands need a delegate that
// agrees; any other title counts as enabled.
bool QKImageBrowserView::validateMenuItem(const QString& title)
{
    if (title == QLatin1String("Copy"))
        return m_delegate && m_delegate->imageViewCanCopy(this);
    if (title == QLatin1String("Cut"))
        return m_delegate && m_delegate->imageViewCanCut(this);
    if (title == QLatin1String("Paste"))
        return m_delegate && m_delegate->imageViewCanPaste(this);
    return true;
}

void QKImageBrowserView::dragEndedAt(const QPoint& globalPos)
{
    const QRect frame = window()->frameGeometry();
    // Measured from the corner of the window's frame, not of this view, so a drop on another part
    // of the same window removes nothing. With a frame at x 100 and 800 wide, a drop at x 950
    // gives 850 and lies outside.
    const QPoint p = globalPos - frame.topLeft();
    const bool outside = p.x() < 0 || p.y() < 0 || p.x() > frame.width() || p.y() > frame.height();
    if (outside && m_delegate)
        m_delegate->removeItems_imageBrowserView(selectionIndexes(), this);
}

QItemSelectionModel::SelectionFlags QKImageBrowserView::selectionCommand(const QModelIndex& index,
                                                                         const QEvent* event) const
{
    const QItemSelectionModel::SelectionFlags command = QListView::selectionCommand(index, event);
    // The guard matters only while something is selected; with nothing selected yet, the list's
    // own command stands.
    if (m_allowsEmptySelection || !selectionModel() || !selectionModel()->hasSelection())
        return command;
    const QItemSelectionModel::SelectionFlags takes =
        QItemSelectionModel::Clear | QItemSelectionModel::Deselect | QItemSelectionModel::Toggle;
    // A command that only adds to the selection cannot empty it.
    if (!(command & takes))
        return command;
    // Nothing to select in the empty area: the click would only clear.
    if (!index.isValid())
        return QItemSelectionModel::NoUpdate;
    // Taking away the only selected item.
    const QModelIndexList selected = selectionModel()->selectedIndexes();
    // A toggle on the one selected item is ignored, but with two selected it passes, since one
    // remains. Clear together with Select passes as well, because it replaces the selection.
    if (!(command & QItemSelectionModel::Select) && selected.size() == 1 && selected.first() == index)
        return QItemSelectionModel::NoUpdate;
    return command;
}

void QKImageBrowserView::keyPressEvent(QKeyEvent* event)
{
    // The Delete character of the original keyboard is Backspace here;
    // the forward Delete key does the same.
    if (event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete) {
        const QList<qint64> selection = selectionIndexes();
        if (selection.isEmpty())
            QApplication::beep();
        else if (m_delegate)
            m_delegate->removeItems_imageBrowserView(selection, this);
        // Accepted even when nothing was removed, so the key does not travel on to the parent
        // widget.
        event->accept();
        return;
    }
    if (event->matches(QKeySequence::SelectAll)) {
        selectAll();
        event->accept();
        return;
    }
    if (event->matches(QKeySequence::Copy)) {
        copy();
        return event->accept();
    }
    if (event->matches(QKeySequence::Cut)) {
        cut();
        return event->accept();
    }
    if (event->matches(QKeySequence::Paste)) {
        paste();
        return event->accept();
    }
    QListView::keyPressEvent(event);
}

void QKImageBrowserView::mousePressEvent(QMouseEvent* event)
{
    // Without the switch a right press never reaches the list, so it leaves the selection as it
    // was.
    if (event->button() == Qt::RightButton && !m_rightMouseDown) {
        event->accept();
        return;
    }
    QListView::mousePressEvent(event);
}

void QKImageBrowserView::mouseMoveEvent(QMouseEvent* event)
{
    // Moves with no button held, which arrive when mouse tracking is on, are kept from the list.
    if (event->buttons() == Qt::NoButton) {
        event->accept();
        return;
    }
    QListView::mouseMoveEvent(event);
}

void QKImageBrowserView::contextMenuEvent(QContextMenuEvent* event)
{
    if (!m_rightMouseDown) {
        event->accept();
        return;
    }
    QListView::contextMenuEvent(event);
}

namespace {

// Notes an Esc pressed while a drag runs. The drag's own event filter takes
// the key before earlier filters see it, so this one goes in once the drag
// is under way, which puts it first.
class EscapeWatcher : public QObject {
public:
    bool escaped = false;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
            escaped = true;
        // The key is only noted, not consumed, so the drag still receives it and can cancel.
        return false;
    }
};

} // namespace

void QKImageBrowserView::startDrag(Qt::DropActions supportedActions)
{
    EscapeWatcher watcher;
    // The base class blocks in startDrag until the drag ends, so the filter is installed by a
    // timer that fires inside the drag's own event loop. The watcher is also the timer's context:
    // if the drag ends first, the pending call dies with it.
    QTimer::singleShot(0, &watcher, [&watcher] { QCoreApplication::instance()->installEventFilter(&watcher); });
    QListView::startDrag(supportedActions);
    // Removed before the result is used, so the application stops filtering through an object that
    // lives only in this function. If the timer never fired, this does nothing.
    QCoreApplication::instance()->removeEventFilter(&watcher);
    // A drag the user called off removes nothing, wherever the pointer is.
    if (!watcher.escaped)
        dragEndedAt(QCursor::pos());
}
