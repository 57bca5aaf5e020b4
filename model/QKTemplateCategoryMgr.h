#pragma once

#include "model/QKCategory.h"
#include "platform/KeyedArchive.h"

#include <QList>
#include <QString>

#include <memory>

// A category tree kept as a flat list of nodes in insertion order. Operations
// that take a node look for that very object in the list, not for a node with
// the same content.
//
// Archive: "QK_category_code_key", the list of QKCategory nodes.
class QKTemplateCategoryMgr : public platform::Codable {
public:
    using CategoryPtr = std::shared_ptr<QKCategory>;

    // The parent path of top-level nodes.
    static const QString kMainCategory;

    QKTemplateCategoryMgr();

    // A user node whose name holds "/" is not added: its path would not tell
    // it from a node one level down. System nodes (photo-library albums)
    // keep whatever name they come with.
    void addCategory(const CategoryPtr& node);
    void addCategoryAtFirstIndex(const CategoryPtr& node);

    // The node's own path; null for no node.
    QString getChildString(const CategoryPtr& node) const;
    // The node's children in list order; the top-level nodes for no node.
    QList<CategoryPtr> childArrWithItem(const CategoryPtr& node) const;
    // The first node whose own path is `path`.
    CategoryPtr getParentCategory(const QString& path) const;
    bool containItem_parent(const QString& name, const QString& parent) const;

    // Removes the node and all its descendants. A node that is not in the
    // list removes only its descendants.
    void deleteCategory(const CategoryPtr& node);
    // Renames the node and moves its whole subtree along. Nothing happens for
    // a node that is not in the list or a name holding "/".
    void alterItem_newName(const CategoryPtr& node, const QString& name);

    void removeCategoryAtIndex(qsizetype index);
    qsizetype getCategoryCount() const { return _categoryArr.size(); }
    CategoryPtr getCategoryAtIndex(qsizetype index) const;

    const QList<CategoryPtr>& categoryArr() const { return _categoryArr; }

    static void registerArchiveClass();
    static std::shared_ptr<QKTemplateCategoryMgr> initWithCoder(platform::KeyedUnarchiver& coder);
    QString archiveClassName() const override;
    void encodeWithCoder(platform::KeyedArchiver& coder) const override;

protected:
    // Reads the node list; false when the decode failed.
    bool decodeCategories(platform::KeyedUnarchiver& coder);

    QList<CategoryPtr> _categoryArr;
};
