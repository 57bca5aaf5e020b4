/*
 * Filters key and mouse input before the tree view sees it, asking the delegate where there is a
 * choice. Delete becomes a row number handed to the delegate; the view itself removes nothing.
 * Without a delegate, right clicks are dropped and Delete is consumed with no effect.
 */
#include "app/QKOutlineView.h"

#include <QKeyEvent>
#include <QMouseEvent>

#include "app/QKOutlineViewDelegate.h"

QKOutlineView::QKOutlineView(QWidget* parent) : QTreeView(parent)
{
    setHeaderHidden(true);
}

qint64 QKOutlineView::selectedRow() const
{
    // The current index can stay valid after its selection is cleared, so being current is not
    // enough.
    const QModelIndex current = selectionModel() ? selectionModel()->currentIndex() : QModelIndex();
    if (!current.isValid() || !selectionModel()->isSelected(current))
        return -1;
    // Count the visible rows above the selected one.
    qint64 row = 0;
    // indexBelow enters expanded items only. With A open over A1 and A2 and followed by B,
    // selecting B gives 3; with A closed it gives 1.
    for (QModelIndex index = model() ? model()->index(0, 0) : QModelIndex(); index.isValid();
         index = indexBelow(index), ++row)
        if (index == current.siblingAtColumn(0))
            return row;
    return -1;
}

void QKOutlineView::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete) {
        const qint64 row = selectedRow();
        if (row >= 0 && m_delegate)
            m_delegate->outlineView_removeItem(this, row);
        event->accept();
        return;
    }
    QTreeView::keyPressEvent(event);
}

bool QKOutlineView::rightClicksAllowed() const
{
    return m_delegate && m_delegate->shouldPerformRightMouseDown();
}

void QKOutlineView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton && !rightClicksAllowed()) {
        event->accept();
        return;
    }
    QTreeView::mousePressEvent(event);
}

void QKOutlineView::mouseMoveEvent(QMouseEvent* event)
{
    if (event->buttons() == Qt::NoButton) {
        event->accept();
        return;
    }
    QTreeView::mouseMoveEvent(event);
}

void QKOutlineView::contextMenuEvent(QContextMenuEvent* event)
{
    if (!rightClicksAllowed()) {
        event->accept();
        return;
    }
    QTreeView::contextMenuEvent(event);
}
