#include "canvas/AppDelegate.h"

#include "canvas/QKEditToolBarInterface.h"

#include "canvas/QKOpenGL/QKOpenGLSelectPath.h"
#include "canvas/QKOpenGL/QKOpenGLSelectPathMgr.h"
#include "model/QKTemplateInstance.h"

void AppDelegate::updateSelectPath()
{
    if (!_mulBorderIndexs.isEmpty())
        selectPaths(_mulBorderIndexs);
    else
        selectPaths({_selBorderIndex});
    emit selectionPathsChanged();
}

void AppDelegate::selectPaths(const QList<qint64>& indexes)
{
    QList<std::shared_ptr<QKOpenGLSelectPath>> paths;
    for (qint64 index : indexes) {
        const QKTemplateInstance::Element element =
            _collageInstance && index != -1 ? _collageInstance->borderLayoutAt(index) : nullptr;
        if (!element)
            continue;
        auto path = std::make_shared<QKOpenGLSelectPath>();
        if (isPhotoModeSlotAt(index)) {
            // The photo's outline turns about the slot's centre and, since the
            // two rectangles differ, shows no rotation knob.
            path->setSelectPosition(matterViewRectAt(index));
            path->setRotatePosition(borderViewRectAt(index));
        } else {
            path->setSelectPosition(borderViewRectAt(index));
            path->setRotatePosition(platform::Rect());
        }
        // A text edited in place lies unturned under its editor.
        path->setRotateAngle(_bTextEdit ? 0 : element->resourceRotateDegree());
        paths.append(path);
    }
    QKOpenGLSelectPathMgr::shareSelectPathMgr()->updateSelectPaths(paths);
}

void AppDelegate::showSelectionMarks()
{
    updateSelectPath();
    if (_editToolBarView && _editToolBarView->hasSuperview())
        setEditToolBarFrame();
    // A delete, a cut, a drop that ends with nothing selected or an option-drag
    // moves the selection without the mouse down that tells the panels; left
    // untold they would go on showing, and applying to all, an element that is
    // no longer selected or no longer there.
    const std::shared_ptr<QKTemplateElement> selected =
        _collageInstance ? _collageInstance->borderLayoutAt(_selBorderIndex) : nullptr;
    const std::shared_ptr<QKTemplateElement> noticed = m_noticedSelection.lock();
    if (selected != noticed || (!selected && m_noticedAny))
        sendSelBorderChangedNotification(_selBorderIndex);
}
