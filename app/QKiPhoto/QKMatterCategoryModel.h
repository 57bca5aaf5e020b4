#pragma once

#include "app/QKCategoryTreeModel.h"
#include "model/QKMatterCategoryMgr.h"

// The photo outline's model over the photo category tree; its rows have no
// tool tips.
class QKMatterCategoryModel : public QKCategoryTreeModel {
public:
    explicit QKMatterCategoryModel(QObject* parent = nullptr) : QKCategoryTreeModel(parent)
    {
        setShowsToolTips(false);
    }
};
