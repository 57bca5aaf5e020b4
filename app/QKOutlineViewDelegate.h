#pragma once

#include <QtGlobal>

class QKOutlineView;

// What an outline view hands to its panel. Both operations are optional:
// the defaults do nothing and answer false.
class QKOutlineViewDelegate {
public:
    virtual ~QKOutlineViewDelegate() = default;

    // Delete with a selected row.
    virtual void outlineView_removeItem(QKOutlineView* outline, qint64 row)
    {
        (void)outline;
        (void)row;
    }
    // Whether a right click reaches the outline view.
    virtual bool shouldPerformRightMouseDown() { return false; }
};
