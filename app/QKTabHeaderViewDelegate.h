#pragma once

class QKTabHeaderView;

// Receives the presses on a tab header.
class QKTabHeaderViewDelegate {
public:
    virtual ~QKTabHeaderViewDelegate() = default;

    virtual void mouseClickUp(QKTabHeaderView* header) = 0;
    virtual void mouseClickDown(QKTabHeaderView* header) = 0;
};
