#pragma once

#include <QString>
#include <QStringList>

// The category lists the new-template window offers, answered by the
// template panel.
class QKTempalteCategoryDelegate {
public:
    virtual ~QKTempalteCategoryDelegate() = default;
    // The main categories.
    virtual QStringList QK_TemplateMainCategory() = 0;
    // The sub-categories of a main category; empty when it has none.
    virtual QStringList QK_TemplateSubCategory(const QString& mainCategory) = 0;
};
