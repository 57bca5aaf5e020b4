#pragma once

#include <QTreeView>

class QKOutlineViewDelegate;

// The panels' outline (a tree view with the panel's model) that routes the
// Delete key to its outline delegate. Right clicks reach the tree view only
// when the delegate allows them; pointer moves without a button are
// swallowed.
class QKOutlineView : public QTreeView {
    Q_OBJECT

public:
    explicit QKOutlineView(QWidget* parent = nullptr);

    // Not owned; may be null.
    QKOutlineViewDelegate* qkOutlineViewDelegate() const { return m_delegate; }
    void setQKOutlineViewDelegate(QKOutlineViewDelegate* delegate) { m_delegate = delegate; }

    // The selected row among all visible rows, top to bottom (as the
    // original's row numbers count them); -1 with none.
    qint64 selectedRow() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    bool rightClicksAllowed() const;

    QKOutlineViewDelegate* m_delegate = nullptr;
};
