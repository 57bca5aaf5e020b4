#pragma once

#include <memory>

class QKTemplate;

// What the background panel asks of the main controller.
class QKBackgroundDelegate {
public:
    virtual ~QKBackgroundDelegate() = default;
    // The template of the open collage; null when none is open.
    virtual std::shared_ptr<QKTemplate> getPresentTemplate() = 0;
};
