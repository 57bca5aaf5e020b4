#pragma once

#include <QListView>
#include <QPoint>
#include <QString>

class QKImageBrowserViewDelegate;

// The panels' image browser: a list view in icon mode (model and item
// delegate are the panel's) that routes the Delete key, the clipboard
// commands and a drag out of the window to its browser delegate.
//
// Delete (Backspace or Delete) with a selection asks the delegate to remove
// it; with none the system beep sounds. Ctrl+A selects all. Ctrl+C/X/V run
// copy(), cut() and paste(). Right clicks reach the list view only when
// rightMouseDown() is set. Pointer moves without a button are swallowed.
class QKImageBrowserView : public QListView {
    Q_OBJECT

public:
    explicit QKImageBrowserView(QWidget* parent = nullptr);

    // Lets a panel tell its browsers apart.
    QString identifier() const { return m_identifier; }
    void setIdentifier(const QString& identifier) { m_identifier = identifier; }
    bool rightMouseDown() const { return m_rightMouseDown; }
    void setRightMouseDown(bool on) { m_rightMouseDown = on; }
    // Whether the user may leave nothing selected; true at creation. When
    // not, a click into the empty area or on the last selected item (Ctrl
    // held) keeps the selection.
    bool allowsEmptySelection() const { return m_allowsEmptySelection; }
    void setAllowsEmptySelection(bool allows) { m_allowsEmptySelection = allows; }

    // Not owned; may be null.
    QKImageBrowserViewDelegate* browserDelegate() const { return m_delegate; }
    void setBrowserDelegate(QKImageBrowserViewDelegate* delegate) { m_delegate = delegate; }

    // The selected rows, ascending.
    QList<qint64> selectionIndexes() const;

    // The clipboard commands, forwarded to the delegate.
    void copy();
    void cut();
    void paste();
    // Whether a menu item with this title ("Copy", "Cut", "Paste") is enabled;
    // other titles answer true, as the platform enables them.
    bool validateMenuItem(const QString& title);

    // A drag from this browser ended at `globalPos`: outside the window's
    // frame the delegate removes the dragged selection. A drag called off
    // with Esc does not get here.
    void dragEndedAt(const QPoint& globalPos);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void startDrag(Qt::DropActions supportedActions) override;
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event = nullptr) const override;

private:
    QString m_identifier;
    bool m_rightMouseDown = false;
    bool m_allowsEmptySelection = true;
    QKImageBrowserViewDelegate* m_delegate = nullptr;
};
