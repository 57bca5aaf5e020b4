#pragma once

#include "app/QKCategoryTreeModel.h"

// The template outline's model: rows carry their names as tool tips.
class QKTemplateCategoryModel : public QKCategoryTreeModel {
public:
    explicit QKTemplateCategoryModel(QObject* parent = nullptr) : QKCategoryTreeModel(parent) {}
};
