#pragma once

#include <QString>

// What the template panel asks of the main controller.
class QKTemplateDelegate {
public:
    virtual ~QKTemplateDelegate() = default;
    // May the template with this identify be removed? False while the open
    // collage is made from it.
    virtual bool canRemoveTemplateByIdentify(const QString& identify) = 0;
    // The open collage has unsaved edits.
    virtual bool getEditStatus() = 0;
    // Sent before the panel itself selects browser position `index`.
    virtual void templateWillJumpToIndex(qint64 index) = 0;
    // Identify of the template the open collage is made from; null while no
    // collage is open. The open document owns it: the panel asks each time
    // instead of keeping a copy that a thumbnail change or a filter would
    // leave behind.
    virtual QString presentTemplateIdentify() { return QString(); }
    // The template `oldIdentify` was renamed `newIdentify` with the new
    // thumbnail `thumbnailID` (a thumbnail change).
    virtual void templateIdentifyDidChange(const QString& oldIdentify, const QString& newIdentify,
                                           const QString& thumbnailID)
    {
        (void)oldIdentify;
        (void)newIdentify;
        (void)thumbnailID;
    }
};
