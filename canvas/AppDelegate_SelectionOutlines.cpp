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
}
